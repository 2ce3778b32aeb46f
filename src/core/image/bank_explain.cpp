/*
 * Explains a bank file for a device variant: which sections it holds, where each field lies and
 * what it renders as. explainBankFile finds the variant's image plan and explains the bytes as the
 * plan's file of the same name. When no file has that name, it tries every plan file and keeps the
 * single one that fits with the most verified block sums. explainAs walks the sections of that
 * file's buffer layout in order, sizing each from fixedSize or from the bytes left. It fills one
 * ExplainedSection per section from the per-family field tables, per-slot entry tables and the
 * map-section parser. Any size mismatch ends the walk with a NotAvailable failure naming the file.
 */
#include "core/image/bank_explain.h"

#include <algorithm>
#include <array>

#include "core/image/block_fields.h"
#include "core/image/blocks.h"
#include "core/image/can_image.h"
#include "core/image/canopen_image.h"
#include "core/image/devicenet_image.h"
#include "core/image/dmx_image.h"
#include "core/image/image_family.h"
#include "core/image/image_plan.h"
#include "core/image/image_records.h"
#include "core/image/mbus_image.h"
#include "core/image/modbus_master.h"
#include "core/image/modbus_tcp_master.h"
#include "core/image/pgn_frames.h"

namespace mosaicor {
namespace {

using Kind = BankFieldKind;
using FieldSpec = BankField;

// Reads width bytes from offset, least significant first, with no bounds test of its own: {0x34,
// 0x12} at width 2 gives 0x1234.
std::uint64_t number(std::span<const std::uint8_t> bytes, std::size_t offset, std::size_t width) {
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < width; ++i) value |= std::uint64_t{bytes[offset + i]} << (8 * i);
    return value;
}

// Also true for an empty span.
bool allZero(std::span<const std::uint8_t> bytes) {
    return std::all_of(bytes.begin(), bytes.end(), [](std::uint8_t b) { return b == 0; });
}

// Param_Block and Aux_Param_Block of the CAN, J1939, NMEA 2000 and CANopen variants: the
// fields they share, then each family's own.
constexpr FieldSpec kFieldbusParamFields[] = {
    paramField::kFieldbusBitRate,
    paramField::kAddress.address,
    paramField::kAddress.mask,
    paramField::kAddress.gateway,
    paramField::kPort,
    paramField::kOptionFlags,
    paramField::kMode96,
    paramField::kMode97,
    paramField::kMode98,
    paramField::kMode99,
    paramField::kTcpPort,
    paramField::kInputBytes,
    paramField::kOutputBytes,
    paramField::kByte131,
};

// Each family's own list follows the shared fieldbus list in what fieldbusParam builds. Fields are
// listed in table order, which is the order they appear in the explanation.
constexpr FieldSpec kCanParamFields[] = {
    canField::kFrames,    paramField::kDiagnosticWord, paramField::kWord356,
    canField::kPollsWord, paramField::kStationName,
};

constexpr FieldSpec kJ1939ParamFields[] = {
    pgnField::kAddress,          pgnField::kReceiveFrames, pgnField::kSendFrames,
    pgnField::kPeerToPeer,       pgnField::kReceiveTable,  pgnField::kSendTable,
    paramField::kDiagnosticWord, paramField::kWord356,     paramField::kStationName,
};

constexpr FieldSpec kNmeaParamFields[] = {
    pgnField::kReceiveFrames,
    pgnField::kSendFrames,
    pgnField::kPeerToPeer,
    paramField::kStationName,
};

// The CANopen words both blocks hold at the same offsets: node, timing, entry counts and
// table addresses.
constexpr FieldSpec kCanOpenSharedFields[] = {
    canOpenField::kNodeId,     canOpenField::kFlags,      canOpenField::kDelay,      canOpenField::kSdoTimeOut,
    canOpenField::kEntries[0], canOpenField::kEntries[1], canOpenField::kEntries[2], canOpenField::kEntries[3],
    canOpenField::kEntries[4], canOpenField::kEntries[5], canOpenField::kTables[0],  canOpenField::kTables[1],
    canOpenField::kTables[2],  canOpenField::kTables[3],  canOpenField::kTables[4],  canOpenField::kTables[5],
};

constexpr FieldSpec kCanOpenParamOwnFields[] = {
    paramField::kDiagnosticWord,        canOpenField::kSyncTime,
    canOpenField::kCommandWord,         canOpenField::kRestartMap,
    canOpenField::kNodeGuardingEntries, canOpenField::kNodeList,
    canOpenField::kTriggeredInput,      canOpenField::kTriggeredOutput,
    canOpenField::kHeartbeat,           canOpenField::kIdBaudWord,
    paramField::kStationName,
};
// The CANopen parameter block puts the agent station name ahead of the words it shares with the
// aux block, then adds its parameter-only words.
constexpr FieldSpec kAgentStationNameField[] = {canOpenField::kAgentStationName};
constexpr auto kCanOpenParamFields = joinFields(kAgentStationNameField, kCanOpenSharedFields, kCanOpenParamOwnFields);

// The SNMP words of the agent variants; the map words first.
constexpr FieldSpec kSnmpAgentFields[] = {
    paramField::kSnmpReadEntries, paramField::kSnmpWriteEntries, paramField::kSnmpReadTable,
    paramField::kSnmpWriteTable,  paramField::kSnmpFlags,        paramField::kSnmpStationName,
    paramField::kSnmpContact,     paramField::kSnmpLocation,     paramField::kSnmpUser,
    paramField::kSnmpAuthority,   paramField::kSnmpPrivacy,
};
// The leading SNMP agent fields (entry counts and table words) that canOpenParam keeps.
constexpr std::size_t kSnmpMapFieldCount = 4;

constexpr FieldSpec kFieldbusAuxFields[] = {
    auxField::kFieldbusBitRate, auxField::kFieldbusBitRate2, auxField::kAddress.address,
    auxField::kAddress.mask,    auxField::kAddress.gateway,  auxField::kPort,
    auxField::kMode96,          auxField::kMode97,           auxField::kMode99,
    auxField::kTcpPort,         auxField::kInputBytes,       auxField::kOutputBytes,
    auxField::kDiagnosticWord,  auxField::kStationName,
};

constexpr FieldSpec kCanAuxFields[] = {
    canAuxField::kFrames,
    canAuxField::kFrameTable,
    canAuxField::kPollsWord,
};

constexpr FieldSpec kJ1939AuxFields[] = {
    pgnAuxField::kAddress,      pgnAuxField::kReceiveFrames, pgnAuxField::kSendFrames, pgnAuxField::kPeerToPeer,
    pgnAuxField::kReceiveTable, pgnAuxField::kSendTable,     pgnAuxField::kCancelData,
};

constexpr FieldSpec kCanOpenAuxOwnFields[] = {
    canOpenAuxField::kClearData,           canOpenAuxField::kCommandWord,     canOpenAuxField::kSyncTime,
    canOpenAuxField::kTriggeredInput,      canOpenAuxField::kTriggeredOutput, canOpenAuxField::kRestartMap,
    canOpenAuxField::kNodeGuardingEntries, canOpenAuxField::kNodeList,        canOpenAuxField::kIdBaudWord,
    canOpenAuxField::kHeartbeat,
};
// The aux list has the shared CANopen words and the aux-only ones, without the agent station name.
constexpr auto kCanOpenAuxFields = joinFields(kCanOpenSharedFields, kCanOpenAuxOwnFields);

// Ends the CAN, J1939, NMEA 2000 and CANopen lists, so the block's sum word is shown with the
// other fields.
constexpr FieldSpec kBlockSumField[] = {blockField::kBlockSum};

using FieldLists = std::vector<std::span<const FieldSpec>>;

// The field lists of Param_Block and Aux_Param_Block, per family.
struct FamilyFields {
    // param takes whether the variant is an SNMP agent; aux takes nothing, so aux lists never
    // depend on it.
    Family family;
    FieldLists (*param)(bool agent);
    FieldLists (*aux)();
};

// The gateway lists ignore the agent flag, so agent variants of these families show no extra
// words. The Modbus master uses only the base parameter and aux lists.
FieldLists gatewayParam(bool) { return {kParamFields, kOtherParamFields}; }
FieldLists gatewayAux() { return {kAuxFields, kOtherAuxFields}; }
FieldLists modbusMasterParam(bool) { return {kParamFields}; }
FieldLists modbusMasterAux() { return {kAuxFields}; }

// Agent variants get agentFields between the family's own fields and the sum word. A CAN agent,
// for example, shows the shared fields, the CAN fields, all eleven SNMP fields, then the sum.
FieldLists fieldbusParam(std::span<const FieldSpec> own, bool agent, std::span<const FieldSpec> agentFields) {
    return agent ? FieldLists{kFieldbusParamFields, own, agentFields, kBlockSumField}
                 : FieldLists{kFieldbusParamFields, own, kBlockSumField};
}
FieldLists canParam(bool agent) { return fieldbusParam(kCanParamFields, agent, kSnmpAgentFields); }
FieldLists canAux() { return {kFieldbusAuxFields, kCanAuxFields, kBlockSumField}; }
FieldLists j1939Param(bool agent) { return fieldbusParam(kJ1939ParamFields, agent, kSnmpAgentFields); }
FieldLists j1939Aux() { return {kFieldbusAuxFields, kJ1939AuxFields, kBlockSumField}; }
// NMEA 2000 ignores the agent flag and shares the gateway aux lists.
FieldLists nmeaParam(bool) { return {kFieldbusParamFields, kNmeaParamFields, kBlockSumField}; }
// The CANopen agent has the SNMP tables but none of the agent parameters.
FieldLists canOpenParam(bool agent) {
    return fieldbusParam(kCanOpenParamFields, agent, std::span(kSnmpAgentFields).first(kSnmpMapFieldCount));
}
FieldLists canOpenAux() { return {kFieldbusAuxFields, kCanOpenAuxFields, kBlockSumField}; }

// familyFields indexes this table by the numeric value of Family without reading the family
// member, so entries must stay in the enum's order. The static_assert runs coversEveryFamily over
// the table at compile time.
constexpr std::array kFamilyFields = {
    FamilyFields{Family::Can, canParam, canAux},
    FamilyFields{Family::DeviceNetMaster, gatewayParam, gatewayAux},
    FamilyFields{Family::DeviceNetSlave, gatewayParam, gatewayAux},
    FamilyFields{Family::ProfibusSlave, gatewayParam, gatewayAux},
    FamilyFields{Family::ModbusMaster, modbusMasterParam, modbusMasterAux},
    FamilyFields{Family::ModbusSlave, gatewayParam, gatewayAux},
    FamilyFields{Family::J1939, j1939Param, j1939Aux},
    FamilyFields{Family::Nmea2000, nmeaParam, gatewayAux},
    FamilyFields{Family::CanOpen, canOpenParam, canOpenAux},
    FamilyFields{Family::Serial, gatewayParam, gatewayAux},
    FamilyFields{Family::MBus, gatewayParam, gatewayAux},
    FamilyFields{Family::ModbusTcpMaster, gatewayParam, gatewayAux},
    FamilyFields{Family::ModbusTcpSlave, gatewayParam, gatewayAux},
    FamilyFields{Family::EtherNetIp, gatewayParam, gatewayAux},
    FamilyFields{Family::Snmp, gatewayParam, gatewayAux},
    FamilyFields{Family::Dmx, gatewayParam, gatewayAux},
    FamilyFields{Family::Ethernet, gatewayParam, gatewayAux},
};
static_assert(coversEveryFamily(kFamilyFields));

const FamilyFields& familyFields(const Variant& variant) {
    return kFamilyFields[static_cast<std::size_t>(variant.family())];
}

// The parameter lists are chosen by family, and the agent flag picks between the two shapes that
// fieldbusParam builds.
FieldLists paramFieldLists(const Variant& variant) { return familyFields(variant).param(variant.isSnmpAgent()); }

FieldLists auxFieldLists(const Variant& variant) { return familyFields(variant).aux(); }

// Spec offsets are relative to the section, so each field is rendered from the bytes starting at
// section.offset and recorded at its absolute offset. The prefix numbers repeated entries, as in
// "node 3 ".
void addFields(ExplainedSection& section, std::span<const std::uint8_t> bytes, std::span<const FieldSpec> fields,
               const std::string& prefix = {}) {
    const auto part = bytes.subspan(section.offset);
    for (const FieldSpec& f : fields)
        section.fields.push_back({section.offset + f.offset, prefix + f.name, renderField(part, f), f.size()});
}

void addFieldLists(ExplainedSection& section, std::span<const std::uint8_t> bytes, const FieldLists& lists) {
    for (std::span<const FieldSpec> fields : lists) addFields(section, bytes, fields);
}

// Slots of a table written in full whose bytes are the unused pattern are left out.
void addSlots(ExplainedSection& explained, std::span<const std::uint8_t> bytes, std::size_t first, std::size_t count,
              std::size_t size, std::span<const std::uint8_t> unused, std::span<const FieldSpec> fields,
              const std::string& name) {
    // Slots are numbered by position, skipped ones included, so names keep their table places:
    // with slot 1 unused, the list shows "receive 0" and then "receive 2". The temporary section
    // only gives addFields the slot's base offset, and its fields are copied into explained.
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t at = first + i * size;
        const auto slot = bytes.subspan(at, size);
        if (std::equal(slot.begin(), slot.end(), unused.begin(), unused.end())) continue;
        ExplainedSection entry{{}, at, size, {}, {}};
        addFields(entry, bytes, fields, name + " " + std::to_string(i) + " ");
        explained.fields.insert(explained.fields.end(), entry.fields.begin(), entry.fields.end());
    }
}

// Sections whose length the layout fixes. Every other section gets 0, and explainAs either sizes
// it from the bytes left or keeps it empty.
std::size_t fixedSize(Section section) {
    switch (section) {
    case Section::ParamBlock:
    case Section::AuxParamBlock:
    case Section::MBusParamBlock:
    case Section::MBusAuxBlock:
        return kBlockSize;
    case Section::MBusMarker:
        return 1;
    case Section::SnmpTables:
        return kSnmpTablesSize;
    case Section::DeviceNet:
        return kDeviceNetSectionSize;
    case Section::ProfibusSlaveBlock:
    case Section::EthernetBlock:
        return kBlockSize;
    case Section::ModbusTcpEntries:
        return kModbusTcpSlots * kModbusTcpEntrySize;
    case Section::DmxDefaultValues:
        return kDmxChannels;
    case Section::J1939Frames:
    case Section::NmeaFrames:
        return kPgnFramesSize;
    case Section::CanOpenTables:
        return kCanOpenTablesSize;
    case Section::CanOpenNodeList:
        return kNodeListSize;
    default:
        return 0;
    }
}

// Sections as long as their entries: 32 bytes each up to the end of the file.
std::optional<std::string_view> entryKind(Section section) {
    // The returned name is used only in the failure text. explainAs checks both kinds against
    // kModbusEntrySize.
    if (section == Section::ModbusEntries) return "Modbus entries";
    if (section == Section::CanFrames) return "CAN frames";
    return std::nullopt;
}

// Every explanation failure is NotAvailable and carries the file name and the caller's sentence.
BuildFailure unexplained(std::string_view fileName, std::string detail) {
    BuildFailure failure;
    failure.kind = BuildFailure::Kind::NotAvailable;
    failure.file = fileName;
    failure.detail = std::move(detail);
    return failure;
}

// The map section runs to the end of its file: header words, node and variable tables, unit
// texts, then the parameter area when the words say there is one.
std::optional<std::string> explainMapSection(const Variant& variant, std::span<const std::uint8_t> bytes,
                                             ExplainedSection& section) {
    // Offsets read from the header are absolute in the file. The node-table word must equal base
    // plus the header size. The parameter area must lie between the node table and the section's
    // end, and the section must end either at the area or exactly one area length after it.
    const std::size_t base = section.offset;
    const std::size_t end = base + section.size;
    if (section.size < kMBusMapHeaderSize) return "too few bytes for the map section's header";
    const std::size_t nodeTable = number(bytes, base + mbusMapField::kNodeTable.offset, 4);
    const std::size_t parameterArea = number(bytes, base + mbusMapField::kParameterArea.offset, 4);
    addFields(section, bytes, kMBusMapHeaderFields);
    if (nodeTable != base + kMBusMapHeaderSize || parameterArea < nodeTable || parameterArea > end ||
        (end != parameterArea && end != parameterArea + kMBusParameterAreaSize))
        return "its map section's header does not match its length";
    const std::size_t variableSize = variant.isSnmpAgent() ? kMBusAgentVariableEntrySize : kMBusVariableEntrySize;
    std::size_t variables = 0;
    std::size_t nodes = 0;
    // Only the first node's first-variable word is read, and it can shorten nodeEnd so the node
    // table stops where the variable entries begin. If that word points inside the first node, no
    // node is listed.
    std::size_t at = nodeTable;
    // Nodes run up to the first variable entry (or to the parameter area when there is none).
    std::size_t nodeEnd = parameterArea;
    while (at + kMBusNodeEntrySize <= nodeEnd) {
        if (nodes == 0)
            nodeEnd = std::min<std::size_t>(nodeEnd, number(bytes, at + mbusNodeField::kFirstVariable.offset, 4));
        if (at + kMBusNodeEntrySize > nodeEnd) break;
        ExplainedSection entry{{}, at, kMBusNodeEntrySize, {}, {}};
        addFields(entry, bytes, kMBusNodeFields, "node " + std::to_string(nodes) + " ");
        section.fields.insert(section.fields.end(), entry.fields.begin(), entry.fields.end());
        // Each node adds its 2-byte variable count; the total decides how many variable entries
        // follow the node table.
        variables += number(bytes, at + mbusNodeField::kVariables.offset, 2);
        at += kMBusNodeEntrySize;
        ++nodes;
    }
    // The variable entries must fit before the parameter area; any bytes between their end and the
    // area are taken as unit texts.
    if (at + variables * variableSize > parameterArea) return "its node table names more variables than it holds";
    for (std::size_t i = 0; i < variables; ++i, at += variableSize) {
        ExplainedSection entry{{}, at, variableSize, {}, {}};
        addFields(entry, bytes, kMBusVariableFields, "variable " + std::to_string(i) + " ");
        // Agent variants have a longer variable entry that adds a post-operation field after the
        // common ones.
        if (variableSize == kMBusAgentVariableEntrySize)
            addFields(entry, bytes, std::span(&mbusVariableField::kPostOperation, 1),
                      "variable " + std::to_string(i) + " ");
        section.fields.insert(section.fields.end(), entry.fields.begin(), entry.fields.end());
    }
    // Unit texts are shown only by their length, which is why bank_diff falls back to hex when two
    // unit texts of equal length differ.
    if (at < parameterArea)
        section.fields.push_back({at, "unit texts", std::to_string(parameterArea - at) + " bytes", parameterArea - at});
    // The header check allows only an area-less end or one full area, so end past parameterArea
    // means the whole area is present.
    if (end > parameterArea) {
        ExplainedSection area{{}, parameterArea, kMBusParameterAreaSize, {}, {}};
        addFields(area, bytes, kMBusParameterAreaFields, "parameter area ");
        section.fields.insert(section.fields.end(), area.fields.begin(), area.fields.end());
    }
    return std::nullopt;
}

// The file explained as the plan's `file`, whatever its name.
BankExplanation explainAs(const Variant& variant, const ImagePlan* plan, const BankFile* file,
                          std::string_view fileName, std::span<const std::uint8_t> bytes) {
    BankExplanation result;
    const auto layout = std::find_if(plan->buffers.begin(), plan->buffers.end(),
                                     [&](const BufferLayout& l) { return l.buffer == file->buffer; });
    // Sections lie back to back from byte 0; offset grows by each section's size.
    std::size_t offset = 0;
    for (Section section : layout->sections) {
        // A 2048-byte prefix of a buffer ends with the parameter block.
        if (file->fixedLength && offset >= file->fixedLength) break;
        // A fixedLength of 0 means the file holds the whole layout.
        ExplainedSection explained{std::string(sectionName(section)), offset, fixedSize(section), {}, {}};
        // The sections of variable length end their file.
        if (section == Section::MBusMapSection || section == Section::MBusSnmpEntries)
            explained.size = bytes.size() - std::min(offset, bytes.size());
        // The variable-length SNMP section must divide into whole entries, or the whole
        // explanation fails.
        if (section == Section::MBusSnmpEntries && explained.size % kMBusSnmpEntrySize != 0) {
            result.failure = unexplained(fileName, std::string(fileName) + " holds " + std::to_string(bytes.size()) +
                                                       " bytes, which is not a whole number of SNMP entries");
            return result;
        }
        if (const auto kind = entryKind(section)) {
            explained.size = bytes.size() - std::min(offset, bytes.size());
            if (explained.size % kModbusEntrySize != 0) {
                result.failure =
                    unexplained(fileName, std::string(fileName) + " holds " + std::to_string(bytes.size()) +
                                              " bytes, which is not a whole number of " + std::string(*kind));
                return result;
            }
        }
        // Catches fixed-size sections that run past the file. Sections sized from the remaining
        // bytes always pass here.
        if (offset + explained.size > bytes.size()) {
            result.failure = unexplained(fileName, std::string(fileName) + " holds " + std::to_string(bytes.size()) +
                                                       " bytes, too few for its " + explained.name);
            return result;
        }
        const auto block = bytes.subspan(offset, explained.size);
        switch (section) {
        case Section::ParamBlock:
            // sumMatches records whether blockSum over the section equals its 4-byte word at
            // kBlockSumOffset; explainBankFile uses it to pick a file by content. Sections without
            // a sum word leave it empty.
            explained.sumMatches = blockSum(block) == number(block, kBlockSumOffset, 4);
            addFieldLists(explained, bytes, paramFieldLists(variant));
            break;
        case Section::AuxParamBlock:
            explained.sumMatches = blockSum(block) == number(block, kBlockSumOffset, 4);
            addFieldLists(explained, bytes, auxFieldLists(variant));
            break;
        case Section::ProfibusSlaveBlock:
            explained.sumMatches = blockSum(block) == number(block, kBlockSumOffset, 4);
            addFields(explained, bytes, kProfibusFields);
            break;
        case Section::EthernetBlock:
            explained.sumMatches = blockSum(block) == number(block, kBlockSumOffset, 4);
            addFields(explained, bytes, kEthernetFields);
            break;
        case Section::ModbusTcpEntries:
            // Unused slots are left out.
            for (std::size_t i = 0; i < kModbusTcpSlots; ++i) {
                // Entries are numbered by slot, and all-zero slots are skipped.
                const std::size_t at = offset + i * kModbusTcpEntrySize;
                if (allZero(bytes.subspan(at, kModbusTcpEntrySize))) continue;
                ExplainedSection entry{{}, at, kModbusTcpEntrySize, {}, {}};
                addFields(entry, bytes, kModbusTcpEntryFields, "Modbus TCP entry " + std::to_string(i) + " ");
                explained.fields.insert(explained.fields.end(), entry.fields.begin(), entry.fields.end());
            }
            break;
        case Section::DmxDefaultValues:
            // Only nonzero defaults are listed, numbered from 1 so that channel i+1 sits at offset
            // + i; channels with a zero default are left out.
            for (std::size_t i = 0; i < kDmxChannels; ++i)
                if (bytes[offset + i] != 0)
                    explained.fields.push_back({offset + i, "channel " + std::to_string(i + 1) + " default value",
                                                std::to_string(bytes[offset + i]), 1});
            break;
        case Section::DeviceNet: {
            // DeviceNet node records that are all zero are skipped.
            for (std::size_t i = 0; i < kDeviceNetNodes; ++i) {
                const std::size_t at = offset + i * kDeviceNetNodeSize;
                if (allZero(bytes.subspan(at, kDeviceNetNodeSize))) continue;
                ExplainedSection node{{}, at, kDeviceNetNodeSize, {}, {}};
                addFields(node, bytes, kDeviceNetNodeFields, "node " + std::to_string(i) + " ");
                explained.fields.insert(explained.fields.end(), node.fields.begin(), node.fields.end());
            }
            // The entries of each direction end at the first unused (FF FF FF FF) one.
            const std::size_t inputs = offset + kDeviceNetNodes * kDeviceNetNodeSize + kDeviceNetGap;
            // Input offsets begin after the node records and the gap, and output offsets begin
            // kDeviceNetOffsetSlots entries later. Each list also stops after its last slot when
            // no end marker appears.
            for (const auto& [start, label] :
                 {std::pair{inputs, "input offset "},
                  std::pair{inputs + kDeviceNetOffsetSlots * kDeviceNetEntrySize, "output offset "}}) {
                for (std::size_t i = 0; i < kDeviceNetOffsetSlots && number(bytes, start + i * kDeviceNetEntrySize,
                                                                            kDeviceNetEntrySize) != 0xFFFFFFFFu;
                     ++i) {
                    ExplainedSection entry{{}, start + i * kDeviceNetEntrySize, kDeviceNetEntrySize, {}, {}};
                    addFields(entry, bytes, kDeviceNetEntryFields, label + std::to_string(i) + " ");
                    explained.fields.insert(explained.fields.end(), entry.fields.begin(), entry.fields.end());
                }
            }
            break;
        }
        case Section::ModbusEntries:
            // Every entry is listed, none skipped, numbered from 0.
            for (std::size_t i = 0; i * kModbusEntrySize < explained.size; ++i) {
                ExplainedSection entry{{}, offset + i * kModbusEntrySize, kModbusEntrySize, {}, {}};
                addFields(entry, bytes, kModbusEntryFields, "entry " + std::to_string(i) + " ");
                explained.fields.insert(explained.fields.end(), entry.fields.begin(), entry.fields.end());
            }
            break;
        case Section::MBusParamBlock:
            explained.sumMatches = blockSum(block) == number(block, kBlockSumOffset, 4);
            addFields(explained, bytes, kMBusParamFields);
            break;
        case Section::MBusAuxBlock:
            explained.sumMatches = blockSum(block) == number(block, kBlockSumOffset, 4);
            addFields(explained, bytes, kMBusAuxFields);
            break;
        case Section::MBusMarker:
            // Rendered as a single hex byte through a spec built on the spot.
            explained.fields.push_back({offset, "marker", renderField(bytes, {offset, Kind::Hex8, 0, ""}), 1});
            break;
        case Section::MBusMapSection:
            // A parse problem fails the whole file, and the sentence from explainMapSection is
            // appended after the file name.
            if (auto problem = explainMapSection(variant, bytes, explained)) {
                result.failure = unexplained(fileName, std::string(fileName) + ": " + *problem);
                return result;
            }
            break;
        case Section::MBusSnmpEntries:
            for (std::size_t i = 0; i * kMBusSnmpEntrySize < explained.size; ++i) {
                ExplainedSection entry{{}, offset + i * kMBusSnmpEntrySize, kMBusSnmpEntrySize, {}, {}};
                addFields(entry, bytes, kSnmpEntryFields, "SNMP entry " + std::to_string(i) + " ");
                explained.fields.insert(explained.fields.end(), entry.fields.begin(), entry.fields.end());
            }
            break;
        case Section::SnmpTables:
            // The first kSnmpSlots entries are the read table and the rest the write table, with
            // numbering restarting for writes: i = kSnmpSlots + 2 becomes "SNMP write 2". All-zero
            // entries are skipped.
            for (std::size_t i = 0; i < 2 * kSnmpSlots; ++i) {
                const std::size_t at = offset + i * kSnmpEntrySize;
                const auto slot = bytes.subspan(at, kSnmpEntrySize);
                if (std::all_of(slot.begin(), slot.end(), [](std::uint8_t b) { return b == 0; })) continue;
                const std::string prefix = (i < kSnmpSlots ? "SNMP read " + std::to_string(i)
                                                           : "SNMP write " + std::to_string(i - kSnmpSlots)) +
                                           " ";
                ExplainedSection entry{{}, at, kSnmpEntrySize, {}, {}};
                addFields(entry, bytes, kSnmpEntryFields, prefix);
                explained.fields.insert(explained.fields.end(), entry.fields.begin(), entry.fields.end());
            }
            break;
        case Section::CanFrames:
            for (std::size_t i = 0; i * kCanFrameSize < explained.size; ++i) {
                ExplainedSection entry{{}, offset + i * kCanFrameSize, kCanFrameSize, {}, {}};
                addFields(entry, bytes, kCanFrameFields, "frame " + std::to_string(i) + " ");
                explained.fields.insert(explained.fields.end(), entry.fields.begin(), entry.fields.end());
            }
            break;
        case Section::J1939Frames:
        case Section::NmeaFrames: {
            // Unused receive and send slots hold different cleared patterns, so each half is
            // compared with the cleared frame of its own direction. The send table starts
            // kPgnFrameSlots frames after the receive table.
            PgnFrame receive;
            PgnFrame send;
            clearPgnFrame(receive, false);
            clearPgnFrame(send, true);
            addSlots(explained, bytes, offset, kPgnFrameSlots, kPgnFrameSize, receive.bytes(), kPgnFrameFields,
                     "receive");
            addSlots(explained, bytes, offset + kPgnFrameSlots * kPgnFrameSize, kPgnFrameSlots, kPgnFrameSize,
                     send.bytes(), kPgnFrameFields, "send");
            break;
        }
        case Section::CanOpenTables: {
            constexpr const char* kNames[] = {"SDO server read",  "SDO server write", "SDO client read",
                                              "SDO client write", "receive PDO",      "transmit PDO"};
            // Six tables lie back to back, each with its own slot count. The first four are SDO
            // tables rendered with kSdoFields and the last two PDO tables with kPdoFields. A slot
            // equal to a cleared record is skipped.
            CanOpenRecord unused;
            clearCanOpenRecord(unused);
            std::size_t at = offset;
            for (std::size_t t = 0; t < kCanOpenTableCount; ++t) {
                addSlots(explained, bytes, at, kCanOpenSlots[t], kCanOpenRecordSize, unused.bytes(),
                         t < 4 ? std::span<const FieldSpec>(kSdoFields) : std::span<const FieldSpec>(kPdoFields),
                         kNames[t]);
                at += kCanOpenSlots[t] * kCanOpenRecordSize;
            }
            break;
        }
        case Section::CanOpenNodeList: {
            // A default-constructed NodeRecord is the pattern of an unused node slot.
            const NodeRecord unused;
            addSlots(explained, bytes, offset, kNodeSlots, kNodeRecordSize, unused.bytes(), kNodeFields, "node");
            break;
        }
        default:
            break;
        }
        offset += explained.size;
        result.sections.push_back(std::move(explained));
    }
    // Bytes left after the last section fail the explanation, while the sections already built
    // stay in result.
    if (offset != bytes.size())
        result.failure = unexplained(fileName, std::string(fileName) + " holds " + std::to_string(bytes.size()) +
                                                   " bytes, its sections " + std::to_string(offset));
    return result;
}

// What the plan's file holds: its fixed bytes, and whether Modbus entries follow them.
std::string expectedSize(const ImagePlan& plan, const BankFile& file) {
    // Follows the same walk and cut as explainAs but sums only fixed sizes, so sections sized from
    // the bytes add 0 and only Modbus entries are named as a variable part.
    const auto layout = std::find_if(plan.buffers.begin(), plan.buffers.end(),
                                     [&](const BufferLayout& l) { return l.buffer == file.buffer; });
    std::size_t fixed = 0;
    bool entries = false;
    for (Section section : layout->sections) {
        if (file.fixedLength && fixed >= file.fixedLength) break;
        fixed += fixedSize(section);
        entries = entries || section == Section::ModbusEntries;
    }
    std::string text = std::string(file.name) + " " + std::to_string(fixed) + " bytes";
    if (entries) text += " + " + std::to_string(kModbusEntrySize) + " per Modbus entry";
    return text;
}

} // namespace

BankExplanation explainBankFile(const Variant& variant, std::string_view fileName,
                                std::span<const std::uint8_t> bytes) {
    // No plan, or a plan without files, means the variant has no bank files to explain.
    const ImagePlan* plan = imagePlan(variant);
    if (!plan || plan->files.empty()) {
        BankExplanation result;
        result.failure = unexplained(fileName, std::string(fileName) + " is not a bank file of device variant " +
                                                   std::to_string(variant.code()));
        return result;
    }
    // An exact name match is explained as that file and returned even when it fails; no other file
    // is tried.
    for (const BankFile& candidate : plan->files)
        if (candidate.name == fileName) return explainAs(variant, plan, &candidate, fileName, bytes);

    // Under another name: the plan's files whose size and layout the bytes fit with matching
    // sums; those with the most verified blocks win (a run of entries fits almost any size).
    std::vector<std::pair<const BankFile*, BankExplanation>> fits;
    // mostBlocks starts at 0, so a fitting file with no checksummed block still counts. A section
    // without a sum counts as matching. A fit with more verified blocks clears earlier ones, and
    // an equal count joins them: if A fits with two blocks and B with one, only A remains.
    std::size_t mostBlocks = 0;
    for (const BankFile& candidate : plan->files) {
        BankExplanation explained = explainAs(variant, plan, &candidate, fileName, bytes);
        const bool sumsMatch = std::all_of(explained.sections.begin(), explained.sections.end(),
                                           [](const ExplainedSection& s) { return s.sumMatches.value_or(true); });
        if (explained.failure || !sumsMatch) continue;
        const auto blocks =
            static_cast<std::size_t>(std::count_if(explained.sections.begin(), explained.sections.end(),
                                                   [](const ExplainedSection& s) { return s.sumMatches.has_value(); }));
        if (blocks > mostBlocks) fits.clear();
        if (blocks >= mostBlocks) {
            mostBlocks = blocks;
            fits.emplace_back(&candidate, std::move(explained));
        }
    }
    // Exactly one best fit is returned as its own explanation. No fit lists every plan file's
    // expected size, and a tie names the tied files.
    if (fits.size() == 1) return std::move(fits.front().second);
    BankExplanation result;
    std::string detail = std::string(fileName) + " holds " + std::to_string(bytes.size()) + " bytes";
    if (fits.empty()) {
        detail += ", which fits no bank file of device variant " + std::to_string(variant.code()) + " (";
        for (std::size_t i = 0; i < plan->files.size(); ++i)
            detail += (i ? "; " : "") + expectedSize(*plan, plan->files[i]);
        detail += ")";
    } else {
        detail += " and fits the layout of";
        for (std::size_t i = 0; i < fits.size(); ++i)
            detail += std::string(i ? " and " : " ") + std::string(fits[i].first->name);
        detail += "; name it as the one it is";
    }
    result.failure = unexplained(fileName, detail);
    return result;
}

} // namespace mosaicor
