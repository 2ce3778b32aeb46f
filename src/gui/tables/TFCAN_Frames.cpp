#include "gui/tables/TFCAN_Frames.h"

namespace mosaicor::gui {
namespace {

constexpr int kWidth = 759;
constexpr int kHeight = 337;

TableWindowLayout frameLayout(const char* name, int caption) {
    TableWindowLayout layout;
    layout.objectName = name;
    layout.width = kWidth;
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

TFCAN_Rec_Frames::TFCAN_Rec_Frames(Shell& shell, const LanguageTable& texts, QWidget* parent)
    : AccessTableWindow(shell, texts, frameLayout("TFCAN_Rec_Frames", 296), kCanRecFramesTableType,
                        {110, 130, 80, 90, 0}, parent) {
    Set_Lang();
}

TFCAN_Send_Frame::TFCAN_Send_Frame(Shell& shell, const LanguageTable& texts, QWidget* parent)
    : AccessTableWindow(shell, texts, frameLayout("TFCAN_Send_Frame", 315), kCanSendFramesTableType,
                        {100, 120, 75, 120, 85, 0}, parent) {
    Set_Lang();
}

} // namespace mosaicor::gui
