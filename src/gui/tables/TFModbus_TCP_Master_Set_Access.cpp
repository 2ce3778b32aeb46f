#include "gui/tables/TFModbus_TCP_Master_Set_Access.h"

#include <QHeaderView>
#include <QTableView>
#include <array>

#include "gui/tables/grid_model.h"
#include "gui/tables/grid_view.h"

namespace mosaicor::gui {
namespace {

namespace r = modbus_tcp_read;
namespace w = modbus_tcp_write;

TableWindowLayout tcpAccessLayout(int width) {
    TableWindowLayout layout;
    layout.objectName = "TFModbus_TCP_Master_Set_Access";
    layout.width = width;
    layout.height = 337;
    layout.captionEntry = kModbusTcpLangBase;
    layout.headingEntry = kModbusTcpLangBase + 1;
    layout.ok = {kModbusTcpLangBase + 2};
    layout.cancel = {kModbusTcpLangBase + 3};
    layout.deleteRow = {kModbusTcpLangBase + 4};
    layout.insertRow = {kModbusTcpLangBase + 5};
    layout.grids = {{"SG_Read", kModbusTcpLangBase + 6, 662}, {"SG_Write", kModbusTcpLangBase + 7, 674}};
    return layout;
}

// Column widths in grid column order; the last (Mnemonic) takes the rest of the row.
constexpr std::array<int, r::kCount> kReadWidths{110, 48, 55, 120, 58, 52, 62, 62, 58, 58, 45, 78, 130, 0};
constexpr std::array<int, w::kCount> kWriteWidths{110, 48, 55, 120, 58, 52, 62, 70, 62, 58, 58, 45, 78, 130, 70, 0};

} // namespace

TFModbus_TCP_Master_Set_Access::TFModbus_TCP_Master_Set_Access(Shell& shell, const LanguageTable& texts,
                                                               QWidget* parent)
    : TableWindow(shell, texts, tcpAccessLayout(1010), parent), access_(shell.variant()) {
    setTable(access_.table());
    Hide_Columns();
    Set_Lang();
}

void TFModbus_TCP_Master_Set_Access::setUpViews() {
    setColumnWidths(view(kModbusTcpReadGrid), kReadWidths);
    setColumnWidths(view(kModbusTcpWriteGrid), kWriteWidths);
    view(kModbusTcpReadGrid)->horizontalHeader()->setStretchLastSection(true);
    view(kModbusTcpWriteGrid)->horizontalHeader()->setStretchLastSection(true);
    hideViewColumns();
}

void TFModbus_TCP_Master_Set_Access::Hide_Columns() {
    if (viewsMade()) hideViewColumns();
    setWindowWidth(access_.windowWidth());
}

void TFModbus_TCP_Master_Set_Access::hideViewColumns() {
    const bool formatShown = access_.formatSnmpShown();
    view(kModbusTcpReadGrid)->setColumnHidden(GridModel::modelColumn(r::FormatSnmp), !formatShown);
    view(kModbusTcpWriteGrid)->setColumnHidden(GridModel::modelColumn(w::FormatSnmp), !formatShown);
}

std::filesystem::path TFModbus_TCP_Master_Set_Access::tableFile() const {
    return shell().projectFile(ProjectFile::ModbusTcpMSetAccess);
}

TableLoad TFModbus_TCP_Master_Set_Access::loadTable() {
    TableLoad load = access_.show(shell().projectFile(ProjectFile::ParGen), tableFile());
    Hide_Columns();
    return load;
}

} // namespace mosaicor::gui
