#pragma once

#include <filesystem>
#include <optional>

#include "core/common/fault.h"
#include "core/tables/grid_table.h"
#include "core/tables/table_types.h"
#include "core/variant/variant.h"

namespace mosaicor {

// Columns of the restart list; row n is CANopen node id n.
namespace restart_devices {
enum Column : int { EnableReStart, Mnemonic, kCount };
}
inline constexpr int kRestartNodes = 127;

TableFileSpec restartTableSpec(const Variant& variant);

// The model of the ReStart Devices window: one row per node id, all 127 always saved.
// It has no check: OK always writes.
class RestartAccess {
public:
    explicit RestartAccess(const Variant& variant);

    TableLoad show(const std::filesystem::path& parGen, const std::filesystem::path& file);
    TableLoad show(const std::filesystem::path& file) { return table_.load(file); }

    GridTable& table() { return table_; }
    const GridTable& table() const { return table_; }

    // Select All ("Y") and Clear All ("N") on every node.
    void setAll(bool enabled);

    std::optional<Fault> check() const { return std::nullopt; }
    SaveResult save(const std::filesystem::path& file) const { return table_.save(file); }

private:
    GridTable table_;
};

extern const TableType kRestartTableType;

} // namespace mosaicor
