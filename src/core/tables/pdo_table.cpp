/*
 * PDO receive and transmit grids kept in the root shared with the SDO tables. Each row needs a
 * COB-ID of at most 0x7FF and a dimension from 1 to kPdoMaxDimension. The first dimension address
 * bytes must each fall inside the grid's area, and the timing value must lie between 0 and
 * 100000000. PdoAccess::show stores the limits taken from the CanOpen areas before loading the
 * file, and pdoAreaUsage maps received data into the read area and transmitted data out of the
 * write area.
 */
#include "core/tables/pdo_table.h"

#include <string>

#include "core/common/numbers.h"
#include "core/tables/sdo_tables.h"

namespace mosaicor {
namespace {

namespace rx = pdo_receive;
namespace tx = pdo_transmit;

bool inRange(std::int32_t value, std::int64_t low, std::int64_t high) { return value >= low && value <= high; }

// What differs between the two grids: fault entries and the timing column.
struct GridRules {
    // Fault entries for each check; addressB1 is the first of consecutive entries, one per address
    // byte.
    int cobId, dimension, addressB1, timing;
    int timingColumn;
};
// The receive grid times by TimeOut, the transmit grid by Send_Time.
constexpr GridRules kReceiveRules{428, 429, 430, 438, rx::TimeOut};
constexpr GridRules kTransmitRules{439, 440, 441, 449, tx::SendTime};

// COB-ID, Add ID, Dimension and the address bytes are the first columns of both grids.
std::optional<Fault> checkRow(const Grid& grid, int row, const GridRules& r, std::int32_t limit) {
    const auto number = [&](int column) { return numericCell(grid.cell(row, column)); };
    // Receive column indexes serve both grids, since COB-ID, Add ID, Dimension and the address
    // bytes sit at the same places in each.
    if (!inRange(number(rx::CobId), 0, 0x7FF)) return Fault::message(r.cobId).at(rx::CobId);
    const std::int32_t dimension = number(rx::Dimension);
    if (!inRange(dimension, 1, kPdoMaxDimension)) return Fault::message(r.dimension).at(rx::Dimension);
    // The highest usable address is one under the limit: a limit of 512 allows 0 to 511.
    const std::int64_t last = static_cast<std::int64_t>(limit) - 1;
    // Only the first dimension address columns are checked: with dimension 3, B1 to B3 are checked
    // and the rest are ignored.
    for (int k = 0; k < dimension; ++k)
        if (!inRange(number(rx::AddressB1 + k), 0, last))
            return boundFault(r.addressB1 + k, last).at(rx::AddressB1 + k);
    if (!inRange(number(r.timingColumn), 0, 100000000)) return Fault::message(r.timing).at(r.timingColumn);
    return std::nullopt;
}

GridSpec pdoGrid(const char* section) {
    GridSpec grid;
    grid.section = section;
    grid.rowCount = kPdoRows;
    grid.keyColumn = rx::CobId;
    grid.trimKey = true;
    grid.rowFaultEntry = kMsgPdoRowError;
    return grid;
}

// COB-ID, Add ID, Dimension and the eight address bytes, with the entries of their titles
// (the address titles follow Add B1's).
void addCommonColumns(std::vector<ColumnSpec>& columns, int cobId, int addId, int dimension, int addressB1) {
    columns.push_back(textColumn("COB-ID", cobId));
    columns.push_back(checkBoxColumn("ADD_ID", addId, std::string(kUnchecked)));
    columns.push_back(textColumn("Dimension", dimension));
    for (int k = 0; k < kPdoMaxDimension; ++k)
        columns.push_back(textColumn("Address_B" + std::to_string(k + 1), addressB1 + k));
}

} // namespace

// nbOut fills PdoLimits' first member and nbIn its second.
PdoLimits pdoLimits(const CanOpenAreas& areas) { return {areas.nbOut, areas.nbIn}; }

TableFileSpec pdoTableSpec(const Variant& variant) {
    GridSpec receive = pdoGrid(kPdoReceiveSection);
    addCommonColumns(receive.columns, 401, 1845, 402, 403);
    receive.columns.push_back(textColumn("TimeOut", 411));
    receive.columns.push_back(textColumn("Mnemonic", 412));

    GridSpec transmit = pdoGrid(kPdoTransmitSection);
    addCommonColumns(transmit.columns, 414, 1846, 415, 416);
    transmit.columns.push_back(textColumn("Send_Time", 424));
    // On_Change has no value for a missing attribute.
    transmit.columns.push_back(checkBoxColumn("On_Change", 425, std::nullopt));
    transmit.columns.push_back(textColumn("Mnemonic", 426));

    // The PDO file shares its root element with the SDO tables.
    return TableFileSpec{kSdoRoot, std::string(variant.tableFileVersion()), kMsgPdoDeleteRow, {receive, transmit}};
}

std::optional<Fault> checkPdoTable(const GridTable& table, const PdoLimits& limits) {
    const Grid& receive = table.grid(kPdoReceiveGrid);
    if (auto fault =
            checkGridRows(receive, [&](int row) { return checkRow(receive, row, kReceiveRules, limits.receive); }))
        return fault;
    const Grid& transmit = table.grid(kPdoTransmitGrid);
    return checkGridRows(transmit, [&](int row) { return checkRow(transmit, row, kTransmitRules, limits.transmit); });
}

PdoAccess::PdoAccess(const Variant& variant) : variant_(variant), table_(pdoTableSpec(variant)) {}

TableLoad PdoAccess::show(const std::filesystem::path& parGen, const std::filesystem::path& file) {
    // The CanOpen areas are read from parGen on each show.
    return show(pdoLimits(readCanOpenAreas(parGen, variant_)), file);
}

TableLoad PdoAccess::show(const PdoLimits& limits, const std::filesystem::path& file) {
    // The limits are stored before the load, so check() uses them whatever the load returns.
    limits_ = limits;
    return table_.load(file);
}

namespace {

// Received PDOs put their data bytes into the read area, transmitted ones take theirs from
// the write area.
void pdoAreaUsage(const Variant& variant, const std::filesystem::path& parGen, const GridTable& table,
                  std::vector<AreaRange>& ranges) {
    const CanOpenAreas areas = readCanOpenAreas(parGen, variant);
    // Both grids may use up to kPdoMaxDimension address columns per row.
    addCanOpenAreaUsage(
        table, {kPdoReceiveGrid, pdo_receive::Dimension, pdo_receive::AddressB1, kPdoMaxDimension, false, true}, areas,
        ranges);
    addCanOpenAreaUsage(
        table, {kPdoTransmitGrid, pdo_transmit::Dimension, pdo_transmit::AddressB1, kPdoMaxDimension, false, false},
        areas, ranges);
}

} // namespace

const TableType kPdoTableType{
    .file = ProjectFile::PdoCanOpen,
    .window = "TFSet_PDO_Access",
    .step = StepButton::PdoCanOpen,
    .check = checkTableAccess<PdoAccess>,
    .session = makeTableSession<PdoAccess>,
    .areaUsage = pdoAreaUsage,
};

} // namespace mosaicor
