#include "core/image/bank_explain.h"

#include <algorithm>
#include <cstdio>

#include "core/image/blocks.h"
#include "core/image/image_plan.h"
#include "core/image/image_records.h"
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
        return kBlockSize;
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

// The file explained as the plan's `file`, whatever its name.
BankExplanation explainAs(const ImagePlan* plan, const BankFile* file, std::string_view fileName,
                          std::span<const std::uint8_t> bytes) {
    BankExplanation result;
    const auto layout = std::find_if(plan->buffers.begin(), plan->buffers.end(),
                                     [&](const BufferLayout& l) { return l.buffer == file->buffer; });
    std::size_t offset = 0;
    for (Section section : layout->sections) {
        // A 2048-byte prefix of a buffer ends with the parameter block.
        if (file->fixedLength && offset >= file->fixedLength) break;
        ExplainedSection explained{std::string(sectionName(section)), offset, fixedSize(section), {}, {}};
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

// What the plan's file holds: its fixed bytes, and whether Modbus entries follow them.
std::string expectedSize(const ImagePlan& plan, const BankFile& file) {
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
    const ImagePlan* plan = imagePlan(variant);
    if (!plan || plan->files.empty()) {
        BankExplanation result;
        result.failure = unexplained(fileName, std::string(fileName) + " is not a bank file of device variant " +
                                                   std::to_string(variant.code()));
        return result;
    }
    if (!buildsModbusMasterImage(variant)) {
        BankExplanation result;
        result.failure = unexplained(fileName, "This version does not explain the bank files of device variant " +
                                                   std::to_string(variant.code()) + " yet");
        return result;
    }
    for (const BankFile& candidate : plan->files)
        if (candidate.name == fileName) return explainAs(plan, &candidate, fileName, bytes);

    // Under another name: the plan's files whose size and layout the bytes fit with matching
    // sums; those with the most verified blocks win (a run of entries fits almost any size).
    std::vector<std::pair<const BankFile*, BankExplanation>> fits;
    std::size_t mostBlocks = 0;
    for (const BankFile& candidate : plan->files) {
        BankExplanation explained = explainAs(plan, &candidate, fileName, bytes);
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
