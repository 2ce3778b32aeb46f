/*
 * Checks the JSON helpers: jsonString must quote and escape text so the result is valid JSON with
 * no raw terminal control bytes, and isJsonNumber must accept the sample numbers and refuse near
 * misses.
 */
#include <gtest/gtest.h>

#include "json_check.h"

#include "core/mbus/decode_json.h"

namespace mosaicor {
namespace {

TEST(DecodeJson, StringsAreValidJsonWithoutTerminalControls) {
    struct Case {
        std::string_view text;
        const char* json;
    };
    const Case cases[] = {
        {"a\"b\\c", R"("a\"b\\c")"},
        {"\x1B[2J\x7F", R"("\u001b[2J\u007f")"},
        {"\xC2\x94\xC2\x9B", R"("\u0094\u009b")"},                            // C1 controls as UTF-8
        {"\xC2\xA0\xC3\xA9\xE2\x82\xAC", "\"\xC2\xA0\xC3\xA9\xE2\x82\xAC\""}, // other UTF-8 passes
        {"\x94\xFF", R"("\u0094\u00ff")"},                                    // bytes outside any sequence
        {"\xED\xA0\x80", R"("\u00ed\u00a0\u0080")"},                          // a surrogate
        {"\xC0\xAF\xE0\x80\xAF", R"("\u00c0\u00af\u00e0\u0080\u00af")"},      // overlong forms
        {"\xF4\x90\x80\x80", R"("\u00f4\u0090\u0080\u0080")"},                // past U+10FFFF
        {"\xE2\x82", R"("\u00e2\u0082")"},                                    // cut short
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        EXPECT_EQ(jsonString(c.text), c.json);
        EXPECT_TRUE(testing::JsonCheck::valid(jsonString(c.text)));
    }
}

TEST(DecodeJson, OnlyJsonNumbersStandAsNumbers) {
    for (const char* number : {"0", "-0", "12.345", "-7", "1e5", "2.5E-3", "100"})
        EXPECT_TRUE(isJsonNumber(number)) << number;
    // Leading zeros, a plus sign, a bare dot, an exponent without digits, inf and nan, hex and a
    // leading space are all refused.
    for (const char* text : {"", "-", "00012", "+5", ".5", "1.", "1e", "inf", "-nan", "1,5", "0x10", " 1"})
        EXPECT_FALSE(isJsonNumber(text)) << text;
}

} // namespace
} // namespace mosaicor
