#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>

#include "core/common/fault.h"
#include "core/tables/grid_table.h"
#include "core/tables/table_types.h"
#include "core/variant/variant.h"

namespace mosaicor {

// Columns of the DMX grid; the channel number is the row number.
namespace dmx_column {
enum Column : int { DefaultValue, Mnemonic, kCount };
}

inline constexpr std::string_view kDmxAttributes[dmx_column::kCount] = {"Default_Value", "Mnemonic"};
inline constexpr int kDmxMaxChannels = 512;

TableFileSpec dmxTableSpec(const Variant& variant);

// The channel count from "PROFINET_NB_IN" of ParGen.xml; 512 when the element is missing or
// not a number, or the file does not exist. It may be 0 or less: the table then has no rows.
std::int32_t dmxChannelCount(const std::filesystem::path& parGen);

std::optional<Fault> checkDmxTable(const GridTable& table);

// The model of the DMX Default Value window: one row per channel of the project.
class DmxDefaultValues {
public:
    explicit DmxDefaultValues(const Variant& variant);

    TableLoad show(const std::filesystem::path& parGen, const std::filesystem::path& file);
    TableLoad show(std::int32_t channels, const std::filesystem::path& file);

    std::int32_t channels() const { return channels_; }
    GridTable& table() { return table_; }
    const GridTable& table() const { return table_; }

    std::optional<Fault> check() const { return checkDmxTable(table_); }
    SaveResult save(const std::filesystem::path& file) const { return table_.save(file); }

private:
    std::int32_t channels_ = kDmxMaxChannels;
    GridTable table_;
};

extern const TableType kDmxTableType;

inline constexpr int kDmxLangCaption = 941;
inline constexpr int kMsgDmxRowError = 948;
inline constexpr int kMsgDmxValueRange = 949;

} // namespace mosaicor
