#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

#include <pugixml.hpp>

#include "core/common/fault.h"
#include "core/common/table_data.h"
#include "core/common/xml_rows.h"
#include "core/tables/grid_table.h"
#include "core/tables/modbus_poll_table.h"
#include "core/tables/table_types.h"
#include "core/variant/variant.h"

namespace mosaicor {

// Columns of the Modbus Read grid.
namespace modbus_read {
enum Column : int {
    Enable,
    SlaveId,
    Type,
    Address,
    NPoint,
    PollTime,
    MaxError,
    Position,
    Bit,
    Swap,
    SwapWord,
    FormatSnmp,
    Mnemonic,
    kCount
};
}
// Columns of the Modbus Write grid.
namespace modbus_write {
enum Column : int {
    Enable,
    SlaveId,
    Type,
    Address,
    NPoint,
    PollTime,
    OnChange,
    MaxError,
    Position,
    Bit,
    Swap,
    SwapWord,
    FormatSnmp,
    ForceF16,
    Mnemonic,
    kCount
};
}

inline constexpr const char* kModbusReadSection = "Modbus_Read";
inline constexpr const char* kModbusWriteSection = "Modbus_Write";

// The attribute names of a row, by Write grid column; a Read row holds the same names
// without OnChange and Force_F16.
inline constexpr std::string_view kModbusAttributes[modbus_write::kCount] = {
    "Enable",   "Slave_ID", "Type", "Address",   "NPoint",      "PollTime",  "OnChange", "MaxError",
    "Position", "Bit",      "Swap", "Swap_Word", "Format_SNMP", "Force_F16", "Mnemonic"};

// A row of ModbusM_SetAccess.xml that the converter numbers as a poll.
struct PollRow {
    pugi::xml_node node;
    bool write = false;
    int row = 0; // 1-based within its section
};
// Every row element of the first Modbus_Read section below the root, then of the first
// Modbus_Write section, in document order, each with its 1-based number in its section.
template <typename Visit> void forEachModbusRow(const TableData& table, Visit visit) {
    for (const bool write : {false, true}) {
        const std::vector<TableRow>* rows = table.section(write ? kModbusWriteSection : kModbusReadSection);
        if (!rows) continue;
        int number = 0;
        for (const TableRow& row : *rows) visit(PollRow{row.node(), write, ++number});
    }
}
// Whether the converter polls a row whose (first) Enable attribute has this text: a row
// without one is polled.
inline bool isModbusPoll(std::optional<std::string_view> enable) { return !enable || *enable == "Y"; }
// The converter's poll numbering, which the configuration image's entries follow: the rows of
// forEachModbusRow it polls. A blank Slave ID does not end the list and there is no row limit.
template <typename Visit> void forEachModbusPoll(const TableData& table, Visit visit) {
    forEachModbusRow(table, [&](const PollRow& row) {
        const pugi::xml_attribute enable = row.node.attribute(kModbusAttributes[modbus_write::Enable].data());
        if (isModbusPoll(enable ? std::optional<std::string_view>(enable.value()) : std::nullopt)) visit(row);
    });
}
// The same rows as a list.
std::vector<PollRow> modbusPollRows(const TableData& table);

inline constexpr int kModbusReadGrid = 0;
inline constexpr int kModbusWriteGrid = 1;
inline constexpr int kModbusMasterRows = 512;

// What the communication parameters decide for the table at every show.
struct ModbusMasterLimits {
    std::int32_t nByteIn = 1024;    // bytes the read rows fill
    std::int32_t nByteOut = 1024;   // bytes the write rows take their data from
    std::int32_t selectTypeMap = 0; // 1: SNMP dynamic map, Format SNMP columns hidden and unchecked

    friend bool operator==(const ModbusMasterLimits&, const ModbusMasterLimits&) = default;
};

// The variants that poll Modbus slaves over their serial line.
bool hasModbusMasterTable(const Variant& variant);
// Variants whose rows carry a Format SNMP (stored in the file only for them).
bool modbusMasterHasFormatSnmp(const Variant& variant);

TableFileSpec modbusMasterTableSpec(const Variant& variant);

// Area sizes and map type from the project's ParGen.xml (which may not exist).
ModbusMasterLimits modbusMasterLimits(const Variant& variant, const std::filesystem::path& parGen);

// Both grids, read first, stopping at the first fault.
std::optional<Fault> checkModbusMasterTable(const GridTable& table, const Variant& variant,
                                            const ModbusMasterLimits& limits);

// The model of the Set Access window: ModbusM_SetAccess.xml with the project's limits.
class ModbusMasterAccess : public ModbusPollAccess<ModbusMasterLimits> {
public:
    explicit ModbusMasterAccess(const Variant& variant);
};

extern const TableType kModbusMasterTableType;

// Message entries of the window.
inline constexpr int kMsgModbusRowError = 276;
inline constexpr int kMsgModbusDeleteRow = 295;

} // namespace mosaicor
