#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "core/image/blocks.h"

namespace mosaicor {

// The SNMP read and write tables: 256 entries of 48 bytes each.
inline constexpr std::size_t kSnmpEntrySize = 48;
inline constexpr std::size_t kSnmpSlots = 256;
inline constexpr std::size_t kSnmpTablesSize = 2 * kSnmpSlots * kSnmpEntrySize; // 24,576
using SnmpEntry = ByteRecord<kSnmpEntrySize>;

// An SNMP entry; the M-Bus agent's fixed map uses the same layout.
namespace snmpEntryField {
using K = BankFieldKind;
inline constexpr BankField kPosition{0, K::U16, 0, "position"};
inline constexpr BankField kBit{2, K::U16, 0, "bit"};
inline constexpr BankField kBits{4, K::U16, 0, "bits"};
inline constexpr BankField kConversion{6, K::U8, 0, "conversion"};
inline constexpr BankField kFlags{7, K::Hex8, 0, "flags"};
inline constexpr BankField kTime{8, K::U32, 0, "time"};
inline constexpr BankField kCommunity{12, K::Text, 16, "community"};
inline constexpr BankField kDescription{28, K::Text, 16, "description"};
inline constexpr BankField kAddress{44, K::Hex32, 0, "address word"};
} // namespace snmpEntryField

inline constexpr BankField kSnmpEntryFields[] = {
    snmpEntryField::kPosition,   snmpEntryField::kBit,         snmpEntryField::kBits,
    snmpEntryField::kConversion, snmpEntryField::kFlags,       snmpEntryField::kTime,
    snmpEntryField::kCommunity,  snmpEntryField::kDescription, snmpEntryField::kAddress,
};
static_assert(fieldsFit(kSnmpEntryFields, kSnmpEntrySize));

struct SnmpTables {
    std::array<SnmpEntry, kSnmpSlots> read;
    std::array<SnmpEntry, kSnmpSlots> write;
    std::size_t readCount = 0;
    std::size_t writeCount = 0;

    void clear(); // Clear_SNMP_Tables
};

// The records of one image family beyond those every build has (its entries, frames, ...).
struct FamilyRecords {
    virtual ~FamilyRecords() = default;
};

// The records a build fills before its sections are laid out. Every build starts them over.
struct ImageRecords {
    ParamRecord param;
    BlockRecord aux;
    SnmpTables snmp;
    std::int32_t snmpMapType = 0; // SNMP_Map_Type: 1 dynamic map, 0 fixed map
    FamilyRecords* own = nullptr; // the building family's records, made by that family

    template <class Records> Records& family() const { return static_cast<Records&>(*own); }
};

} // namespace mosaicor
