#pragma once

#include <cstdint>
#include <map>
#include <optional>

#include "core/image/build_failure.h"
#include "core/image/image_family.h"
#include "core/image/image_input.h"
#include "core/image/image_records.h"
#include "core/image/modbus_entry.h"
#include "core/variant/variant.h"

namespace mosaicor {

// Modbus master entries: the table window's 512 read and 512 write rows.
inline constexpr std::size_t kModbusEntrySlots = 1024;

struct ModbusEntries {
    std::array<ModbusEntry, kModbusEntrySlots> items;
    std::size_t count = 0; // Entry_Count

    void clear(); // Clear_Modbus_Entries
};

struct ModbusMasterRecords : FamilyRecords {
    ModbusEntries entries;
};

// The Modbus master variants: PROFINET on the other side (4, 25, 2004) or an SNMP agent
// (18, 30, 1018).
bool buildsModbusMasterImage(const Variant& variant);
extern const ImageFamily kModbusMasterImage;

// The bit rate of a "MODBUS_MASTER_BAUDRATE" list position.
std::uint32_t modbusMasterBitRate(std::int32_t index);

// How many Modbus entries the variant's bank.bin can hold.
std::size_t modbusEntryLimit(const Variant& variant);

// Read_Modbus_Master_Parameters: ParGen.xml into Param_Block, Aux_Param_Block and the SNMP
// map type.
void readModbusMasterParameters(const Variant& variant, const ParameterTexts& texts, ImageRecords& records);

// Read_Modbus_Access: the enabled read rows, then the enabled write rows, into the entry
// slots; Entry_Count at Param_Block 72 and Aux_Param_Block 72.
std::optional<BuildFailure> readModbusAccess(const Variant& variant, const TableData& table, ImageRecords& records);

// Put_Modbus_Entries: entries 0 to Entry_Count - 1.
std::size_t putModbusEntries(ImageBuffer& buffer, std::size_t position, const ModbusEntries& entries);

// The records of the Modbus master builder from its project files, ready for the sections;
// `records.own` holds ModbusMasterRecords.
std::optional<BuildFailure> buildModbusMasterRecords(const Variant& variant, const ParameterTexts& parGen,
                                                     const TableData& access, const TableData& snmpTrap,
                                                     ImageRecords& records);

} // namespace mosaicor
