/*
 * Lays out the M-Bus converter's map section and holds the records it is built from. A node entry
 * (23 bytes) names a meter and points at a run of variable entries (26 bytes, or 27 for the SNMP
 * agent), each of which may point at a unit text. An 8-byte header says where the node table and
 * the 26-byte parameter area start. Each field table gives a field's offset, kind, width and
 * label, and static_asserts check each table against its record size. buildMBusRecords fills
 * MBusRecords from the two XML sources, and the layouts here turn those records into bytes.
 */
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/image/blocks.h"
#include "core/image/build_failure.h"
#include "core/image/image_family.h"
#include "core/image/image_input.h"
#include "core/variant/variant.h"

namespace pugi {
class xml_document;
}

namespace mosaicor {

// A meter of the node table, as the converter polls it.
struct MBusNodeEntry {
    std::uint8_t addressing = 0; // 0 primary, 1 secondary
    // Held in 32 bits and written through kAddress as four hex bytes, most significant first.
    std::uint32_t address = 0;
    std::uint8_t sendNke = 0;
    std::uint8_t resetApp = 0;
    std::uint8_t nodeState = 0;
    // The node record gives this only two bytes (kNodeStateAddress, U16), as it does identAddress.
    std::uint32_t nodeStateAddress = 0;
    std::uint8_t identNum = 0;
    std::uint32_t identAddress = 0;
    std::uint8_t bcdToInt = 0;
    std::uint8_t swap = 0;
    std::uint8_t listType = 0;
    // Starts at 250 rather than 0; the node record stores it in the one-byte kFrames field at
    // offset 22.
    std::uint8_t frames = 250;
    std::size_t firstVariable = 0; // index into the variable list
    // How many consecutive variables from firstVariable belong to this node; the node record
    // stores it in the two-byte kVariables field.
    std::size_t variableCount = 0;
};

// A value the converter picks from a meter's answer.
struct MBusVariableEntry {
    std::uint8_t type = 0;
    std::uint8_t function = 0;
    // Starts at 2, not 0, as does position below at 1.
    std::uint8_t dataField = 2;
    std::uint32_t valueAddress = 0;
    std::uint8_t scale = 0;
    std::uint32_t scaleAddress = 0;
    std::uint8_t unit = 0;
    std::uint32_t storage = 0;
    std::uint32_t tariff = 0;
    std::uint8_t vife = 0;
    std::uint8_t flags = 0;
    std::uint8_t length = 0;
    std::size_t unitTextLength = 0; // its bytes in MBusRecords::unitTexts
    std::uint8_t position = 1;
    // Written only into the agent's 27-byte entries, at offset 26 (kPostOperation).
    std::uint8_t postOperation = 0;
};

// The last node field, kFrames, is one byte at offset 22, so 22 + 1 = 23.
inline constexpr std::size_t kMBusNodeEntrySize = 23;
inline constexpr std::size_t kMBusSnmpEntrySize = 48;
// The agent's table has a fixed number of slots; MBusRecords::snmpCount tells how many are in use.
inline constexpr std::size_t kMBusSnmpSlots = 2048;
// The last area field, kNodeStateErrorCode, is one byte at offset 25, so 25 + 1 = 26.
inline constexpr std::size_t kMBusParameterAreaSize = 26;
using MBusSnmpEntry = ByteRecord<kMBusSnmpEntrySize>;
// A variable entry: 26 bytes, 27 with the SNMP agent's post operation.
inline constexpr std::size_t kMBusVariableEntrySize = 26;
// The 26-byte layout plus the post-operation byte at offset 26; the static_assert after
// kMBusVariableFields pins that offset.
inline constexpr std::size_t kMBusAgentVariableEntrySize = 27;

// The map section's header: where its node table and its parameter area start in the file.
inline constexpr std::size_t kMBusMapHeaderSize = 8;
namespace mbusMapField {
using K = BankFieldKind;
inline constexpr BankField kNodeTable{0, K::U32, 0, "node table at"};
// The two 4-byte offsets fill the header exactly: 0..3 and 4..7.
inline constexpr BankField kParameterArea{4, K::U32, 0, "parameter area at"};
} // namespace mbusMapField
inline constexpr BankField kMBusMapHeaderFields[] = {mbusMapField::kNodeTable, mbusMapField::kParameterArea};
static_assert(fieldsFit(kMBusMapHeaderFields, kMBusMapHeaderSize));

namespace mbusNodeField {
using K = BankFieldKind;
inline constexpr BankField kAddressing{0, K::U8, 0, "addressing"};
// Bytes 1 to 4, so kVariables starts at 5.
inline constexpr BankField kAddress{1, K::HexBytes, 4, "address (most significant first)"};
inline constexpr BankField kVariables{5, K::U16, 0, "variables"};
// A 32-bit location of the node's first variable, unlike MBusNodeEntry::firstVariable, which is an
// index into the variable list.
inline constexpr BankField kFirstVariable{7, K::U32, 0, "first variable at"};
inline constexpr BankField kSendNke{11, K::U8, 0, "SND_NKE"};
inline constexpr BankField kResetApp{12, K::U8, 0, "application reset"};
inline constexpr BankField kNodeState{13, K::U8, 0, "node state"};
inline constexpr BankField kNodeStateAddress{14, K::U16, 0, "node state address"};
inline constexpr BankField kIdentNum{16, K::U8, 0, "identification"};
inline constexpr BankField kIdentAddress{17, K::U16, 0, "identification address"};
inline constexpr BankField kBcdToInt{19, K::U8, 0, "BCD to integer"};
inline constexpr BankField kSwap{20, K::U8, 0, "swap"};
inline constexpr BankField kListType{21, K::U8, 0, "list type"};
inline constexpr BankField kFrames{22, K::U8, 0, "frames"};
} // namespace mbusNodeField

// In offset order with no gaps: 0, 1 (4 bytes), 5 (2), 7 (4), then one byte each from 11 to 22
// except the 2-byte addresses at 14 and 17, ending at 23.
inline constexpr BankField kMBusNodeFields[] = {
    mbusNodeField::kAddressing,    mbusNodeField::kAddress,          mbusNodeField::kVariables,
    mbusNodeField::kFirstVariable, mbusNodeField::kSendNke,          mbusNodeField::kResetApp,
    mbusNodeField::kNodeState,     mbusNodeField::kNodeStateAddress, mbusNodeField::kIdentNum,
    mbusNodeField::kIdentAddress,  mbusNodeField::kBcdToInt,         mbusNodeField::kSwap,
    mbusNodeField::kListType,      mbusNodeField::kFrames,
};

namespace mbusVariableField {
using K = BankFieldKind;
inline constexpr BankField kType{0, K::U8, 0, "type"};
inline constexpr BankField kFunction{1, K::U8, 0, "function"};
inline constexpr BankField kDataField{2, K::U8, 0, "data field"};
inline constexpr BankField kValueAddress{3, K::U16, 0, "value address"};
inline constexpr BankField kScale{5, K::U8, 0, "scale"};
inline constexpr BankField kScaleAddress{6, K::U16, 0, "scale address"};
inline constexpr BankField kUnit{8, K::U8, 0, "unit"};
inline constexpr BankField kStorage{9, K::U32, 0, "storage number"};
inline constexpr BankField kTariff{13, K::U32, 0, "tariff"};
inline constexpr BankField kVife{17, K::U8, 0, "VIFE"};
inline constexpr BankField kFlags{18, K::Hex8, 0, "conversion flags"};
inline constexpr BankField kLength{19, K::U8, 0, "length"};
inline constexpr BankField kUnitTextLength{20, K::U8, 0, "unit text length"};
// With kUnitTextLength this places a variable's text; MBusRecords keeps all the texts back to back
// in unitTexts.
inline constexpr BankField kUnitTextAt{21, K::U32, 0, "unit text at"};
inline constexpr BankField kPosition{25, K::U8, 0, "position"};
// The SNMP agent's entries only.
inline constexpr BankField kPostOperation{26, K::U8, 0, "post operation"};
} // namespace mbusVariableField

// Contiguous fields: e.g. storage at 9 and tariff at 13 take four bytes each, so VIFE follows at
// 17; position at 25 ends the entry at 26.
inline constexpr BankField kMBusVariableFields[] = {
    mbusVariableField::kType,           mbusVariableField::kFunction,   mbusVariableField::kDataField,
    mbusVariableField::kValueAddress,   mbusVariableField::kScale,      mbusVariableField::kScaleAddress,
    mbusVariableField::kUnit,           mbusVariableField::kStorage,    mbusVariableField::kTariff,
    mbusVariableField::kVife,           mbusVariableField::kFlags,      mbusVariableField::kLength,
    mbusVariableField::kUnitTextLength, mbusVariableField::kUnitTextAt, mbusVariableField::kPosition,
};
// Checks both layouts against their sizes at compile time, and checks that the post-operation byte
// sits right after the 26-byte entry.
static_assert(fieldsFit(kMBusNodeFields, kMBusNodeEntrySize) &&
              fieldsFit(kMBusVariableFields, kMBusVariableEntrySize) &&
              mbusVariableField::kPostOperation.offset == kMBusVariableEntrySize);

// The parameter area that ends the map section.
namespace mbusAreaField {
using K = BankFieldKind;
// IP address, mask and gateway take four bytes each: 0, 4 and 8.
inline constexpr BankField kAddress{0, K::Address, 0, "IP address"};
inline constexpr BankField kMask{4, K::Address, 0, "subnet mask"};
inline constexpr BankField kGateway{8, K::Address, 0, "gateway"};
inline constexpr BankField kGatewayOn{12, K::U8, 0, "gateway on"};
inline constexpr BankField kPort{13, K::U16, 0, "port"};
inline constexpr BankField kOutputSize{15, K::U16, 0, "output size"};
// Stores the position, not the bit rate; mbusBitRate turns a position into a bit rate.
inline constexpr BankField kBaud{17, K::U8, 0, "baud position"};
inline constexpr BankField kParity{18, K::U8, 0, "parity position"};
inline constexpr BankField kRequestDelay{19, K::U32, 0, "request delay"};
// One byte, so this field can hold at most 255.
inline constexpr BankField kNodes{23, K::U8, 0, "nodes"};
inline constexpr BankField kWorkingMode{24, K::U8, 0, "working mode"};
inline constexpr BankField kNodeStateErrorCode{25, K::U8, 0, "node state error code"};
} // namespace mbusAreaField

inline constexpr BankField kMBusParameterAreaFields[] = {
    mbusAreaField::kAddress,   mbusAreaField::kMask,        mbusAreaField::kGateway,
    mbusAreaField::kGatewayOn, mbusAreaField::kPort,        mbusAreaField::kOutputSize,
    mbusAreaField::kBaud,      mbusAreaField::kParity,      mbusAreaField::kRequestDelay,
    mbusAreaField::kNodes,     mbusAreaField::kWorkingMode, mbusAreaField::kNodeStateErrorCode,
};
static_assert(fieldsFit(kMBusParameterAreaFields, kMBusParameterAreaSize));

// Everything the M-Bus image needs, gathered by buildMBusRecords before any byte is written.
struct MBusRecords : FamilyRecords {
    BlockRecord param; // MBus_Param_Block
    BlockRecord aux;   // MBus_Aux_Block
    bool snmpAgent = false;
    // Together with variant 21, a map type of 1 decides whether buildMBusRecords fills the SNMP
    // tables.
    std::int32_t mapType = 0;
    std::vector<MBusNodeEntry> nodes;
    // Nodes refer to runs of this list through firstVariable and variableCount.
    std::vector<MBusVariableEntry> variables;
    // The variables' unit texts one after another, as the map section holds them; each as the
    // telegram holds it: last character first.
    std::string unitTexts;
    std::optional<ByteRecord<kMBusParameterAreaSize>> parameterArea; // none without ParGen.xml
    // Fixed storage for every slot; only the first snmpCount entries are filled.
    std::array<MBusSnmpEntry, kMBusSnmpSlots> snmpEntries;
    std::size_t snmpCount = 0;
};

extern const ImageFamily kMBusImage;

// The M-Bus records from ParGen.xml and M_Bus.xml (either may be absent); the SNMP tables of
// `records.snmp` are filled for variant 21 with map type 1.
std::optional<BuildFailure> buildMBusRecords(const Variant& variant, const ParameterTexts& parGen,
                                             const pugi::xml_document* meters, const TableData& snmpTrap,
                                             ImageRecords& records);

// The bit rate of a "Meter_Baud" position.
std::uint32_t mbusBitRate(std::int32_t index);

} // namespace mosaicor
