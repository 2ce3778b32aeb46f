#include "core/image/modbus_master.h"

#include "core/common/snmp_codes.h"
#include "core/common/text.h"
#include "core/image/param_fields.h"
#include "core/image/snmp_sections.h"
#include "core/tables/modbus_master_table.h"

namespace mosaicor {
namespace {

bool isSnmpSide(const Variant& v) { return v.isSnmpAgent(); }

BuildFailure tooManyEntries(std::size_t count, std::size_t limit) {
    BuildFailure failure;
    failure.kind = BuildFailure::Kind::TooManyRows;
    failure.file = projectFileName(ProjectFile::ModbusMSetAccess);
    failure.count = count;
    failure.limit = limit;
    return failure;
}

BuildFailure missingSection(std::string_view section) {
    BuildFailure failure;
    failure.kind = BuildFailure::Kind::MissingSection;
    failure.file = projectFileName(ProjectFile::ModbusMSetAccess);
    failure.section = section;
    return failure;
}

// Rows are read by the Write grid's columns; a read row lacks OnChange and Force_F16.
namespace column = modbus_write;

bool isBitFunction(std::uint32_t function) { return function == 1 || function == 2 || function == 5 || function == 15; }

// The fields of a read or write row, in the order they are read (the first fault wins).
// `readsFormat`: the row's SNMP format is stored (the fixed map of an agent that offers it).
std::optional<BuildFailure> fillEntry(bool readsFormat, RowReader& row, bool write, ModbusEntry& entry) {
    const std::int32_t slaveId = row.requiredNumber(column::SlaveId);
    const std::int32_t address = row.requiredNumber(column::Address);
    const std::int32_t nPoint = row.requiredNumber(column::NPoint);
    const bool coils = row.requiredKeyword(column::Type, "COIL STATUS");
    std::uint32_t function = 0;
    if (write)
        function = coils ? (nPoint == 1 ? 5 : 15) : (nPoint == 1 ? 6 : 16);
    else if (coils)
        function = 1;
    else if (row.isKeyword(column::Type, "INPUT STATUS"))
        function = 2;
    else
        function = row.isKeyword(column::Type, "HOLDING REGISTER") ? 3 : 4;
    const std::int32_t pollTime = row.requiredNumber(column::PollTime);
    const bool onChange = write && row.requiredKeyword(column::OnChange, "Y");
    const std::int32_t maxError = row.requiredNumber(column::MaxError);
    const std::int32_t position = row.requiredNumber(column::Position);
    const bool bits = isBitFunction(function);
    const std::int32_t bit = bits ? row.requiredNumber(column::Bit) : 0;
    if (row.failure()) return row.failure();

    entry.put16(0, word(position));
    entry.put16(2, word(bit));
    entry.put32(4, word(pollTime));
    entry.put8(8, word(slaveId));
    entry.put16(10, word(address));
    entry.put16(12, word(nPoint));
    entry.put32(24, word(maxError));
    const std::int64_t byteCount = bits ? (std::int64_t{nPoint} + 7) / 8 : 2 * std::int64_t{nPoint};
    entry.put8(30, static_cast<std::uint32_t>(byteCount & 0xFF));
    std::uint32_t flags = onChange ? 0x01 : 0x00;
    if (row.equals(column::Swap, "Y")) flags |= 0x04;
    if (row.equals(column::SwapWord, "Y")) flags |= 0x08;
    entry.put8(31, flags);
    if (readsFormat) entry.put8(28, word(snmpDataTypeCode(row.text(column::FormatSnmp).value_or(""))));
    if (write && row.equalsIgnoringCase(column::ForceF16, "Y")) {
        if (function == 5) function = 15;
        if (function == 6) function = 16;
    }
    entry.put8(9, function);
    return std::nullopt;
}

} // namespace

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
    ParamRecord& param = records.param;
    BlockRecord& aux = records.aux;
    const bool snmp = isSnmpSide(variant);

    // Constants of the converter, set whether or not the file exists.
    param.put16(58, 0);
    param.put8(96, snmp ? 0 : 2);
    param.put8(97, snmp ? 0 : 0x10);
    param.put8(98, 0);
    param.put8(99, 0);
    param.put16(52, snmp ? 10000 : 5000);
    if (!snmp || variant.code() == 18) { // 18 keeps the PROFINET-side constants of its second processor
        aux.copyFrom(param, 96, 96, 4);
        aux.copyFrom(param, 52, 52, 2);
    }
    if (!texts.exists()) {
        records.snmpMapType = 1;
        return;
    }

    readProfinetAddressBlock(texts, records);
    const std::uint32_t port = snmp ? 0 : profinetPort(texts, 10001);
    param.put16(104, port);
    aux.put16(104, port);

    const std::string_view station = stationName(texts);
    if (snmp) {
        param.putText(440, 16, station);
        aux.putText(1396, 16, station);
    } else {
        param.putText(680, 32, station);
        aux.putText(1012, 32, station);
    }

    // The SNMP agent parameters; the PROFINET variants leave the flags word at 0.
    aux.put32(1452, snmp ? readSnmpAgentParameters(texts, param, &aux) : 0);

    const std::uint32_t rs232 = texts.text("MODBUS_MASTER_SERIAL") == "0" ? 1 : 0;
    param.put8(97, rs232);
    aux.put32(1520, rs232);

    const std::uint32_t bitRate = modbusMasterBitRate(texts.number("MODBUS_MASTER_BAUDRATE", 7));
    param.put32(12, bitRate);
    param.put32(60, bitRate);
    for (std::size_t offset : {400, 412, 416}) aux.put32(offset, bitRate);

    const std::uint32_t parity = word(texts.number("MODBUS_MASTER_PARITY", 0));
    param.put16(18, parity);
    param.put16(66, parity);
    for (std::size_t offset : {424, 427, 428}) aux.put8(offset, parity);

    if (!snmp) {
        std::uint32_t stopBits = word(texts.number("MODBUS_MASTER_STOPBITS", 0));
        if (stopBits == 1) stopBits = 2;
        param.put32(20, stopBits);
        param.put32(68, stopBits);
        for (std::size_t offset : {430, 433, 434}) aux.put8(offset, stopBits);
    }

    param.put32(32, word(texts.number("MODBUS_MASTER_TIMEOUT", 1000)));
    param.put32(36, word(texts.number("MODBUS_MASTER_CYCLICDELAY", 100)));
    aux.copyFrom(param, 32, 32, 8);

    if (snmp) {
        param.put32(116, 1024);
        param.put32(120, 1024);
        param.put32(300, 0);
        param.put32(356, 2);
        aux.put32(116, 1024);
        aux.put32(120, 1024);
        aux.put32(384, 0);
        readSnmpContactLocation(texts, param, &aux);
        records.snmpMapType = variant.choosesSnmpMapType() ? texts.number("SNMP_MapType", 0) : 1;
        return;
    }

    param.put32(116, word(texts.number("MODBUS_MASTER_NB_IN", 512)));
    param.put32(120, word(texts.number("MODBUS_MASTER_NB_OUT", 512)));
    aux.copyFrom(param, 116, 116, 8);
    if (texts.switchOn("MODBUS_MASTER_ENABLE_POLL")) {
        param.put16(58, param.get16(58) | 0x0008);
        aux.put8(97, aux.get8(97) | 0x80);
    }
    if (texts.switchOn("MODBUS_MASTER_CLEAR_DATA")) {
        param.put16(58, param.get16(58) | 0x0400);
        aux.put32(1520, aux.get32(1520) | 0x20);
    }
    if (texts.switchOn("MODBUS_MASTER_ENABLE_MODE")) {
        param.put8(98, param.get8(98) | 0x40);
        aux.put8(98, aux.get8(98) | 0x40);
    }
    param.put32(300, addressPlusOne(texts, "PROFINET_ENABLE_DIAGNOSTIC", "PROFINET_DIAGNOSTIC_ADDRESS"));
    aux.put32(384, param.get32(300));
    param.put32(436, addressPlusOne(texts, "PROFINET_ENABLE_MODBUS_POLLS", "PROFINET_MODBUS_POLLS_ADDRESS"));
    aux.put32(1696, param.get32(436));
}

std::optional<BuildFailure> readModbusAccess(const Variant& variant, const TableData& table, ImageRecords& records) {
    ModbusEntries& entries = records.family<ModbusMasterRecords>().entries;
    entries.count = 0;
    const std::size_t limit = modbusEntryLimit(variant);
    std::size_t enabled = 0;
    if (table.exists()) {
        for (const std::string_view name : {kModbusReadSection, kModbusWriteSection})
            if (!table.section(name)) return missingSection(name);
        const bool readsFormat = variant.choosesSnmpMapType() && records.snmpMapType == 0;
        const std::string_view file = projectFileName(ProjectFile::ModbusMSetAccess);
        std::optional<BuildFailure> failure;
        // The entries follow the converter's poll numbering, which the advanced functions share.
        forEachModbusPoll(table.root(), [&](const PollRow& poll) {
            // Rows beyond the limit (or after a fault) are only counted, for the message.
            if (enabled < limit && !failure) {
                RowReader row(TableRow(poll.node), kModbusAttributes, file,
                              poll.write ? kModbusWriteSection : kModbusReadSection, poll.row);
                failure = fillEntry(readsFormat, row, poll.write, entries.items[enabled]);
            }
            ++enabled;
        });
        if (failure) return failure;
    }
    if (enabled > limit) return tooManyEntries(enabled, limit);
    entries.count = enabled;
    records.param.put32(72, static_cast<std::uint32_t>(enabled));
    records.aux.put32(72, static_cast<std::uint32_t>(enabled));
    return std::nullopt;
}

std::size_t putModbusEntries(ImageBuffer& buffer, std::size_t position, const ModbusEntries& entries) {
    ImageWriter writer(buffer, position);
    for (std::size_t i = 0; i < entries.count && i < entries.items.size(); ++i)
        writer.putBytes(entries.items[i].bytes());
    return writer.position();
}

std::optional<BuildFailure> buildModbusMasterRecords(const Variant& variant, const ParameterTexts& parGen,
                                                     const TableData& access, const TableData& snmpTrap,
                                                     ImageRecords& records) {
    initParamRecord(records.param);
    initAuxBlock(records.aux);
    records.family<ModbusMasterRecords>().entries.clear();
    const bool snmp = isSnmpSide(variant);
    if (snmp) records.snmp.clear();
    records.snmpMapType = 0;
    readModbusMasterParameters(variant, parGen, records);
    if (auto failure = readModbusAccess(variant, access, records)) return failure;
    if (snmp) {
        if (records.snmpMapType == 1) {
            if (auto failure = readSnmpMap(variant, snmpTrap, records)) return failure;
        } else {
            records.param.put32(416, 0);
            records.param.put32(420, 0);
        }
    }
    // Where the second processor finds the entries of bank2.bin: after the SNMP tables there.
    if (writesAuxBlock(variant)) records.aux.put32(196, snmp ? 0x86000 : 0x80000);
    return std::nullopt;
}

void ModbusEntries::clear() {
    for (ModbusEntry& entry : items) entry.clear();
    count = 0;
}

namespace {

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

constexpr FamilySection kModbusSections[] = {
    {Section::ModbusEntries,
     [](ImageBuffer& b, std::size_t at, ImageRecords& r) {
         return putModbusEntries(b, at, r.family<ModbusMasterRecords>().entries);
     }},
};

} // namespace

const ImageFamily kModbusMasterImage{
    [] { return std::unique_ptr<FamilyRecords>(std::make_unique<ModbusMasterRecords>()); },
    buildModbusMaster,
    kModbusSections,
};

} // namespace mosaicor
