/*
 * Defines the Modbus master Set Access table: the column specs of its read and write grids, their
 * row rules, the access model's Kind and the TableType hooks. modbusMasterTableSpec builds both
 * grids through appendModbusPollColumns. checkModbusMasterTable runs checkModbusPoll over read
 * rows, then write rows, against the limits from modbusMasterLimits. kAccessKind binds these
 * functions and the window widths into ModbusMasterAccess. modbusMasterAreaUsage turns enabled
 * rows into bit ranges of the read and write areas, and modbusPolledRows counts the row elements
 * in the saved file.
 */
#include "core/tables/modbus_master_table.h"

#include <algorithm>

#include "core/tables/area_map.h"

#include "core/common/numbers.h"
#include "core/common/xml_file.h"

namespace mosaicor {
namespace {

namespace r = modbus_read;
namespace w = modbus_write;

// Column titles and fault texts of the read and write grids, and their Enable titles.
constexpr ModbusPollTexts kReadTexts{256, 257, 258, 259, 260, -1,  261, 262, 263, 812, 951, 907,
                                     -1,  264, 277, 278, 279, 280, 281, 282, 283, 284, 285, 909};
// The read texts hold -1 for On Change and Force F16, which only the write grid has.
constexpr ModbusPollTexts kWriteTexts{266,  267, 268, 269, 270, 271, 272, 273, 274, 813, 952, 908,
                                      1827, 275, 286, 287, 288, 289, 290, 291, 292, 293, 294, 910};
// Titles of the Enable column, which gridSpec puts before the poll columns.
constexpr int kReadEnableTitle = 1849;
constexpr int kWriteEnableTitle = 1850;

// Read rows: Slave ID 1 to 247, poll time from 1, up to 2000 bit points or 125 registers, Input
// Status counted as bits, and Format SNMP trimmed before its empty test.
constexpr ModbusRowRules kReadRules{kReadTexts,  r::SlaveId,  r::Type, r::Address,    r::NPoint, r::PollTime,
                                    r::MaxError, r::Position, r::Bit,  r::FormatSnmp, 1,         247,
                                    1,           2000,        125,     true,          true};
// Write rows: Slave ID 0 to 247, poll time from 0, up to 1968 bit points or 123 registers, Input
// Status not treated as bits, and Format SNMP tested untrimmed.
constexpr ModbusRowRules kWriteRules{kWriteTexts, w::SlaveId,  w::Type, w::Address,    w::NPoint, w::PollTime,
                                     w::MaxError, w::Position, w::Bit,  w::FormatSnmp, 0,         247,
                                     0,           1968,        123,     false,         false};

// The row attributes from Slave_ID on.
ModbusPollAttributes pollAttributes() {
    // Names 1 to 14 of the write order; 15 - 1 = 14 must match the fixed extent of
    // ModbusPollAttributes.
    return std::span(kModbusAttributes).subspan<w::SlaveId, w::kCount - w::SlaveId>();
}

// "Byte" here is also the value a row without the attribute reads as.
ChoiceList formatSnmpChoices() {
    return ChoiceList::texts({"Byte", "Int 1 byte", "Int 2 bytes", "Int 4 bytes", "Octet String", "Float to Int 1 byte",
                              "Float to Int 2 bytes", "Float to Int 4 bytes"});
}

GridSpec gridSpec(const char* section, int enableTitle, const ModbusPollTexts& texts, bool write, bool snmp) {
    GridSpec grid;
    grid.section = section;
    grid.rowCount = kModbusMasterRows;
    // Column 0 is the Enable checkbox, so the poll columns start at 1.
    grid.keyColumn = 1; // Slave ID in both grids
    grid.trimKey = true;
    grid.enableColumn = 0;
    grid.rowFaultEntry = kMsgModbusRowError;
    grid.columns = {enableColumn(kModbusAttributes[w::Enable], enableTitle)};
    // The 1024-entry Position list is only initial; ModbusPollAccess::applyLimits resizes it to
    // the areas.
    appendModbusPollColumns(grid.columns, pollAttributes(), texts, write, 1024, formatSnmpChoices(), snmp);
    return grid;
}

} // namespace

bool hasModbusMasterTable(const Variant& variant) { return variant.is(Family::ModbusMaster); }

bool modbusMasterHasFormatSnmp(const Variant& variant) {
    return variant.is(Family::ModbusMaster) && variant.isSnmpAgent();
}

TableFileSpec modbusMasterTableSpec(const Variant& variant) {
    const bool snmp = modbusMasterHasFormatSnmp(variant);
    return TableFileSpec{"EtherNetIP_to_Modbus",
                         std::string(variant.tableFileVersion()),
                         kMsgModbusDeleteRow,
                         {gridSpec(kModbusReadSection, kReadEnableTitle, kReadTexts, false, snmp),
                          gridSpec(kModbusWriteSection, kWriteEnableTitle, kWriteTexts, true, snmp)}};
}

std::optional<Fault> checkModbusMasterTable(const GridTable& table, const Variant& variant,
                                            const ModbusMasterLimits& limits) {
    // Format SNMP must be chosen only for SNMP agent variants with map type 0; with type 1 it is
    // neither required nor shown.
    const bool formatRequired = modbusMasterHasFormatSnmp(variant) && limits.selectTypeMap == 0;
    const Grid& read = table.grid(kModbusReadGrid);
    // The first faulty read row returns before any write row is checked.
    if (auto fault = checkGridRows(
            read, [&](int row) { return checkModbusPoll(read, row, kReadRules, limits.nByteIn, formatRequired); }))
        return fault;
    const Grid& write = table.grid(kModbusWriteGrid);
    return checkGridRows(
        write, [&](int row) { return checkModbusPoll(write, row, kWriteRules, limits.nByteOut, formatRequired); });
}

namespace {

// The position columns are the ones applyLimits resizes; 1020 is the window width without Format
// SNMP, 1132 with it shown and 992 with it hidden.
const ModbusMasterAccess::Kind kAccessKind{modbusMasterTableSpec,
                                           modbusMasterLimits,
                                           checkModbusMasterTable,
                                           modbusMasterHasFormatSnmp,
                                           r::Position,
                                           w::Position,
                                           1020,
                                           1132,
                                           992};

} // namespace

ModbusMasterAccess::ModbusMasterAccess(const Variant& variant) : ModbusPollAccess(variant, kAccessKind) {}

namespace {

// A register is two bytes; a bit row takes NPoint bits from its start bit on. Read rows fill
// the read area, write rows take their data from the write area.
void modbusMasterAreaUsage(const Variant& variant, const std::filesystem::path& parGen, const GridTable& table,
                           std::vector<AreaRange>& ranges) {
    // Limits are read again from ParGen.xml rather than taken from an open window.
    const ModbusMasterLimits limits = modbusMasterLimits(variant, parGen);
    for (const int g : {kModbusReadGrid, kModbusWriteGrid}) {
        const bool read = g == kModbusReadGrid;
        const Grid& grid = table.grid(g);
        const ModbusRowRules& rules = read ? kReadRules : kWriteRules;
        for (int row = 1, end = grid.tableEnd(); row <= end; ++row) {
            if (!grid.rowEnabled(row)) continue;
            const std::string_view kind = trimBlanks(grid.cell(row, rules.typeColumn));
            const std::int32_t position = numericCell(grid.cell(row, rules.positionColumn));
            const std::int32_t points = numericCell(grid.cell(row, rules.nPointColumn));
            // A row with no type, a negative position or no points claims no area.
            if (kind.empty() || position < 0 || points <= 0) continue;
            const bool bits = sameIgnoringCase(kind, "COIL STATUS") ||
                              (rules.inputStatusIsBits && sameIgnoringCase(kind, "INPUT STATUS"));
            AreaRange range;
            range.area = read ? ExchangeArea::Read : ExchangeArea::Write;
            // Read rows fill their area; write rows only take data from theirs.
            range.fills = read;
            range.areaBytes = read ? limits.nByteIn : limits.nByteOut;
            // Ranges are in bits: a Holding Register at position 10 with 3 points gives firstBit
            // 80 and 48 bits, bytes 10 to 15.
            range.firstBit = std::int64_t{position} * 8;
            range.bits = std::int64_t{points} * 16;
            if (bits) {
                // A bit row starts at its Bit cell, clamped to 0: Coil Status at position 4, bit
                // 3, with 10 points gives firstBit 35 and 10 bits.
                range.firstBit += std::max(0, numericCell(grid.cell(row, rules.bitColumn)));
                range.bits = points;
            }
            range.grid = g;
            range.row = row;
            ranges.push_back(std::move(range));
        }
    }
}

} // namespace

namespace {

// Every row of both sections, enabled or not, as the converter's poll list holds them.
int modbusPolledRows(const std::filesystem::path& file) {
    pugi::xml_document document;
    // An empty path or a file that fails to load counts as no rows.
    if (file.empty() || !loadXmlFile(file, document).ok()) return 0;
    int rows = 0;
    // Only the first section of each name under the root counts; disabled rows and blank Slave IDs
    // count too, while non-element children do not.
    for (const char* section : {kModbusReadSection, kModbusWriteSection})
        for (const pugi::xml_node row : document.document_element().child(section).children())
            if (row.type() == pugi::node_element) ++rows;
    return rows;
}

} // namespace

const TableType kModbusMasterTableType{
    .file = ProjectFile::ModbusMSetAccess,
    .window = "TFSetAccess",
    .step = StepButton::ModMSetAccess,
    .check = checkTableAccess<ModbusMasterAccess>,
    .session = makeTableSession<ModbusMasterAccess>,
    .areaUsage = modbusMasterAreaUsage,
    .polledRows = modbusPolledRows,
};

std::vector<PollRow> modbusPollRows(const TableData& table) {
    std::vector<PollRow> rows;
    // Collects the rows forEachModbusPoll visits, which skips rows whose Enable is not "Y".
    forEachModbusPoll(table, [&](const PollRow& row) { rows.push_back(row); });
    return rows;
}

} // namespace mosaicor
