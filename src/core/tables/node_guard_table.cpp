/*
 * Node guarding table: one 32-row grid keyed on the trimmed NodeID. Rows are range-checked on node
 * ID, guard time and life time factor, and show loads the file without reading the parameters.
 */
#include "core/tables/node_guard_table.h"

#include "core/common/numbers.h"
#include "core/tables/canopen_area.h"

namespace mosaicor {
namespace {

namespace ng = node_guard;

bool inRange(std::int32_t value, std::int64_t low, std::int64_t high) { return value >= low && value <= high; }

std::optional<Fault> checkRow(const Grid& grid, int row) {
    const auto number = [&](int column) { return numericCell(grid.cell(row, column)); };
    // Node ID 1 to 127, guard time 1 to 65535, factor 1 to 255, all inclusive; the first failing
    // column is the one reported.
    if (!inRange(number(ng::NodeId), 1, 127)) return Fault::message(1712).at(ng::NodeId);
    if (!inRange(number(ng::GuardTime), 1, 65535)) return Fault::message(1713).at(ng::GuardTime);
    if (!inRange(number(ng::LifeTimeFactor), 1, 255)) return Fault::message(1714).at(ng::LifeTimeFactor);
    return std::nullopt;
}

} // namespace

TableFileSpec nodeGuardTableSpec(const Variant& variant) {
    GridSpec grid;
    grid.rowCount = kNodeGuardRows;
    grid.keyColumn = ng::NodeId;
    grid.trimKey = true;
    grid.rowFaultEntry = kMsgNodeGuardRowError;
    // Every attribute may be absent: its cell then stays empty.
    grid.columns = {textColumn("NodeID", 1707, ""), textColumn("GuardTime", 1708, ""),
                    textColumn("LifeTimeFactor", 1709, ""), textColumn("Mnemonic", 1710, "")};
    // The file version comes from the variant, so saving follows the project's variant.
    return TableFileSpec{"Node_Guarding", std::string(variant.tableFileVersion()), kMsgNodeGuardDeleteRow, {grid}};
}

std::optional<Fault> checkNodeGuardTable(const GridTable& table) {
    const Grid& grid = table.grid(0);
    // checkGridRows calls checkRow per row and returns the fault it stops on.
    return checkGridRows(grid, [&](int row) { return checkRow(grid, row); });
}

NodeGuardAccess::NodeGuardAccess(const Variant& variant) : table_(nodeGuardTableSpec(variant)) {}

// parGen is accepted only to match the other windows' show and is dropped.
TableLoad NodeGuardAccess::show(const std::filesystem::path&, const std::filesystem::path& file) { return show(file); }

const TableType kNodeGuardTableType{
    .file = ProjectFile::NodeGuard,
    .window = "TFNodeGuard",
    .step = StepButton::NodeGuardCanOpen,
    .check = checkTableAccess<NodeGuardAccess>,
    .session = makeTableSession<NodeGuardAccess>,
};

} // namespace mosaicor
