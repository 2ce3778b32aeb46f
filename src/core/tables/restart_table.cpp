/*
 * Builds the ReStart Devices file spec, one grid of 127 node rows with an Enable check box and a
 * Mnemonic. It registers the window with the shared check and session templates.
 */
#include "core/tables/restart_table.h"

#include "core/tables/canopen_area.h"
#include "core/tables/node_guard_table.h"

namespace mosaicor {

TableFileSpec restartTableSpec(const Variant& variant) {
    GridSpec grid;
    grid.rowCount = kRestartNodes;
    ColumnSpec enable = checkBoxColumn("Enable_ReStart", 1607, std::string(kUnchecked));
    // A reset puts "N" in every Enable cell.
    enable.resetValue = kUnchecked;
    grid.columns = {enable, textColumn("Mnemonic", 1608, "")};
    return TableFileSpec{"Enable_ReStart_CANopen", std::string(variant.tableFileVersion()), -1, {grid}};
}

RestartAccess::RestartAccess(const Variant& variant) : table_(restartTableSpec(variant)) {}

// The restart list needs no area sizes, so ParGen.xml is ignored.
TableLoad RestartAccess::show(const std::filesystem::path&, const std::filesystem::path& file) { return show(file); }

void RestartAccess::setAll(bool enabled) {
    Grid& grid = table_.grid(0);
    // Rows run from 1 to the grid's row count, so every node is set.
    for (int row = 1; row <= grid.rowCount(); ++row)
        grid.setCell(row, restart_devices::EnableReStart, std::string(enabled ? kChecked : kUnchecked));
}

const TableType kRestartTableType{
    .file = ProjectFile::ReStartCanOpen,
    .window = "TFReStart_Devices",
    .step = StepButton::ReStartDevicesCanOpen,
    .check = checkTableAccess<RestartAccess>,
    .session = makeTableSession<RestartAccess>,
};

} // namespace mosaicor
