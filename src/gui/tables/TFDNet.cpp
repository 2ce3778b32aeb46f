/*
 * Shows the DeviceNet network table: the constructor gives the window the network's table, and
 * each load reads it with the general parameters file.
 */
#include "gui/tables/TFDNet.h"

namespace mosaicor::gui {

TFDNet::TFDNet(Shell& shell, const LanguageTable& texts, QWidget* parent)
    : TableWindow(shell, texts, kDeviceNetNetTableType, parent), network_(shell.variant()) {
    setTable(network_.table());
    Set_Lang();
}

TableLoad TFDNet::loadTable() { return network_.show(shell().projectFile(ProjectFile::ParGen), tableFile()); }

} // namespace mosaicor::gui
