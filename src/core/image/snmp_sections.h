#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "core/common/snmp_codes.h"
#include "core/image/block_fields.h"
#include "core/image/build_failure.h"
#include "core/image/image_input.h"
#include "core/image/image_records.h"
#include "core/variant/variant.h"

namespace mosaicor {

// Where the converter finds the SNMP read and write tables in its memory.
struct SnmpTableAddresses {
    std::uint32_t read = 0;
    std::uint32_t write = 0;
};
// The words at Param_Block 424 and 428; none for variants whose block does not carry them.
std::optional<SnmpTableAddresses> snmpParamAddresses(const Variant& variant);
// The words at Aux_Param_Block 1444 and 1448 (variants whose second processor loads a copy).
std::optional<SnmpTableAddresses> snmpAuxAddresses(const Variant& variant);

// The SNMP conversion code of a "Conversion" text; 0 for any text outside the list.
int snmpConversionCode(std::string_view text);

// Fills both tables from SNMP_Trap.xml (its rows in document order, enabled rows only) and
// sets their counts. A missing file or section leaves the table empty. More enabled rows
// than slots refuse the build.
std::optional<BuildFailure> readSnmpTables(const Variant& variant, const TableData& table, SnmpTables& tables);

// Read_SNMP_Map: the tables, then the describing words: counts at Param_Block 416 and 420,
// addresses at 424 and 428, and for the variants with a second processor the counts at
// Aux_Param_Block 1436 and 1440 and its addresses at 1444 and 1448.
std::optional<BuildFailure> readSnmpMap(const Variant& variant, const TableData& table, ImageRecords& records);

// Put_SNMP_Tables: all 256 read slots, then all 256 write slots (the write table at 0x3000).
std::size_t putSnmpTables(ImageBuffer& buffer, std::size_t position, const SnmpTables& tables);

// The SNMP agent parameters: the flags word at Param_Block 432 and the version 3 texts at
// 488, 508 and 524; with `aux`, the copies at 1452, 1456, 1476 and 1492. Returns the flags.
std::uint32_t readSnmpAgentParameters(const ParameterTexts& texts, ParamRecord& param, BlockRecord* aux);
// "SNMP_Contact" and "SNMP_Location" at Param_Block 456 and 472, copies at 1856 and 1872.
void readSnmpContactLocation(const ParameterTexts& texts, ParamRecord& param, BlockRecord* aux);

// The privacy pass phrase given as hexadecimal digits: each pair of characters is one byte
// (0 for a pair that is not hexadecimal), a last single character is dropped.
std::vector<std::uint8_t> hexPairBytes(std::string_view text);

// Where a record holds the SNMP agent's flags word, user (20 bytes), authority and privacy
// pass phrases (16 bytes each).
struct SnmpAgentFields {
    BankField flags, user, authority, privacy;
};

// The SNMP version and SNMPv3 settings of ParGen.xml into one record; returns the flags word.
template <std::size_t N>
std::uint32_t putSnmpAgentParameters(const ParameterTexts& texts, ByteRecord<N>& record, const SnmpAgentFields& at) {
    const auto putText = [&](std::string_view element, const BankField& field) {
        if (const auto text = texts.text(element)) record.putText(field, *text);
    };
    std::uint32_t flags = 0;
    if (texts.switchOn("SNMP_VERSION1")) flags |= 0x001;
    if (texts.switchOn("SNMP_VERSION2")) flags |= 0x002;
    if (texts.switchOn("SNMP_VERSION3")) {
        flags |= 0x004;
        putText("SNMP_VER3_USER", at.user);
        const int level = snmpSecurityLevelCode(texts.text("SNMP_VER3_SECURITY_LEVEL").value_or(""));
        if (level == 1 || level == 2) flags |= 0x010;
        if (level == 2) flags |= 0x020;
    }
    if (flags & 0x010) {
        putText("SNMP_VER3_AUTHORITY", at.authority);
        flags |= snmpAuthProtocolCode(texts.text("SNMP_VER3_AUTHORITY_MODE").value_or("")) == 1 ? 0x080 : 0x040;
    }
    if (flags & 0x020) {
        const bool aes = snmpPrivacyProtocolCode(texts.text("SNMP_VER3_PRIVACY_MODE").value_or("")) == 1;
        flags |= aes ? 0x200 : 0x100;
        if (const auto privacy = texts.text("SNMP_VER3_PRIVACY")) {
            if (aes && texts.switchOn("SNMP_VER3_PRIVACY_HEX")) {
                const std::vector<std::uint8_t> bytes = hexPairBytes(*privacy);
                for (std::size_t i = 0; i < bytes.size() && i < at.privacy.width; ++i)
                    record.put8(at.privacy.offset + i, bytes[i]);
            } else {
                putText("SNMP_VER3_PRIVACY", at.privacy);
            }
        }
    }
    record.put(at.flags, flags);
    return flags;
}

} // namespace mosaicor
