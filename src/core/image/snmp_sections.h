#pragma once

#include <cstdint>
#include <optional>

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

} // namespace mosaicor
