#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "core/image/bank_field.h"
#include "core/image/byte_image.h"
#include "core/image/image_records.h"

namespace mosaicor {

// One polled access of the Modbus master or the Modbus TCP master: 32 bytes, the same
// fields in both but the slave's port and address, which only the TCP master has.
inline constexpr std::size_t kModbusEntrySize = 32;
using ModbusEntry = ByteRecord<kModbusEntrySize>;

namespace modbusEntryField {
using K = BankFieldKind;
inline constexpr BankField kPosition{0, K::U16, 0, "position"};
inline constexpr BankField kBit{2, K::U16, 0, "bit"};
inline constexpr BankField kPollTime{4, K::U32, 0, "poll time"};
inline constexpr BankField kSlave{8, K::U8, 0, "slave"};
inline constexpr BankField kFunction{9, K::U8, 0, "function"};
inline constexpr BankField kAddress{10, K::U16, 0, "address"};
inline constexpr BankField kPoints{12, K::U16, 0, "points"};
inline constexpr BankField kPort{14, K::U16, 0, "port"};
inline constexpr BankField kIpAddress{16, K::NumberAddress, 0, "IP address"};
inline constexpr BankField kMaxErrors{24, K::U32, 0, "max errors"};
inline constexpr BankField kSnmpFormat{28, K::U8, 0, "SNMP format"};
inline constexpr BankField kByteCount{30, K::U8, 0, "byte count"};
inline constexpr BankField kFlags{31, K::Hex8, 0, "flags"};
} // namespace modbusEntryField

inline constexpr BankField kModbusEntryFields[] = {
    modbusEntryField::kPosition,  modbusEntryField::kBit,       modbusEntryField::kPollTime,
    modbusEntryField::kSlave,     modbusEntryField::kFunction,  modbusEntryField::kAddress,
    modbusEntryField::kPoints,    modbusEntryField::kMaxErrors, modbusEntryField::kSnmpFormat,
    modbusEntryField::kByteCount, modbusEntryField::kFlags,
};
inline constexpr BankField kModbusTcpEntryFields[] = {
    modbusEntryField::kPosition,  modbusEntryField::kBit,        modbusEntryField::kPollTime,
    modbusEntryField::kSlave,     modbusEntryField::kFunction,   modbusEntryField::kAddress,
    modbusEntryField::kPoints,    modbusEntryField::kPort,       modbusEntryField::kIpAddress,
    modbusEntryField::kMaxErrors, modbusEntryField::kSnmpFormat, modbusEntryField::kByteCount,
    modbusEntryField::kFlags,
};
static_assert(fieldsFit(kModbusTcpEntryFields, kModbusEntrySize));

// What a read or write row of either master's access table stores.
struct ModbusEntryValues {
    std::int32_t position = 0;
    std::int32_t bit = 0;
    std::int32_t pollTime = 0;
    std::int32_t slaveId = 0;
    std::int32_t address = 0;
    std::int32_t points = 0;
    std::int32_t maxErrors = 0;
    std::uint32_t function = 0; // as the type and the points give it
    bool onChange = false;
    bool swap = false;
    bool swapWord = false;
    bool forceMultiple = false;              // a single coil or register written by the multiple function
    std::optional<std::uint32_t> snmpFormat; // stored where the agent's fixed map offers it
};

// The fields both masters share; the byte count follows the function before a forced multiple write.
void putModbusEntry(const ModbusEntryValues& values, ModbusEntry& entry);

// Entry_Count of both parameter blocks.
void putEntryCount(ImageRecords& records, std::size_t count);

} // namespace mosaicor
