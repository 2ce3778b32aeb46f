#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "core/image/image_family.h"
#include "core/image/modbus_entry.h"
#include "core/tables/exchange_layout.h"

namespace mosaicor {

// Modbus TCP entries: 960 slots of 32 bytes, written in full whatever the number of rows.
inline constexpr std::size_t kModbusTcpEntrySize = kModbusEntrySize;
inline constexpr std::size_t kModbusTcpSlots = 960;
using ModbusTcpEntry = ModbusEntry;

struct ModbusTcpMasterRecords : FamilyRecords {
    std::array<ModbusTcpEntry, kModbusTcpSlots> entries;
    std::size_t count = 0;
};

// The Modbus TCP master variants: PROFINET on the other side (11) or an SNMP agent (19).
extern const ImageFamily kModbusTcpMasterImage;

// The slave's dotted address as the entry's 32-bit number, first part most significant: each
// of the four parts trimmed and read as a number, cut to its low eight bits. None when a part
// is not a number.
std::optional<std::uint32_t> modbusTcpAddressNumber(std::string_view text);

} // namespace mosaicor
