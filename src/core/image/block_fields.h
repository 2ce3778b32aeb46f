/*
 * Maps byte offsets inside each converter family's parameter blocks to a kind and a printed name,
 * as constexpr BankField values grouped in one namespace per family and block. Arrays such as
 * kParamFields gather them in print order, and the Other tables add the names some families give
 * to offsets of their own. The same offset can appear in several tables under different names, so
 * the reader picks the table that fits the family. The static_asserts at the end check at compile
 * time that every combined table fits its block.
 */
#pragma once

#include "core/image/bank_field.h"
#include "core/image/blocks.h"

// The fields of the parameter blocks. Param_Block and Aux_Param_Block share one layout across
// the converters; a field a family gives a meaning of its own has a name of its own. The
// tables list the fields in the order `image explain` prints them.
namespace mosaicor {

namespace blockField {
// The checksum word sits at kBlockSumOffset from blocks.h. Each main table below ends with this
// field, so the sum prints after the block's other fields.
inline constexpr BankField kBlockSum{kBlockSumOffset, BankFieldKind::U32, 0, "Block_Sum"};
} // namespace blockField

// An address block: address, mask and gateway, first octet first.
struct AddressFields {
    // Three four-byte Address fields, printed dotted with the first byte first. Family namespaces
    // copy paramField::kAddress, so in each block that copies it the three fields keep offsets 40,
    // 44 and 48 and the same names.
    BankField address, mask, gateway;
};

namespace paramField {
using K = BankFieldKind;
// The width argument is 0 for every number and address kind because size() takes their size from
// the kind. Only Text and HexBytes fields set it.
inline constexpr BankField kFieldbusBitRate{0, K::U32, 0, "fieldbus bit rate"};
inline constexpr BankField kSerialBitRate{12, K::U32, 0, "serial bit rate"};
inline constexpr BankField kDataBits{16, K::U16, 0, "data bits"};
inline constexpr BankField kParity{18, K::U16, 0, "parity code"};
inline constexpr BankField kStopBits{20, K::U32, 0, "stop-bit code"};
inline constexpr BankField kResponseTimeOut{32, K::U32, 0, "response time-out (ms)"};
inline constexpr BankField kPollDelay{36, K::U32, 0, "delay between polls (ms)"};
// The address covers 40..43, the mask 44..47 and the gateway 48..51, so the port at 52 follows
// directly.
inline constexpr AddressFields kAddress{
    {40, K::Address, 0, "IP address"}, {44, K::Address, 0, "subnet mask"}, {48, K::Address, 0, "gateway"}};
inline constexpr BankField kPort{52, K::U16, 0, "port"};
inline constexpr BankField kPort2{54, K::U16, 0, "port 2"};
inline constexpr BankField kPort3{56, K::U16, 0, "port 3"};
// Hex16 prints the two bytes as one little-endian word, so bytes 01 80 give 0x8001.
inline constexpr BankField kOptionFlags{58, K::Hex16, 0, "option flags"};
inline constexpr BankField kSecondSerialBitRate{60, K::U32, 0, "second serial bit rate"};
inline constexpr BankField kSecondDataBits{64, K::U16, 0, "second data bits"};
inline constexpr BankField kSecondParity{66, K::U16, 0, "second parity code"};
inline constexpr BankField kSecondStopBits{68, K::U32, 0, "second stop-bit code"};
inline constexpr BankField kEntryCount{72, K::U32, 0, "Entry_Count"};
// Four single mode bytes at 96..99, each printed as 0xNN rather than as a number.
inline constexpr BankField kMode96{96, K::Hex8, 0, "mode byte 96"};
inline constexpr BankField kMode97{97, K::Hex8, 0, "mode byte 97"};
inline constexpr BankField kMode98{98, K::Hex8, 0, "mode byte 98"};
inline constexpr BankField kMode99{99, K::Hex8, 0, "mode byte 99"};
inline constexpr BankField kTcpPort{104, K::U16, 0, "TCP port"};
inline constexpr BankField kInputBytes{116, K::U32, 0, "input area bytes"};
inline constexpr BankField kOutputBytes{120, K::U32, 0, "output area bytes"};
inline constexpr BankField kByte131{131, K::U8, 0, "byte 131"};
// renderField prints the stored number as it is. A stored 101 therefore shows as 101, and the "+
// 1" in the name is left for the reader to subtract.
inline constexpr BankField kDiagnosticWord{300, K::U32, 0, "diagnostic address + 1"};
inline constexpr BankField kWord356{356, K::U32, 0, "word 356"};
inline constexpr BankField kSnmpReadEntries{416, K::U32, 0, "SNMP read entries"};
inline constexpr BankField kSnmpWriteEntries{420, K::U32, 0, "SNMP write entries"};
inline constexpr BankField kSnmpReadTable{424, K::Hex32, 0, "SNMP read table address"};
inline constexpr BankField kSnmpWriteTable{428, K::Hex32, 0, "SNMP write table address"};
inline constexpr BankField kSnmpFlags{432, K::Hex32, 0, "SNMP flags"};
inline constexpr BankField kPollsWord{436, K::U32, 0, "Modbus polls address + 1"};
// The SNMP strings run back to back: 440 + 16 = 456 contact, 472 location, 488 user (20 bytes),
// 508 authority, 524 privacy, ending at 540. Each Text field prints only up to its first zero
// byte.
inline constexpr BankField kSnmpStationName{440, K::Text, 16, "SNMP name of station"};
inline constexpr BankField kSnmpContact{456, K::Text, 16, "SNMP contact"};
inline constexpr BankField kSnmpLocation{472, K::Text, 16, "SNMP location"};
inline constexpr BankField kSnmpUser{488, K::Text, 20, "SNMPv3 user"};
inline constexpr BankField kSnmpAuthority{508, K::Text, 16, "SNMPv3 authentication pass phrase"};
// Unlike the other SNMP strings, the privacy pass phrase is HexBytes, so all 16 bytes print as hex
// pairs, zeros included.
inline constexpr BankField kSnmpPrivacy{524, K::HexBytes, 16, "SNMPv3 privacy pass phrase"};
// The name ends at 680 + 32 = 712, the furthest end in kParamFields apart from the block sum.
inline constexpr BankField kStationName{680, K::Text, 32, "name of station"};

// The fields the converters other than the Modbus master give a meaning of their own.
inline constexpr BankField kModbusSlaveId{24, K::U32, 0, "Modbus slave device id"};
// Offset 28 is also pgnField::kAddress, so the same word reads as a DeviceNet MAC id or a J1939
// address depending on the family.
inline constexpr BankField kDeviceNetSlaveId{28, K::U32, 0, "DeviceNet slave MAC id"};
// Same two bytes as paramField::kPort2. The Other table gives them a second-side name for the
// families that use them that way.
inline constexpr BankField kSecondSidePort{54, K::U16, 0, "second side port"};
// Four bytes at 76..79, directly after Entry_Count at 72..75.
inline constexpr BankField kEntriesAddress{76, K::Hex32, 0, "entries address"};
// Bytes 80..95 end just before mode byte 96. canOpenField::kAgentStationName reads the same 16
// bytes under another name.
inline constexpr BankField kShortStationName{80, K::Text, 16, "name of station (short)"};
inline constexpr BankField kDeviceNetNodes{124, K::U32, 0, "DeviceNet nodes"};
// The master MAC id at 128 and the station address at 129 lie in 128..131 together with
// kParamFields' byte 131, and each is read as a lone byte.
inline constexpr BankField kDeviceNetMasterId{128, K::U8, 0, "DeviceNet master MAC id"};
inline constexpr BankField kProfibusStation{129, K::U8, 0, "PROFIBUS station address"};
inline constexpr BankField kDeviceNetInputOffsets{136, K::U32, 0, "DeviceNet input offset entries"};
inline constexpr BankField kDeviceNetOutputOffsets{140, K::U32, 0, "DeviceNet output offset entries"};
// Offset 196 is also auxField::kAuxTableAddress in Aux_Param_Block. In Param_Block, pgnField puts
// its table addresses at 204 and 208, between this word and 212.
inline constexpr BankField kTableAddress196{196, K::Hex32, 0, "table address 196"};
inline constexpr BankField kDeviceNetAddress212{212, K::Hex32, 0, "DeviceNet address 212"};
inline constexpr BankField kDeviceNetAddress216{216, K::Hex32, 0, "DeviceNet address 216"};
inline constexpr BankField kDeviceNetAddress220{220, K::Hex32, 0, "DeviceNet address 220"};
// The second side address spans 304..315, right after the diagnostic word at 300..303.
// ethernetField::kSecondAddress uses the same offsets under Ethernet names.
inline constexpr AddressFields kSecondAddress{{304, K::Address, 0, "second side IP address"},
                                              {308, K::Address, 0, "second side subnet mask"},
                                              {312, K::Address, 0, "second side gateway"}};
} // namespace paramField

// Param_Block of the Modbus master variants; the other converters add kOtherParamFields.
inline constexpr BankField kParamFields[] = {
    paramField::kFieldbusBitRate,
    paramField::kSerialBitRate,
    paramField::kDataBits,
    paramField::kParity,
    paramField::kStopBits,
    paramField::kResponseTimeOut,
    paramField::kPollDelay,
    paramField::kAddress.address,
    paramField::kAddress.mask,
    paramField::kAddress.gateway,
    paramField::kPort,
    paramField::kPort2,
    paramField::kPort3,
    paramField::kOptionFlags,
    paramField::kSecondSerialBitRate,
    paramField::kSecondDataBits,
    paramField::kSecondParity,
    paramField::kSecondStopBits,
    paramField::kEntryCount,
    paramField::kMode96,
    paramField::kMode97,
    paramField::kMode98,
    paramField::kMode99,
    paramField::kTcpPort,
    paramField::kInputBytes,
    paramField::kOutputBytes,
    paramField::kByte131,
    paramField::kDiagnosticWord,
    paramField::kWord356,
    paramField::kSnmpReadEntries,
    paramField::kSnmpWriteEntries,
    paramField::kSnmpReadTable,
    paramField::kSnmpWriteTable,
    paramField::kSnmpFlags,
    paramField::kPollsWord,
    paramField::kSnmpStationName,
    paramField::kSnmpContact,
    paramField::kSnmpLocation,
    paramField::kSnmpUser,
    paramField::kSnmpAuthority,
    paramField::kSnmpPrivacy,
    paramField::kStationName,
    blockField::kBlockSum,
};

// Checked against kParamRecordSplit, not kBlockSize. Its furthest field, the second side gateway,
// ends at 312 + 4 = 316, so the assert needs kParamRecordSplit of at least 316.
inline constexpr BankField kOtherParamFields[] = {
    paramField::kModbusSlaveId,          paramField::kDeviceNetSlaveId,      paramField::kSecondSidePort,
    paramField::kEntriesAddress,         paramField::kShortStationName,      paramField::kDeviceNetNodes,
    paramField::kDeviceNetMasterId,      paramField::kProfibusStation,       paramField::kDeviceNetInputOffsets,
    paramField::kDeviceNetOutputOffsets, paramField::kTableAddress196,       paramField::kDeviceNetAddress212,
    paramField::kDeviceNetAddress216,    paramField::kDeviceNetAddress220,   paramField::kSecondAddress.address,
    paramField::kSecondAddress.mask,     paramField::kSecondAddress.gateway,
};

namespace auxField {
using K = BankFieldKind;
// Aux_Param_Block keeps Param_Block's offsets for the opening fields: time-out 32, address 40,
// ports 52..57, Entry_Count 72, mode bytes 96..99, TCP port 104, areas 116 and 120. Its serial
// settings and SNMP strings lie much further in.
inline constexpr BankField kFieldbusBitRate{0, K::U32, 0, "fieldbus bit rate"};
inline constexpr BankField kFieldbusBitRate2{4, K::U32, 0, "fieldbus bit rate 2"};
inline constexpr BankField kBitRate12{12, K::U32, 0, "bit rate 12"};
inline constexpr BankField kResponseTimeOut{32, K::U32, 0, "response time-out (ms)"};
inline constexpr BankField kPollDelay{36, K::U32, 0, "delay between polls (ms)"};
inline constexpr AddressFields kAddress = paramField::kAddress;
inline constexpr BankField kPort{52, K::U16, 0, "port"};
inline constexpr BankField kPort2{54, K::U16, 0, "port 2"};
inline constexpr BankField kPort3{56, K::U16, 0, "port 3"};
inline constexpr BankField kEntryCount{72, K::U32, 0, "Entry_Count"};
inline constexpr BankField kMode96{96, K::Hex8, 0, "mode byte 96"};
inline constexpr BankField kMode97{97, K::Hex8, 0, "mode byte 97"};
inline constexpr BankField kMode98{98, K::Hex8, 0, "mode byte 98"};
inline constexpr BankField kMode99{99, K::Hex8, 0, "mode byte 99"};
inline constexpr BankField kTcpPort{104, K::U16, 0, "TCP port"};
inline constexpr BankField kInputBytes{116, K::U32, 0, "input area bytes"};
inline constexpr BankField kOutputBytes{120, K::U32, 0, "output area bytes"};
// Same offset as Param_Block's "table address 196" in kOtherParamFields.
inline constexpr BankField kAuxTableAddress{196, K::Hex32, 0, "Aux_Table_Address"};
// The diagnostic word sits at 384 here rather than at 300 as in Param_Block.
inline constexpr BankField kDiagnosticWord{384, K::U32, 0, "diagnostic address + 1"};
inline constexpr BankField kSerialBitRate{400, K::U32, 0, "serial bit rate"};
// Parity and stop bits are single bytes here, where Param_Block stores them as a U16 at 18 and a
// U32 at 20.
inline constexpr BankField kParity{424, K::U8, 0, "parity code"};
inline constexpr BankField kStopBits{430, K::U8, 0, "stop-bit code"};
// Every serial line's data bits start at 8.
inline constexpr BankField kDataBitsOfLines{437, K::HexBytes, 7, "data bits of lines 1 to 7"};
// The station name spans 1012..1043.
inline constexpr BankField kStationName{1012, K::Text, 32, "name of station"};
// SNMP station name at 1396..1411. Entries, tables and flags follow at 1436..1455, then user 1456
// + 20 = 1476 authority, 1492 privacy, ending at 1508.
inline constexpr BankField kSnmpStationName{1396, K::Text, 16, "SNMP name of station"};
inline constexpr BankField kSnmpReadEntries{1436, K::U32, 0, "SNMP read entries"};
inline constexpr BankField kSnmpWriteEntries{1440, K::U32, 0, "SNMP write entries"};
inline constexpr BankField kSnmpReadTable{1444, K::Hex32, 0, "SNMP read table address"};
inline constexpr BankField kSnmpWriteTable{1448, K::Hex32, 0, "SNMP write table address"};
inline constexpr BankField kSnmpFlags{1452, K::Hex32, 0, "SNMP flags"};
inline constexpr BankField kSnmpUser{1456, K::Text, 20, "SNMPv3 user"};
inline constexpr BankField kSnmpAuthority{1476, K::Text, 16, "SNMPv3 authentication pass phrase"};
inline constexpr BankField kSnmpPrivacy{1492, K::HexBytes, 16, "SNMPv3 privacy pass phrase"};
// Offset 1520 is also canOpenAuxField::kClearData, and 1696 below is also
// canOpenAuxField::kCommandWord.
inline constexpr BankField kSerialLine{1520, K::Hex32, 0, "serial line and clear-data word"};
inline constexpr BankField kPollsWord{1696, K::U32, 0, "Modbus polls address + 1"};
// Contact and location sit apart from the other SNMP strings. Location ends at 1872 + 16 = 1888,
// the furthest end in kAuxFields apart from the block sum, so the assert needs kBlockSize of at
// least 1888.
inline constexpr BankField kSnmpContact{1856, K::Text, 16, "SNMP contact"};
inline constexpr BankField kSnmpLocation{1872, K::Text, 16, "SNMP location"};

// The fields the converters other than the Modbus master give a meaning of their own.
inline constexpr BankField kSecondSidePort{54, K::U16, 0, "second side port"};
// Same offset and name as paramField::kEntriesAddress.
inline constexpr BankField kEntriesAddress{76, K::Hex32, 0, "entries address"};
inline constexpr BankField kShortStationName{80, K::Text, 16, "name of station (short)"};
// Bytes 388..399, between the diagnostic word at 384..387 and the serial bit rate at 400.
inline constexpr AddressFields kSecondAddress{{388, K::Address, 0, "second side IP address"},
                                              {392, K::Address, 0, "second side subnet mask"},
                                              {396, K::Address, 0, "second side gateway"}};
inline constexpr BankField kDataBits{436, K::U8, 0, "data bits"};
// The serial gateway repeats its line's settings for lines 3 and 4.
inline constexpr BankField kSerialBitRate3{412, K::U32, 0, "serial bit rate (line 3)"};
inline constexpr BankField kSerialBitRate4{416, K::U32, 0, "serial bit rate (line 4)"};
inline constexpr BankField kParity3{427, K::U8, 0, "parity code (line 3)"};
inline constexpr BankField kParity4{428, K::U8, 0, "parity code (line 4)"};
inline constexpr BankField kStopBits3{433, K::U8, 0, "stop-bit code (line 3)"};
inline constexpr BankField kStopBits4{434, K::U8, 0, "stop-bit code (line 4)"};
// Three two-byte words at 468, 470 and 472. No table here names 474..475. The channel counts sit
// at 476 and 478, and the values address at 480..483.
inline constexpr BankField kDmxWord468{468, K::U16, 0, "DMX word 468"};
inline constexpr BankField kDmxWord470{470, K::U16, 0, "DMX word 470"};
inline constexpr BankField kDmxWord472{472, K::U16, 0, "DMX word 472"};
inline constexpr BankField kDmxOutputChannels{476, K::U16, 0, "DMX output channels"};
inline constexpr BankField kDmxInputChannels{478, K::U16, 0, "DMX input channels"};
inline constexpr BankField kDmxValuesAddress{480, K::Hex32, 0, "DMX values address"};
} // namespace auxField

// Listed in ascending offset order, which is also the order the fields print.
inline constexpr BankField kAuxFields[] = {
    auxField::kFieldbusBitRate,
    auxField::kFieldbusBitRate2,
    auxField::kBitRate12,
    auxField::kResponseTimeOut,
    auxField::kPollDelay,
    auxField::kAddress.address,
    auxField::kAddress.mask,
    auxField::kAddress.gateway,
    auxField::kPort,
    auxField::kPort2,
    auxField::kPort3,
    auxField::kEntryCount,
    auxField::kMode96,
    auxField::kMode97,
    auxField::kMode98,
    auxField::kMode99,
    auxField::kTcpPort,
    auxField::kInputBytes,
    auxField::kOutputBytes,
    auxField::kAuxTableAddress,
    auxField::kDiagnosticWord,
    auxField::kSerialBitRate,
    auxField::kParity,
    auxField::kStopBits,
    auxField::kDataBitsOfLines,
    auxField::kStationName,
    auxField::kSnmpStationName,
    auxField::kSnmpReadEntries,
    auxField::kSnmpWriteEntries,
    auxField::kSnmpReadTable,
    auxField::kSnmpWriteTable,
    auxField::kSnmpFlags,
    auxField::kSnmpUser,
    auxField::kSnmpAuthority,
    auxField::kSnmpPrivacy,
    auxField::kSerialLine,
    auxField::kPollsWord,
    auxField::kSnmpContact,
    auxField::kSnmpLocation,
    blockField::kBlockSum,
};

// Unlike kOtherParamFields, checked against the full kBlockSize. Its fields span 54 to 483.
inline constexpr BankField kOtherAuxFields[] = {
    auxField::kSecondSidePort,
    auxField::kEntriesAddress,
    auxField::kShortStationName,
    auxField::kSecondAddress.address,
    auxField::kSecondAddress.mask,
    auxField::kSecondAddress.gateway,
    auxField::kSerialBitRate3,
    auxField::kSerialBitRate4,
    auxField::kParity3,
    auxField::kParity4,
    auxField::kStopBits3,
    auxField::kStopBits4,
    auxField::kDataBits,
    auxField::kDmxWord468,
    auxField::kDmxWord470,
    auxField::kDmxWord472,
    auxField::kDmxOutputChannels,
    auxField::kDmxInputChannels,
    auxField::kDmxValuesAddress,
};

namespace profibusField {
using K = BankFieldKind;
// The PROFIBUS block keeps only the address and ports at Param_Block offsets. The station byte at
// 58 and mode byte at 59 take the two bytes that Param_Block calls option flags.
inline constexpr BankField kBitRate{0, K::U32, 0, "bit rate"};
inline constexpr BankField kBitRate2{4, K::U32, 0, "bit rate 2"};
inline constexpr BankField kSerialBitRate{8, K::U32, 0, "serial bit rate"};
inline constexpr AddressFields kAddress = paramField::kAddress;
inline constexpr BankField kPort{52, K::U16, 0, "port"};
inline constexpr BankField kPort2{54, K::U16, 0, "port 2"};
inline constexpr BankField kPort3{56, K::U16, 0, "port 3"};
inline constexpr BankField kStation{58, K::U8, 0, "PROFIBUS station address"};
inline constexpr BankField kMode59{59, K::Hex8, 0, "mode byte 59"};
inline constexpr BankField kSecondSerialBitRate{60, K::U32, 0, "second serial bit rate"};
// A two-byte word at 64..65.
inline constexpr BankField kWord64{64, K::U16, 0, "word 64"};
inline constexpr BankField kFlags{80, K::Hex32, 0, "flags"};
// Input and output byte counts sit at 368 and 372 in this block, not at 116 and 120.
inline constexpr BankField kInputBytes{368, K::U32, 0, "input bytes"};
inline constexpr BankField kOutputBytes{372, K::U32, 0, "output bytes"};
// The station name spans 976..1007, so kProfibusFields needs kBlockSize of at least 1008.
inline constexpr BankField kStationName{976, K::Text, 32, "name of station"};
} // namespace profibusField

// The PROFIBUS slave converter's own block.
inline constexpr BankField kProfibusFields[] = {
    profibusField::kBitRate,       profibusField::kBitRate2,
    profibusField::kSerialBitRate, profibusField::kAddress.address,
    profibusField::kAddress.mask,  profibusField::kAddress.gateway,
    profibusField::kPort,          profibusField::kPort2,
    profibusField::kPort3,         profibusField::kStation,
    profibusField::kMode59,        profibusField::kSecondSerialBitRate,
    profibusField::kWord64,        profibusField::kFlags,
    profibusField::kInputBytes,    profibusField::kOutputBytes,
    profibusField::kStationName,   blockField::kBlockSum,
};

namespace ethernetField {
using K = BankFieldKind;
inline constexpr BankField kBitRate{0, K::U32, 0, "bit rate"};
inline constexpr BankField kSerialBitRate{12, K::U32, 0, "serial bit rate"};
inline constexpr AddressFields kAddress = paramField::kAddress;
inline constexpr BankField kPort{52, K::U16, 0, "port"};
// Offset 54 is named the Ethernet TCP port here, where Param_Block calls it port 2.
inline constexpr BankField kTcpPort{54, K::U16, 0, "Ethernet TCP port"};
inline constexpr BankField kPort3{56, K::U16, 0, "port 3"};
inline constexpr BankField kSecondSerialBitRate{60, K::U32, 0, "second serial bit rate"};
// A 16-byte name at 80..95, the same span Param_Block's Other table calls the short station name.
inline constexpr BankField kStationName{80, K::Text, 16, "name of station"};
// Offset 104 is the UDP port here, where Param_Block has its TCP port.
inline constexpr BankField kUdpPort{104, K::U16, 0, "Ethernet UDP port"};
// Output comes first at 116 and input at 120, the reverse of Param_Block's names for these
// offsets. The printed names follow this table.
inline constexpr BankField kOutputBytes{116, K::U32, 0, "output area bytes"};
inline constexpr BankField kInputBytes{120, K::U32, 0, "input area bytes"};
// Same offsets 304..315 as paramField::kSecondAddress.
inline constexpr AddressFields kSecondAddress{{304, K::Address, 0, "Ethernet IP address"},
                                              {308, K::Address, 0, "Ethernet subnet mask"},
                                              {312, K::Address, 0, "Ethernet gateway"}};
} // namespace ethernetField

// The Ethernet converter's own block.
inline constexpr BankField kEthernetFields[] = {
    ethernetField::kBitRate,
    ethernetField::kSerialBitRate,
    ethernetField::kAddress.address,
    ethernetField::kAddress.mask,
    ethernetField::kAddress.gateway,
    ethernetField::kPort,
    ethernetField::kTcpPort,
    ethernetField::kPort3,
    ethernetField::kSecondSerialBitRate,
    ethernetField::kStationName,
    ethernetField::kUdpPort,
    ethernetField::kOutputBytes,
    ethernetField::kInputBytes,
    ethernetField::kSecondAddress.address,
    ethernetField::kSecondAddress.mask,
    ethernetField::kSecondAddress.gateway,
    blockField::kBlockSum,
};

// The CAN converters' own fields of Param_Block and Aux_Param_Block.
namespace canField {
using K = BankFieldKind;
// CAN frames sit at 112 in both blocks.
inline constexpr BankField kFrames{112, K::U32, 0, "CAN frames"};
// The polls word is at 672 in Param_Block and at 1748 in Aux_Param_Block.
inline constexpr BankField kPollsWord{672, K::U32, 0, "Modbus polls address + 1"};
} // namespace canField
namespace canAuxField {
using K = BankFieldKind;
inline constexpr BankField kFrames{112, K::U32, 0, "CAN frames"};
// Lies between the Aux_Table_Address at 196 and offset 204, which Param_Block uses for the receive
// frame table.
inline constexpr BankField kFrameTable{200, K::Hex32, 0, "CAN frame table address"};
inline constexpr BankField kPollsWord{1748, K::U32, 0, "Modbus polls address + 1"};
} // namespace canAuxField

// The J1939 and NMEA 2000 converters' own fields of Param_Block and Aux_Param_Block.
namespace pgnField {
using K = BankFieldKind;
inline constexpr BankField kAddress{28, K::U32, 0, "J1939 address"};
inline constexpr BankField kReceiveFrames{144, K::U32, 0, "receive frames"};
inline constexpr BankField kSendFrames{148, K::U32, 0, "send frames"};
// Printed as a hex word, so its bits can be read directly.
inline constexpr BankField kPeerToPeer{152, K::Hex32, 0, "peer-to-peer"};
inline constexpr BankField kReceiveTable{204, K::Hex32, 0, "receive frame table address"};
inline constexpr BankField kSendTable{208, K::Hex32, 0, "send frame table address"};
} // namespace pgnField
namespace pgnAuxField {
using K = BankFieldKind;
inline constexpr BankField kAddress = pgnField::kAddress;
inline constexpr BankField kReceiveFrames = pgnField::kReceiveFrames;
inline constexpr BankField kSendFrames = pgnField::kSendFrames;
inline constexpr BankField kPeerToPeer = pgnField::kPeerToPeer;
inline constexpr BankField kReceiveTable = pgnField::kReceiveTable;
inline constexpr BankField kSendTable = pgnField::kSendTable;
// A single byte at 1789, right before canOpenAuxField's heartbeat at 1790..1791.
inline constexpr BankField kCancelData{1789, K::U8, 0, "cancel data value"};
} // namespace pgnAuxField

// The CANopen converters' own fields of Param_Block and Aux_Param_Block. The entry counts and
// table addresses run in the order of the six tables: SDO server read and write, SDO client
// read and write, receive and transmit PDO.
namespace canOpenField {
using K = BankFieldKind;
// Same 16 bytes at 80..95 that other families name as the short station name.
inline constexpr BankField kAgentStationName{80, K::Text, 16, "agent name of station"};
inline constexpr BankField kNodeId{156, K::U32, 0, "CANopen node id"};
inline constexpr BankField kFlags{160, K::Hex32, 0, "CANopen flags"};
inline constexpr BankField kDelay{164, K::U32, 0, "delay (us)"};
inline constexpr BankField kSdoTimeOut{168, K::U32, 0, "SDO time-out (ms)"};
// The i-th entry count at 172 + 4i pairs with the table address at 224 + 4i. For example, receive
// PDO has index 4, so its entries are at 188 and its table at 240.
inline constexpr BankField kEntries[] = {
    {172, K::U32, 0, "SDO server read entries"}, {176, K::U32, 0, "SDO server write entries"},
    {180, K::U32, 0, "SDO client read entries"}, {184, K::U32, 0, "SDO client write entries"},
    {188, K::U32, 0, "receive PDO entries"},     {192, K::U32, 0, "transmit PDO entries"},
};
inline constexpr BankField kTables[] = {
    {224, K::Hex32, 0, "SDO server read table address"}, {228, K::Hex32, 0, "SDO server write table address"},
    {232, K::Hex32, 0, "SDO client read table address"}, {236, K::Hex32, 0, "SDO client write table address"},
    {240, K::Hex32, 0, "receive PDO table address"},     {244, K::Hex32, 0, "transmit PDO table address"},
};
inline constexpr BankField kSyncTime{360, K::U32, 0, "sync time (us)"};
// Offset 436 is paramField::kPollsWord in the Modbus tables; this family reads the word as its
// command index.
inline constexpr BankField kCommandWord{436, K::U32, 0, "CANopen command index + 1"};
// The restart map covers 540..555, starting where Param_Block's SNMP privacy pass phrase ends.
inline constexpr BankField kRestartMap{540, K::HexBytes, 16, "restart map"};
inline constexpr BankField kNodeGuardingEntries{556, K::U32, 0, "node-guarding entries"};
inline constexpr BankField kNodeList{560, K::Hex32, 0, "node list address"};
inline constexpr BankField kTriggeredInput{580, K::U32, 0, "triggered SDO input address"};
inline constexpr BankField kTriggeredOutput{584, K::U32, 0, "triggered SDO output address"};
// Heartbeat occupies 668..669. The polls word of canField follows at 672 and the ID/baud word at
// 676.
inline constexpr BankField kHeartbeat{668, K::U16, 0, "heartbeat time (ms)"};
inline constexpr BankField kIdBaudWord{676, K::U32, 0, "ID and baud rate address + 1"};
} // namespace canOpenField
namespace canOpenAuxField {
using K = BankFieldKind;
// Offset 1520 is auxField::kSerialLine.
inline constexpr BankField kClearData{1520, K::Hex32, 0, "clear-data word"};
inline constexpr BankField kCommandWord{1696, K::U32, 0, "CANopen command index + 1"};
inline constexpr BankField kSyncTime{1708, K::U32, 0, "sync time (us)"};
inline constexpr BankField kTriggeredInput{1712, K::U32, 0, "triggered SDO input address"};
inline constexpr BankField kTriggeredOutput{1716, K::U32, 0, "triggered SDO output address"};
// Sixteen raw bytes at 1724..1739, followed by the node-guarding count at 1740 and the node list
// at 1744.
inline constexpr BankField kRestartMap{1724, K::HexBytes, 16, "restart map"};
inline constexpr BankField kNodeGuardingEntries{1740, K::U32, 0, "node-guarding entries"};
inline constexpr BankField kNodeList{1744, K::Hex32, 0, "node list address"};
// Four bytes after canAuxField::kPollsWord at 1748.
inline constexpr BankField kIdBaudWord{1752, K::U32, 0, "ID and baud rate address + 1"};
inline constexpr BankField kHeartbeat{1790, K::U16, 0, "heartbeat time (ms)"};
} // namespace canOpenAuxField

// The M-Bus converter's own blocks.
namespace mbusParamField {
using K = BankFieldKind;
inline constexpr BankField kFieldbusBitRate{0, K::U32, 0, "fieldbus bit rate"};
inline constexpr BankField kBitRate{12, K::U32, 0, "M-Bus bit rate"};
inline constexpr BankField kDataBits{16, K::U16, 0, "data bits"};
inline constexpr BankField kParity{18, K::U16, 0, "parity code"};
inline constexpr AddressFields kAddress = paramField::kAddress;
inline constexpr BankField kPort{52, K::U16, 0, "port"};
inline constexpr BankField kPort2{54, K::U16, 0, "port 2"};
inline constexpr BankField kPort3{56, K::U16, 0, "port 3"};
// A two-byte marker at 58 in this block. M-Bus Aux_Param_Block keeps a one-byte marker at 59
// instead.
inline constexpr BankField kFirmwareMarker{58, K::Hex16, 0, "firmware marker"};
inline constexpr BankField kSecondBitRate{60, K::U32, 0, "second bit rate"};
inline constexpr BankField kSecondDataBits{64, K::U16, 0, "second data bits"};
inline constexpr BankField kSecondParity{66, K::U16, 0, "second parity code"};
inline constexpr BankField kStationName{80, K::Text, 16, "name of station"};
inline constexpr BankField kMode96{96, K::Hex8, 0, "mode byte 96"};
inline constexpr BankField kWord116{116, K::U32, 0, "word 116"};
inline constexpr BankField kOutputBytes{120, K::U32, 0, "output area bytes"};
// A word at 324..327, the furthest end in kMBusParamFields apart from the block sum.
inline constexpr BankField kAuxIntegerSize{324, K::U32, 0, "auxiliary integer size"};
} // namespace mbusParamField

inline constexpr BankField kMBusParamFields[] = {
    mbusParamField::kFieldbusBitRate, mbusParamField::kBitRate,
    mbusParamField::kDataBits,        mbusParamField::kParity,
    mbusParamField::kAddress.address, mbusParamField::kAddress.mask,
    mbusParamField::kAddress.gateway, mbusParamField::kPort,
    mbusParamField::kPort2,           mbusParamField::kPort3,
    mbusParamField::kFirmwareMarker,  mbusParamField::kSecondBitRate,
    mbusParamField::kSecondDataBits,  mbusParamField::kSecondParity,
    mbusParamField::kStationName,     mbusParamField::kMode96,
    mbusParamField::kWord116,         mbusParamField::kOutputBytes,
    mbusParamField::kAuxIntegerSize,  blockField::kBlockSum,
};

namespace mbusAuxField {
using K = BankFieldKind;
inline constexpr BankField kBitRate0{0, K::U32, 0, "bit rate 0"};
inline constexpr BankField kBitRate4{4, K::U32, 0, "bit rate 4"};
inline constexpr BankField kBitRate8{8, K::U32, 0, "bit rate 8"};
inline constexpr AddressFields kAddress = paramField::kAddress;
inline constexpr BankField kPort{52, K::U16, 0, "port"};
// Offsets 54 and 56 carry Modbus TCP ports here, named port 2 and port 3 elsewhere.
inline constexpr BankField kModbusTcpPort{54, K::U16, 0, "Modbus TCP port"};
inline constexpr BankField kModbusTcpPort2{56, K::U16, 0, "Modbus TCP port 2"};
inline constexpr BankField kFirmwareMarker{59, K::Hex8, 0, "firmware marker"};
// The station name spans 344..359 here, followed by words at 360 and 364.
inline constexpr BankField kStationName{344, K::Text, 16, "name of station"};
inline constexpr BankField kWord360{360, K::U32, 0, "word 360"};
inline constexpr BankField kOutputBytes{364, K::U32, 0, "output area bytes"};
// The bit rate is a U32 at 508; parity is a single byte at 523.
inline constexpr BankField kBitRate{508, K::U32, 0, "M-Bus bit rate"};
inline constexpr BankField kParity{523, K::U8, 0, "parity code"};
// SNMP fields: entries at 760 and 764, tables at 768 and 772, flags at 776, user 780 + 20 = 800,
// authority 800..815, privacy 816..831, contact 832, location 848..863.
inline constexpr BankField kSnmpReadEntries{760, K::U32, 0, "SNMP read entries"};
inline constexpr BankField kSnmpWriteEntries{764, K::U32, 0, "SNMP write entries"};
inline constexpr BankField kSnmpReadTable{768, K::Hex32, 0, "SNMP read table address"};
inline constexpr BankField kSnmpWriteTable{772, K::Hex32, 0, "SNMP write table address"};
inline constexpr BankField kSnmpFlags{776, K::Hex32, 0, "SNMP flags"};
inline constexpr BankField kSnmpUser{780, K::Text, 20, "SNMPv3 user"};
inline constexpr BankField kSnmpAuthority{800, K::Text, 16, "SNMPv3 authentication pass phrase"};
inline constexpr BankField kSnmpPrivacy{816, K::HexBytes, 16, "SNMPv3 privacy pass phrase"};
inline constexpr BankField kSnmpContact{832, K::Text, 16, "SNMP contact"};
inline constexpr BankField kSnmpLocation{848, K::Text, 16, "SNMP location"};
// A single byte at 876, so kMBusAuxFields reaches 877 apart from the block sum.
inline constexpr BankField kMapType{876, K::U8, 0, "SNMP map type"};
// Constants of the converter that `image explain` does not show.
inline constexpr BankField kBitRate60{60, K::U32, 0, "bit rate 60"};
// These fields are not in kMBusAuxFields, so `image explain` skips them and the static_asserts
// below do not check them.
inline constexpr BankField kAddress72{72, K::Address, 0, "address 72"};
inline constexpr BankField kByte526{526, K::U8, 0, "byte 526"};
inline constexpr BankField kByte529{529, K::U8, 0, "byte 529"};
inline constexpr BankField kByte532{532, K::U8, 0, "byte 532"};
inline constexpr BankField kByte535{535, K::U8, 0, "byte 535"};
inline constexpr BankField kByte570{570, K::U8, 0, "byte 570"};
inline constexpr BankField kByte590{590, K::U8, 0, "byte 590"};
// Word 596 prints as hex and word 600 as a decimal number.
inline constexpr BankField kWord596{596, K::Hex32, 0, "word 596"};
inline constexpr BankField kWord600{600, K::U32, 0, "word 600"};
} // namespace mbusAuxField

// Ends with the block sum like the other main tables.
inline constexpr BankField kMBusAuxFields[] = {
    mbusAuxField::kBitRate0,
    mbusAuxField::kBitRate4,
    mbusAuxField::kBitRate8,
    mbusAuxField::kAddress.address,
    mbusAuxField::kAddress.mask,
    mbusAuxField::kAddress.gateway,
    mbusAuxField::kPort,
    mbusAuxField::kModbusTcpPort,
    mbusAuxField::kModbusTcpPort2,
    mbusAuxField::kFirmwareMarker,
    mbusAuxField::kStationName,
    mbusAuxField::kWord360,
    mbusAuxField::kOutputBytes,
    mbusAuxField::kBitRate,
    mbusAuxField::kParity,
    mbusAuxField::kSnmpReadEntries,
    mbusAuxField::kSnmpWriteEntries,
    mbusAuxField::kSnmpReadTable,
    mbusAuxField::kSnmpWriteTable,
    mbusAuxField::kSnmpFlags,
    mbusAuxField::kSnmpUser,
    mbusAuxField::kSnmpAuthority,
    mbusAuxField::kSnmpPrivacy,
    mbusAuxField::kSnmpContact,
    mbusAuxField::kSnmpLocation,
    mbusAuxField::kMapType,
    blockField::kBlockSum,
};

// fieldsFit fails when any field's offset plus size passes the limit, and inside static_assert
// that stops the build. For example, a 32-byte Text field at offset kBlockSize − 16 would not
// compile.
static_assert(fieldsFit(kParamFields, kBlockSize) && fieldsFit(kOtherParamFields, kParamRecordSplit));
// kAuxFields needs kBlockSize of at least 1888; kOtherAuxFields needs 484.
static_assert(fieldsFit(kAuxFields, kBlockSize) && fieldsFit(kOtherAuxFields, kBlockSize));
// kProfibusFields needs at least 1008 and kEthernetFields 316, apart from the block sum.
static_assert(fieldsFit(kProfibusFields, kBlockSize) && fieldsFit(kEthernetFields, kBlockSize));
// kMBusParamFields needs at least 328 and kMBusAuxFields 877, apart from the block sum.
static_assert(fieldsFit(kMBusParamFields, kBlockSize) && fieldsFit(kMBusAuxFields, kBlockSize));

} // namespace mosaicor
