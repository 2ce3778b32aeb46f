#pragma once

#include <filesystem>
#include <optional>

#include "core/common/fault.h"
#include "core/tables/grid_table.h"
#include "core/tables/table_types.h"
#include "core/variant/variant.h"

namespace mosaicor {

// Columns of the node guarding grid.
namespace node_guard {
enum Column : int { NodeId, GuardTime, LifeTimeFactor, Mnemonic, kCount };
}
inline constexpr int kNodeGuardRows = 32;

TableFileSpec nodeGuardTableSpec(const Variant& variant);
std::optional<Fault> checkNodeGuardTable(const GridTable& table);

// The model of the Node Guarding window: NodeGuard.xml, rows directly in the root.
class NodeGuardAccess {
public:
    explicit NodeGuardAccess(const Variant& variant);

    // Show: the grid reset, then the file loaded if it exists. The parameters play no part.
    TableLoad show(const std::filesystem::path& parGen, const std::filesystem::path& file);
    TableLoad show(const std::filesystem::path& file) { return table_.load(file); }

    GridTable& table() { return table_; }
    const GridTable& table() const { return table_; }

    std::optional<Fault> check() const { return checkNodeGuardTable(table_); }
    SaveResult save(const std::filesystem::path& file) const { return table_.save(file); }

private:
    GridTable table_;
};

extern const TableType kNodeGuardTableType;

// Message entries of the window.
inline constexpr int kMsgNodeGuardRowError = 1711;
inline constexpr int kMsgNodeGuardDeleteRow = 1715;

} // namespace mosaicor
