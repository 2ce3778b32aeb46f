/*
 * Compiles the Read and Write sections of the SNMP trap file into fixed slot tables and sets the
 * Param_Block and Aux_Param_Block words that locate and count them. readSnmpMap writes the table
 * addresses and zero counts first. When the file exists, readSnmpTables fills one entry per
 * enabled row (fillCommon plus the read- or write-specific fields), and the counts are written
 * back. putSnmpTables later writes all read slots, then all write slots. The agent parameters,
 * contact and location, and hex-pair bytes are read by helpers kept here as well.
 */
#include "core/image/snmp_sections.h"

#include <array>
#include <tuple>

#include "core/common/address.h"
#include "core/common/snmp_codes.h"
#include "core/common/text.h"
#include "core/tables/snmp_trap_table.h"

namespace mosaicor {

namespace {

// Bits of an entry's flags byte. fillCommon returns kFlagInt, and the read rows add the trigger
// bits to it.
constexpr std::uint8_t kFlagOnChange = 0x01;
constexpr std::uint8_t kFlagOnCommand = 0x02;
constexpr std::uint8_t kFlagOnTimer = 0x04;
constexpr std::uint8_t kFlagInt = 0x08;

// Rows are read by the Read grid's columns; a write row holds some of them.
namespace column = snmp_read;

// The fields both tables share: position, bit, bit count, conversion, INT flag and texts.
std::uint8_t fillCommon(const Variant& variant, const RowReader& row, SnmpEntry& entry) {
    namespace f = snmpEntryField;
    // The type is matched without case; a missing type is not INT.
    const bool isInt = sameIgnoringCase(row.text(column::Type).value_or(""), "INT");
    entry.put(f::kPosition, static_cast<std::uint32_t>(row.number(column::Position, 0)));
    entry.put(f::kBit, static_cast<std::uint32_t>(row.number(column::Bit, 0)));
    // Byte-sized values give their count in bytes; the converter counts bits.
    const std::int64_t bits = std::int64_t{row.number(column::NumBits, 1)} * (isInt ? 1 : 8);
    entry.put(f::kBits, static_cast<std::uint32_t>(bits));
    // The conversion field is written only for variants whose SNMP settings enable it.
    if (variant.snmp().conversion)
        entry.put(f::kConversion,
                  static_cast<std::uint32_t>(snmpConversionCode(row.text(column::Conversion).value_or(""))));
    entry.putText(f::kCommunity, row.text(column::CommunityName).value_or(""));
    entry.putText(f::kDescription, row.text(column::Description).value_or(""));
    return isInt ? kFlagInt : 0;
}

void fillReadEntry(const Variant& variant, const RowReader& row, SnmpEntry& entry) {
    namespace f = snmpEntryField;
    std::uint8_t flags = fillCommon(variant, row, entry);
    if (row.equals(column::OnChange, "Y")) flags |= kFlagOnChange;
    // The trigger cells must read exactly "Y". OnCommand is skipped entirely for variants that
    // ignore it.
    if (!variant.snmp().onCommandIgnored && row.equals(column::OnCommand, "Y")) flags |= kFlagOnCommand;
    if (row.equals(column::OnTimer, "Y")) flags |= kFlagOnTimer;
    entry.put(f::kFlags, flags);
    entry.put(f::kTime, static_cast<std::uint32_t>(row.number(column::Time, 0)));
    Ipv4Bytes address{0, 0, 0, 0};
    // A part that is not a number from 0 to 255 is 0 in its byte; the error flag adds nothing.
    (void)parseDottedAddress(row.text(column::IpAddress).value_or(""), address);
    entry.put(f::kAddress, addressAsNumber(address));
}

void fillWriteEntry(const Variant& variant, const RowReader& row, SnmpEntry& entry) {
    entry.put(snmpEntryField::kFlags, fillCommon(variant, row, entry));
}

// The enabled rows of one section into its slots; the count is set even when refused.
std::optional<BuildFailure> readSection(const Variant& variant, const TableData& table, std::string_view name,
                                        std::array<SnmpEntry, kSnmpSlots>& target, std::size_t& count,
                                        void (*fill)(const Variant&, const RowReader&, SnmpEntry&)) {
    // The count is zeroed first, so a missing section gives 0 entries and no failure.
    count = 0;
    const std::vector<TableRow>* rows = table.section(name);
    if (!rows) return std::nullopt;
    std::size_t enabled = 0;
    for (std::size_t i = 0; i < rows->size(); ++i) {
        const RowReader row((*rows)[i], fieldNames<kSnmpTrapAttributes>, projectFileName(ProjectFile::SnmpTrap), name,
                            static_cast<int>(i + 1));
        // A row without Enable loads as enabled in the window, so it is compiled as one.
        if (!sameIgnoringCase(row.text(column::Enable).value_or("Y"), "Y")) continue;
        // Rows past the last slot are still counted but not filled. With one more enabled row than
        // kSnmpSlots, the count stays kSnmpSlots and the failure reports the full total.
        if (enabled < kSnmpSlots) fill(variant, row, target[enabled]);
        ++enabled;
    }
    count = std::min(enabled, kSnmpSlots);
    if (enabled <= kSnmpSlots) return std::nullopt;
    BuildFailure failure;
    failure.kind = BuildFailure::Kind::TooManyRows;
    failure.file = projectFileName(ProjectFile::SnmpTrap);
    failure.section = name;
    failure.count = enabled;
    failure.limit = kSnmpSlots;
    return failure;
}

bool isHexDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
std::uint8_t hexValue(char c) {
    if (c >= '0' && c <= '9') return static_cast<std::uint8_t>(c - '0');
    // Called only after isHexDigit; OR-ing 0x20 makes 'A' to 'F' lowercase.
    return static_cast<std::uint8_t>((c | 0x20) - 'a' + 10);
}

} // namespace

// A tablesAt of 0 means the variant has no Param_Block table addresses. Otherwise the write table
// follows the read table by 0x3000, so 0x50000 gives 0x53000.
std::optional<SnmpTableAddresses> snmpParamAddresses(const Variant& variant) {
    const std::uint32_t read = variant.snmp().tablesAt;
    if (read == 0) return std::nullopt;
    return SnmpTableAddresses{read, read + 0x3000};
}

std::optional<SnmpTableAddresses> snmpAuxAddresses(const Variant& variant) {
    if (variant.snmp().auxTables) return SnmpTableAddresses{0x80000, 0x83000};
    return std::nullopt;
}

// Codes are the list position + 1, matched after trimming and without case, so " float / 10 "
// gives 4; unknown text gives 0.
int snmpConversionCode(std::string_view text) {
    constexpr std::string_view kTexts[] = {"FLOAT",        "FLOAT * 10",   "FLOAT * 100", "FLOAT / 10", "FLOAT / 100",
                                           "FLOAT * 1000", "FLOAT / 1000", "INT * 1000",  "INT * 100",  "INT * 10"};
    const std::string_view key = trimBlanks(text);
    for (std::size_t i = 0; i < std::size(kTexts); ++i)
        if (sameIgnoringCase(key, kTexts[i])) return static_cast<int>(i + 1);
    return 0;
}

// A read-section failure returns before the write section is touched. writeCount is zeroed before
// the MBus return, so that variant reports 0 write entries.
std::optional<BuildFailure> readSnmpTables(const Variant& variant, const TableData& table, SnmpTables& tables) {
    if (auto failure = readSection(variant, table, kSnmpReadSection, tables.read, tables.readCount, fillReadEntry))
        return failure;
    tables.writeCount = 0;
    // Variant 21's converter has no SNMP write table.
    if (variant.is(Family::MBus)) return std::nullopt;
    return readSection(variant, table, kSnmpWriteSection, tables.write, tables.writeCount, fillWriteEntry);
}

// The addresses and zero counts are written before the file is checked. So a missing file, or a
// failing table, still leaves the addresses in place and the counts at 0.
std::optional<BuildFailure> readSnmpMap(const Variant& variant, const TableData& table, ImageRecords& records) {
    namespace pf = paramField;
    namespace af = auxField;
    records.param.put(pf::kSnmpReadEntries, 0);
    records.param.put(pf::kSnmpWriteEntries, 0);
    if (const auto addresses = snmpParamAddresses(variant)) {
        records.param.put(pf::kSnmpReadTable, addresses->read);
        records.param.put(pf::kSnmpWriteTable, addresses->write);
    }
    if (const auto addresses = snmpAuxAddresses(variant)) {
        records.aux.put(af::kSnmpReadTable, addresses->read);
        records.aux.put(af::kSnmpWriteTable, addresses->write);
    }
    if (!table.exists()) return std::nullopt;
    if (auto failure = readSnmpTables(variant, table, records.snmp)) return failure;
    records.param.put(pf::kSnmpReadEntries, static_cast<std::uint32_t>(records.snmp.readCount));
    records.param.put(pf::kSnmpWriteEntries, static_cast<std::uint32_t>(records.snmp.writeCount));
    if (variant.snmp().auxTables) {
        records.aux.put(af::kSnmpReadEntries, static_cast<std::uint32_t>(records.snmp.readCount));
        records.aux.put(af::kSnmpWriteEntries, static_cast<std::uint32_t>(records.snmp.writeCount));
    }
    return std::nullopt;
}

// Writes every slot of both tables, used or not.
std::size_t putSnmpTables(ImageBuffer& buffer, std::size_t position, const SnmpTables& tables) {
    ImageWriter writer(buffer, position);
    for (const SnmpEntry& entry : tables.read) writer.putBytes(entry.bytes());
    for (const SnmpEntry& entry : tables.write) writer.putBytes(entry.bytes());
    return writer.position();
}

std::vector<std::uint8_t> hexPairBytes(std::string_view text) {
    std::vector<std::uint8_t> bytes;
    // Pairs are read from the start; a pair with a non-hex digit gives 0 and an odd last character
    // is dropped. "4G1f7" gives 0x00 and 0x1F.
    for (std::size_t i = 0; i + 1 < text.size(); i += 2) {
        const char high = text[i];
        const char low = text[i + 1];
        bytes.push_back(isHexDigit(high) && isHexDigit(low)
                            ? static_cast<std::uint8_t>(hexValue(high) * 16 + hexValue(low))
                            : std::uint8_t{0});
    }
    return bytes;
}

std::uint32_t readSnmpAgentParameters(const ParameterTexts& texts, ParamRecord& param, BlockRecord* aux) {
    namespace pf = paramField;
    namespace af = auxField;
    // The flags returned are those of the Param_Block write; when an Aux record is given, it gets
    // the same fields.
    const std::uint32_t flags = putSnmpAgentParameters(
        texts, param, SnmpAgentFields{pf::kSnmpFlags, pf::kSnmpUser, pf::kSnmpAuthority, pf::kSnmpPrivacy});
    if (aux)
        putSnmpAgentParameters(texts, *aux,
                               SnmpAgentFields{af::kSnmpFlags, af::kSnmpUser, af::kSnmpAuthority, af::kSnmpPrivacy});
    return flags;
}

void readSnmpContactLocation(const ParameterTexts& texts, ParamRecord& param, BlockRecord* aux) {
    // An element that is missing leaves its fields in both blocks as they were.
    for (const auto& [element, field, auxField] :
         {std::tuple{"SNMP_Contact", paramField::kSnmpContact, auxField::kSnmpContact},
          std::tuple{"SNMP_Location", paramField::kSnmpLocation, auxField::kSnmpLocation}}) {
        const auto text = texts.text(element);
        if (!text) continue;
        param.putText(field, *text);
        if (aux) aux->putText(auxField, *text);
    }
}

} // namespace mosaicor
