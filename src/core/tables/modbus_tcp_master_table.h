#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>

#include "core/common/fault.h"
#include "core/tables/grid_table.h"
#include "core/tables/modbus_poll_table.h"
#include "core/tables/table_types.h"
#include "core/variant/variant.h"

namespace mosaicor {

// Columns of the Modbus TCP Read grid.
namespace modbus_tcp_read {
enum Column : int {
    IpAddress,
    Port,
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
// Columns of the Modbus TCP Write grid.
namespace modbus_tcp_write {
enum Column : int {
    IpAddress,
    Port,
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

inline constexpr const char* kModbusTcpReadSection = "Modbus_Read";
inline constexpr const char* kModbusTcpWriteSection = "Modbus_Write";

// The attribute names of a row, by Write grid column; a Read row holds the same names
// without OnChange and Force_F16.
inline constexpr std::string_view kModbusTcpAttributes[modbus_tcp_write::kCount] = {
    "IP_Address", "Port",     "Slave_ID", "Type", "Address",   "NPoint",      "PollTime",  "OnChange",
    "MaxError",   "Position", "Bit",      "Swap", "Swap_Word", "Format_SNMP", "Force_F16", "Mnemonic"};

inline constexpr int kModbusTcpReadGrid = 0;
inline constexpr int kModbusTcpWriteGrid = 1;
inline constexpr int kModbusTcpMasterRows = 480;

// What the communication parameters decide for the table at every show.
struct ModbusTcpMasterLimits {
    std::int32_t nByteIn = 512;     // bytes the read rows fill
    std::int32_t nByteOut = 512;    // bytes the write rows take their data from
    std::int32_t selectTypeMap = 0; // 1: SNMP dynamic map, Format SNMP columns hidden and unchecked

    friend bool operator==(const ModbusTcpMasterLimits&, const ModbusTcpMasterLimits&) = default;
};

// Variants whose rows carry a Format SNMP (stored in the file only for them).
bool modbusTcpMasterHasFormatSnmp(const Variant& variant);

TableFileSpec modbusTcpMasterTableSpec(const Variant& variant);

// Area sizes and map type from the project's ParGen.xml (which may not exist).
ModbusTcpMasterLimits modbusTcpMasterLimits(const Variant& variant, const std::filesystem::path& parGen);

// Both grids, read first, stopping at the first fault.
std::optional<Fault> checkModbusTcpMasterTable(const GridTable& table, const Variant& variant,
                                               const ModbusTcpMasterLimits& limits);

// The model of the Modbus TCP master Set Access window: ModbusTCPM_SetAccess.xml with the
// project's limits.
class ModbusTcpMasterAccess : public ModbusPollAccess<ModbusTcpMasterLimits> {
public:
    explicit ModbusTcpMasterAccess(const Variant& variant);
};

extern const TableType kModbusTcpMasterTableType;

// Texts of the window: caption (and description), buttons, tabs.
inline constexpr int kModbusTcpLangBase = 654;
inline constexpr int kMsgModbusTcpRowError = 687;
inline constexpr int kMsgModbusTcpDeleteRow = 710;

} // namespace mosaicor
