/*
 * Builds the NMEA 2000 receive and transmit table windows: each hands its table type to
 * AccessTableWindow, then sets its texts.
 */
#include "gui/tables/TFNMEA.h"

namespace mosaicor::gui {

TFReceiveNMEA::TFReceiveNMEA(Shell& shell, const LanguageTable& texts, QWidget* parent)
    : AccessTableWindow(shell, texts, kNmeaReceiveTableType, parent) {
    Set_Lang();
}

TFTransmitNMEA::TFTransmitNMEA(Shell& shell, const LanguageTable& texts, QWidget* parent)
    : AccessTableWindow(shell, texts, kNmeaTransmitTableType, parent) {
    Set_Lang();
}

} // namespace mosaicor::gui
