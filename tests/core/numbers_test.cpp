/*
 * Sets out the two integer readers. decimalField takes plain decimal digits only, leading zeros
 * included. numericCell also accepts leading blanks, a sign, and the $, x, X, 0x and 0X
 * hexadecimal prefixes. Both return -1 on failure and on values outside 32 bits, and parseInt32
 * must agree with numericCell in both its bool-returning and optional-returning forms.
 */
#include <gtest/gtest.h>

#include "core/common/numbers.h"

namespace mosaicor {
namespace {

TEST(Numbers, DecimalFieldsTakeDigitsOnly) {
    struct Case {
        const char* text;
        std::int32_t value;
    };
    // Any sign, prefix, blank or decimal point fails, as does anything above 2147483647.
    const Case cases[] = {
        {"0", 0},           {"0042", 42},        {"2147483647", 2147483647},
        {"2147483648", -1}, {"0x7D0", -1},       {"$7D0", -1},
        {"x7d0", -1},       {"+5", -1},          {"-5", -1},
        {" 5", -1},         {"5 ", -1},          {"", -1},
        {"1.5", -1},        {"99999999999", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(decimalField(c.text), c.value);
    }
}

TEST(Numbers, NumericCells) {
    struct Case {
        const char* text;
        std::int32_t value;
    };
    // Hexadecimal may use all 32 bits, so $80000000 becomes INT32_MIN while $FFFFFFFF comes out as
    // -1, the same as a failure. A minus sign may precede a prefix ("-$10" is -16) but not follow
    // it ("$-1" fails), and trailing blanks always fail.
    const Case cases[] = {
        {"0", 0},
        {"42", 42},
        {"  42", 42},
        {"+7", 7},
        {"-15", -15},
        {"2147483647", 2147483647},
        {"-2147483648", INT32_MIN},
        {"2147483648", -1},
        {"99999999999999999999", -1},
        {"$1F", 31},
        {"$ff", 255},
        {"x10", 16},
        {"X10", 16},
        {"0x10", 16},
        {"0X1a", 26},
        {"$FFFFFFFF", -1},
        {"$80000000", INT32_MIN},
        {"$100000000", -1},
        {"-$10", -16},
        {"", -1},
        {" ", -1},
        {"12 ", -1},
        {"12a", -1},
        {"1.5", -1},
        {"$", -1},
        {"0x", -1},
        {"$G", -1},
        {"--1", -1},
        {"0010", 10},
        // Nine digits and fewer take a shorter way than longer numbers; both end alike.
        {"999999999", 999999999},
        {"1000000000", 1000000000},
        {"0000000000042", 42},
        {"4294967295", -1},
        {"12345678a", -1},
        {"123456789a", -1},
        {"00x1", -1},
        // Seven hexadecimal digits and fewer also take the shorter way.
        {"$FFFFFFF", 268435455},
        {"0x0FFFFFFF", 268435455},
        {"x7fffffff", INT32_MAX},
        {"$123456G", -1},
        {"$1234567G", -1},
        {"0x12 ", -1},
        {"$-1", -1},
        {"x", -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(numericCell(c.text), c.value);
        // The zero-terminated form gives the same answers.
        std::int32_t value = -1;
        const bool parsed = parseInt32(c.text, value);
        EXPECT_EQ(parsed ? value : -1, c.value);
        EXPECT_EQ(parsed, parseInt32(std::string_view(c.text)).has_value());
    }
    // Unlike numericCell, the optional form keeps "-1" apart from a failure: "-1x" gives no value
    // while "-1" gives -1.
    EXPECT_FALSE(parseInt32("-1x"));
    EXPECT_EQ(parseInt32("-1"), -1);
}

} // namespace
} // namespace mosaicor
