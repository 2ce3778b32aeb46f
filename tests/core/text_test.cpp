#include <gtest/gtest.h>

#include "core/common/text.h"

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

} // namespace
} // namespace mosaicor
