#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "core/image/blocks.h"

namespace mosaicor {

// Modbus master entries: 32 bytes each; the table window's 512 read and 512 write rows.
inline constexpr std::size_t kModbusEntrySize = 32;
inline constexpr std::size_t kModbusEntrySlots = 1024;
using ModbusEntry = ByteRecord<kModbusEntrySize>;

struct ModbusEntries {
    std::array<ModbusEntry, kModbusEntrySlots> items;
    std::size_t count = 0; // Entry_Count

    void clear(); // Clear_Modbus_Entries
};

// The SNMP read and write tables: 256 entries of 48 bytes each.
inline constexpr std::size_t kSnmpEntrySize = 48;
inline constexpr std::size_t kSnmpSlots = 256;
inline constexpr std::size_t kSnmpTablesSize = 2 * kSnmpSlots * kSnmpEntrySize; // 24,576
using SnmpEntry = ByteRecord<kSnmpEntrySize>;

struct SnmpTables {
    std::array<SnmpEntry, kSnmpSlots> read;
    std::array<SnmpEntry, kSnmpSlots> write;
    std::size_t readCount = 0;
    std::size_t writeCount = 0;

    void clear(); // Clear_SNMP_Tables
};

// The records a build fills before its sections are laid out. Every build starts them over.
struct ImageRecords {
    ParamRecord param;
    BlockRecord aux;
    ModbusEntries modbus;
    SnmpTables snmp;
    std::int32_t snmpMapType = 0; // SNMP_Map_Type: 1 dynamic map, 0 fixed map
};

} // namespace mosaicor
