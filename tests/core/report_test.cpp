/*
 * Checks the HTML escaping used in reports and the picture drawn from an area map, where each
 * row's byte range becomes a rectangle on a horizontal band. The map is built from four ranges,
 * and the test then checks the rectangles' lanes, overlap marker, colour, positions and SVG
 * groups.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "core/report/area_picture.h"
#include "core/report/html_text.h"
#include "core/tables/area_map.h"

namespace mosaicor {
namespace {

TEST(HtmlTextTest, EscapesMarkupAndReplacesWhatHtmlCannotHold) {
    // Markup characters become entities, and an existing entity is escaped again. Tab, CR and LF
    // pass through. Other control bytes, including the two-byte C1 form, and each byte of a stray,
    // cut or overlong UTF-8 sequence become the three-byte replacement sequence. Valid multibyte
    // text is kept.
    const struct {
        std::string_view text;
        std::string_view html;
    } cases[] = {
        {"a<b>&\"c'", "a&lt;b&gt;&amp;&quot;c&#39;"},
        {"&amp;", "&amp;amp;"},
        {"tab\tline\r\n", "tab\tline\r\n"},
        {"bell\x07"
         "del\x7f",
         "bell\xEF\xBF\xBD"
         "del\xEF\xBF\xBD"},
        {"\xC2\x85 is a C1 control", "\xEF\xBF\xBD is a C1 control"},
        {"caf\xC3\xA9 \xE2\x82\xAC", "caf\xC3\xA9 \xE2\x82\xAC"},
        {"stray \xFF and cut \xE2\x82", "stray \xEF\xBF\xBD and cut \xEF\xBF\xBD\xEF\xBF\xBD"},
        {"overlong \xC0\xBC", "overlong \xEF\xBF\xBD\xEF\xBF\xBD"},
    };
    for (const auto& c : cases) EXPECT_EQ(htmlText(c.text), c.html) << c.text;
}

// AreaRange counts bits, so byte offsets are multiplied by 8. Every range lies in a 100-byte
// Modbus_Read area, which row 4's bytes 95 to 104 run past.
AreaRange range(std::int64_t firstByte, std::int64_t bytes, int row) {
    AreaRange r;
    r.firstBit = firstByte * 8;
    r.bits = bytes * 8;
    r.areaBytes = 100;
    r.section = "Modbus_Read";
    r.row = row;
    return r;
}

// A rectangle belongs to a row when its group indexes a row label ending in " row N"; rectangles
// with a negative group are skipped.
const PictureRect* blockOf(const AreaPicture& picture, int row) {
    for (const PictureRect& r : picture.rects)
        if (r.group >= 0 && picture.rows[static_cast<std::size_t>(r.group)].ends_with(" row " + std::to_string(row)))
            return &r;
    return nullptr;
}

// Rows sharing bytes stand on lanes one above the other, the shared bytes marked over all
// lanes; a row past its area is outlined in red and the band reaches its last byte.
TEST(AreaPictureTest, OverlapsGoOnLanesAndAreMarked) {
    // Rows 1 and 2 share bytes 5 to 9, the single overlap; row 3 shares nothing and stays on the
    // first lane.
    const AreaMap map = buildAreaMap({range(0, 10, 1), range(5, 10, 2), range(20, 5, 3), range(95, 10, 4)});
    ASSERT_EQ(map.overlaps.size(), 1u);
    const AreaPicture picture = areaPicture(map);
    ASSERT_EQ(picture.rows.size(), 4u);
    const PictureRect* first = blockOf(picture, 1);
    const PictureRect* second = blockOf(picture, 2);
    const PictureRect* third = blockOf(picture, 3);
    const PictureRect* past = blockOf(picture, 4);
    ASSERT_TRUE(first && second && third && past);
    EXPECT_GT(second->y, first->y);
    EXPECT_EQ(third->y, first->y);
    EXPECT_TRUE(first->dashed && second->dashed && !third->dashed);
    EXPECT_STREQ(past->stroke, "#cc0000");
    // The band spans bytes 0-104, 740 pixels wide from x = 10.
    EXPECT_NEAR(past->x + past->width, 750, 0.01);
    // Five bytes at 740 / 105 pixels per byte put row 2 about 35.24 to the right of row 1.
    EXPECT_NEAR(second->x - first->x, 5 * 740.0 / 105, 0.01);
    const auto overlap = std::find_if(picture.rects.begin(), picture.rects.end(),
                                      [](const PictureRect& r) { return std::string_view(r.kind) == "overlap"; });
    ASSERT_NE(overlap, picture.rects.end());
    EXPECT_NEAR(overlap->x, second->x, 0.01);
    EXPECT_NEAR(overlap->width, first->x + first->width - second->x, 0.01);
    EXPECT_LE(overlap->y, first->y);
    EXPECT_GE(overlap->y + overlap->height, second->y + second->height);

    const std::string svg = areaPictureSvg(picture);
    std::size_t groups = 0;
    // The search starts at the first block group and then counts every later group of any class.
    for (std::size_t at = svg.find("<g class=\"block\""); at != std::string::npos; at = svg.find("<g class", at + 1))
        ++groups;
    EXPECT_EQ(groups, 4u);
}

} // namespace
} // namespace mosaicor
