/*
 * Shows the SNMP trap table: a read grid and a write grid whose row numbers come from access_
 * rather than from row positions. After each load, the write tab, the shown columns and the
 * mnemonic widths follow access_.columns(). After each edit, the rows are renumbered, and the rows
 * from the edited one down are refreshed only when the numbers changed.
 */
#include "gui/tables/TFSNMP_Trap_Access.h"

#include <QTabWidget>
#include <QTableView>
#include <array>

#include "gui/tables/grid_delegate.h"
#include "gui/tables/grid_model.h"
#include "gui/tables/grid_view.h"

namespace mosaicor::gui {
namespace {

namespace rd = snmp_read;
namespace wr = snmp_write;

} // namespace

TFSNMP_Trap_Access::TFSNMP_Trap_Access(Shell& shell, const LanguageTable& texts, QWidget* parent)
    : TableWindow(shell, texts, kSnmpTrapTableType, parent), access_(shell.variant()) {
    setTable(access_.table());
    for (int grid : {kSnmpReadGrid, kSnmpWriteGrid}) {
        // Rows count from 1. A row beyond the number list shows no number. The list is read on
        // every call, so a renumbering shows at once.
        model(grid)->setRowNumbers([this, grid](int row) {
            const std::vector<std::string>& numbers = access_.rowNumbers(grid);
            return row >= 1 && row <= static_cast<int>(numbers.size()) ? numbers[static_cast<std::size_t>(row - 1)]
                                                                       : std::string();
        });
        // Each column's header hint comes from snmpTrapHintEntry for its grid.
        model(grid)->setHeaderHints([grid](int column) { return snmpTrapHintEntry(grid, column); });
    }
    Set_Lang();
}

void TFSNMP_Trap_Access::setUpViews() {
    for (auto [grid, community, description] :
         {std::array{kSnmpReadGrid, int{rd::CommunityName}, int{rd::Description}},
          std::array{kSnmpWriteGrid, int{wr::CommunityName}, int{wr::Description}}}) {
        // Community name and description each hold at most kSnmpNameMaxLength characters, in both
        // grids.
        gridDelegate(view(grid))->setMaxLength(community, kSnmpNameMaxLength);
        gridDelegate(view(grid))->setMaxLength(description, kSnmpNameMaxLength);
    }
    hideViewColumns();
}

void TFSNMP_Trap_Access::Hide_Columns() {
    // Views made later get their tabs and columns as they are made.
    if (viewsMade()) hideViewColumns();
}

void TFSNMP_Trap_Access::hideViewColumns() {
    const SnmpTrapColumns& columns = access_.columns();
    // Columns are set even while the write tab is hidden, so showing it later needs no extra step.
    tabs()->setTabVisible(kSnmpWriteGrid, columns.writeTabShown);
    for (int grid : {kSnmpReadGrid, kSnmpWriteGrid}) {
        const int count = grid == kSnmpReadGrid ? int{rd::kCount} : int{wr::kCount};
        // The loop runs over table columns; GridModel::modelColumn converts each one to the view's
        // column.
        for (int column = 0; column < count; ++column)
            view(grid)->setColumnHidden(GridModel::modelColumn(column), !columns.shown(grid, column));
    }
    view(kSnmpReadGrid)->setColumnWidth(GridModel::modelColumn(rd::Mnemonic), columns.readMnemonicWidth);
    view(kSnmpWriteGrid)->setColumnWidth(GridModel::modelColumn(wr::Mnemonic), columns.writeMnemonicWidth);
}

TableLoad TFSNMP_Trap_Access::loadTable() {
    TableLoad load = access_.show(shell().projectFile(ProjectFile::ParGen), tableFile());
    // The map type may have changed with the communication parameters.
    Hide_Columns();
    return load;
}

void TFSNMP_Trap_Access::gridEdited(int grid, int firstRow, int /*lastRow*/) {
    // An Enable click, and a row moved, pasted or inserted, can change the numbers of every
    // row below; the rows above keep theirs.
    const std::vector<std::string> before = access_.rowNumbers(grid);
    access_.renumber(grid);
    if (access_.rowNumbers(grid) != before) model(grid)->rowsChanged(firstRow, access_.table().grid(grid).rowCount());
}

} // namespace mosaicor::gui
