#include "core/image/modbus_tcp_master.h"

#include "core/common/numbers.h"
#include "core/common/snmp_codes.h"
#include "core/common/text.h"
#include "core/image/gateway_images.h"
#include "core/image/param_fields.h"
#include "core/image/snmp_sections.h"
#include "core/tables/modbus_tcp_master_table.h"

namespace mosaicor {
namespace {

namespace column = modbus_tcp_write;

BuildFailure rowFailure(BuildFailure::Kind kind, std::string_view section, int row, std::string_view attribute,
                        std::string_view detail) {
    BuildFailure failure;
    failure.kind = kind;
    failure.file = projectFileName(ProjectFile::ModbusTcpMSetAccess);
    failure.section = section;
    failure.row = row;
    failure.attribute = attribute;
    failure.detail = detail;
    return failure;
}

// One row into its slot; the required attributes in the order they are read.
std::optional<BuildFailure> fillEntry(bool formatSnmp, RowReader& row, bool write, std::string_view section,
                                      int rowNumber, ModbusTcpEntry& entry) {
    const std::int32_t position = row.requiredNumber(column::Position);
    const std::int32_t pollTime = row.requiredNumber(column::PollTime);
    const std::int32_t slaveId = row.requiredNumber(column::SlaveId);
    const std::int32_t address = row.requiredNumber(column::Address);
    const std::int32_t nPoint = row.requiredNumber(column::NPoint);
    const std::string_view type = row.requiredText(column::Type);
    const std::int32_t maxError = row.requiredNumber(column::MaxError);
    const bool onChange = write && row.requiredKeyword(column::OnChange, "Y");
    std::uint32_t function = modbusTcpFunctionCode(type, write, nPoint);
    const std::int32_t bit =
        modbusTcpIsBitFunction(function) ? row.requiredNumber(column::Bit) : row.number(column::Bit, 0);
    const std::string_view ipText = row.requiredText(column::IpAddress);
    if (row.failure()) return row.failure();
    const auto ip = modbusTcpAddressNumber(ipText);
    if (!ip)
        return rowFailure(BuildFailure::Kind::NotANumber, section, rowNumber, kModbusTcpAttributes[column::IpAddress],
                          ipText);

    entry.put16(0, word(position));
    entry.put16(2, word(bit));
    entry.put32(4, word(pollTime));
    entry.put8(8, word(slaveId));
    entry.put16(10, word(address));
    entry.put16(12, word(nPoint));
    entry.put16(14, word(row.number(column::Port, 502)));
    entry.put32(16, *ip);
    entry.put32(24, word(maxError));
    if (formatSnmp) entry.put8(28, word(snmpDataTypeCode(row.text(column::FormatSnmp).value_or(""))));
    entry.put8(30, modbusTcpByteCount(function, nPoint));
    std::uint32_t flags = onChange ? 0x01 : 0x00;
    if (row.equals(column::Swap, "Y")) flags |= 0x04;
    if (row.equals(column::SwapWord, "Y")) flags |= 0x08;
    entry.put8(31, flags);
    if (write && sameIgnoringCase(row.text(column::ForceF16).value_or(""), "Y")) {
        if (function == 5) function = 15;
        if (function == 6) function = 16;
    }
    entry.put8(9, function);
    return std::nullopt;
}

// The read rows, then the write rows, each taking the next slot; no enable filter.
std::optional<BuildFailure> readModbusTcpAccess(const Variant& variant, const TableData& table,
                                                ModbusTcpMasterRecords& own) {
    own.count = 0;
    if (!table.exists()) return std::nullopt;
    const bool formatSnmp = variant.isSnmpAgent();
    std::size_t rows = 0;
    for (const bool write : {false, true}) {
        const std::string_view name = write ? kModbusTcpWriteSection : kModbusTcpReadSection;
        const std::vector<TableRow>* section = table.section(name);
        if (!section) {
            BuildFailure failure;
            failure.kind = BuildFailure::Kind::MissingSection;
            failure.file = projectFileName(ProjectFile::ModbusTcpMSetAccess);
            failure.section = name;
            return failure;
        }
        for (std::size_t i = 0; i < section->size(); ++i, ++rows) {
            // Rows beyond the slots are only counted, for the message.
            if (rows >= kModbusTcpSlots) continue;
            const int rowNumber = static_cast<int>(i + 1);
            RowReader row((*section)[i], kModbusTcpAttributes, projectFileName(ProjectFile::ModbusTcpMSetAccess), name,
                          rowNumber);
            if (auto failure = fillEntry(formatSnmp, row, write, name, rowNumber, own.entries[rows])) return failure;
        }
    }
    if (rows > kModbusTcpSlots) {
        BuildFailure failure;
        failure.kind = BuildFailure::Kind::TooManyRows;
        failure.file = projectFileName(ProjectFile::ModbusTcpMSetAccess);
        failure.count = rows;
        failure.limit = kModbusTcpSlots;
        return failure;
    }
    own.count = rows;
    return std::nullopt;
}

void readModbusTcpParameters(const Variant& variant, const ParameterTexts& texts, ImageRecords& records) {
    ParamRecord& param = records.param;
    BlockRecord& aux = records.aux;
    const bool snmp = variant.isSnmpAgent();
    // Where the converter finds the entries: bank2.bin, or bank.bin after the SNMP tables
    // and the block.
    const std::uint32_t entries = snmp ? 0x68800 : 0x58000;
    param.put16(52, snmp ? 10000 : 5000);
    param.put32(76, entries);
    param.put32(196, entries);
    param.put8(96, snmp ? 3 : 0);
    param.put16(104, 0);
    aux.put32(76, 0x80000);
    aux.put32(196, 0x80000);
    if (snmp) {
        param.put32(116, 1024);
        param.put32(120, 1024);
        param.put32(300, 0);
    }
    if (texts.exists()) {
        putAddressBlock(param, 40, readProfinetAddress(texts));
        param.put32(32, word(texts.number("Modbus_TCP_Master_TimeOut", 1000)));
        param.put32(36, word(texts.number("Modbus_TCP_Master_Cyclic", 100)));
        if (snmp) {
            param.putText(440, 16, stationName(texts));
        } else {
            param.putText(680, 32, stationName(texts));
            param.put32(116, word(texts.number("MODBUS_TCP_MASTER_NB_IN", 512)));
            param.put32(120, word(texts.number("MODBUS_TCP_MASTER_NB_OUT", 512)));
            param.put32(300, diagnosticWord(texts));
            putAddressBlock(param, 304,
                            readAddressBlock(texts, "Modbus_TCP_Master_", addressDefaults({192, 168, 0, 5})));
            aux.copyFrom(param, 32, 32, 8);
            aux.copyFrom(param, 40, 40, 12);
            aux.putText(1012, 32, stationName(texts));
            aux.put32(384, param.get32(300));
            aux.copyFrom(param, 304, 388, 12);
        }
    }
    if (!snmp) {
        aux.copyFrom(param, 52, 52, 2);
        aux.copyFrom(param, 96, 96, 1);
        aux.copyFrom(param, 104, 104, 2);
        aux.copyFrom(param, 116, 116, 8);
    }
    if (snmp) readSnmpAgentSide(texts, records, nullptr, true);
}

std::optional<BuildFailure> buildModbusTcpMaster(const Variant& variant, const ProjectPaths& files,
                                                 ImageRecords& records) {
    ParameterLoad parGen = loadParameters(files);
    if (parGen.failure) return parGen.failure;
    TableLoadResult access = loadTable(files, ProjectFile::ModbusTcpMSetAccess);
    if (access.failure) return access.failure;
    const bool snmp = variant.isSnmpAgent();
    TableLoadResult trap;
    if (snmp) {
        trap = loadTable(files, ProjectFile::SnmpTrap);
        if (trap.failure) return trap.failure;
    }

    auto& own = records.family<ModbusTcpMasterRecords>();
    initParamRecord(records.param);
    initAuxBlock(records.aux);
    for (ModbusTcpEntry& entry : own.entries) entry.clear();
    own.count = 0;
    if (snmp) records.snmp.clear();
    records.snmpMapType = 0;
    readModbusTcpParameters(variant, parGen.texts, records);
    if (auto failure = readModbusTcpAccess(variant, access.table, own)) return failure;
    records.param.put32(72, static_cast<std::uint32_t>(own.count));
    records.aux.put32(72, static_cast<std::uint32_t>(own.count));
    if (snmp) return readSnmpMapByType(variant, trap.table, records);
    return std::nullopt;
}

std::size_t putModbusTcpEntries(ImageBuffer& buffer, std::size_t position, ImageRecords& records) {
    ImageWriter writer(buffer, position);
    for (const ModbusTcpEntry& entry : records.family<ModbusTcpMasterRecords>().entries) writer.putBytes(entry.bytes());
    return writer.position();
}

constexpr FamilySection kSections[] = {{Section::ModbusTcpEntries, putModbusTcpEntries}};

} // namespace

std::optional<std::uint32_t> modbusTcpAddressNumber(std::string_view text) {
    std::uint32_t number = 0;
    std::string_view rest = text;
    for (int part = 0; part < 4; ++part) {
        std::string_view piece = rest;
        if (part < 3) {
            // Without a "." the part is empty, and so not a number.
            const std::size_t dot = rest.find('.');
            piece = dot == std::string_view::npos ? std::string_view{} : rest.substr(0, dot);
            if (dot != std::string_view::npos) rest.remove_prefix(dot + 1);
        }
        const auto value = parseInt32(trimBlanks(piece));
        if (!value) return std::nullopt;
        number = number << 8 | (static_cast<std::uint32_t>(*value) & 0xFF);
    }
    return number;
}

const ImageFamily kModbusTcpMasterImage{
    [] { return std::unique_ptr<FamilyRecords>(std::make_unique<ModbusTcpMasterRecords>()); },
    buildModbusTcpMaster,
    kSections,
};

} // namespace mosaicor
