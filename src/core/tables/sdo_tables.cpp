/*
 * Describes and checks the SDO server and client windows; each has a read grid and a write grid.
 * SdoAccess chooses the server or client spec once, at construction. show turns the CANopen area
 * sizes from ParGen.xml into read and write limits for its kind before loading the file. check
 * then runs the matching table check against the limits stored by the last show, and the
 * area-usage hooks report which area bytes each grid's rows occupy.
 */
#include "core/tables/sdo_tables.h"

#include "core/common/numbers.h"

namespace mosaicor {
namespace {

namespace sv = sdo_server;
namespace cr = sdo_client_read;
namespace cw = sdo_client_write;

bool inRange(std::int32_t value, std::int64_t low, std::int64_t high) { return value >= low && value <= high; }

// The address bytes of an object: only the first N Byte of them are used and checked.
// `firstFault` is the entry of the Address Byte1 text; the other three follow it.
std::optional<Fault> checkAddressBytes(const Grid& grid, int row, int firstColumn, std::int32_t nByte,
                                       std::int32_t limit, int firstFault) {
    // Callers have already refused any N Byte other than 1, 2 and 4. With N Byte 2 and a limit of
    // 64, Address B1 and B2 must lie in 0..63, and B3 and B4 are not looked at.
    const int used = nByte == 4 ? 4 : nByte == 2 ? 2 : 1;
    // The limit is widened before one is subtracted, and that result is the bound the fault
    // reports; a limit of 0 gives -1, so every address is refused.
    const std::int64_t last = static_cast<std::int64_t>(limit) - 1;
    for (int k = 0; k < used; ++k)
        if (!inRange(numericCell(grid.cell(row, firstColumn + k)), 0, last))
            return boundFault(firstFault + k, last).at(firstColumn + k);
    return std::nullopt;
}

bool validNByte(std::int32_t n) { return n == 1 || n == 2 || n == 4; }

// Entries of a server grid's fault texts, in check order.
struct ServerTexts {
    int index, pdoRange, subIndex, nByte, addressB1;
};
// Address B2 to B4 use entries 534 to 536 in the read grid and 542 to 544 in the write grid.
constexpr ServerTexts kServerRead{529, 530, 531, 532, 533};
constexpr ServerTexts kServerWrite{537, 538, 539, 540, 541};

// Indexes the converter keeps for its PDO data objects.
bool pdoDataIndex(std::int32_t index) { return inRange(index, 0x7000, 0x701D) || inRange(index, 0x7050, 0x706D); }

// The checks run in ServerTexts order and the first failure wins: an index of 0x7010 passes the
// 0x2000..0x7FFF range but is refused as a PDO data index.
std::optional<Fault> checkServerRow(const Grid& grid, int row, const ServerTexts& t, std::int32_t limit) {
    const auto number = [&](int column) { return numericCell(grid.cell(row, column)); };
    const std::int32_t index = number(sv::Index);
    if (!inRange(index, 0x2000, 0x7FFF)) return Fault::message(t.index).at(sv::Index);
    if (pdoDataIndex(index)) return Fault::message(t.pdoRange).at(sv::Index);
    if (!inRange(number(sv::SubIndex), 0, 255)) return Fault::message(t.subIndex).at(sv::SubIndex);
    const std::int32_t nByte = number(sv::NByte);
    if (!validNByte(nByte)) return Fault::message(t.nByte).at(sv::NByte);
    return checkAddressBytes(grid, row, sv::AddressB1, nByte, limit, t.addressB1);
}

// Entries and columns of a client grid.
struct ClientRules {
    int deviceId, index, subIndex, nByte, pollTime, addressB1; // fault entries
    // The write grid's On Change column moves Address B1 one column to the right, so each grid
    // names its own address column.
    int pollTimeColumn, addressColumn;
    // The read grid needs a poll time of at least 1, the write grid accepts 0, and both stop at
    // 100000000.
    std::int32_t minPollTime;
};
constexpr ClientRules kClientRead{483, 484, 485, 486, 487, 488, cr::PollTime, cr::AddressB1, 1};
constexpr ClientRules kClientWrite{492, 493, 494, 495, 496, 497, cw::PollTime, cw::AddressB1, 0};

std::optional<Fault> checkClientRow(const Grid& grid, int row, const ClientRules& r, std::int32_t limit) {
    // Device ID, Index, SubIndex and N Byte are the first columns of both grids.
    const auto number = [&](int column) { return numericCell(grid.cell(row, column)); };
    // Fields are checked in column order and the first failure wins; a Device ID of 0 or 128 is
    // refused, and so is an index below 0x1000.
    if (!inRange(number(cr::DeviceId), 1, 127)) return Fault::message(r.deviceId).at(cr::DeviceId);
    if (!inRange(number(cr::Index), 0x1000, 0xFFFF)) return Fault::message(r.index).at(cr::Index);
    if (!inRange(number(cr::SubIndex), 0, 255)) return Fault::message(r.subIndex).at(cr::SubIndex);
    const std::int32_t nByte = number(cr::NByte);
    if (!validNByte(nByte)) return Fault::message(r.nByte).at(cr::NByte);
    if (!inRange(number(r.pollTimeColumn), r.minPollTime, 100000000))
        return Fault::message(r.pollTime).at(r.pollTimeColumn);
    return checkAddressBytes(grid, row, r.addressColumn, nByte, limit, r.addressB1);
}

// The same builder serves all four SDO grids; they differ only in section, row count and row fault
// entry.
GridSpec sdoGrid(const char* section, int rows, int faultEntry) {
    GridSpec grid;
    grid.section = section;
    grid.rowCount = rows;
    grid.keyColumn = 0; // Index in the server grids, ID Device in the client grids
    grid.trimKey = true;
    grid.rowFaultEntry = faultEntry;
    return grid;
}

// The server columns, headers from `firstHeader` (Index) on.
std::vector<ColumnSpec> serverColumns(int firstHeader) {
    // Attributes follow the sdo_server column order, and header entries run on from firstHeader:
    // 511 to 518 for the read grid, 520 to 527 for the write grid.
    static constexpr const char* kAttributes[] = {"Index",      "SubIndex",   "NByte",      "Address_B1",
                                                  "Address_B2", "Address_B3", "Address_B4", "Mnemonic"};
    std::vector<ColumnSpec> columns;
    for (int c = 0; c < sv::kCount; ++c) columns.push_back(textColumn(kAttributes[c], firstHeader + c));
    return columns;
}

// The client columns, headers from `firstHeader` (ID Device) on; the write grid has On Change.
std::vector<ColumnSpec> clientColumns(int firstHeader, bool onChange) {
    // The list follows the sdo_client_write order; leaving out On Change for the read grid shifts
    // the later columns back by one, which gives exactly the sdo_client_read order.
    static constexpr const char* kAttributes[] = {"Device_ID",  "Index",      "SubIndex",   "NByte",
                                                  "Poll_Time",  "On_Change",  "Address_B1", "Address_B2",
                                                  "Address_B3", "Address_B4", "Mnemonic"};
    std::vector<ColumnSpec> columns;
    int header = firstHeader;
    for (int c = 0; c < cw::kCount; ++c) {
        // The header counter advances only when a column is added, so the read headers run 460 to
        // 469 and the write headers 471 to 481.
        if (c == cw::OnChange) {
            if (onChange) columns.push_back(checkBoxColumn(kAttributes[c], header++, std::nullopt));
            continue;
        }
        columns.push_back(textColumn(kAttributes[c], header++));
    }
    return columns;
}

} // namespace

TableFileSpec sdoServerTableSpec(const Variant& variant) {
    // Both grids report row faults under the same server entry, and the server and client files
    // share one root element name.
    GridSpec read = sdoGrid(kSdoReadSection, kSdoServerRows, kMsgSdoServerRowError);
    read.columns = serverColumns(511);
    GridSpec write = sdoGrid(kSdoWriteSection, kSdoServerRows, kMsgSdoServerRowError);
    write.columns = serverColumns(520);
    return TableFileSpec{kSdoRoot, std::string(variant.tableFileVersion()), kMsgSdoServerDeleteRow, {read, write}};
}

TableFileSpec sdoClientTableSpec(const Variant& variant) {
    GridSpec read = sdoGrid(kSdoReadSection, kSdoClientRows, kMsgSdoClientRowError);
    read.columns = clientColumns(460, false);
    GridSpec write = sdoGrid(kSdoWriteSection, kSdoClientRows, kMsgSdoClientRowError);
    write.columns = clientColumns(471, true);
    return TableFileSpec{kSdoRoot, std::string(variant.tableFileVersion()), kMsgSdoClientDeleteRow, {read, write}};
}

// With nbIn 64 and nbOut 32, a server gets read 64 and write 32, while a client gets read 32 and
// write 64.
SdoLimits sdoServerLimits(const CanOpenAreas& areas) { return {areas.nbIn, areas.nbOut}; }
SdoLimits sdoClientLimits(const CanOpenAreas& areas) { return {areas.nbOut, areas.nbIn}; }

std::optional<Fault> checkSdoServerTable(const GridTable& table, const SdoLimits& limits) {
    const Grid& read = table.grid(kSdoReadGrid);
    // Each lambda binds its own grid and limit, so limits.read bounds the read grid and
    // limits.write bounds the write grid.
    if (auto fault = checkGridRows(read, [&](int row) { return checkServerRow(read, row, kServerRead, limits.read); }))
        return fault;
    const Grid& write = table.grid(kSdoWriteGrid);
    return checkGridRows(write, [&](int row) { return checkServerRow(write, row, kServerWrite, limits.write); });
}

std::optional<Fault> checkSdoClientTable(const GridTable& table, const SdoLimits& limits) {
    const Grid& read = table.grid(kSdoReadGrid);
    if (auto fault = checkGridRows(read, [&](int row) { return checkClientRow(read, row, kClientRead, limits.read); }))
        return fault;
    const Grid& write = table.grid(kSdoWriteGrid);
    return checkGridRows(write, [&](int row) { return checkClientRow(write, row, kClientWrite, limits.write); });
}

// The spec is chosen from the constructor argument, so kind and spec always agree; limits_ keeps
// its defaults until the first show.
SdoAccess::SdoAccess(const Variant& variant, Kind kind)
    : variant_(variant), kind_(kind),
      table_(kind == Kind::Server ? sdoServerTableSpec(variant) : sdoClientTableSpec(variant)) {}

TableLoad SdoAccess::show(const std::filesystem::path& parGen, const std::filesystem::path& file) {
    // ParGen.xml is read on every show, so the limits follow the project's current area sizes.
    const CanOpenAreas areas = readCanOpenAreas(parGen, variant_);
    return show(kind_ == Kind::Server ? sdoServerLimits(areas) : sdoClientLimits(areas), file);
}

TableLoad SdoAccess::show(const SdoLimits& limits, const std::filesystem::path& file) {
    // The limits are stored before loading, so they are set even when the load reports a missing
    // or failed file.
    limits_ = limits;
    return table_.load(file);
}

std::optional<Fault> SdoAccess::check() const {
    return kind_ == Kind::Server ? checkSdoServerTable(table_, limits_) : checkSdoClientTable(table_, limits_);
}

namespace {

// The server's read grid holds objects the devices read: their bytes come from the write
// area; what the devices write lands in the read area. The client reads devices into the
// read area and writes them from the write area.
void sdoServerAreaUsage(const Variant& variant, const std::filesystem::path& parGen, const GridTable& table,
                        std::vector<AreaRange>& ranges) {
    const CanOpenAreas areas = readCanOpenAreas(parGen, variant);
    // The last flag is true exactly for the grids that the comment above places in the read area:
    // the server write grid and the client read grid.
    addCanOpenAreaUsage(table, {kSdoReadGrid, sdo_server::NByte, sdo_server::AddressB1, 4, true, false}, areas, ranges);
    addCanOpenAreaUsage(table, {kSdoWriteGrid, sdo_server::NByte, sdo_server::AddressB1, 4, true, true}, areas, ranges);
}

void sdoClientAreaUsage(const Variant& variant, const std::filesystem::path& parGen, const GridTable& table,
                        std::vector<AreaRange>& ranges) {
    const CanOpenAreas areas = readCanOpenAreas(parGen, variant);
    addCanOpenAreaUsage(table, {kSdoReadGrid, sdo_client_read::NByte, sdo_client_read::AddressB1, 4, true, true}, areas,
                        ranges);
    addCanOpenAreaUsage(table, {kSdoWriteGrid, sdo_client_write::NByte, sdo_client_write::AddressB1, 4, true, false},
                        areas, ranges);
}

} // namespace

// The SdoServerAccess and SdoClientAccess subclasses fix the kind, so each template argument
// stands for one window.
const TableType kSdoServerTableType{
    .file = ProjectFile::SdoServerCanOpen,
    .window = "TFSet_SDO_Server_Access",
    .step = StepButton::SdoServerCanOpen,
    .check = checkTableAccess<SdoServerAccess>,
    .session = makeTableSession<SdoServerAccess>,
    .areaUsage = sdoServerAreaUsage,
};

const TableType kSdoClientTableType{
    .file = ProjectFile::SdoClientCanOpen,
    .window = "TFSet_SDO_Client_Access",
    .step = StepButton::SdoClientCanOpen,
    .check = checkTableAccess<SdoClientAccess>,
    .session = makeTableSession<SdoClientAccess>,
    .areaUsage = sdoClientAreaUsage,
};

} // namespace mosaicor
