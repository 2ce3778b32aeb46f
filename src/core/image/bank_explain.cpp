#include "core/image/bank_explain.h"

#include <algorithm>
#include <cstdio>

#include "core/image/blocks.h"
#include "core/image/image_plan.h"
#include "core/image/image_records.h"
#include "core/image/mbus_image.h"
#include "core/image/modbus_master.h"

namespace mosaicor {
namespace {

enum class Kind { U8, U16, U32, Hex8, Hex16, Hex32, Address, Text, HexBytes };

struct FieldSpec {
    std::size_t offset;
    Kind kind;
    std::size_t width; // bytes of Text and HexBytes fields
    const char* name;
};

std::string hex(std::uint64_t value, int digits) {
    char text[24];
    std::snprintf(text, sizeof text, "0x%0*llX", digits, static_cast<unsigned long long>(value));
    return text;
}

std::uint64_t number(std::span<const std::uint8_t> bytes, std::size_t offset, std::size_t width) {
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < width; ++i) value |= std::uint64_t{bytes[offset + i]} << (8 * i);
    return value;
}

std::string render(std::span<const std::uint8_t> bytes, const FieldSpec& f) {
    switch (f.kind) {
    case Kind::U8:
        return std::to_string(bytes[f.offset]);
    case Kind::U16:
        return std::to_string(number(bytes, f.offset, 2));
    case Kind::U32:
        return std::to_string(number(bytes, f.offset, 4));
    case Kind::Hex8:
        return hex(bytes[f.offset], 2);
    case Kind::Hex16:
        return hex(number(bytes, f.offset, 2), 4);
    case Kind::Hex32:
        return hex(number(bytes, f.offset, 4), 8);
    case Kind::Address:
        return std::to_string(bytes[f.offset]) + "." + std::to_string(bytes[f.offset + 1]) + "." +
               std::to_string(bytes[f.offset + 2]) + "." + std::to_string(bytes[f.offset + 3]);
    case Kind::Text: {
        std::string text = "\"";
        for (std::size_t i = 0; i < f.width && bytes[f.offset + i] != 0; ++i) {
            const std::uint8_t c = bytes[f.offset + i];
            text += c >= 0x20 && c < 0x7F ? std::string(1, static_cast<char>(c)) : "\\x" + hex(c, 2).substr(2);
        }
        return text + "\"";
    }
    case Kind::HexBytes: {
        std::string text;
        for (std::size_t i = 0; i < f.width; ++i) text += (i ? " " : "") + hex(bytes[f.offset + i], 2).substr(2);
        return text;
    }
    }
    return {};
}

// Param_Block of the Modbus master variants.
constexpr FieldSpec kParamFields[] = {
    {0, Kind::U32, 0, "fieldbus bit rate"},
    {12, Kind::U32, 0, "serial bit rate"},
    {16, Kind::U16, 0, "data bits"},
    {18, Kind::U16, 0, "parity code"},
    {20, Kind::U32, 0, "stop-bit code"},
    {32, Kind::U32, 0, "response time-out (ms)"},
    {36, Kind::U32, 0, "delay between polls (ms)"},
    {40, Kind::Address, 0, "IP address"},
    {44, Kind::Address, 0, "subnet mask"},
    {48, Kind::Address, 0, "gateway"},
    {52, Kind::U16, 0, "port"},
    {54, Kind::U16, 0, "port 2"},
    {56, Kind::U16, 0, "port 3"},
    {58, Kind::Hex16, 0, "option flags"},
    {60, Kind::U32, 0, "second serial bit rate"},
    {64, Kind::U16, 0, "second data bits"},
    {66, Kind::U16, 0, "second parity code"},
    {68, Kind::U32, 0, "second stop-bit code"},
    {72, Kind::U32, 0, "Entry_Count"},
    {96, Kind::Hex8, 0, "mode byte 96"},
    {97, Kind::Hex8, 0, "mode byte 97"},
    {98, Kind::Hex8, 0, "mode byte 98"},
    {99, Kind::Hex8, 0, "mode byte 99"},
    {104, Kind::U16, 0, "TCP port"},
    {116, Kind::U32, 0, "input area bytes"},
    {120, Kind::U32, 0, "output area bytes"},
    {131, Kind::U8, 0, "byte 131"},
    {300, Kind::U32, 0, "diagnostic address + 1"},
    {356, Kind::U32, 0, "word 356"},
    {416, Kind::U32, 0, "SNMP read entries"},
    {420, Kind::U32, 0, "SNMP write entries"},
    {424, Kind::Hex32, 0, "SNMP read table address"},
    {428, Kind::Hex32, 0, "SNMP write table address"},
    {432, Kind::Hex32, 0, "SNMP flags"},
    {436, Kind::U32, 0, "Modbus polls address + 1"},
    {440, Kind::Text, 16, "SNMP name of station"},
    {456, Kind::Text, 16, "SNMP contact"},
    {472, Kind::Text, 16, "SNMP location"},
    {488, Kind::Text, 20, "SNMPv3 user"},
    {508, Kind::Text, 16, "SNMPv3 authentication pass phrase"},
    {524, Kind::HexBytes, 16, "SNMPv3 privacy pass phrase"},
    {680, Kind::Text, 32, "name of station"},
    {2044, Kind::U32, 0, "Block_Sum"},
};

constexpr FieldSpec kAuxFields[] = {
    {32, Kind::U32, 0, "response time-out (ms)"},
    {36, Kind::U32, 0, "delay between polls (ms)"},
    {40, Kind::Address, 0, "IP address"},
    {44, Kind::Address, 0, "subnet mask"},
    {48, Kind::Address, 0, "gateway"},
    {52, Kind::U16, 0, "port"},
    {72, Kind::U32, 0, "Entry_Count"},
    {96, Kind::Hex8, 0, "mode byte 96"},
    {97, Kind::Hex8, 0, "mode byte 97"},
    {98, Kind::Hex8, 0, "mode byte 98"},
    {104, Kind::U16, 0, "TCP port"},
    {116, Kind::U32, 0, "input area bytes"},
    {120, Kind::U32, 0, "output area bytes"},
    {196, Kind::Hex32, 0, "Aux_Table_Address"},
    {384, Kind::U32, 0, "diagnostic address + 1"},
    {400, Kind::U32, 0, "serial bit rate"},
    {424, Kind::U8, 0, "parity code"},
    {430, Kind::U8, 0, "stop-bit code"},
    {1012, Kind::Text, 32, "name of station"},
    {1396, Kind::Text, 16, "SNMP name of station"},
    {1436, Kind::U32, 0, "SNMP read entries"},
    {1440, Kind::U32, 0, "SNMP write entries"},
    {1444, Kind::Hex32, 0, "SNMP read table address"},
    {1448, Kind::Hex32, 0, "SNMP write table address"},
    {1452, Kind::Hex32, 0, "SNMP flags"},
    {1456, Kind::Text, 20, "SNMPv3 user"},
    {1476, Kind::Text, 16, "SNMPv3 authentication pass phrase"},
    {1492, Kind::HexBytes, 16, "SNMPv3 privacy pass phrase"},
    {1520, Kind::Hex32, 0, "serial line and clear-data word"},
    {1696, Kind::U32, 0, "Modbus polls address + 1"},
    {1856, Kind::Text, 16, "SNMP contact"},
    {1872, Kind::Text, 16, "SNMP location"},
    {2044, Kind::U32, 0, "Block_Sum"},
};

constexpr FieldSpec kModbusEntryFields[] = {
    {0, Kind::U16, 0, "position"},   {2, Kind::U16, 0, "bit"},         {4, Kind::U32, 0, "poll time"},
    {8, Kind::U8, 0, "slave"},       {9, Kind::U8, 0, "function"},     {10, Kind::U16, 0, "address"},
    {12, Kind::U16, 0, "points"},    {24, Kind::U32, 0, "max errors"}, {28, Kind::U8, 0, "SNMP format"},
    {30, Kind::U8, 0, "byte count"}, {31, Kind::Hex8, 0, "flags"},
};

constexpr FieldSpec kSnmpEntryFields[] = {
    {0, Kind::U16, 0, "position"},
    {2, Kind::U16, 0, "bit"},
    {4, Kind::U16, 0, "bits"},
    {6, Kind::U8, 0, "conversion"},
    {7, Kind::Hex8, 0, "flags"},
    {8, Kind::U32, 0, "time"},
    {12, Kind::Text, 16, "community"},
    {28, Kind::Text, 16, "description"},
    {44, Kind::Hex32, 0, "address word"},
};

constexpr FieldSpec kMBusParamFields[] = {
    {0, Kind::U32, 0, "fieldbus bit rate"},
    {12, Kind::U32, 0, "M-Bus bit rate"},
    {16, Kind::U16, 0, "data bits"},
    {18, Kind::U16, 0, "parity code"},
    {40, Kind::Address, 0, "IP address"},
    {44, Kind::Address, 0, "subnet mask"},
    {48, Kind::Address, 0, "gateway"},
    {52, Kind::U16, 0, "port"},
    {54, Kind::U16, 0, "port 2"},
    {56, Kind::U16, 0, "port 3"},
    {58, Kind::Hex16, 0, "firmware marker"},
    {60, Kind::U32, 0, "second bit rate"},
    {64, Kind::U16, 0, "second data bits"},
    {66, Kind::U16, 0, "second parity code"},
    {80, Kind::Text, 16, "name of station"},
    {96, Kind::Hex8, 0, "mode byte 96"},
    {116, Kind::U32, 0, "word 116"},
    {120, Kind::U32, 0, "output area bytes"},
    {324, Kind::U32, 0, "auxiliary integer size"},
    {2044, Kind::U32, 0, "Block_Sum"},
};

constexpr FieldSpec kMBusAuxFields[] = {
    {0, Kind::U32, 0, "bit rate 0"},
    {4, Kind::U32, 0, "bit rate 4"},
    {8, Kind::U32, 0, "bit rate 8"},
    {40, Kind::Address, 0, "IP address"},
    {44, Kind::Address, 0, "subnet mask"},
    {48, Kind::Address, 0, "gateway"},
    {52, Kind::U16, 0, "port"},
    {54, Kind::U16, 0, "Modbus TCP port"},
    {56, Kind::U16, 0, "Modbus TCP port 2"},
    {59, Kind::Hex8, 0, "firmware marker"},
    {344, Kind::Text, 16, "name of station"},
    {360, Kind::U32, 0, "word 360"},
    {364, Kind::U32, 0, "output area bytes"},
    {508, Kind::U32, 0, "M-Bus bit rate"},
    {523, Kind::U8, 0, "parity code"},
    {760, Kind::U32, 0, "SNMP read entries"},
    {764, Kind::U32, 0, "SNMP write entries"},
    {768, Kind::Hex32, 0, "SNMP read table address"},
    {772, Kind::Hex32, 0, "SNMP write table address"},
    {776, Kind::Hex32, 0, "SNMP flags"},
    {780, Kind::Text, 20, "SNMPv3 user"},
    {800, Kind::Text, 16, "SNMPv3 authentication pass phrase"},
    {816, Kind::HexBytes, 16, "SNMPv3 privacy pass phrase"},
    {832, Kind::Text, 16, "SNMP contact"},
    {848, Kind::Text, 16, "SNMP location"},
    {876, Kind::U8, 0, "SNMP map type"},
    {2044, Kind::U32, 0, "Block_Sum"},
};

constexpr FieldSpec kMBusNodeFields[] = {
    {0, Kind::U8, 0, "addressing"},      {1, Kind::HexBytes, 4, "address (most significant first)"},
    {5, Kind::U16, 0, "variables"},      {7, Kind::U32, 0, "first variable at"},
    {11, Kind::U8, 0, "SND_NKE"},        {12, Kind::U8, 0, "application reset"},
    {13, Kind::U8, 0, "node state"},     {14, Kind::U16, 0, "node state address"},
    {16, Kind::U8, 0, "identification"}, {17, Kind::U16, 0, "identification address"},
    {19, Kind::U8, 0, "BCD to integer"}, {20, Kind::U8, 0, "swap"},
    {21, Kind::U8, 0, "list type"},      {22, Kind::U8, 0, "frames"},
};

constexpr FieldSpec kMBusVariableFields[] = {
    {0, Kind::U8, 0, "type"},
    {1, Kind::U8, 0, "function"},
    {2, Kind::U8, 0, "data field"},
    {3, Kind::U16, 0, "value address"},
    {5, Kind::U8, 0, "scale"},
    {6, Kind::U16, 0, "scale address"},
    {8, Kind::U8, 0, "unit"},
    {9, Kind::U32, 0, "storage number"},
    {13, Kind::U32, 0, "tariff"},
    {17, Kind::U8, 0, "VIFE"},
    {18, Kind::Hex8, 0, "conversion flags"},
    {19, Kind::U8, 0, "length"},
    {20, Kind::U8, 0, "unit text length"},
    {21, Kind::U32, 0, "unit text at"},
    {25, Kind::U8, 0, "position"},
};

constexpr FieldSpec kMBusParameterAreaFields[] = {
    {0, Kind::Address, 0, "IP address"}, {4, Kind::Address, 0, "subnet mask"},
    {8, Kind::Address, 0, "gateway"},    {12, Kind::U8, 0, "gateway on"},
    {13, Kind::U16, 0, "port"},          {15, Kind::U16, 0, "output size"},
    {17, Kind::U8, 0, "baud position"},  {18, Kind::U8, 0, "parity position"},
    {19, Kind::U32, 0, "request delay"}, {23, Kind::U8, 0, "nodes"},
    {24, Kind::U8, 0, "working mode"},   {25, Kind::U8, 0, "node state error code"},
};

void addFields(ExplainedSection& section, std::span<const std::uint8_t> bytes, std::span<const FieldSpec> fields,
               const std::string& prefix = {}) {
    const auto part = bytes.subspan(section.offset);
    for (const FieldSpec& f : fields)
        section.fields.push_back({section.offset + f.offset, prefix + f.name, render(part, f)});
}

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
    default:
        return 0;
    }
}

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
    const std::size_t base = section.offset;
    const std::size_t end = base + section.size;
    if (section.size < 8) return "too few bytes for the map section's header";
    const std::size_t nodeTable = number(bytes, base, 4);
    const std::size_t parameterArea = number(bytes, base + 4, 4);
    section.fields.push_back({base, "node table at", std::to_string(nodeTable)});
    section.fields.push_back({base + 4, "parameter area at", std::to_string(parameterArea)});
    if (nodeTable != base + 8 || parameterArea < nodeTable || parameterArea > end ||
        (end != parameterArea && end != parameterArea + kMBusParameterAreaSize))
        return "its map section's header does not match its length";
    const std::size_t variableSize = variant.isSnmpAgent() ? 27 : 26;
    std::size_t variables = 0;
    std::size_t nodes = 0;
    std::size_t at = nodeTable;
    // Nodes run up to the first variable entry (or to the parameter area when there is none).
    std::size_t nodeEnd = parameterArea;
    while (at + kMBusNodeEntrySize <= nodeEnd) {
        if (nodes == 0) nodeEnd = std::min<std::size_t>(nodeEnd, number(bytes, at + 7, 4));
        if (at + kMBusNodeEntrySize > nodeEnd) break;
        ExplainedSection entry{{}, at, kMBusNodeEntrySize, {}, {}};
        addFields(entry, bytes, kMBusNodeFields, "node " + std::to_string(nodes) + " ");
        section.fields.insert(section.fields.end(), entry.fields.begin(), entry.fields.end());
        variables += number(bytes, at + 5, 2);
        at += kMBusNodeEntrySize;
        ++nodes;
    }
    if (at + variables * variableSize > parameterArea) return "its node table names more variables than it holds";
    for (std::size_t i = 0; i < variables; ++i, at += variableSize) {
        ExplainedSection entry{{}, at, variableSize, {}, {}};
        addFields(entry, bytes, kMBusVariableFields, "variable " + std::to_string(i) + " ");
        if (variableSize == 27)
            entry.fields.push_back(
                {at + 26, "variable " + std::to_string(i) + " post operation", std::to_string(bytes[at + 26])});
        section.fields.insert(section.fields.end(), entry.fields.begin(), entry.fields.end());
    }
    if (at < parameterArea) section.fields.push_back({at, "unit texts", std::to_string(parameterArea - at) + " bytes"});
    if (end > parameterArea) {
        ExplainedSection area{{}, parameterArea, kMBusParameterAreaSize, {}, {}};
        addFields(area, bytes, kMBusParameterAreaFields, "parameter area ");
        section.fields.insert(section.fields.end(), area.fields.begin(), area.fields.end());
    }
    return std::nullopt;
}

} // namespace

BankExplanation explainBankFile(const Variant& variant, std::string_view fileName,
                                std::span<const std::uint8_t> bytes) {
    BankExplanation result;
    const ImagePlan* plan = imagePlan(variant);
    const BankFile* file = nullptr;
    if (plan)
        for (const BankFile& candidate : plan->files)
            if (candidate.name == fileName) file = &candidate;
    if (!file) {
        result.failure = unexplained(fileName, std::string(fileName) + " is not a bank file of device variant " +
                                                   std::to_string(variant.code()));
        return result;
    }
    if (!buildsModbusMasterImage(variant) && !buildsMBusImage(variant)) {
        result.failure = unexplained(fileName, "This version does not explain the bank files of device variant " +
                                                   std::to_string(variant.code()) + " yet");
        return result;
    }
    const auto layout = std::find_if(plan->buffers.begin(), plan->buffers.end(),
                                     [&](const BufferLayout& l) { return l.buffer == file->buffer; });
    std::size_t offset = 0;
    for (Section section : layout->sections) {
        // A 2048-byte prefix of a buffer ends with the parameter block.
        if (file->fixedLength && offset >= file->fixedLength) break;
        ExplainedSection explained{std::string(sectionName(section)), offset, fixedSize(section), {}, {}};
        // The sections of variable length end their file.
        if (section == Section::MBusMapSection || section == Section::MBusSnmpEntries)
            explained.size = bytes.size() - std::min(offset, bytes.size());
        if (section == Section::MBusSnmpEntries && explained.size % kMBusSnmpEntrySize != 0) {
            result.failure = unexplained(fileName, std::string(fileName) + " holds " + std::to_string(bytes.size()) +
                                                       " bytes, which is not a whole number of SNMP entries");
            return result;
        }
        if (section == Section::ModbusEntries) {
            explained.size = bytes.size() - std::min(offset, bytes.size());
            if (explained.size % kModbusEntrySize != 0) {
                result.failure =
                    unexplained(fileName, std::string(fileName) + " holds " + std::to_string(bytes.size()) +
                                              " bytes, which is not a whole number of Modbus entries");
                return result;
            }
        }
        if (offset + explained.size > bytes.size()) {
            result.failure = unexplained(fileName, std::string(fileName) + " holds " + std::to_string(bytes.size()) +
                                                       " bytes, too few for its " + explained.name);
            return result;
        }
        const auto block = bytes.subspan(offset, explained.size);
        switch (section) {
        case Section::ParamBlock:
            explained.sumMatches = blockSum(block) == number(block, kBlockSumOffset, 4);
            addFields(explained, bytes, kParamFields);
            break;
        case Section::AuxParamBlock:
            explained.sumMatches = blockSum(block) == number(block, kBlockSumOffset, 4);
            addFields(explained, bytes, kAuxFields);
            break;
        case Section::ModbusEntries:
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
            explained.fields.push_back({offset, "marker", render(bytes, {offset, Kind::Hex8, 0, ""})});
            break;
        case Section::MBusMapSection:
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
        default:
            break;
        }
        offset += explained.size;
        result.sections.push_back(std::move(explained));
    }
    if (offset != bytes.size())
        result.failure = unexplained(fileName, std::string(fileName) + " holds " + std::to_string(bytes.size()) +
                                                   " bytes, its sections " + std::to_string(offset));
    return result;
}

} // namespace mosaicor
