#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "core/common/text.h"
#include "core/common/xml_rows.h"

namespace mosaicor {
namespace {

// Only ASCII letters match across case: other byte pairs that differ in the case bit do not.
TEST(Text, SameIgnoringCaseFoldsAsciiLettersOnly) {
    struct Case {
        std::string_view a;
        std::string_view b;
        bool same;
    };
    const Case cases[] = {
        {"On Data Change", "ON DATA CHANGE", true},
        {"2.0b (29 BITS)", "2.0B (29 bits)", true},
        {"az", "AZ", true},
        {"", "", true},
        {"Y", "y ", false},
        {"2.0A (11 bits)", "2.0B (29 bits)", false},
        {"@", "`", false},
        {"[", "{", false},
        {"^", "~", false},
        {"1", "\x11", false},
        {"\xC3", "\xE3", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " / " + std::string(c.b));
        EXPECT_EQ(sameIgnoringCase(c.a, c.b), c.same);
        EXPECT_EQ(sameIgnoringCase(c.b, c.a), c.same);
    }
}

// The in-place match of a cell's text must agree with trimming and comparing, and stop at the
// text's end: each text sits in a heap block of its own size, which the sanitizers guard.
TEST(Text, KeywordMatchInPlaceAgreesWithTrimAndCompare) {
    const std::string_view keyword = "ON DATA CHANGE";
    const char* const texts[] = {"ON DATA CHANGE",
                                 "on data change",
                                 " \tOn Data Change\r\n",
                                 "ON DATA CHANG",
                                 "ON DATA CHANGES",
                                 "ON DATA CHANGE x",
                                 "ON  DATA CHANGE",
                                 "",
                                 " ",
                                 "O",
                                 "ON DATA CHANGE\x7f",
                                 "\xC3N DATA CHANGE"};
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        const std::size_t size = std::strlen(text) + 1;
        const auto stored = std::make_unique<char[]>(size);
        std::memcpy(stored.get(), text, size);
        EXPECT_EQ(sameKeywordIgnoringCase(stored.get(), keyword), sameIgnoringCase(trimBlanks(text), keyword));
    }
    EXPECT_TRUE(sameKeywordIgnoringCase(" y ", "Y"));
    EXPECT_FALSE(sameKeywordIgnoringCase("", "Y"));
}

} // namespace
} // namespace mosaicor
