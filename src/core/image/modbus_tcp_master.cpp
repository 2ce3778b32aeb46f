/*
 * Builds the Modbus TCP master image records: parameter texts fill the Param and aux blocks, each
 * row of the access table becomes an entry with the slave's IP address and port, and SNMP agent
 * variants also read the SNMP map. buildModbusTcpMaster resets the records, reads parameters
 * before rows, stores the entry count with putEntryCount and reads the SNMP map last. Rows have no
 * enable filter, and the one section writes all 960 slots, counted or not. Dotted slave addresses
 * go through a strict one-pass reader first, then through the more lenient reading of
 * modbusTcpAddressNumber.
 */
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

// Builds a failure naming the section, the 1-based row, the attribute and the offending text; used
// here only for an IP address that does not parse.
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

// The fields a row's entry is made of: a read row's, and what a write row or a stored SNMP
// format adds.
constexpr std::uint32_t kReadFields =
    fieldBits({column::IpAddress, column::Port, column::SlaveId, column::Type, column::Address, column::NPoint,
               column::PollTime, column::MaxError, column::Position, column::Bit, column::Swap, column::SwapWord});
// These masks go to RowReader as the wanted fields; write rows add kWriteFields and SNMP agent
// variants add kFormatField.
constexpr std::uint32_t kWriteFields = fieldBits({column::OnChange, column::ForceF16});
constexpr std::uint32_t kFormatField = fieldBits({column::FormatSnmp});

// One row into its slot; the required attributes in the order they are read.
std::optional<BuildFailure> fillEntry(bool formatSnmp, RowReader& row, bool write, std::string_view section,
                                      int rowNumber, ModbusTcpEntry& entry) {
    // The required fields are read in this order and the reader holds their faults; the IP text is
    // converted only once no earlier fault exists.
    ModbusEntryValues v;
    v.position = row.requiredNumber(column::Position);
    v.pollTime = row.requiredNumber(column::PollTime);
    v.slaveId = row.requiredNumber(column::SlaveId);
    v.address = row.requiredNumber(column::Address);
    v.points = row.requiredNumber(column::NPoint);
    const std::string_view type = row.requiredText(column::Type);
    v.maxErrors = row.requiredNumber(column::MaxError);
    v.onChange = write && row.requiredKeyword(column::OnChange, "Y");
    // The function code comes from the Type text, the direction and the point count; Bit is
    // required only for bit functions, otherwise read with default 0.
    v.function = modbusTcpFunctionCode(type, write, v.points);
    v.bit = modbusTcpIsBitFunction(v.function) ? row.requiredNumber(column::Bit) : row.number(column::Bit, 0);
    const std::string_view ipText = row.requiredText(column::IpAddress);
    if (row.failure()) return row.failure();
    // A present IP text that is not a dotted number fails here, e.g. "192.168.0" lacks a fourth
    // part.
    const auto ip = modbusTcpAddressNumber(ipText);
    if (!ip)
        return rowFailure(BuildFailure::Kind::NotANumber, section, rowNumber, kModbusTcpAttributes[column::IpAddress],
                          ipText);

    v.swap = row.equals(column::Swap, "Y");
    v.swapWord = row.equals(column::SwapWord, "Y");
    // The SNMP format is looked up only when the variant stores it; otherwise snmpFormat keeps its
    // default.
    if (formatSnmp) v.snmpFormat = word(snmpDataTypeCode(row.text(column::FormatSnmp).value_or("")));
    v.forceMultiple = write && row.equalsIgnoringCase(column::ForceF16, "Y");
    putModbusEntry(v, entry);
    // Port defaults to 502 when absent; port and IP are put after the shared fields are written.
    entry.put(modbusEntryField::kPort, word(row.number(column::Port, 502)));
    entry.put(modbusEntryField::kIpAddress, *ip);
    return std::nullopt;
}

// The read rows, then the write rows, each taking the next slot; no enable filter.
std::optional<BuildFailure> readModbusTcpAccess(const Variant& variant, const TableData& table,
                                                ModbusTcpMasterRecords& own) {
    // Reset first so any failure leaves a count of 0.
    own.count = 0;
    if (!table.exists()) return std::nullopt;
    // SNMP agent variants always store the format, with no map-type condition.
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
        // rows counts across both sections, so write slots follow read slots: with 10 read rows,
        // write row 1 fills slot 10.
        for (std::size_t i = 0; i < section->size(); ++i, ++rows) {
            // Rows beyond the slots are only counted, for the message.
            if (rows >= kModbusTcpSlots) continue;
            // Row numbers in failures are 1-based within their own section.
            const int rowNumber = static_cast<int>(i + 1);
            RowReader row((*section)[i], fieldNames<kModbusTcpAttributes>,
                          projectFileName(ProjectFile::ModbusTcpMSetAccess), name, rowNumber,
                          kReadFields | (write ? kWriteFields : 0) | (formatSnmp ? kFormatField : 0));
            // The first bad row ends the whole read.
            if (auto failure = fillEntry(formatSnmp, row, write, name, rowNumber, own.entries[rows])) return failure;
        }
    }
    // E.g. 1000 rows give a failure reporting 1000 against 960, with own.count left at 0.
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
    namespace pf = paramField;
    namespace af = auxField;
    ParamRecord& param = records.param;
    BlockRecord& aux = records.aux;
    const bool snmp = variant.isSnmpAgent();
    // Where the converter finds the entries: bank2.bin, or bank.bin after the SNMP tables
    // and the block.
    const std::uint32_t entries = snmp ? 0x68800 : 0x58000;
    // These values are written whether or not the parameter file exists; the file then supplies
    // the address blocks and timings.
    param.put(pf::kPort, snmp ? 10000 : 5000);
    param.put(pf::kEntriesAddress, entries);
    param.put(pf::kTableAddress196, entries);
    param.put(pf::kMode96, snmp ? 3 : 0);
    param.put(pf::kTcpPort, 0);
    // The aux entry and table addresses are 0x80000 on both sides.
    aux.put(af::kEntriesAddress, 0x80000);
    aux.put(af::kAuxTableAddress, 0x80000);
    // The SNMP side uses fixed 1024-byte exchange sizes with no diagnostic word; the PROFINET side
    // reads its sizes from the file, default 512.
    if (snmp) {
        param.put(pf::kInputBytes, 1024);
        param.put(pf::kOutputBytes, 1024);
        param.put(pf::kDiagnosticWord, 0);
    }
    if (texts.exists()) {
        // The primary address block is read on both sides but copied to aux only on the PROFINET
        // side.
        putAddressBlock(param, pf::kAddress, readProfinetAddress(texts));
        param.put(pf::kResponseTimeOut, word(texts.number("Modbus_TCP_Master_TimeOut", 1000)));
        param.put(pf::kPollDelay, word(texts.number("Modbus_TCP_Master_Cyclic", 100)));
        if (snmp) {
            param.putText(pf::kSnmpStationName, stationName(texts));
        } else {
            param.putText(pf::kStationName, stationName(texts));
            param.put(pf::kInputBytes, word(texts.number("MODBUS_TCP_MASTER_NB_IN", 512)));
            param.put(pf::kOutputBytes, word(texts.number("MODBUS_TCP_MASTER_NB_OUT", 512)));
            param.put(pf::kDiagnosticWord, diagnosticWord(texts));
            // The second address block uses keys prefixed Modbus_TCP_Master_ with the same
            // defaults as the PROFINET block.
            putAddressBlock(param, pf::kSecondAddress,
                            readAddressBlock(texts, "Modbus_TCP_Master_", addressDefaults({192, 168, 0, 5})));
            aux.copyField(param, pf::kResponseTimeOut, af::kResponseTimeOut);
            aux.copyField(param, pf::kPollDelay, af::kPollDelay);
            copyAddressBlock(aux, af::kAddress, param, pf::kAddress);
            aux.putText(af::kStationName, stationName(texts));
            aux.copyField(param, pf::kDiagnosticWord, af::kDiagnosticWord);
            copyAddressBlock(aux, af::kSecondAddress, param, pf::kSecondAddress);
        }
    }
    // These copies run after the file is read, so aux takes the file's values on the PROFINET
    // side, or whatever param holds when the file is absent.
    if (!snmp) {
        for (const auto& [from, to] :
             {std::pair{pf::kPort, af::kPort}, std::pair{pf::kMode96, af::kMode96},
              std::pair{pf::kTcpPort, af::kTcpPort}, std::pair{pf::kInputBytes, af::kInputBytes},
              std::pair{pf::kOutputBytes, af::kOutputBytes}})
            aux.copyField(param, from, to);
    }
    if (snmp) readSnmpAgentSide(texts, records, nullptr, true);
}

std::optional<BuildFailure> buildModbusTcpMaster(const Variant& variant, const ProjectPaths& files,
                                                 ImageRecords& records) {
    // Load order decides which failure is reported; the trap table is loaded only for SNMP agents.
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

    // Every slot is cleared, not only counted ones, because every slot is written to the image.
    auto& own = records.family<ModbusTcpMasterRecords>();
    initParamRecord(records.param);
    initAuxBlock(records.aux);
    for (ModbusTcpEntry& entry : own.entries) entry.clear();
    own.count = 0;
    if (snmp) records.snmp.clear();
    records.snmpMapType = 0;
    // Parameters, then rows, then the count, then the SNMP map: each step relies on the records
    // the previous one set.
    readModbusTcpParameters(variant, parGen.texts, records);
    if (auto failure = readModbusTcpAccess(variant, access.table, own)) return failure;
    putEntryCount(records, own.count);
    if (snmp) return readSnmpMapByType(variant, trap.table, records);
    return std::nullopt;
}

std::size_t putModbusTcpEntries(ImageBuffer& buffer, std::size_t position, ImageRecords& records) {
    ImageWriter writer(buffer, position);
    // Writes all 960 slots whatever the count, so the section always has the same length.
    for (const ModbusTcpEntry& entry : records.family<ModbusTcpMasterRecords>().entries) writer.putBytes(entry.bytes());
    return writer.position();
}

constexpr FamilySection kSections[] = {{Section::ModbusTcpEntries, putModbusTcpEntries}};

// Four parts of one to three decimal digits between dots, as the window writes an address,
// read in one pass; none for anything else, which the full reading then takes.
std::optional<std::uint32_t> plainAddressNumber(std::string_view text) {
    std::uint32_t number = 0;
    std::size_t at = 0;
    for (int part = 0; part < 4; ++part) {
        if (part > 0) {
            if (at == text.size() || text[at] != '.') return std::nullopt;
            ++at;
        }
        std::uint32_t value = 0;
        const std::size_t first = at;
        for (; at < text.size() && at - first < 3; ++at) {
            // Unsigned subtraction wraps characters below '0' to large values, so one comparison
            // rejects everything but digits.
            const auto digit = static_cast<std::uint32_t>(static_cast<unsigned char>(text[at])) - '0';
            if (digit > 9) break;
            value = value * 10 + digit;
        }
        // A part with no digits rejects the plain form, as does text left after the fourth part.
        if (at == first) return std::nullopt;
        number = number << 8 | (value & 0xFF);
    }
    if (at != text.size()) return std::nullopt;
    return number;
}

} // namespace

std::optional<std::uint32_t> modbusTcpAddressNumber(std::string_view text) {
    // The loop below also accepts blanks around parts and signed numbers, -1 giving 0xFF.
    if (const auto plain = plainAddressNumber(text)) return plain;
    std::uint32_t number = 0;
    std::string_view rest = text;
    for (int part = 0; part < 4; ++part) {
        // The fourth part takes all the text left after the third dot.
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
