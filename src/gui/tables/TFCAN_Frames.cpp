/*
 * Builds the two CAN frame table windows: each hands its own table type to AccessTableWindow, then
 * sets its texts.
 */
#include "gui/tables/TFCAN_Frames.h"

namespace mosaicor::gui {

TFCAN_Rec_Frames::TFCAN_Rec_Frames(Shell& shell, const LanguageTable& texts, QWidget* parent)
    : AccessTableWindow(shell, texts, kCanRecFramesTableType, parent) {
    Set_Lang();
}

TFCAN_Send_Frame::TFCAN_Send_Frame(Shell& shell, const LanguageTable& texts, QWidget* parent)
    : AccessTableWindow(shell, texts, kCanSendFramesTableType, parent) {
    Set_Lang();
}

} // namespace mosaicor::gui
