/*
 * Builds the Modbus master image records from three project files: the parameter texts fill the
 * Param and aux blocks, the access table fills up to 1024 entry slots, and the SNMP trap table
 * fills the SNMP map on agent variants. buildModbusMasterRecords fixes the order of calls: both
 * blocks and all slots are reset, and parameters are read first because they set
 * records.snmpMapType. readModbusAccess then uses that map type to decide whether rows carry an
 * SNMP format. Only enabled rows become entries, and their count is kept in ModbusEntries and,
 * through putEntryCount, in the blocks. The family's one section writes entries 0 to count - 1.
 */
#include "core/image/modbus_master.h"

#include "core/common/snmp_codes.h"
#include "core/common/text.h"
#include "core/image/param_fields.h"
#include "core/image/snmp_sections.h"
#include "core/tables/exchange_layout.h"
#include "core/tables/modbus_master_table.h"

namespace mosaicor {
namespace {

// Decides between the SNMP agent and PROFINET branches used by the entry limit, the parameter
// reading and the record building below.
bool isSnmpSide(const Variant& v) { return v.isSnmpAgent(); }

// Reports the enabled-row count next to the limit it exceeded, e.g. 300 against 256 on an SNMP
// variant; the file named is the Modbus master access table.
BuildFailure tooManyEntries(std::size_t count, std::size_t limit) {
    BuildFailure failure;
    failure.kind = BuildFailure::Kind::TooManyRows;
    failure.file = projectFileName(ProjectFile::ModbusMSetAccess);
    failure.count = count;
    failure.limit = limit;
    return failure;
}

// Names the absent section of the access table; readModbusAccess returns it before any row is
// read.
BuildFailure missingSection(std::string_view section) {
    BuildFailure failure;
    failure.kind = BuildFailure::Kind::MissingSection;
    failure.file = projectFileName(ProjectFile::ModbusMSetAccess);
    failure.section = section;
    return failure;
}

// Rows are read by the Write grid's columns; a read row lacks OnChange and Force_F16.
namespace column = modbus_write;

// The fields a row's entry is made of: a read row's, and what a write row or a stored SNMP
// format adds.
constexpr std::uint32_t kReadFields =
    fieldBits({column::Enable, column::SlaveId, column::Type, column::Address, column::NPoint, column::PollTime,
               column::MaxError, column::Position, column::Bit, column::Swap, column::SwapWord});
// These masks go to RowReader as the wanted fields; readModbusAccess adds kWriteFields only for
// write rows and kFormatField only when the format is stored.
constexpr std::uint32_t kWriteFields = fieldBits({column::OnChange, column::ForceF16});
constexpr std::uint32_t kFormatField = fieldBits({column::FormatSnmp});

// The fields of a read or write row, in the order they are read (the first fault wins).
// `readsFormat`: the row's SNMP format is stored (the fixed map of an agent that offers it).
std::optional<BuildFailure> fillEntry(bool readsFormat, RowReader& row, bool write, ModbusEntry& entry) {
    // Faults from the required reads are held by the reader rather than returned at once, so every
    // required read runs before the single check below.
    ModbusEntryValues v;
    v.slaveId = row.requiredNumber(column::SlaveId);
    v.address = row.requiredNumber(column::Address);
    v.points = row.requiredNumber(column::NPoint);
    const bool coils = row.requiredKeyword(column::Type, "Coil Status");
    // Standard Modbus function codes: a write uses the single-item code for one point (5 coil, 6
    // register) and the multiple-item code otherwise (15, 16), e.g. 4 holding registers give 16,
    // and any non-coil type writes as registers. A read gives 1 for Coil Status, 2 for Input
    // Status, 3 for Holding Register and 4 for any other type.
    if (write)
        v.function = coils ? (v.points == 1 ? 5 : 15) : (v.points == 1 ? 6 : 16);
    else if (coils)
        v.function = 1;
    else if (row.isKeyword(column::Type, "Input Status"))
        v.function = 2;
    else
        v.function = row.isKeyword(column::Type, "Holding Register") ? 3 : 4;
    v.pollTime = row.requiredNumber(column::PollTime);
    // OnChange is read, and required, only on write rows; read rows get false without the column
    // being touched.
    v.onChange = write && row.requiredKeyword(column::OnChange, "Y");
    v.maxErrors = row.requiredNumber(column::MaxError);
    v.position = row.requiredNumber(column::Position);
    // Bit is required only when the function addresses bits; otherwise it is 0 and the column is
    // not read.
    v.bit = modbusTcpIsBitFunction(v.function) ? row.requiredNumber(column::Bit) : 0;
    // Returns before any optional field is read or the slot is written, so a failing row leaves
    // its slot as it was.
    if (row.failure()) return row.failure();

    // Swap and SwapWord match Y exactly, while ForceF16 below matches either case.
    v.swap = row.equals(column::Swap, "Y");
    v.swapWord = row.equals(column::SwapWord, "Y");
    // The SNMP format code is only looked up when the caller asks for it; otherwise snmpFormat
    // keeps its default from ModbusEntryValues.
    if (readsFormat) v.snmpFormat = word(snmpDataTypeCode(row.text(column::FormatSnmp).value_or("")));
    v.forceMultiple = write && row.equalsIgnoringCase(column::ForceF16, "Y");
    // Writes the collected values into the caller's slot, which readModbusAccess picks by its
    // running count of enabled rows.
    putModbusEntry(v, entry);
    return std::nullopt;
}

} // namespace

// Maps a list position to a bit rate: 0 gives 1200 and 7 gives 115200, the default position used
// by readModbusMasterParameters; any index outside 0 to 10, negatives included, gives 9600.
std::uint32_t modbusMasterBitRate(std::int32_t index) {
    constexpr std::uint32_t kRates[] = {1200, 2400, 4800, 9600, 19200, 38400, 57600, 115200, 230400, 500000, 625000};
    if (index < 0 || static_cast<std::size_t>(index) >= std::size(kRates)) return 9600;
    return kRates[index];
}

std::size_t modbusEntryLimit(const Variant& variant) {
    // bank.bin of the SNMP variants: 24,576 bytes of SNMP tables and the 2048-byte block leave
    // 256 entries in the 34,816 bytes the converter loads.
    return isSnmpSide(variant) ? 256 : kModbusEntrySlots;
}

void readModbusMasterParameters(const Variant& variant, const ParameterTexts& texts, ImageRecords& records) {
    namespace pf = paramField;
    namespace af = auxField;
    ParamRecord& param = records.param;
    BlockRecord& aux = records.aux;
    const bool snmp = isSnmpSide(variant);

    // Constants of the converter, set whether or not the file exists.
    param.put(pf::kOptionFlags, 0);
    // These constants are written even when ParGen is absent; they differ only between the SNMP
    // and PROFINET sides.
    param.put(pf::kMode96, snmp ? 0 : 2);
    param.put(pf::kMode97, snmp ? 0 : 0x10);
    param.put(pf::kMode98, 0);
    param.put(pf::kMode99, 0);
    param.put(pf::kPort, snmp ? 10000 : 5000);
    // The copy into aux runs here, before the file is read, so aux takes these constants; SNMP
    // variants other than 18 leave these aux fields untouched.
    if (!snmp || variant.code() == 18) { // 18 keeps the PROFINET-side constants of its second processor
        for (const auto& [from, to] : {std::pair{pf::kMode96, af::kMode96}, std::pair{pf::kMode97, af::kMode97},
                                       std::pair{pf::kMode98, af::kMode98}, std::pair{pf::kMode99, af::kMode99},
                                       std::pair{pf::kPort, af::kPort}})
            aux.copyField(param, from, to);
    }
    // Without the parameter file the function stops after the constants with map type 1, so
    // buildModbusMasterRecords still reads the SNMP map on agent variants.
    if (!texts.exists()) {
        records.snmpMapType = 1;
        return;
    }

    readProfinetAddressBlock(texts, records);
    // The SNMP side writes 0; the PROFINET side reads PROFINET_PORT, with 10001 used when the key
    // is missing or profinetPort rejects the value.
    const std::uint32_t port = snmp ? 0 : profinetPort(texts, 10001);
    param.put(pf::kTcpPort, port);
    aux.put(af::kTcpPort, port);

    // The station name goes to separate SNMP and PROFINET fields in both blocks, chosen by side.
    const std::string_view station = stationName(texts);
    if (snmp) {
        param.putText(pf::kSnmpStationName, station);
        aux.putText(af::kSnmpStationName, station);
    } else {
        param.putText(pf::kStationName, station);
        aux.putText(af::kStationName, station);
    }

    // The SNMP agent parameters; the PROFINET variants leave the flags word at 0.
    aux.put(af::kSnmpFlags, snmp ? readSnmpAgentParameters(texts, param, &aux) : 0);

    // The serial flag is 1 only when MODBUS_MASTER_SERIAL reads exactly "0"; a missing key or any
    // other text gives 0. It overwrites param Mode97, while aux Mode97 keeps the constant copied
    // earlier.
    const std::uint32_t rs232 = texts.text("MODBUS_MASTER_SERIAL") == "0" ? 1 : 0;
    param.put(pf::kMode97, rs232);
    aux.put(af::kSerialLine, rs232);

    // Bit rate, parity and stop bits are written to each listed serial field of both blocks so
    // they agree; a missing baud rate key gives position 7, that is 115200.
    const std::uint32_t bitRate = modbusMasterBitRate(texts.number("MODBUS_MASTER_BAUDRATE", 7));
    for (const BankField& field : {pf::kSerialBitRate, pf::kSecondSerialBitRate}) param.put(field, bitRate);
    for (const BankField& field : {af::kSerialBitRate, af::kSerialBitRate3, af::kSerialBitRate4})
        aux.put(field, bitRate);

    const std::uint32_t parity = word(texts.number("MODBUS_MASTER_PARITY", 0));
    for (const BankField& field : {pf::kParity, pf::kSecondParity}) param.put(field, parity);
    for (const BankField& field : {af::kParity, af::kParity3, af::kParity4}) aux.put(field, parity);

    if (!snmp) {
        std::uint32_t stopBits = word(texts.number("MODBUS_MASTER_STOPBITS", 0));
        // A stop-bits value of 1 is stored as 2; 0 and other values pass through. SNMP variants
        // write no stop bits.
        if (stopBits == 1) stopBits = 2;
        for (const BankField& field : {pf::kStopBits, pf::kSecondStopBits}) param.put(field, stopBits);
        for (const BankField& field : {af::kStopBits, af::kStopBits3, af::kStopBits4}) aux.put(field, stopBits);
    }

    // Defaults are 1000 and 100 when the keys are missing; aux is copied after param is set so
    // both hold the same values.
    param.put(pf::kResponseTimeOut, word(texts.number("MODBUS_MASTER_TIMEOUT", 1000)));
    param.put(pf::kPollDelay, word(texts.number("MODBUS_MASTER_CYCLICDELAY", 100)));
    aux.copyField(param, pf::kResponseTimeOut, af::kResponseTimeOut);
    aux.copyField(param, pf::kPollDelay, af::kPollDelay);

    // The SNMP side uses fixed 1024-byte exchange sizes and no diagnostic word, and returns before
    // the PROFINET options; its map type comes from SNMP_MapType only on variants that choose it,
    // else 1.
    if (snmp) {
        param.put(pf::kInputBytes, 1024);
        param.put(pf::kOutputBytes, 1024);
        param.put(pf::kDiagnosticWord, 0);
        param.put(pf::kWord356, 2);
        aux.put(af::kInputBytes, 1024);
        aux.put(af::kOutputBytes, 1024);
        aux.put(af::kDiagnosticWord, 0);
        readSnmpContactLocation(texts, param, &aux);
        records.snmpMapType = variant.choosesSnmpMapType() ? texts.number("SNMP_MapType", 0) : 1;
        return;
    }

    // PROFINET exchange sizes default to 512 bytes each.
    param.put(pf::kInputBytes, word(texts.number("MODBUS_MASTER_NB_IN", 512)));
    param.put(pf::kOutputBytes, word(texts.number("MODBUS_MASTER_NB_OUT", 512)));
    aux.copyField(param, pf::kInputBytes, af::kInputBytes);
    aux.copyField(param, pf::kOutputBytes, af::kOutputBytes);
    // The switches OR their bits into words that already hold the constants, so several switches
    // combine; with poll and clear data both on, kOptionFlags becomes 0x0408.
    if (texts.switchOn("MODBUS_MASTER_ENABLE_POLL")) {
        param.put(pf::kOptionFlags, param.get(pf::kOptionFlags) | 0x0008);
        aux.put(af::kMode97, aux.get(af::kMode97) | 0x80);
    }
    if (texts.switchOn("MODBUS_MASTER_CLEAR_DATA")) {
        param.put(pf::kOptionFlags, param.get(pf::kOptionFlags) | 0x0400);
        aux.put(af::kSerialLine, aux.get(af::kSerialLine) | 0x20);
    }
    if (texts.switchOn("MODBUS_MASTER_ENABLE_MODE")) {
        param.put(pf::kMode98, param.get(pf::kMode98) | 0x40);
        aux.put(af::kMode98, aux.get(af::kMode98) | 0x40);
    }
    // Each word holds the configured address plus one, or 0 when the switch is off or the address
    // key is absent.
    param.put(pf::kDiagnosticWord, addressPlusOne(texts, "PROFINET_ENABLE_DIAGNOSTIC", "PROFINET_DIAGNOSTIC_ADDRESS"));
    aux.copyField(param, pf::kDiagnosticWord, af::kDiagnosticWord);
    param.put(pf::kPollsWord, addressPlusOne(texts, "PROFINET_ENABLE_MODBUS_POLLS", "PROFINET_MODBUS_POLLS_ADDRESS"));
    aux.copyField(param, pf::kPollsWord, af::kPollsWord);
}

// Returns a failure, with the count left at 0, when a section is missing, a row is bad or too many
// rows are enabled.
std::optional<BuildFailure> readModbusAccess(const Variant& variant, const TableData& table, ImageRecords& records) {
    ModbusEntries& entries = records.family<ModbusMasterRecords>().entries;
    // Reset first so any early return leaves no entries for putModbusEntries to write.
    entries.count = 0;
    const std::size_t limit = modbusEntryLimit(variant);
    std::size_t enabled = 0;
    // A missing table is not a failure: the count and the stored entry count become 0.
    if (table.exists()) {
        for (const std::string_view name : {kModbusReadSection, kModbusWriteSection})
            if (!table.section(name)) return missingSection(name);
        // Rows carry an SNMP format only on variants that choose a map type and only when map type
        // 0 was read, so readModbusMasterParameters must run first.
        const bool readsFormat = variant.choosesSnmpMapType() && records.snmpMapType == 0;
        const std::string_view file = projectFileName(ProjectFile::ModbusMSetAccess);
        std::optional<BuildFailure> failure;
        // The entries follow the converter's poll numbering, which the advanced functions share.
        // A row is matched once, its Enable among its other attributes.
        forEachModbusRow(table, [&](const PollRow& poll) {
            // After the first failure, later rows are neither read nor counted.
            if (failure) return;
            const std::string_view section = poll.write ? kModbusWriteSection : kModbusReadSection;
            const std::uint32_t wanted =
                kReadFields | (poll.write ? kWriteFields : 0) | (readsFormat ? kFormatField : 0);
            RowReader row(TableRow(poll.node), fieldNames<kModbusAttributes>, file, section, poll.row, wanted);
            // Rows whose Enable text isModbusPoll rejects take no slot and are not counted, so
            // filled slots stay contiguous.
            if (!isModbusPoll(row.text(column::Enable))) return;
            // Rows beyond the limit are only counted, for the message.
            if (enabled < limit)
                if (auto rowFailure = fillEntry(readsFormat, row, poll.write, entries.items[enabled]))
                    failure = std::move(rowFailure);
            // Counting goes on past the limit: with limit 256 and 300 enabled rows, slots 0 to 255
            // are filled and the check below reports 300 against 256.
            ++enabled;
        });
        if (failure) return failure;
    }
    // The count is stored only when every enabled row fits.
    if (enabled > limit) return tooManyEntries(enabled, limit);
    entries.count = enabled;
    putEntryCount(records, enabled);
    return std::nullopt;
}

// Writes the slots in order from position and returns the position after the last; the loop stops
// at the count or the array size, whichever is smaller, so a count of 0 writes nothing.
std::size_t putModbusEntries(ImageBuffer& buffer, std::size_t position, const ModbusEntries& entries) {
    ImageWriter writer(buffer, position);
    for (std::size_t i = 0; i < entries.count && i < entries.items.size(); ++i)
        writer.putBytes(entries.items[i].bytes());
    return writer.position();
}

std::optional<BuildFailure> buildModbusMasterRecords(const Variant& variant, const ParameterTexts& parGen,
                                                     const TableData& access, const TableData& snmpTrap,
                                                     ImageRecords& records) {
    // Both blocks and all entry slots are reset so each build starts from the same state; the SNMP
    // records are cleared only on agent variants.
    initParamRecord(records.param);
    initAuxBlock(records.aux);
    records.family<ModbusMasterRecords>().entries.clear();
    const bool snmp = isSnmpSide(variant);
    if (snmp) records.snmp.clear();
    // The map type starts at 0 and is set by readModbusMasterParameters before readModbusAccess
    // reads it.
    records.snmpMapType = 0;
    readModbusMasterParameters(variant, parGen, records);
    if (auto failure = readModbusAccess(variant, access, records)) return failure;
    if (snmp) {
        // Only map type 1 reads the SNMP trap table; any other type zeroes the SNMP read and write
        // entry counts instead.
        if (records.snmpMapType == 1) {
            if (auto failure = readSnmpMap(variant, snmpTrap, records)) return failure;
        } else {
            records.param.put(paramField::kSnmpReadEntries, 0);
            records.param.put(paramField::kSnmpWriteEntries, 0);
        }
    }
    // Where the second processor finds the entries of bank2.bin: after the SNMP tables there.
    if (writesAuxBlock(variant)) records.aux.put(auxField::kAuxTableAddress, snmp ? 0x86000 : 0x80000);
    return std::nullopt;
}

// Clears every slot, not only the counted ones, then the count.
void ModbusEntries::clear() {
    for (ModbusEntry& entry : items) entry.clear();
    count = 0;
}

namespace {

// Loads ParGen, the access table and the SNMP trap table in that order and returns the first load
// failure; the trap table is loaded for PROFINET variants too, though only agents read it.
std::optional<BuildFailure> buildModbusMaster(const Variant& variant, const ProjectPaths& files,
                                              ImageRecords& records) {
    ParameterLoad parGen = loadParameters(files);
    if (parGen.failure) return parGen.failure;
    TableLoadResult access = loadTable(files, ProjectFile::ModbusMSetAccess);
    if (access.failure) return access.failure;
    TableLoadResult trap = loadTable(files, ProjectFile::SnmpTrap);
    if (trap.failure) return trap.failure;
    return buildModbusMasterRecords(variant, parGen.texts, access.table, trap.table, records);
}

// The family's single section writes the Modbus entries from the family records.
constexpr FamilySection kModbusSections[] = {
    {Section::ModbusEntries,
     [](ImageBuffer& b, std::size_t at, ImageRecords& r) {
         return putModbusEntries(b, at, r.family<ModbusMasterRecords>().entries);
     }},
};

} // namespace

// Joins a factory returning fresh ModbusMasterRecords, the builder and the section table into one
// image family.
const ImageFamily kModbusMasterImage{
    [] { return std::unique_ptr<FamilyRecords>(std::make_unique<ModbusMasterRecords>()); },
    buildModbusMaster,
    kModbusSections,
};

} // namespace mosaicor
