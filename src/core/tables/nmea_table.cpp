/*
 * Defines the NMEA 2000 receive and transmit tables. Each is a single grid of 62 rows standing in
 * the file's root. checkPackedRows walks the rows, and each row's checker hands back the area
 * bytes it takes against the 512-byte budget. Receive rows get that count from receiveRowBytes and
 * their TP and FP flags, transmit rows from their NumByte cell. Both windows share PgnAccess and
 * addPgnAreaUsage, and neither reads the parameter file.
 */
#include "core/tables/nmea_table.h"

#include "core/common/numbers.h"
#include "core/tables/pgn_rows.h"

namespace mosaicor {
namespace {

namespace rc = nmea_rec;
namespace tx = nmea_send;

// Entries receiveRowBytes uses for the faults it raises.
constexpr ReceiveByteTexts kReceiveBytes{215, 216, 217, 218, 637, 640};

// A column whose load default is also its value after a reset.
ColumnSpec withReset(ColumnSpec column) {
    // A column with no load default resets to the empty string.
    column.resetValue = column.absentValue.value_or(std::string());
    return column;
}

GridSpec gridSpec(int keyColumn, int rowError) {
    GridSpec grid;
    grid.rowCount = kNmeaRows; // rows stand directly in the root
    grid.keyColumn = keyColumn;
    grid.rowFaultEntry = rowError;
    return grid;
}

// Both ends are inclusive; the 64-bit bounds take the budget without narrowing.
bool inRange(std::int32_t value, std::int64_t low, std::int64_t high) { return value >= low && value <= high; }

} // namespace

TableFileSpec nmeaReceiveTableSpec(const Variant& variant) {
    GridSpec grid = gridSpec(rc::Pgn, kMsgNmeaRecRowError);
    // Order must match nmea_rec: the file's Delete attribute fills the CancelData column, and each
    // check box loads and resets to "N".
    grid.columns = {
        textColumn("PGN", 204, ""),
        textColumn("SA", 205, ""),
        withReset(checkBoxColumn("TP", 206, "N")),
        withReset(checkBoxColumn("FP", 207, "N")),
        textColumn("TP_Start", 208, ""),
        textColumn("TP_NByte", 209, ""),
        withReset(checkBoxColumn("Delete", 210, "N")),
        textColumn("Mnemonic", 211, ""),
    };
    return TableFileSpec{"Receive_NMEA_2000", std::string(variant.info().version), kMsgNmeaRecDeleteRow, {grid}};
}

TableFileSpec nmeaTransmitTableSpec(const Variant& variant) {
    GridSpec grid = gridSpec(tx::Pgn, kMsgNmeaSendRowError);
    grid.columns = {
        textColumn("Priority", 228, ""),
        textColumn("PGN", 229, ""),
        textColumn("SA", 230, ""),
        withReset(checkBoxColumn("FP", 232, "N")),
        textColumn("TP_NByte", 233, ""),
        withReset(checkBoxColumn("On_Request", 231, "N")),
        withReset(checkBoxColumn("On_Data_Change", 234, "N")),
        withReset(checkBoxColumn("On_Timer", 641, "N")),
        textColumn("SendTimer", 235, ""),
        textColumn("Mnemonic", 236, ""),
    };
    // The transmit file keeps the receive file's root.
    return TableFileSpec{"Receive_NMEA_2000", std::string(variant.info().version), kMsgNmeaSendDeleteRow, {grid}};
}

std::optional<Fault> checkNmeaReceive(const Grid& grid, std::int32_t numByteIn) {
    // The lambda hands each row's byte count to checkPackedRows through bytes; how the counts are
    // weighed against numByteIn is left to checkPackedRows.
    return checkPackedRows(grid, numByteIn, 219, [&](int row, std::int64_t& bytes) -> std::optional<Fault> {
        const auto cell = [&](int column) -> const std::string& { return grid.cell(row, column); };
        // The PGN may go up to 0x1FFFF, so 0x20000 faults; the source address takes 0 to 255.
        if (!inRange(numericCell(cell(rc::Pgn)), 0, 0x1FFFF)) return Fault::message(213).at(rc::Pgn);
        if (!inRange(numericCell(cell(rc::SourceAddress)), 0, 255)) return Fault::message(214).at(rc::SourceAddress);
        RowBytes taken =
            receiveRowBytes(cell(rc::StartByte), cell(rc::NumberBytes), cell(rc::TransportProtocol) == kChecked,
                            cell(rc::FastPacket) == kChecked, kReceiveBytes);
        // Any fault from the byte count is placed at the StartByte column, even when it comes from
        // the NumberBytes cell.
        if (taken.fault) return taken.fault->at(rc::StartByte);
        bytes = taken.bytes;
        return std::nullopt;
    });
}

std::optional<Fault> checkNmeaTransmit(const Grid& grid, std::int32_t numByteOut) {
    return checkPackedRows(grid, numByteOut, 243, [&](int row, std::int64_t& bytes) -> std::optional<Fault> {
        const auto cell = [&](int column) -> const std::string& { return grid.cell(row, column); };
        if (!inRange(numericCell(cell(tx::Priority)), 0, 7)) return Fault::message(238).at(tx::Priority);
        if (!inRange(numericCell(cell(tx::Pgn)), 0, 0x1FFFF)) return Fault::message(239).at(tx::Pgn);
        if (!inRange(numericCell(cell(tx::SourceAddress)), 0, 255)) return Fault::message(240).at(tx::SourceAddress);
        const std::int32_t count = numericCell(cell(tx::NumByte));
        // Each row may ask for the whole budget, 0 to 512 bytes. bytes is set only after this
        // bound passes.
        if (!inRange(count, 0, numByteOut)) return boundFault(241, numByteOut).at(tx::NumByte);
        bytes = count;
        // SendTimer is checked only when On_Timer is ticked; then 0 faults and 1 to 65535 pass.
        if (cell(tx::OnTimer) == kChecked && !inRange(numericCell(cell(tx::SendTimer)), 1, 65535))
            return Fault::message(245).at(tx::SendTimer);
        return std::nullopt;
    });
}

NmeaReceiveAccess::NmeaReceiveAccess(const Variant& variant)
    : PgnAccess(nmeaReceiveTableSpec(variant), kNmeaByteBudget, checkNmeaReceive) {}

NmeaTransmitAccess::NmeaTransmitAccess(const Variant& variant)
    : PgnAccess(nmeaTransmitTableSpec(variant), kNmeaByteBudget, checkNmeaTransmit) {}

namespace {

// The variant and parameter file are ignored; the area size is the fixed budget.
void nmeaReceiveAreaUsage(const Variant&, const std::filesystem::path&, const GridTable& table,
                          std::vector<AreaRange>& ranges) {
    addPgnAreaUsage(table.grid(0),
                    {.receive = true,
                     .transportColumn = rc::TransportProtocol,
                     .fastPacketColumn = rc::FastPacket,
                     .startColumn = rc::StartByte,
                     .nByteColumn = rc::NumberBytes,
                     .areaBytes = kNmeaByteBudget},
                    ranges);
}

void nmeaTransmitAreaUsage(const Variant&, const std::filesystem::path&, const GridTable& table,
                           std::vector<AreaRange>& ranges) {
    // Transmit rows carry only a byte count, so no start, transport or fast packet columns are
    // given.
    addPgnAreaUsage(table.grid(0), {.receive = false, .nByteColumn = tx::NumByte, .areaBytes = kNmeaByteBudget},
                    ranges);
}

} // namespace

const TableType kNmeaReceiveTableType{
    .file = ProjectFile::NmeaRecFrames,
    .window = "TFReceiveNMEA",
    .step = StepButton::NmeaRecFrame,
    .check = checkTableAccess<NmeaReceiveAccess>,
    .session = makeTableSession<NmeaReceiveAccess>,
    .areaUsage = nmeaReceiveAreaUsage,
};

const TableType kNmeaTransmitTableType{
    .file = ProjectFile::NmeaSendFrames,
    .window = "TFTransmitNMEA",
    .step = StepButton::NmeaSendFrame,
    .check = checkTableAccess<NmeaTransmitAccess>,
    .session = makeTableSession<NmeaTransmitAccess>,
    .areaUsage = nmeaTransmitAreaUsage,
};

} // namespace mosaicor
