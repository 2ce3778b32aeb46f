/*
 * Builds the Modbus TCP master Set Access table: a read grid and a write grid that each put the
 * slave's IP address and port ahead of the shared Modbus poll columns, plus the area limits and
 * the row checks that use them. modbusTcpMasterLimits reads the area sizes, or the SNMP map type,
 * from the parameter file. checkModbusTcpMasterTable then bounds each read row by nByteIn and each
 * write row by nByteOut. kAccessKind hands the spec, limits, check and SNMP test to
 * ModbusPollAccess. modbusTcpMasterAreaUsage turns each complete row into an AreaRange of the read
 * or write area. Whether rows carry Format SNMP, and which file version is written, follows
 * modbusTcpMasterHasFormatSnmp.
 */
#include "core/tables/modbus_tcp_master_table.h"

#include "core/common/address.h"
#include "core/common/numbers.h"
#include "core/common/table_data.h"
#include "core/params/parameter_texts.h"
#include "core/tables/area_map.h"
#include "core/tables/exchange_layout.h"

namespace mosaicor {
namespace {

namespace r = modbus_tcp_read;
namespace w = modbus_tcp_write;

// Column titles and fault texts of the read and write grids, with those of the slave's
// address and port.
constexpr ModbusPollTexts kReadTexts{665, 666, 667, 668, 669, -1,  670, 671, 672, 911, 953, 913,
                                     -1,  673, 690, 691, 692, 693, 694, 695, 696, 697, 698, 915};
constexpr ModbusPollTexts kWriteTexts{677,  678, 679, 680, 681, 682, 683, 684, 685, 912, 954, 914,
                                      1851, 686, 701, 702, 703, 704, 705, 706, 707, 708, 709, 916};
// Entries for the titles of the slave's two columns and for the faults checkRow raises on them.
struct SlaveTexts {
    int ipAddress, port, faultIp, faultPort;
};
constexpr SlaveTexts kReadSlaveTexts{663, 664, 688, 689};
constexpr SlaveTexts kWriteSlaveTexts{675, 676, 699, 700};

// Column indexes differ between the grids: the Write grid's OnChange shifts MaxError and every
// later column up by one, so each rule set names its own namespace.
constexpr ModbusRowRules kReadRules{kReadTexts,  r::SlaveId,  r::Type, r::Address,    r::NPoint, r::PollTime,
                                    r::MaxError, r::Position, r::Bit,  r::FormatSnmp, 0,         255,
                                    1,           2000,        125,     true,          true};
constexpr ModbusRowRules kWriteRules{kWriteTexts, w::SlaveId,  w::Type, w::Address,    w::NPoint, w::PollTime,
                                     w::MaxError, w::Position, w::Bit,  w::FormatSnmp, 0,         255,
                                     0,           1968,        123,     false,         true};

// The row attributes from Slave_ID on.
ModbusPollAttributes pollAttributes() {
    // The array follows the Write grid's columns, so SlaveId 2 and kCount 16 give the 14 names
    // Slave_ID through Mnemonic.
    return std::span(kModbusTcpAttributes).subspan<w::SlaveId, w::kCount - w::SlaveId>();
}

// The ten choices offered in the Format SNMP column.
ChoiceList formatSnmpChoices() {
    return ChoiceList::texts({"Byte", "Int 1 byte", "Int 2 bytes", "Int 4 bytes", "Int 8 bytes", "Octet String",
                              "Float to Int 1 byte", "Float to Int 2 bytes", "Float to Int 4 bytes",
                              "Float to Int 8 bytes"});
}

// Both grids share this shape: 480 rows keyed on the trimmed IP address, then the two slave
// columns, then the poll columns; write and snmp go on to appendModbusPollColumns.
GridSpec gridSpec(const char* section, const SlaveTexts& slave, const ModbusPollTexts& texts, bool write, bool snmp) {
    GridSpec grid;
    grid.section = section;
    grid.rowCount = kModbusTcpMasterRows;
    grid.keyColumn = 0; // Slave IP Address in both grids
    grid.trimKey = true;
    grid.rowFaultEntry = kMsgModbusTcpRowError;
    grid.columns = {textColumn(kModbusTcpAttributes[w::IpAddress], slave.ipAddress),
                    textColumn(kModbusTcpAttributes[w::Port], slave.port)};
    appendModbusPollColumns(grid.columns, pollAttributes(), texts, write, 512, formatSnmpChoices(), snmp);
    return grid;
}

// The parsed bytes are thrown away; only whether the text parses as a dotted address matters.
bool validAddress(std::string_view text) {
    Ipv4Bytes bytes{};
    return parseDottedAddress(text, bytes);
}

// The slave's address and port, then the poll.
std::optional<Fault> checkRow(const Grid& grid, int row, const SlaveTexts& slave, const ModbusRowRules& rules,
                              std::int32_t areaBytes, bool formatRequired) {
    // Both grids keep the address and the port in their first two columns.
    if (!validAddress(grid.cell(row, w::IpAddress))) return Fault::message(slave.faultIp).at(w::IpAddress);
    const std::int32_t port = numericCell(grid.cell(row, w::Port));
    // Both ends are allowed: port 0 and 65535 pass, 65536 faults.
    if (port < 0 || port > 65535) return Fault::message(slave.faultPort).at(w::Port);
    // The address is checked first, then the port, then the poll, so a row bad in several places
    // reports only the first fault.
    return checkModbusPoll(grid, row, rules, areaBytes, formatRequired);
}

} // namespace

bool modbusTcpMasterHasFormatSnmp(const Variant& variant) {
    // Only a Modbus TCP master variant that is also an SNMP agent gets the Format SNMP column, the
    // other file version and the fixed 1024-byte areas.
    return variant.is(Family::ModbusTcpMaster) && variant.isSnmpAgent();
}

TableFileSpec modbusTcpMasterTableSpec(const Variant& variant) {
    const bool snmp = modbusTcpMasterHasFormatSnmp(variant);
    // The written version follows the SNMP test: "1.505" with Format SNMP, "1.204" without.
    return TableFileSpec{"PROFINET_Master_to_Modbus_TCP_Master",
                         snmp ? "1.505" : "1.204",
                         kMsgModbusTcpDeleteRow,
                         {gridSpec(kModbusTcpReadSection, kReadSlaveTexts, kReadTexts, false, snmp),
                          gridSpec(kModbusTcpWriteSection, kWriteSlaveTexts, kWriteTexts, true, snmp)}};
}

ModbusTcpMasterLimits modbusTcpMasterLimits(const Variant& variant, const std::filesystem::path& parGen) {
    ModbusTcpMasterLimits limits;
    const ParameterLoad load = loadParameterTexts(parGen);
    // An unreadable file counts as missing, as the window's reading of it does.
    const ParameterTexts& texts = load.failure ? ParameterTexts::absent() : load.texts;
    // SNMP variants ignore the NB parameters. The map type comes from SNMP_MapType, with 0 as the
    // fallback, when the file exists, and is 1 when it does not. A missing file therefore makes
    // Format SNMP optional.
    if (modbusTcpMasterHasFormatSnmp(variant)) {
        limits.nByteIn = 1024;
        limits.nByteOut = 1024;
        limits.selectTypeMap = texts.exists() ? texts.number("SNMP_MapType", 0) : 1;
        return limits;
    }
    // The read area is sized by the NB_OUT parameter, the write area by NB_IN.
    limits.nByteIn = texts.number("MODBUS_TCP_MASTER_NB_OUT", 512);
    limits.nByteOut = texts.number("MODBUS_TCP_MASTER_NB_IN", 512);
    return limits;
}

std::optional<Fault> checkModbusTcpMasterTable(const GridTable& table, const Variant& variant,
                                               const ModbusTcpMasterLimits& limits) {
    // Format SNMP must be filled only for SNMP variants whose map type is 0; with map type 1 the
    // column goes unchecked.
    const bool formatRequired = modbusTcpMasterHasFormatSnmp(variant) && limits.selectTypeMap == 0;
    const Grid& read = table.grid(kModbusTcpReadGrid);
    // The read grid is checked first, and a fault there returns before the write grid is looked
    // at.
    if (auto fault = checkGridRows(read, [&](int row) {
            return checkRow(read, row, kReadSlaveTexts, kReadRules, limits.nByteIn, formatRequired);
        }))
        return fault;
    const Grid& write = table.grid(kModbusTcpWriteGrid);
    return checkGridRows(write, [&](int row) {
        return checkRow(write, row, kWriteSlaveTexts, kWriteRules, limits.nByteOut, formatRequired);
    });
}

namespace {

// The two Position columns differ: 8 in the read grid and 9 in the write grid.
const ModbusTcpMasterAccess::Kind kAccessKind{modbusTcpMasterTableSpec,
                                              modbusTcpMasterLimits,
                                              checkModbusTcpMasterTable,
                                              modbusTcpMasterHasFormatSnmp,
                                              r::Position,
                                              w::Position,
                                              1010,
                                              1120,
                                              980};

} // namespace

ModbusTcpMasterAccess::ModbusTcpMasterAccess(const Variant& variant) : ModbusPollAccess(variant, kAccessKind) {}

namespace {

// Each row as its entry places it: bit functions take NPoint bits from the start bit on,
// registers the entry's byte count. Read rows fill the read area, write rows take their data
// from the write area.
void modbusTcpMasterAreaUsage(const Variant& variant, const std::filesystem::path& parGen, const GridTable& table,
                              std::vector<AreaRange>& ranges) {
    // The limits are read again from parGen on each call, so the ranges follow the current
    // parameter file.
    const ModbusTcpMasterLimits limits = modbusTcpMasterLimits(variant, parGen);
    for (const int g : {kModbusTcpReadGrid, kModbusTcpWriteGrid}) {
        const bool write = g == kModbusTcpWriteGrid;
        const ModbusRowRules& rules = write ? kWriteRules : kReadRules;
        const Grid& grid = table.grid(g);
        for (int row = 1, end = grid.tableEnd(); row <= end; ++row) {
            const std::string_view type = trimBlanks(grid.cell(row, rules.typeColumn));
            const std::optional<std::int32_t> position = parseInt32(grid.cell(row, rules.positionColumn));
            const std::optional<std::int32_t> nPoint = parseInt32(grid.cell(row, rules.nPointColumn));
            // Rows without a type, position or NPoint add no range and raise no fault here.
            if (type.empty() || !position || !nPoint) continue;
            const std::uint32_t function = modbusTcpFunctionCode(type, write, *nPoint);
            const bool bits = modbusTcpIsBitFunction(function);
            const std::optional<std::int32_t> bit = parseInt32(grid.cell(row, rules.bitColumn));
            // A bit function needs a Bit cell; a register function ignores it.
            if (bits && !bit) continue;
            AreaRange range;
            range.area = write ? ExchangeArea::Write : ExchangeArea::Read;
            // Only read rows fill their area; write rows read from theirs.
            range.fills = !write;
            range.areaBytes = write ? limits.nByteOut : limits.nByteIn;
            // The entry keeps Position, Bit and NPoint in 16 bits each.
            range.firstBit = std::int64_t{static_cast<std::uint32_t>(*position) & 0xFFFFu} * 8;
            if (bits) {
                range.firstBit += static_cast<std::uint32_t>(*bit) & 0xFFFFu;
                range.bits = static_cast<std::uint32_t>(*nPoint) & 0xFFFFu;
            } else {
                // Register rows cover whole bytes: a byte count of 4 gives 32 bits, computed in 64
                // bits.
                range.bits = std::int64_t{modbusTcpByteCount(function, *nPoint)} * 8;
            }
            // Rows that come to zero bits, such as a bit row with NPoint 0, add no range.
            if (range.bits == 0) continue;
            range.grid = g;
            range.row = row;
            ranges.push_back(std::move(range));
        }
    }
}

} // namespace

const TableType kModbusTcpMasterTableType{
    .file = ProjectFile::ModbusTcpMSetAccess,
    .window = "TFModbus_TCP_Master_Set_Access",
    .step = StepButton::ModMSetAccess,
    .check = checkTableAccess<ModbusTcpMasterAccess>,
    .session = makeTableSession<ModbusTcpMasterAccess>,
    .areaUsage = modbusTcpMasterAreaUsage,
};

} // namespace mosaicor
