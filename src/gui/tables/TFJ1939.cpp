#include "gui/tables/TFJ1939.h"

namespace mosaicor::gui {
namespace {

constexpr int kHeight = 337;

// The texts of a window: caption, heading, OK, Cancel, Delete Row and Insert Row follow
// each other; then the row-number title.
TableWindowLayout pgnLayout(const char* name, int width, int caption, int numberHeader) {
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
    layout.grids = {{"SG_Frames", -1, numberHeader}};
    return layout;
}

} // namespace

TFReceiveJ1939::TFReceiveJ1939(Shell& shell, const LanguageTable& texts, QWidget* parent)
    : AccessTableWindow(shell, texts, pgnLayout("TFReceiveJ1939", 1040, 583, 589), kJ1939ReceiveTableType,
                        {70, 80, 100, 120, 75, 70, 85, 85, 75, 0}, parent) {
    Set_Lang();
}

TFTransmitJ1939::TFTransmitJ1939(Shell& shell, const LanguageTable& texts, QWidget* parent)
    : AccessTableWindow(shell, texts, pgnLayout("TFTransmitJ1939", 1040, 606, 612), kJ1939TransmitTableType,
                        {60, 70, 80, 100, 75, 65, 85, 70, 80, 0}, parent) {
    Set_Lang();
}

} // namespace mosaicor::gui
