/*
 * Shows the Modbus TCP master access table. The map type in the general parameters decides whether
 * the Format SNMP columns show and how wide the window is, so Hide_Columns runs at construction
 * and after each load. Column hiding waits until the views exist, and setUpViews applies it then.
 */
#include "gui/tables/TFModbus_TCP_Master_Set_Access.h"

#include <QTableView>

#include "gui/tables/grid_model.h"

namespace mosaicor::gui {

TFModbus_TCP_Master_Set_Access::TFModbus_TCP_Master_Set_Access(Shell& shell, const LanguageTable& texts,
                                                               QWidget* parent)
    : TableWindow(shell, texts, kModbusTcpMasterTableType, parent), access_(shell.variant()) {
    setTable(access_.table());
    Hide_Columns();
    Set_Lang();
}

void TFModbus_TCP_Master_Set_Access::Hide_Columns() {
    if (viewsMade()) hideViewColumns();
    // The width is set even before the views exist; only column hiding needs them.
    setWindowWidth(access_.windowWidth());
}

void TFModbus_TCP_Master_Set_Access::hideViewColumns() {
    const bool formatShown = access_.formatSnmpShown();
    view(kModbusTcpReadGrid)->setColumnHidden(GridModel::modelColumn(modbus_tcp_read::FormatSnmp), !formatShown);
    view(kModbusTcpWriteGrid)->setColumnHidden(GridModel::modelColumn(modbus_tcp_write::FormatSnmp), !formatShown);
}

TableLoad TFModbus_TCP_Master_Set_Access::loadTable() {
    TableLoad load = access_.show(shell().projectFile(ProjectFile::ParGen), tableFile());
    Hide_Columns();
    return load;
}

} // namespace mosaicor::gui
