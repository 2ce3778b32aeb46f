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

// Language entries of the read and write grids: titles, and fault texts in check order.
struct GridTexts {
    int ipAddress, port, slaveId, type, address, nPoint, pollTime, onChange, maxError, position, bit, swap, swapWord,
        formatSnmp, forceF16, mnemonic;
    int faultIp, faultPort, faultSlaveId, faultType, faultAddress, faultNPoint, faultPollTime, faultMaxError,
        faultPosition, faultBit, faultTooManyBytes, faultFormatSnmp;
};

constexpr GridTexts kReadTexts{663, 664, 665, 666, 667, 668, 669, -1,  670, 671, 672, 911, 953, 913,
                               -1,  673, 688, 689, 690, 691, 692, 693, 694, 695, 696, 697, 698, 915};
constexpr GridTexts kWriteTexts{675,  676, 677, 678, 679, 680, 681, 682, 683, 684, 685, 912, 954, 914,
                                1851, 686, 699, 700, 701, 702, 703, 704, 705, 706, 707, 708, 709, 916};

// What differs between the two grids: texts, columns and limits.
struct GridRules {
    const GridTexts& texts;
    int ipColumn, portColumn, slaveIdColumn, typeColumn, addressColumn, nPointColumn, pollTimeColumn, maxErrorColumn,
        positionColumn, bitColumn, formatSnmpColumn;
    std::int32_t minPollTime;
    std::int32_t maxBitPoints;
    std::int32_t maxRegisterPoints;
    bool inputStatusIsBits;
};

constexpr GridRules kReadRules{kReadTexts, r::IpAddress, r::Port,     r::SlaveId,  r::Type, r::Address,
                               r::NPoint,  r::PollTime,  r::MaxError, r::Position, r::Bit,  r::FormatSnmp,
                               1,          2000,         125,         true};
constexpr GridRules kWriteRules{kWriteTexts, w::IpAddress, w::Port,     w::SlaveId,  w::Type, w::Address,
                                w::NPoint,   w::PollTime,  w::MaxError, w::Position, w::Bit,  w::FormatSnmp,
                                0,           1968,         123,         false};

const char* attributeOf(w::Column column) { return kModbusTcpAttributes[column].data(); }

ChoiceList formatSnmpChoices() {
    return ChoiceList::texts({"Byte", "Int 1 byte", "Int 2 bytes", "Int 4 bytes", "Int 8 bytes", "Octet String",
                              "Float to Int 1 byte", "Float to Int 2 bytes", "Float to Int 4 bytes",
                              "Float to Int 8 bytes"});
}

GridSpec gridSpec(const char* section) {
    GridSpec grid;
    grid.section = section;
    grid.rowCount = kModbusTcpMasterRows;
    grid.keyColumn = 0; // Slave IP Address in both grids
    grid.trimKey = true;
    grid.rowFaultEntry = kMsgModbusTcpRowError;
    return grid;
}

ColumnSpec formatSnmpColumn(int header, bool stored) {
    ColumnSpec column = listColumn(attributeOf(w::FormatSnmp), header, formatSnmpChoices());
    column.absentValue = "Byte";
    column.stored = stored;
    return column;
}

bool inRange(std::int32_t value, std::int64_t low, std::int64_t high) { return value >= low && value <= high; }

bool validAddress(std::string_view text) {
    Ipv4Bytes bytes{};
    return parseDottedAddress(text, bytes);
}

std::optional<Fault> checkRow(const Grid& grid, int row, const GridRules& rules, std::int32_t areaBytes,
                              bool formatRequired) {
    const GridTexts& t = rules.texts;
    const auto number = [&](int column) { return numericCell(grid.cell(row, column)); };

    if (!validAddress(grid.cell(row, rules.ipColumn))) return Fault::message(t.faultIp).at(rules.ipColumn);
    if (!inRange(number(rules.portColumn), 0, 65535)) return Fault::message(t.faultPort).at(rules.portColumn);
    if (!inRange(number(rules.slaveIdColumn), 0, 255)) return Fault::message(t.faultSlaveId).at(rules.slaveIdColumn);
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

    if (formatRequired && trimBlanks(grid.cell(row, rules.formatSnmpColumn)).empty())
        return Fault::message(t.faultFormatSnmp).at(rules.formatSnmpColumn);
    return std::nullopt;
}

} // namespace

bool modbusTcpMasterHasFormatSnmp(const Variant& variant) {
    return variant.is(Family::ModbusTcpMaster) && variant.isSnmpAgent();
}

TableFileSpec modbusTcpMasterTableSpec(const Variant& variant) {
    const bool snmp = modbusTcpMasterHasFormatSnmp(variant);
    const ChoiceList bits = ChoiceList::numbers(8);

    GridSpec read = gridSpec(kModbusTcpReadSection);
    const GridTexts& rt = kReadTexts;
    read.columns = {
        textColumn(attributeOf(w::IpAddress), rt.ipAddress),
        textColumn(attributeOf(w::Port), rt.port),
        textColumn(attributeOf(w::SlaveId), rt.slaveId),
        listColumn(attributeOf(w::Type), rt.type,
                   ChoiceList::texts({"Coil Status", "Input Status", "Holding Register", "Input Register"})),
        textColumn(attributeOf(w::Address), rt.address),
        textColumn(attributeOf(w::NPoint), rt.nPoint),
        textColumn(attributeOf(w::PollTime), rt.pollTime),
        textColumn(attributeOf(w::MaxError), rt.maxError),
        listColumn(attributeOf(w::Position), rt.position, ChoiceList::numbers(512)),
        listColumn(attributeOf(w::Bit), rt.bit, bits),
        checkBoxColumn(attributeOf(w::Swap), rt.swap, "N"),
        checkBoxColumn(attributeOf(w::SwapWord), rt.swapWord, "N"),
        formatSnmpColumn(rt.formatSnmp, snmp),
        textColumn(attributeOf(w::Mnemonic), rt.mnemonic),
    };

    GridSpec write = gridSpec(kModbusTcpWriteSection);
    const GridTexts& wt = kWriteTexts;
    write.columns = {
        textColumn(attributeOf(w::IpAddress), wt.ipAddress),
        textColumn(attributeOf(w::Port), wt.port),
        textColumn(attributeOf(w::SlaveId), wt.slaveId),
        listColumn(attributeOf(w::Type), wt.type, ChoiceList::texts({"Coil Status", "Holding Register"})),
        textColumn(attributeOf(w::Address), wt.address),
        textColumn(attributeOf(w::NPoint), wt.nPoint),
        textColumn(attributeOf(w::PollTime), wt.pollTime),
        checkBoxColumn(attributeOf(w::OnChange), wt.onChange, std::nullopt),
        textColumn(attributeOf(w::MaxError), wt.maxError),
        listColumn(attributeOf(w::Position), wt.position, ChoiceList::numbers(512)),
        listColumn(attributeOf(w::Bit), wt.bit, bits),
        checkBoxColumn(attributeOf(w::Swap), wt.swap, "N"),
        checkBoxColumn(attributeOf(w::SwapWord), wt.swapWord, "N"),
        formatSnmpColumn(wt.formatSnmp, snmp),
        checkBoxColumn(attributeOf(w::ForceF16), wt.forceF16, "N"),
        textColumn(attributeOf(w::Mnemonic), wt.mnemonic),
    };

    return TableFileSpec{
        "PROFINET_Master_to_Modbus_TCP_Master", snmp ? "1.505" : "1.204", kMsgModbusTcpDeleteRow, {read, write}};
}

ModbusTcpMasterLimits modbusTcpMasterLimits(const Variant& variant, const std::filesystem::path& parGen) {
    ModbusTcpMasterLimits limits;
    const ParameterLoad load = loadParameterTexts(parGen);
    // An unreadable file counts as missing, as the window's reading of it does.
    const ParameterTexts& texts = load.failure ? ParameterTexts::absent() : load.texts;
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
    const bool formatRequired = modbusTcpMasterHasFormatSnmp(variant) && limits.selectTypeMap == 0;
    const Grid& read = table.grid(kModbusTcpReadGrid);
    if (auto fault = checkGridRows(
            read, [&](int row) { return checkRow(read, row, kReadRules, limits.nByteIn, formatRequired); }))
        return fault;
    const Grid& write = table.grid(kModbusTcpWriteGrid);
    return checkGridRows(write,
                         [&](int row) { return checkRow(write, row, kWriteRules, limits.nByteOut, formatRequired); });
}

ModbusTcpMasterAccess::ModbusTcpMasterAccess(const Variant& variant)
    : variant_(variant), table_(modbusTcpMasterTableSpec(variant)) {
    applyLimits(limits_);
}

void ModbusTcpMasterAccess::applyLimits(const ModbusTcpMasterLimits& limits) {
    limits_ = limits;
    table_.grid(kModbusTcpReadGrid).setChoices(r::Position, ChoiceList::numbers(limits.nByteIn));
    table_.grid(kModbusTcpWriteGrid).setChoices(w::Position, ChoiceList::numbers(limits.nByteOut));
}

TableLoad ModbusTcpMasterAccess::show(const std::filesystem::path& parGen, const std::filesystem::path& file) {
    return show(modbusTcpMasterLimits(variant_, parGen), file);
}

TableLoad ModbusTcpMasterAccess::show(const ModbusTcpMasterLimits& limits, const std::filesystem::path& file) {
    applyLimits(limits);
    return table_.load(file);
}

bool ModbusTcpMasterAccess::formatSnmpShown() const {
    return modbusTcpMasterHasFormatSnmp(variant_) && limits_.selectTypeMap != 1;
}

int ModbusTcpMasterAccess::windowWidth() const {
    if (!modbusTcpMasterHasFormatSnmp(variant_)) return 1010;
    return formatSnmpShown() ? 1120 : 980;
}

namespace {

// Each row as its entry places it: bit functions take NPoint bits from the start bit on,
// registers the entry's byte count. Read rows fill the read area, write rows take their data
// from the write area.
void modbusTcpMasterAreaUsage(const Variant& variant, const std::filesystem::path& parGen, const GridTable& table,
                              std::vector<AreaRange>& ranges) {
    const ModbusTcpMasterLimits limits = modbusTcpMasterLimits(variant, parGen);
    for (const int g : {kModbusTcpReadGrid, kModbusTcpWriteGrid}) {
        const bool write = g == kModbusTcpWriteGrid;
        const GridRules& rules = write ? kWriteRules : kReadRules;
        const Grid& grid = table.grid(g);
        for (int row = 1; row <= grid.tableEnd(); ++row) {
            const std::string_view type = trimBlanks(grid.cell(row, rules.typeColumn));
            const std::optional<std::int32_t> position = parseInt32(grid.cell(row, rules.positionColumn));
            const std::optional<std::int32_t> nPoint = parseInt32(grid.cell(row, rules.nPointColumn));
            if (type.empty() || !position || !nPoint) continue;
            const std::uint32_t function = modbusTcpFunctionCode(type, write, *nPoint);
            const bool bits = modbusTcpIsBitFunction(function);
            const std::optional<std::int32_t> bit = parseInt32(grid.cell(row, rules.bitColumn));
            if (bits && !bit) continue;
            AreaRange range;
            range.area = write ? ExchangeArea::Write : ExchangeArea::Read;
            range.fills = !write;
            range.areaBytes = write ? limits.nByteOut : limits.nByteIn;
            // The entry keeps Position, Bit and NPoint in 16 bits each.
            range.firstBit = std::int64_t{static_cast<std::uint32_t>(*position) & 0xFFFFu} * 8;
            if (bits) {
                range.firstBit += static_cast<std::uint32_t>(*bit) & 0xFFFFu;
                range.bits = static_cast<std::uint32_t>(*nPoint) & 0xFFFFu;
            } else {
                range.bits = std::int64_t{modbusTcpByteCount(function, *nPoint)} * 8;
            }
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
