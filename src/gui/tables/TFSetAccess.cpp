#include "gui/tables/TFSetAccess.h"

#include <QTableView>

#include "gui/tables/grid_model.h"

namespace mosaicor::gui {

TFSetAccess::TFSetAccess(Shell& shell, const LanguageTable& texts, QWidget* parent)
    : TableWindow(shell, texts, kModbusMasterTableType, parent), access_(shell.variant()) {
    setTable(access_.table());
    Hide_Columns();
    Set_Lang();
}

void TFSetAccess::Hide_Columns() {
    // Views made later get their columns as they are made.
    if (viewsMade()) hideViewColumns();
    setWindowWidth(access_.windowWidth());
}

void TFSetAccess::hideViewColumns() {
    const bool formatShown = access_.formatSnmpShown();
    view(kModbusReadGrid)->setColumnHidden(GridModel::modelColumn(modbus_read::FormatSnmp), !formatShown);
    view(kModbusWriteGrid)->setColumnHidden(GridModel::modelColumn(modbus_write::FormatSnmp), !formatShown);
    view(kModbusWriteGrid)->setColumnHidden(GridModel::modelColumn(modbus_write::ForceF16), false);
}

TableLoad TFSetAccess::loadTable() {
    TableLoad load = access_.show(shell().projectFile(ProjectFile::ParGen), tableFile());
    // The map type may have changed with the communication parameters.
    Hide_Columns();
    return load;
}

} // namespace mosaicor::gui
