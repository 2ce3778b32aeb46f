/*
 * Defines the receive and send CAN frame windows: their grid layout, the row checks, and how a
 * frame file is read for the info windows. `canFramesTableSpec` shapes the grid that
 * `CanFramesAccess` loads, checks and saves. `readCanFrameList` reads the raw frame rows that the
 * info windows and the poll count use. `canFramesAreaUsage` joins the frame grid with its info
 * file to place each data byte in the read or write area for the area map. The two `TableType`
 * values register all of this per direction.
 */
#include "core/tables/can_frames_table.h"

#include <cstdio>
#include <pugixml.hpp>

#include "core/common/numbers.h"
#include "core/common/table_data.h"
#include "core/common/text.h"
#include "core/common/xml_file.h"
#include "core/tables/area_map.h"
#include "core/tables/can_info_table.h"
#include "core/tables/exchange_layout.h"

namespace mosaicor {
namespace {

// Texts of one frame window: titles and fault texts in check order.
struct FrameTexts {
    // The fields from `type` to `time` are the fault entries `checkRow` reports, one per check, in
    // the order the checks run. `minDimension` is the smallest Dimension a row may have.
    int rowError, deleteRow, type, cobId11, cobId29, dimension, time;
    std::int32_t minDimension;
};
constexpr FrameTexts kRecTexts{kMsgCanRecRowError, kMsgCanRecDeleteRow, 309, 310, 311, 312, 313, 1};
// A send frame may have Dimension 0, while a receive frame needs at least one byte.
constexpr FrameTexts kSendTexts{kMsgCanSendRowError, kMsgCanSendDeleteRow, 329, 330, 331, 332, 333, 0};

const FrameTexts& textsOf(CanDirection direction) {
    return direction == CanDirection::Receive ? kRecTexts : kSendTexts;
}

const char* sectionOf(CanDirection direction) {
    return direction == CanDirection::Receive ? "Receive_Frames" : "Send_Frames";
}

ChoiceList typeChoices() { return ChoiceList::texts({std::string(kCanType11Bits), std::string(kCanType29Bits)}); }

// Takes the value as int32 and the bounds as int64, so a bound such as 0x1FFFFFFF compares without
// narrowing.
bool inRange(std::int32_t value, std::int64_t low, std::int64_t high) { return value >= low && value <= high; }

// The row's time column: TimeOut on receive, Timer Send on send.
int timeColumn(CanDirection direction) {
    // The time column has a different index in each grid: 3 on receive and 4 on send.
    return direction == CanDirection::Receive ? int{can_rec::TimeOut} : int{can_send::TimerSend};
}

std::optional<Fault> checkRow(const Grid& grid, int row, CanDirection direction) {
    const FrameTexts& t = textsOf(direction);
    // Both grids share the first three columns.
    const std::string& type = grid.cell(row, can_rec::Type);
    if (trimBlanks(type).empty()) return Fault::message(t.type).at(can_rec::Type);
    const std::int32_t cobId = numericCell(grid.cell(row, can_rec::CobId));
    // Only an exact 11-bit type text, ignoring case and blanks, gets the 0..0x7FF range. Any other
    // non-empty type is checked against the 29-bit range.
    if (sameIgnoringCase(trimBlanks(type), kCanType11Bits)) {
        if (!inRange(cobId, 0, 0x7FF)) return Fault::message(t.cobId11).at(can_rec::CobId);
    } else if (!inRange(cobId, 0, 0x1FFFFFFF)) {
        return Fault::message(t.cobId29).at(can_rec::CobId);
    }
    if (!inRange(numericCell(grid.cell(row, can_rec::Dimension)), t.minDimension, 8))
        return Fault::message(t.dimension).at(can_rec::Dimension);
    // The time column is checked last, so a row with several bad cells reports only the first in
    // check order.
    if (!inRange(numericCell(grid.cell(row, timeColumn(direction))), 0, 10000000))
        return Fault::message(t.time).at(timeColumn(direction));
    return std::nullopt;
}

} // namespace

TableFileSpec canFramesTableSpec(const Variant& variant, CanDirection direction) {
    GridSpec grid;
    grid.section = sectionOf(direction);
    grid.rowCount = kCanFrameRows;
    grid.keyColumn = 0; // Cob-ID, tested for exact emptiness
    grid.rowFaultEntry = textsOf(direction).rowError;
    // Every attribute is required: an absent one leaves its cell empty for the check.
    if (direction == CanDirection::Receive) {
        // The column order must match the `can_rec` enum, which `checkRow` indexes by position.
        grid.columns = {
            textColumn("Cob_Id", 303),    listColumn("Type", 304, typeChoices()),
            textColumn("Dimension", 305), textColumn("TimeOut", 306),
            textColumn("Mnemonic", 307),
        };
        return TableFileSpec{
            "PROFINET_to_Receive_CAN", std::string(variant.info().version), kMsgCanRecDeleteRow, {grid}};
    }
    // The column order must match the `can_send` enum.
    grid.columns = {
        textColumn("Cob_Id", 322),     listColumn("Type", 323, typeChoices()),
        textColumn("Dimension", 324),  listColumn("Send_Type", 325, ChoiceList::texts({"On Data Change", "On Timer"})),
        textColumn("Timer_Send", 326), textColumn("Mnemonic", 327),
    };
    return TableFileSpec{"PROFINET_to_Send_CAN", std::string(variant.info().version), kMsgCanSendDeleteRow, {grid}};
}

std::optional<Fault> checkCanFrames(const GridTable& table, CanDirection direction) {
    const Grid& grid = table.grid(0);
    return checkGridRows(grid, [&](int row) { return checkRow(grid, row, direction); });
}

CanFramesAccess::CanFramesAccess(const Variant& variant, CanDirection direction)
    : direction_(direction), table_(canFramesTableSpec(variant, direction)) {}

// Ignores parGen, because the frame grid depends on no communication parameter.
TableLoad CanFramesAccess::show(const std::filesystem::path&, const std::filesystem::path& file) {
    return table_.load(file);
}

CanFrameList readCanFrameList(const std::filesystem::path& file, CanDirection direction) {
    CanFrameList list;
    pugi::xml_document document;
    const XmlLoad loaded = loadXmlFile(file, document);
    if (loaded.missing()) return list;
    if (!loaded.ok()) {
        list.load = {TableLoad::Status::Failed, loaded.fault, {0}};
        return list;
    }
    list.load = {TableLoad::Status::Loaded, {}, {0}};
    // If the root has no such section, pugixml gives a null node and no frames are read.
    const pugi::xml_node section = document.document_element().child(sectionOf(direction));
    for (pugi::xml_node row = section.first_child(); row; row = row.next_sibling()) {
        // Only element rows count, so comments and text nodes between rows are skipped.
        if (row.type() != pugi::node_element) continue;
        // Frames past the grid's row count are counted, not stored, so the converter's full poll
        // count stays known.
        if (static_cast<int>(list.frames.size()) == kCanFrameRows) {
            ++list.rowsLeftOut;
            continue;
        }
        list.frames.push_back({row.attribute("Cob_Id").value(), row.attribute("Dimension").value()});
    }
    list.load.rowsLeftOut = {list.rowsLeftOut};
    return list;
}

std::string canFrameListText(std::string_view cobId) {
    std::string text(cobId);
    const std::optional<std::int32_t> value = parseInt32(cobId);
    // A text that is not a number, or is negative, is shown as stored, with no second notation.
    if (!value || *value < 0) return text;
    const std::string_view digits = trimBlanks(cobId);
    // A hexadecimal text may start with "$", "x" or "0x". Anything else is treated as decimal, so
    // "416" shows as "416  (0x1A0)".
    const bool hex =
        !digits.empty() && (digits.front() == '$' || digits.front() == 'x' || digits.front() == 'X' ||
                            (digits.size() > 1 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')));
    char other[16];
    std::snprintf(other, sizeof other, hex ? "%d" : "0x%X", static_cast<int>(*value));
    return text + "  (" + other + ")";
}

namespace {

// The converter polls every frame the files hold, as the info windows list them.
template <CanDirection direction> int canPolledRows(const std::filesystem::path& file) {
    const CanFrameList list = readCanFrameList(file, direction);
    // Counts every element row in the section, including those past the grid's rows.
    return static_cast<int>(list.frames.size()) + list.rowsLeftOut;
}

// One data byte of a frame row at its place in the area: received data fill the read area;
// sent data are taken from the write area.
void addFrameByte(CanDirection direction, std::int32_t areaBytes, std::uint32_t position, int row,
                  std::vector<AreaRange>& ranges) {
    // A byte with no position takes no space in the area.
    if (position == kCanNoPosition) return;
    const bool receive = direction == CanDirection::Receive;
    AreaRange range;
    range.area = receive ? ExchangeArea::Read : ExchangeArea::Write;
    // Send rows never fill, so they can never form an overlap. They can only run past the area's
    // end.
    range.fills = receive;
    range.areaBytes = areaBytes;
    // One data byte covers eight bits at its byte position, so position 12 covers bits 96–103.
    range.firstBit = std::int64_t{position} * 8;
    range.bits = 8;
    range.section = sectionOf(direction);
    range.row = row;
    ranges.push_back(std::move(range));
}

// A frame's data bytes go where the info file beside ParGen.xml maps them: info row n belongs
// to frame row n, and only the frame's first Dimension bytes count.
void canFramesAreaUsage(const Variant& variant, CanDirection direction, const std::filesystem::path& parGen,
                        const GridTable& table, std::vector<AreaRange>& ranges) {
    const std::string_view infoName =
        projectFileName(direction == CanDirection::Receive ? ProjectFile::CanRecInfo : ProjectFile::CanSendInfo);
    const TableLoadResult info = loadTableData(parGen.parent_path() / infoName);
    // Without a readable info file, this frame table adds no ranges to the map.
    if (info.failure) return;
    const std::vector<TableRow>& infoRows = info.table.rootRows();
    const std::int32_t areaBytes = canNumByteMax(variant, direction, parGen);
    const Grid& grid = table.grid(0);
    // A row is only used where both the grid, up to its table end, and the info file have it. Rows
    // past the shorter of the two add nothing.
    for (int row = 1, end = grid.tableEnd(); row <= end && row <= static_cast<int>(infoRows.size()); ++row) {
        const pugi::xml_node bytes = infoRows[static_cast<std::size_t>(row - 1)].node();
        const std::size_t mapped = canMappedBytes(numericCell(grid.cell(row, can_rec::Dimension)));
        for (std::size_t k = 0; k < mapped; ++k) {
            // The info row stores its positions in attributes "B1", "B2" and so on, one per data
            // byte.
            const std::string name = "B" + std::to_string(k + 1);
            addFrameByte(direction, areaBytes, canDataPosition(numericCell(bytes.attribute(name.c_str()).value())), row,
                         ranges);
        }
    }
}

} // namespace

// Does the same as the file-based path but reads the live info window's values, numbering frames
// from 1 to match the grid rows.
void canInfoAreaUsage(const CanInfoAccess& info, std::vector<AreaRange>& ranges) {
    for (int frame = 0; frame < info.frameCount(); ++frame) {
        const TRecInfo& bytes = info.frame(frame);
        for (std::size_t k = 0; k < canMappedBytes(bytes.Dim); ++k)
            addFrameByte(info.direction(), info.numByteMax(), canDataPosition(bytes.PosB[k]), frame + 1, ranges);
    }
}

// The area hook fixes the direction, so the shared `canFramesAreaUsage` knows which area and info
// file to use.
const TableType kCanRecFramesTableType{
    .file = ProjectFile::CanRecFrames,
    .window = "TFCAN_Rec_Frames",
    .step = StepButton::CanRecFrame,
    .check = checkTableAccess<CanRecFramesAccess>,
    .session = makeTableSession<CanRecFramesAccess>,
    .areaUsage =
        [](const Variant& variant, const std::filesystem::path& parGen, const GridTable& table,
           std::vector<AreaRange>& ranges) {
            canFramesAreaUsage(variant, CanDirection::Receive, parGen, table, ranges);
        },
    .polledRows = canPolledRows<CanDirection::Receive>,
};

const TableType kCanSendFramesTableType{
    .file = ProjectFile::CanSendFrames,
    .window = "TFCAN_Send_Frame",
    .step = StepButton::CanSendFrame,
    .check = checkTableAccess<CanSendFramesAccess>,
    .session = makeTableSession<CanSendFramesAccess>,
    .areaUsage =
        [](const Variant& variant, const std::filesystem::path& parGen, const GridTable& table,
           std::vector<AreaRange>& ranges) { canFramesAreaUsage(variant, CanDirection::Send, parGen, table, ranges); },
    .polledRows = canPolledRows<CanDirection::Send>,
};

} // namespace mosaicor
