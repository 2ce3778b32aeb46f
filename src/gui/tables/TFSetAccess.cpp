#include "gui/tables/TFSetAccess.h"

#include <QHeaderView>
#include <QTableView>
#include <array>

#include "gui/shell/TFMosaicoreFirmWare.h"
#include "gui/tables/grid_model.h"
#include "gui/tables/grid_view.h"

namespace mosaicor::gui {
namespace {

constexpr int kHeight = 337;

TableWindowLayout setAccessLayout(int width) {
    TableWindowLayout layout;
    layout.objectName = "TFSetAccess";
    layout.width = width;
    layout.height = kHeight;
    layout.captionEntry = 247;
    layout.headingEntry = 248;
    layout.ok = {249};
    layout.cancel = {250};
    layout.deleteRow = {251};
    layout.insertRow = {252};
    layout.copyRow = {1825};
    layout.pasteRow = {1826};
    layout.grids = {{"SG_Read", 253, 255}, {"SG_Write", 254, 265}};
    return layout;
}

// Column widths in grid column order; the last (Mnemonic) takes the rest of the row.
constexpr std::array<int, modbus_read::kCount> kReadWidths{50, 55, 120, 60, 55, 60, 65, 60, 60, 45, 78, 130, 0};
constexpr std::array<int, modbus_write::kCount> kWriteWidths{50, 55, 120, 60, 55,  60, 75, 65,
                                                             60, 60, 45,  78, 130, 72, 0};

void setWidthsStretchingLast(QTableView* view, std::span<const int> widths) {
    setColumnWidths(view, widths);
    view->horizontalHeader()->setStretchLastSection(true);
}

} // namespace

TFSetAccess::TFSetAccess(Shell& shell, const LanguageTable& texts, QWidget* parent)
    : TableWindow(shell, texts, setAccessLayout(1020), parent), access_(shell.variant()) {
    setTable(access_.table());
    Hide_Columns();
    Set_Lang();
}

void TFSetAccess::setUpViews() {
    setWidthsStretchingLast(view(kModbusReadGrid), kReadWidths);
    setWidthsStretchingLast(view(kModbusWriteGrid), kWriteWidths);
    hideViewColumns();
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

std::filesystem::path TFSetAccess::tableFile() const { return shell().projectFile(ProjectFile::ModbusMSetAccess); }

TableLoad TFSetAccess::loadTable() {
    TableLoad load = access_.show(shell().projectFile(ProjectFile::ParGen), tableFile());
    // The map type may have changed with the communication parameters.
    Hide_Columns();
    return load;
}

} // namespace mosaicor::gui
