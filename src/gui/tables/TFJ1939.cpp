/*
 * Builds the J1939 receive and transmit table windows: each hands its table type to
 * AccessTableWindow, then sets its texts.
 */
#include "gui/tables/TFJ1939.h"

namespace mosaicor::gui {

TFReceiveJ1939::TFReceiveJ1939(Shell& shell, const LanguageTable& texts, QWidget* parent)
    : AccessTableWindow(shell, texts, kJ1939ReceiveTableType, parent) {
    Set_Lang();
}

TFTransmitJ1939::TFTransmitJ1939(Shell& shell, const LanguageTable& texts, QWidget* parent)
    : AccessTableWindow(shell, texts, kJ1939TransmitTableType, parent) {
    Set_Lang();
}

} // namespace mosaicor::gui
