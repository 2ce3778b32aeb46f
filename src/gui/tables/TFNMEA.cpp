#include "gui/tables/TFNMEA.h"

namespace mosaicor::gui {
namespace {

constexpr int kHeight = 337;

// The texts of a window: caption, heading, OK, Cancel, Delete Row and Insert Row follow
// each other, then the row-number title.
TableWindowLayout nmeaLayout(const char* name, int width, int caption) {
    TableWindowLayout layout;
    layout.objectName = name;
    layout.width = width;
    layout.height = kHeight;
    layout.captionEntry = caption;
    layout.headingEntry = caption + 1;
    layout.ok = {caption + 2};
    layout.cancel = {caption + 3};
    layout.deleteRow = {caption + 4};
    layout.insertRow = {caption + 5};
    layout.grids = {{"SG_Frames", -1, caption + 6}};
    return layout;
}

} // namespace

TFReceiveNMEA::TFReceiveNMEA(Shell& shell, const LanguageTable& texts, QWidget* parent)
    : AccessTableWindow(shell, texts, nmeaLayout("TFReceiveNMEA", 900, 197), kNmeaReceiveTableType,
                        {80, 100, 120, 85, 75, 70, 85, 0}, parent) {
    Set_Lang();
}

TFTransmitNMEA::TFTransmitNMEA(Shell& shell, const LanguageTable& texts, QWidget* parent)
    : AccessTableWindow(shell, texts, nmeaLayout("TFTransmitNMEA", 1000, 221), kNmeaTransmitTableType,
                        {60, 80, 100, 85, 75, 65, 85, 70, 80, 0}, parent) {
    Set_Lang();
}

} // namespace mosaicor::gui
