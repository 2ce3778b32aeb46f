#include "core/tables/modbus_master_table.h"

#include <algorithm>

#include "core/tables/area_map.h"

#include "core/common/numbers.h"
#include "core/common/xml_file.h"

namespace mosaicor {
namespace {

// Language entries of the read and write grids: titles, and fault texts in check order.
struct GridTexts {
    int enable, slaveId, type, address, nPoint, pollTime, onChange, maxError, position, bit, swap, swapWord, formatSnmp,
        forceF16, mnemonic;
    int faultSlaveId, faultType, faultAddress, faultNPoint, faultPollTime, faultMaxError, faultPosition, faultBit,
        faultTooManyBytes, faultFormatSnmp;
};

constexpr GridTexts kReadTexts{1849, 256, 257, 258, 259, 260, -1,  261, 262, 263, 812, 951, 907,
                               -1,   264, 277, 278, 279, 280, 281, 282, 283, 284, 285, 909};
constexpr GridTexts kWriteTexts{1850, 266, 267, 268, 269, 270, 271, 272, 273, 274, 813, 952, 908,
                                1827, 275, 286, 287, 288, 289, 290, 291, 292, 293, 294, 910};

// What differs between the two grids: texts, columns and limits.
struct GridRules {
    const GridTexts& texts;
    int slaveIdColumn, typeColumn, addressColumn, nPointColumn, pollTimeColumn, maxErrorColumn, positionColumn,
        bitColumn, formatSnmpColumn;
    std::int32_t minSlaveId;
    std::int32_t minPollTime;
    std::int32_t maxBitPoints;
    std::int32_t maxRegisterPoints;
    bool inputStatusIsBits;
    bool trimFormatSnmp;
};

namespace r = modbus_read;
namespace w = modbus_write;
constexpr GridRules kReadRules{kReadTexts,  r::SlaveId,  r::Type, r::Address,    r::NPoint, r::PollTime,
                               r::MaxError, r::Position, r::Bit,  r::FormatSnmp, 1,         1,
                               2000,        125,         true,    true};
constexpr GridRules kWriteRules{kWriteTexts, w::SlaveId,  w::Type, w::Address,    w::NPoint, w::PollTime,
                                w::MaxError, w::Position, w::Bit,  w::FormatSnmp, 0,         0,
                                1968,        123,         false,   false};

// A row attribute's name, by Write grid column (the names are literals, so zero-terminated).
const char* attributeOf(w::Column column) { return kModbusAttributes[column].data(); }

ChoiceList formatSnmpChoices() {
    return ChoiceList::texts({"Byte", "Int 1 byte", "Int 2 bytes", "Int 4 bytes", "Octet String", "Float to Int 1 byte",
                              "Float to Int 2 bytes", "Float to Int 4 bytes"});
}

GridSpec gridSpec(const char* section, int faultEntry) {
    GridSpec grid;
    grid.section = section;
    grid.rowCount = kModbusMasterRows;
    grid.keyColumn = 1; // Slave ID in both grids
    grid.trimKey = true;
    grid.enableColumn = 0;
    grid.rowFaultEntry = faultEntry;
    return grid;
}

ColumnSpec formatSnmpColumn(int header, bool stored) {
    ColumnSpec column = listColumn(attributeOf(w::FormatSnmp), header, formatSnmpChoices());
    column.absentValue = "Byte";
    column.stored = stored;
    return column;
}

bool inRange(std::int32_t value, std::int64_t low, std::int64_t high) { return value >= low && value <= high; }

std::optional<Fault> checkRow(const Grid& grid, int row, const GridRules& rules, std::int32_t areaBytes,
                              bool formatRequired) {
    const GridTexts& t = rules.texts;
    const auto number = [&](int column) { return numericCell(grid.cell(row, column)); };

    if (!inRange(number(rules.slaveIdColumn), rules.minSlaveId, 247))
        return Fault::message(t.faultSlaveId).at(rules.slaveIdColumn);
    const std::string& type = grid.cell(row, rules.typeColumn);
    if (type.empty()) return Fault::message(t.faultType).at(rules.typeColumn);
    if (!inRange(number(rules.addressColumn), 0, 65535)) return Fault::message(t.faultAddress).at(rules.addressColumn);

    const std::string_view kind = trimBlanks(type);
    const bool bits =
        sameIgnoringCase(kind, "COIL STATUS") || (rules.inputStatusIsBits && sameIgnoringCase(kind, "INPUT STATUS"));
    const std::int32_t maxPoints = bits ? rules.maxBitPoints : rules.maxRegisterPoints;
    const std::int32_t points = number(rules.nPointColumn);
    if (!inRange(points, 1, maxPoints)) return boundFault(t.faultNPoint, maxPoints).at(rules.nPointColumn);
    if (!inRange(number(rules.pollTimeColumn), rules.minPollTime, 100000000))
        return Fault::message(t.faultPollTime).at(rules.pollTimeColumn);
    if (!inRange(number(rules.maxErrorColumn), 0, 100000000))
        return Fault::message(t.faultMaxError).at(rules.maxErrorColumn);

    const std::int64_t lastPosition = static_cast<std::int64_t>(areaBytes) - 1;
    const std::int32_t position = number(rules.positionColumn);
    if (!inRange(position, 0, lastPosition)) return boundFault(t.faultPosition, lastPosition).at(rules.positionColumn);

    std::int64_t lastByte;
    if (bits) {
        const std::string& bit = grid.cell(row, rules.bitColumn);
        if (bit.empty()) return Fault::message(t.faultBit).at(rules.bitColumn);
        const std::int64_t startBit = parseInt32(bit).value_or(0);
        lastByte = position + (points + startBit - 1) / 8;
    } else {
        lastByte = position + 2 * static_cast<std::int64_t>(points) - 1;
    }
    if (lastByte >= areaBytes) return Fault::message(t.faultTooManyBytes).at(rules.nPointColumn);

    if (formatRequired) {
        const std::string& format = grid.cell(row, rules.formatSnmpColumn);
        if (rules.trimFormatSnmp ? trimBlanks(format).empty() : format.empty())
            return Fault::message(t.faultFormatSnmp).at(rules.formatSnmpColumn);
    }
    return std::nullopt;
}

} // namespace

bool hasModbusMasterTable(const Variant& variant) { return variant.is(Family::ModbusMaster); }

bool modbusMasterHasFormatSnmp(const Variant& variant) {
    return variant.is(Family::ModbusMaster) && variant.isSnmpAgent();
}

TableFileSpec modbusMasterTableSpec(const Variant& variant) {
    const bool snmp = modbusMasterHasFormatSnmp(variant);
    const ChoiceList bits = ChoiceList::numbers(8);

    GridSpec read = gridSpec(kModbusReadSection, kMsgModbusRowError);
    const GridTexts& rt = kReadTexts;
    read.columns = {
        enableColumn(attributeOf(w::Enable), rt.enable),
        textColumn(attributeOf(w::SlaveId), rt.slaveId),
        listColumn(attributeOf(w::Type), rt.type,
                   ChoiceList::texts({"Coil Status", "Input Status", "Holding Register", "Input Register"})),
        textColumn(attributeOf(w::Address), rt.address),
        textColumn(attributeOf(w::NPoint), rt.nPoint),
        textColumn(attributeOf(w::PollTime), rt.pollTime),
        textColumn(attributeOf(w::MaxError), rt.maxError),
        listColumn(attributeOf(w::Position), rt.position, ChoiceList::numbers(1024)),
        listColumn(attributeOf(w::Bit), rt.bit, bits),
        checkBoxColumn(attributeOf(w::Swap), rt.swap, "N"),
        checkBoxColumn(attributeOf(w::SwapWord), rt.swapWord, "N"),
        formatSnmpColumn(rt.formatSnmp, snmp),
        textColumn(attributeOf(w::Mnemonic), rt.mnemonic),
    };

    GridSpec write = gridSpec(kModbusWriteSection, kMsgModbusRowError);
    const GridTexts& wt = kWriteTexts;
    write.columns = {
        enableColumn(attributeOf(w::Enable), wt.enable),
        textColumn(attributeOf(w::SlaveId), wt.slaveId),
        listColumn(attributeOf(w::Type), wt.type, ChoiceList::texts({"Coil Status", "Holding Register"})),
        textColumn(attributeOf(w::Address), wt.address),
        textColumn(attributeOf(w::NPoint), wt.nPoint),
        textColumn(attributeOf(w::PollTime), wt.pollTime),
        checkBoxColumn(attributeOf(w::OnChange), wt.onChange, std::nullopt),
        textColumn(attributeOf(w::MaxError), wt.maxError),
        listColumn(attributeOf(w::Position), wt.position, ChoiceList::numbers(1024)),
        listColumn(attributeOf(w::Bit), wt.bit, bits),
        checkBoxColumn(attributeOf(w::Swap), wt.swap, "N"),
        checkBoxColumn(attributeOf(w::SwapWord), wt.swapWord, "N"),
        formatSnmpColumn(wt.formatSnmp, snmp),
        checkBoxColumn(attributeOf(w::ForceF16), wt.forceF16, "N"),
        textColumn(attributeOf(w::Mnemonic), wt.mnemonic),
    };

    return TableFileSpec{
        "EtherNetIP_to_Modbus", std::string(variant.tableFileVersion()), kMsgModbusDeleteRow, {read, write}};
}

std::optional<Fault> checkModbusMasterTable(const GridTable& table, const Variant& variant,
                                            const ModbusMasterLimits& limits) {
    const bool formatRequired = modbusMasterHasFormatSnmp(variant) && limits.selectTypeMap == 0;
    const Grid& read = table.grid(kModbusReadGrid);
    if (auto fault = checkGridRows(
            read, [&](int row) { return checkRow(read, row, kReadRules, limits.nByteIn, formatRequired); }))
        return fault;
    const Grid& write = table.grid(kModbusWriteGrid);
    return checkGridRows(write,
                         [&](int row) { return checkRow(write, row, kWriteRules, limits.nByteOut, formatRequired); });
}

ModbusMasterAccess::ModbusMasterAccess(const Variant& variant)
    : variant_(variant), table_(modbusMasterTableSpec(variant)) {
    applyLimits(limits_);
}

void ModbusMasterAccess::applyLimits(const ModbusMasterLimits& limits) {
    limits_ = limits;
    table_.grid(kModbusReadGrid).setChoices(modbus_read::Position, ChoiceList::numbers(limits.nByteIn));
    table_.grid(kModbusWriteGrid).setChoices(modbus_write::Position, ChoiceList::numbers(limits.nByteOut));
}

TableLoad ModbusMasterAccess::show(const std::filesystem::path& parGen, const std::filesystem::path& file) {
    return show(modbusMasterLimits(variant_, parGen), file);
}

TableLoad ModbusMasterAccess::show(const ModbusMasterLimits& limits, const std::filesystem::path& file) {
    applyLimits(limits);
    return table_.load(file);
}

bool ModbusMasterAccess::formatSnmpShown() const {
    return modbusMasterHasFormatSnmp(variant_) && limits_.selectTypeMap != 1;
}

int ModbusMasterAccess::windowWidth() const {
    if (!modbusMasterHasFormatSnmp(variant_)) return 1020;
    return formatSnmpShown() ? 1132 : 992;
}

namespace {

// A register is two bytes; a bit row takes NPoint bits from its start bit on. Read rows fill
// the read area, write rows take their data from the write area.
void modbusMasterAreaUsage(const Variant& variant, const std::filesystem::path& parGen, const GridTable& table,
                           std::vector<AreaRange>& ranges) {
    const ModbusMasterLimits limits = modbusMasterLimits(variant, parGen);
    for (const int g : {kModbusReadGrid, kModbusWriteGrid}) {
        const bool read = g == kModbusReadGrid;
        const Grid& grid = table.grid(g);
        const GridRules& rules = read ? kReadRules : kWriteRules;
        for (int row = 1; row <= grid.tableEnd(); ++row) {
            if (!grid.rowEnabled(row)) continue;
            const std::string_view kind = trimBlanks(grid.cell(row, rules.typeColumn));
            const std::int32_t position = numericCell(grid.cell(row, rules.positionColumn));
            const std::int32_t points = numericCell(grid.cell(row, rules.nPointColumn));
            if (kind.empty() || position < 0 || points <= 0) continue;
            const bool bits = sameIgnoringCase(kind, "COIL STATUS") ||
                              (rules.inputStatusIsBits && sameIgnoringCase(kind, "INPUT STATUS"));
            AreaRange range;
            range.area = read ? ExchangeArea::Read : ExchangeArea::Write;
            range.fills = read;
            range.areaBytes = read ? limits.nByteIn : limits.nByteOut;
            range.firstBit = std::int64_t{position} * 8;
            range.bits = std::int64_t{points} * 16;
            if (bits) {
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
    if (file.empty() || !loadXmlFile(file, document).ok()) return 0;
    int rows = 0;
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

std::vector<PollRow> modbusPollRows(const pugi::xml_node& root) {
    std::vector<PollRow> rows;
    forEachModbusPoll(root, [&](const PollRow& row) { rows.push_back(row); });
    return rows;
}

} // namespace mosaicor
