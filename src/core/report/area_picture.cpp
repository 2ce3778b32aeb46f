/*
 * Lays out the exchange-area map once as rectangles and texts, then writes that layout as SVG.
 * areaPicture walks the areas in order, stacking for each a title, a grey band with each range as
 * a coloured block on its lane, red overlap bars and the byte scale, then puts the colour legend
 * below all bands. Blocks and their labels carry a group, the index of their table row in
 * AreaPicture::rows. areaPictureSvg uses that index to nest each row's blocks in one element and
 * to choose the drawing order.
 */
#include "core/report/area_picture.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <tuple>

#include "core/report/html_text.h"
#include "core/tables/area_map.h"

namespace mosaicor {
namespace {

constexpr double kWidth = 760;
constexpr double kMargin = 10;
constexpr double kLaneHeight = 20;
constexpr int kMaxLanes = 12; // rows stacked deeper share the last lane
constexpr const char* kPalette[] = {"#8ecae6", "#ffb703", "#90be6d", "#f4a3c0",
                                    "#bdb2ff", "#f9c74f", "#a3c4bc", "#e5989b"};
// A table's colour is its legend position modulo this size, so the ninth table in the legend
// reuses the first colour.
constexpr std::size_t kPaletteSize = sizeof kPalette / sizeof kPalette[0];

std::string number(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", value);
    return text;
}

// The table and section a range belongs to, as the legend names it.
std::string tableOf(const AreaRange& range) {
    std::string text = range.type ? tableName(*range.type) : std::string();
    if (!range.section.empty()) (text += ' ') += range.section;
    return text;
}

} // namespace

AreaPicture areaPicture(const AreaMap& map) {
    AreaPicture picture;
    picture.width = kWidth;
    std::vector<std::string> legend;
    // Keyed by area, table type, section and row number, so all ranges of one row in one area
    // share one entry of rows; the value is that entry's index.
    std::map<std::tuple<int, const TableType*, std::string, int>, int> groups;
    std::vector<bool> overlapping(map.ranges.size(), false);
    // Marks both ranges of each overlap, by their indices into map.ranges, for the red outline and
    // dashes drawn below.
    for (const AreaOverlap& overlap : map.overlaps) overlapping[overlap.first] = overlapping[overlap.second] = true;

    double y = kMargin;
    for (int a = 0; a < kExchangeAreaCount; ++a) {
        const auto area = static_cast<ExchangeArea>(a);
        // Rows past a small area still show: the band spans the furthest byte used.
        std::int64_t bytes = map.areaBytes[a];
        std::vector<std::size_t> ranges;
        for (std::size_t i = 0; i < map.ranges.size(); ++i)
            if (map.ranges[i].area == area) {
                ranges.push_back(i);
                // Rounds the end bit up to whole bytes: a range ending at bit 13 needs (13 + 7) /
                // 8 = 2 bytes.
                bytes = std::max(bytes, (map.ranges[i].endBit() + 7) / 8);
            }
        std::string title = std::string(exchangeAreaName(area)) + " area";
        if (map.areaBytes[a] > 0) title += " (" + std::to_string(map.areaBytes[a]) + " bytes)";
        if (ranges.empty()) title += ": no rows";
        picture.texts.push_back({kMargin, y + 12, title, 12, false, -1});
        y += 18;
        if (ranges.empty()) continue;
        // Pixels per bit over the band's inner width: 100 bytes give 740 / 800 = 0.925. The max
        // with 1 keeps a zero byte count from dividing by zero.
        const double scale = (kWidth - 2 * kMargin) / static_cast<double>(std::max<std::int64_t>(bytes, 1) * 8);

        // Lanes: each range on the first lane free at its first bit.
        std::vector<std::int64_t> laneEnds;
        std::vector<int> laneOf(map.ranges.size(), 0);
        for (std::size_t i : ranges) {
            const AreaRange& range = map.ranges[i];
            // Ranges come in map order, not sorted by bit. A lane is free when its furthest end is
            // not past this range's first bit: after bits 0 to 16 on lane 0, a range from bit 8
            // goes to lane 1, one from bit 16 back to lane 0.
            std::size_t lane = 0;
            while (lane < laneEnds.size() && laneEnds[lane] > range.firstBit) ++lane;
            if (lane == laneEnds.size()) {
                // Past the lane limit a range is drawn on the last lane, over what is already
                // there.
                if (laneEnds.size() < kMaxLanes)
                    laneEnds.push_back(0);
                else
                    lane = kMaxLanes - 1;
            }
            laneEnds[lane] = std::max(laneEnds[lane], range.endBit());
            laneOf[i] = static_cast<int>(lane);
        }
        // The band grows with the lanes used, 20 pixels each.
        const double bandHeight = static_cast<double>(laneEnds.size()) * kLaneHeight;
        picture.rects.push_back(
            {kMargin, y, kWidth - 2 * kMargin, bandHeight, "#f4f4f4", "#999999", false, title, -1, "band"});
        for (std::size_t i : ranges) {
            const AreaRange& range = map.ranges[i];
            const std::string table = tableOf(range);
            auto colour = std::find(legend.begin(), legend.end(), table);
            if (colour == legend.end()) colour = legend.insert(legend.end(), table);
            const auto key = std::make_tuple(a, range.type, range.section, range.row);
            auto [group, added] = groups.try_emplace(key, static_cast<int>(picture.rows.size()));
            // The row's description is stored once, from its first range.
            if (added) picture.rows.push_back(describeRange(range));
            const double x = kMargin + static_cast<double>(range.firstBit) * scale;
            // Blocks are at least 2 pixels wide so single bits stay visible.
            const double width = std::max(2.0, static_cast<double>(range.bits) * scale);
            const double top = y + laneOf[i] * kLaneHeight + 1;
            std::string tip = describeRange(range) + ": " + describeBits(range.firstBit, range.bits) +
                              (range.fills ? " (puts data)" : " (takes data)");
            if (range.pastEnd()) tip += ", past the end of the area";
            // A red outline marks a range past its area or in an overlap; only an overlap is also
            // dashed.
            picture.rects.push_back({x, top, width, kLaneHeight - 2,
                                     kPalette[static_cast<std::size_t>(colour - legend.begin()) % kPaletteSize],
                                     range.pastEnd()  ? "#cc0000"
                                     : overlapping[i] ? "#cc0000"
                                                      : "#555555",
                                     overlapping[i], tip, group->second, "block"});
            // A label needs about 7 pixels a character plus 2: row 12 needs a block 16 pixels
            // wide.
            const std::string label = std::to_string(range.row);
            // A label goes where it fits.
            if (width >= 7.0 * static_cast<double>(label.size()) + 2)
                picture.texts.push_back({x + width / 2, top + 13, label, 10, true, group->second});
        }
        for (const AreaOverlap& overlap : map.overlaps) {
            if (map.ranges[overlap.first].area != area) continue;
            // Each overlap is a translucent red bar over the full band height, across all lanes,
            // kept out of any group.
            picture.rects.push_back(
                {kMargin + static_cast<double>(overlap.firstBit) * scale, y,
                 std::max(2.0, static_cast<double>(overlap.bits) * scale), bandHeight, "#ff0000", "#cc0000", false,
                 "overlap, " + describeBits(overlap.firstBit, overlap.bits) + ": " +
                     describeRange(map.ranges[overlap.first]) + " and " + describeRange(map.ranges[overlap.second]),
                 -1, "overlap", 0.3});
        }
        y += bandHeight + 4;
        picture.texts.push_back({kMargin, y + 10, "0", 9, false, -1});
        // The byte count is set back from the right edge by about 6 pixels a digit, so it ends
        // near the band's end.
        picture.texts.push_back({kWidth - kMargin - 6.0 * static_cast<double>(std::to_string(bytes).size()), y + 10,
                                 std::to_string(bytes), 9, false, -1});
        y += 20;
    }
    for (std::size_t i = 0; i < legend.size(); ++i) {
        picture.rects.push_back(
            {kMargin, y, 12, 12, kPalette[i % kPaletteSize], "#555555", false, legend[i], -1, "key"});
        picture.texts.push_back({kMargin + 18, y + 10, legend[i], 11, false, -1});
        y += 16;
    }
    picture.height = y + kMargin;
    return picture;
}

std::string areaPictureSvg(const AreaPicture& picture) {
    std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + number(picture.width) + "\" height=\"" +
                      number(picture.height) + "\" viewBox=\"0 0 " + number(picture.width) + " " +
                      number(picture.height) + "\" font-family=\"sans-serif\">\n";
    const auto rect = [&svg](const PictureRect& r) {
        svg += "<rect class=\"" + std::string(r.kind) + "\" x=\"" + number(r.x) + "\" y=\"" + number(r.y) +
               "\" width=\"" + number(r.width) + "\" height=\"" + number(r.height) + "\" fill=\"" + r.fill +
               "\" fill-opacity=\"" + number(r.fillOpacity) + "\" stroke=\"" + r.stroke + "\"" +
               (r.dashed ? " stroke-dasharray=\"3 2\"" : "") + "><title>" + htmlText(r.title) + "</title></rect>\n";
    };
    const auto text = [&svg](const PictureText& t) {
        svg += "<text x=\"" + number(t.x) + "\" y=\"" + number(t.y) + "\" font-size=\"" + number(t.size) + "\"" +
               (t.centred ? " text-anchor=\"middle\"" : "") + ">" + htmlText(t.text) + "</text>\n";
    };
    // First the ungrouped rectangles other than overlaps, that is the bands and the legend keys,
    // so the blocks cover them.
    for (const PictureRect& r : picture.rects)
        if (r.group < 0 && std::string_view(r.kind) != "overlap") rect(r);
    // Each row's group collects every rectangle and text whose group is its index and carries the
    // row's description, escaped, in data-row.
    for (std::size_t g = 0; g < picture.rows.size(); ++g) {
        svg += "<g class=\"block\" data-row=\"" + htmlText(picture.rows[g]) + "\">\n";
        for (const PictureRect& r : picture.rects)
            if (r.group == static_cast<int>(g)) rect(r);
        for (const PictureText& t : picture.texts)
            if (t.group == static_cast<int>(g)) text(t);
        svg += "</g>\n";
    }
    // Overlaps over the blocks, the texts last.
    for (const PictureRect& r : picture.rects)
        if (std::string_view(r.kind) == "overlap") rect(r);
    for (const PictureText& t : picture.texts)
        if (t.group < 0) text(t);
    return svg + "</svg>\n";
}

} // namespace mosaicor
