/*
 * Describes the J1939 receive and transmit frame tables, each as a single-grid TableFileSpec with
 * its rows directly in the root and the PGN as the key column. It checks their rows against the
 * exchange area's byte count and registers both tables as TableType entries. Row checks run
 * through checkPackedRows: for each row a lambda tests the cells in a fixed order, returns the
 * first fault pinned to its column, and otherwise reports the bytes the row takes. The transmit
 * access adds a load step: it fills empty NumByte cells with "8", then converts the older T_Type
 * attribute into the three trigger check boxes.
 */
#include "core/tables/j1939_table.h"

#include <pugixml.hpp>

#include "core/common/numbers.h"
#include "core/common/text.h"
#include "core/common/xml_file.h"
#include "core/tables/pgn_rows.h"

namespace mosaicor {
namespace {

namespace rc = j1939_rec;
namespace tx = j1939_send;

// Passed on to receiveRowBytes for every receive row.
constexpr ReceiveByteTexts kReceiveBytes{602, 603, -1, -1, 633, 636};

// The data page choices are the texts "0" and "1". The checks only require the DP cell to be
// non-empty.
ChoiceList dataPages() { return ChoiceList::texts({"0", "1"}); }

// A column whose load default is also its value after a reset.
ColumnSpec withReset(ColumnSpec column) {
    // A column with no absent value resets to empty text.
    column.resetValue = column.absentValue.value_or(std::string());
    return column;
}

GridSpec gridSpec(int keyColumn, int rowError) {
    GridSpec grid;
    grid.rowCount = kJ1939Rows; // rows stand directly in the root
    grid.keyColumn = keyColumn;
    grid.rowFaultEntry = rowError;
    return grid;
}

// Both bounds are inclusive. The 64-bit bounds let a limit such as numByteOut be passed without
// narrowing.
bool inRange(std::int32_t value, std::int64_t low, std::int64_t high) { return value >= low && value <= high; }

// The older transmit form: one "T_Type" attribute instead of the three triggers.
void applyTransmitType(Grid& grid, const pugi::xml_node& root) {
    int row = 0;
    // Rows are counted by element position, as the grid load does, so row n's triggers come from
    // the n-th element. Elements past the row count are not read.
    for (pugi::xml_node element = root.first_child(); element && row < grid.rowCount();
         element = element.next_sibling()) {
        if (element.type() != pugi::node_element) continue;
        ++row;
        const pugi::xml_attribute type = element.attribute("T_Type");
        // A row without T_Type keeps the trigger cells it loaded from the three attributes.
        if (!type) continue;
        // The type is compared in upper case, so "On Timer" ticks On_Timer. On_Request is always
        // cleared, and any other type text clears all three boxes.
        const std::string trigger = upperCase(type.value());
        grid.assignCell(row, tx::Request, kUnchecked);
        grid.assignCell(row, tx::DataChange, trigger == "ON DATA CHANGE" ? kChecked : kUnchecked);
        grid.assignCell(row, tx::OnTimer, trigger == "ON TIMER" ? kChecked : kUnchecked);
    }
}

} // namespace

TableFileSpec j1939ReceiveTableSpec(const Variant& variant) {
    GridSpec grid = gridSpec(rc::Pgn, kMsgJ1939RecRowError);
    grid.columns = {
        listColumn("DP", 590, dataPages(), ""),
        textColumn("PGN", 591, ""),
        textColumn("SA", 592, ""),
        withReset(checkBoxColumn("TP", 593, "N")),
        textColumn("TP_Start", 594, ""),
        textColumn("TP_NByte", 595, ""),
        withReset(checkBoxColumn("Delete", 596, "N")),
        withReset(checkBoxColumn("OnRequest", 2000, "N")),
        withReset(textColumn("OnReq_Time", 2001, "1000")),
        textColumn("Mnemonic", 597, ""),
    };
    // The version comment of the file comes from the variant's version text.
    return TableFileSpec{"Receive_J1939", std::string(variant.info().version), kMsgJ1939RecDeleteRow, {grid}};
}

TableFileSpec j1939TransmitTableSpec(const Variant& variant) {
    GridSpec grid = gridSpec(tx::Pgn, kMsgJ1939SendRowError);
    grid.columns = {
        textColumn("Priority", 613, ""),
        listColumn("DP", 614, dataPages(), ""),
        textColumn("PGN", 615, ""),
        textColumn("SA", 616, ""),
        withReset(textColumn("TP_NByte", 618, "8")),
        withReset(checkBoxColumn("On_Request", 619, "N")),
        withReset(checkBoxColumn("On_Data_Change", 617, "N")),
        withReset(checkBoxColumn("On_Timer", 632, "N")),
        textColumn("SendTimer", 620, ""),
        textColumn("Mnemonic", 621, ""),
    };
    // The transmit file keeps the receive file's root.
    return TableFileSpec{"Receive_J1939", std::string(variant.info().version), kMsgJ1939SendDeleteRow, {grid}};
}

std::optional<Fault> checkJ1939Receive(const Grid& grid, std::int32_t numByteIn) {
    return checkPackedRows(grid, numByteIn, 604, [&](int row, std::int64_t& bytes) -> std::optional<Fault> {
        const auto cell = [&](int column) -> const std::string& { return grid.cell(row, column); };
        if (cell(rc::DataPage).empty()) return Fault::message(599).at(rc::DataPage);
        // The receive PGN must lie in 0..0xFFFF, while the transmit check below allows up to
        // 0x1FFFF.
        if (!inRange(numericCell(cell(rc::Pgn)), 0, 0xFFFF)) return Fault::message(600).at(rc::Pgn);
        if (!inRange(numericCell(cell(rc::SourceAddress)), 0, 255)) return Fault::message(601).at(rc::SourceAddress);
        // receiveRowBytes works out the row's byte share from its start byte and byte count, with
        // the TP box choosing the rule. Any fault it returns is pinned to the Start Byte column.
        RowBytes taken = receiveRowBytes(cell(rc::StartByte), cell(rc::NumberBytes),
                                         cell(rc::TransportProtocol) == kChecked, false, kReceiveBytes);
        if (taken.fault) return taken.fault->at(rc::StartByte);
        bytes = taken.bytes;
        // The request time is checked only when OnRequest is ticked, and may range from 0 to
        // 10000000 inclusive.
        if (cell(rc::OnRequest) == kChecked && !inRange(numericCell(cell(rc::Time)), 0, 10000000))
            return Fault::message(2002).at(rc::Time);
        return std::nullopt;
    });
}

std::optional<Fault> checkJ1939Transmit(const Grid& grid, std::int32_t numByteOut) {
    return checkPackedRows(grid, numByteOut, 628, [&](int row, std::int64_t& bytes) -> std::optional<Fault> {
        const auto cell = [&](int column) -> const std::string& { return grid.cell(row, column); };
        if (!inRange(numericCell(cell(tx::Priority)), 0, 7)) return Fault::message(623).at(tx::Priority);
        if (cell(tx::DataPage).empty()) return Fault::message(624).at(tx::DataPage);
        if (!inRange(numericCell(cell(tx::Pgn)), 0, 0x1FFFF)) return Fault::message(625).at(tx::Pgn);
        if (!inRange(numericCell(cell(tx::SourceAddress)), 0, 255)) return Fault::message(626).at(tx::SourceAddress);
        const std::int32_t count = numericCell(cell(tx::NumByte));
        // The byte count must lie in 1..numByteOut. A failure appends that bound to the message,
        // so with numByteOut 64 the text ends in "64".
        if (!inRange(count, 1, numByteOut)) return boundFault(627, numByteOut).at(tx::NumByte);
        bytes = count;
        // The send timer matters only when On_Timer is ticked, and then must be 1..65535.
        if (cell(tx::OnTimer) == kChecked && !inRange(numericCell(cell(tx::SendTimer)), 1, 65535))
            return Fault::message(630).at(tx::SendTimer);
        return std::nullopt;
    });
}

J1939ReceiveAccess::J1939ReceiveAccess(const Variant& variant)
    : PgnAccess(j1939ReceiveTableSpec(variant), kJ1939ByteBudget, checkJ1939Receive) {}

J1939TransmitAccess::J1939TransmitAccess(const Variant& variant)
    : PgnAccess(j1939TransmitTableSpec(variant), kJ1939ByteBudget, checkJ1939Transmit,
                [](Grid& grid, const pugi::xml_node& root) {
                    // The NumByte default runs first. T_Type, where an element has it, then
                    // overwrites the three trigger cells.
                    applyEmptyDefault(grid, root, tx::NumByte, "8");
                    applyTransmitType(grid, root);
                }) {}

namespace {

void j1939ReceiveAreaUsage(const Variant&, const std::filesystem::path&, const GridTable& table,
                           std::vector<AreaRange>& ranges) {
    // Receive rows are sized from the transport, start and byte-count columns within a J1939 area
    // of kJ1939ByteBudget bytes.
    addPgnAreaUsage(table.grid(0),
                    {.receive = true,
                     .transportColumn = rc::TransportProtocol,
                     .startColumn = rc::StartByte,
                     .nByteColumn = rc::NumberBytes,
                     .areaBytes = kJ1939ByteBudget},
                    ranges);
}

void j1939TransmitAreaUsage(const Variant&, const std::filesystem::path&, const GridTable& table,
                            std::vector<AreaRange>& ranges) {
    // Transmit rows have no transport or start column, so only NumByte is given for sizing them.
    addPgnAreaUsage(table.grid(0), {.receive = false, .nByteColumn = tx::NumByte, .areaBytes = kJ1939ByteBudget},
                    ranges);
}

} // namespace

// Ties the receive frame file, its window and its step button to the access class used for checks
// and editing sessions, along with its area usage.
const TableType kJ1939ReceiveTableType{
    .file = ProjectFile::J1939RecFrames,
    .window = "TFReceiveJ1939",
    .step = StepButton::J1939RecFrame,
    .check = checkTableAccess<J1939ReceiveAccess>,
    .session = makeTableSession<J1939ReceiveAccess>,
    .areaUsage = j1939ReceiveAreaUsage,
};

// The transmit entry is built like the receive one, but uses the send frame file, its own window
// and the transmit access.
const TableType kJ1939TransmitTableType{
    .file = ProjectFile::J1939SendFrames,
    .window = "TFTransmitJ1939",
    .step = StepButton::J1939SendFrame,
    .check = checkTableAccess<J1939TransmitAccess>,
    .session = makeTableSession<J1939TransmitAccess>,
    .areaUsage = j1939TransmitAreaUsage,
};

} // namespace mosaicor
