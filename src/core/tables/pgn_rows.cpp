/*
 * Holds the byte rules and area layout that the J1939 and NMEA 2000 windows share. PgnAccess ties
 * them to one grid: show loads the file and then gives the parsed document to the window's
 * LoadFix, and check runs the window's Check against the fixed budget.
 */
#include "core/tables/pgn_rows.h"

#include <pugixml.hpp>

#include "core/common/numbers.h"
#include "core/common/text.h"
#include "core/common/xml_file.h"
#include "core/tables/exchange_layout.h"

namespace mosaicor {

RowBytes receiveRowBytes(std::string_view startByte, std::string_view numberBytes, bool transportProtocol,
                         bool fastPacket, const ReceiveByteTexts& texts) {
    const std::int64_t start = numericCell(startByte);
    const std::int64_t count = numericCell(numberBytes);
    // Fast Packet rules apply only when the window has Fast Packet texts; otherwise a ticked Fast
    // Packet row falls through to the single-frame rules.
    if (transportProtocol || (fastPacket && texts.fpStart >= 0)) {
        const std::int64_t limit = transportProtocol ? 1785 : 223;
        // The start must lie in 0..limit, and start plus count must not pass the limit: a
        // transport row with start 1780 and count 10 reaches 1790, which is above 1785, so it gets
        // the sum fault.
        if (start < 0 || start > limit) return {Fault::message(transportProtocol ? texts.tpStart : texts.fpStart)};
        if (count < 0 || start + count > limit) return {Fault::message(transportProtocol ? texts.tpSum : texts.fpSum)};
        return {std::nullopt, count};
    }
    const bool noStart = trimBlanks(startByte).empty();
    const bool noCount = trimBlanks(numberBytes).empty();
    // A single-frame row with both cells blank takes the whole eight-byte frame.
    if (noStart && noCount) return {std::nullopt, 8};
    if (noStart || noCount) return {Fault::message(texts.pairIncomplete)};
    // A text that is not a number would count as -1 and take bytes back from the total.
    if (start < 0 || count < 0 || start + count > 8) return {Fault::message(texts.singleSum)};
    // Example: start 2 with count 4 is accepted as 4 bytes, while start 3 with count 6 reaches 9
    // and gets the single-sum fault.
    return {std::nullopt, count};
}

void addPgnAreaUsage(const Grid& grid, const PgnAreaLayout& layout, std::vector<AreaRange>& ranges) {
    // Read as the check and the image compiler read them: ticked only when exactly "Y".
    const auto ticked = [&](int row, int column) { return column >= 0 && grid.cell(row, column) == kChecked; };
    std::int64_t total = 0;
    // Each row's offset comes from the running total of the frame bytes of the rows before it.
    for (int row = 1, end = grid.tableEnd(); row <= end; ++row) {
        std::int32_t count = 0;
        if (layout.receive) {
            // When sizing a receive row, a ticked Fast Packet cell counts the same as a ticked
            // transport cell.
            const bool transport = ticked(row, layout.transportColumn) || ticked(row, layout.fastPacketColumn);
            count = pgnReceiveBytes(transport, grid.cell(row, layout.startColumn), grid.cell(row, layout.nByteColumn))
                        .count;
        } else {
            count = pgnSendBytes(grid.cell(row, layout.nByteColumn));
        }
        const std::uint32_t bytes = pgnFrameField(count);
        // A row whose frame takes no bytes adds no range and leaves the total unchanged.
        if (bytes > 0) {
            AreaRange range;
            range.area = layout.receive ? ExchangeArea::Read : ExchangeArea::Write;
            range.fills = layout.receive;
            range.areaBytes = layout.areaBytes;
            range.firstBit = std::int64_t{pgnFrameField(total)} * 8;
            range.bits = std::int64_t{bytes} * 8;
            range.row = row;
            ranges.push_back(std::move(range));
        }
        total += bytes;
    }
}

void applyEmptyDefault(Grid& grid, const pugi::xml_node& root, int column, std::string_view value) {
    const char* name = grid.column(column).attribute.c_str();
    int row = 0;
    // Only element nodes count as rows, so comments between row elements do not shift the
    // numbering; elements beyond the grid's row count are ignored.
    for (pugi::xml_node element = root.first_child(); element && row < grid.rowCount();
         element = element.next_sibling()) {
        if (element.type() != pugi::node_element) continue;
        ++row;
        const pugi::xml_attribute attribute = element.attribute(name);
        // An absent attribute is left alone; only one that is present and empty gets the value.
        if (attribute && attribute.value()[0] == '\0') grid.assignCell(row, column, value);
    }
}

PgnAccess::PgnAccess(TableFileSpec spec, std::int32_t budget, Check check, LoadFix fixLoad)
    : budget_(budget), check_(check), fixLoad_(fixLoad), table_(std::move(spec)) {}

TableLoad PgnAccess::show(const std::filesystem::path&, const std::filesystem::path& file) {
    if (!fixLoad_) return table_.load(file);
    table_.reset();
    // The document is parsed here so it can be passed to the LoadFix after loadDocument has filled
    // the grid; the fix therefore sees the loaded cells and may override them.
    pugi::xml_document document;
    const XmlLoad loaded = loadXmlFile(file, document);
    // The table was reset just above, so a missing file leaves the grids as reset.
    if (loaded.missing()) return {TableLoad::Status::Missing, {}, {0}};
    if (!loaded.ok()) return {TableLoad::Status::Failed, loaded.fault, {0}};
    TableLoad result = table_.loadDocument(document);
    fixLoad_(table_.grid(0), document.document_element());
    return result;
}

} // namespace mosaicor
