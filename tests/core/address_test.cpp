/*
 * Checks the result of parseDottedAddress and the four bytes it leaves behind on good and bad
 * text, and the byte order of addressAsNumber.
 */
#include <gtest/gtest.h>

#include "core/common/address.h"

namespace mosaicor {
namespace {

TEST(DottedAddress, ParsesOctetsAndFlagsEveryBadOne) {
    struct Case {
        const char* text;
        Ipv4Bytes bytes;
        bool ok;
    };
    const Case cases[] = {
        {"192.168.2.205", {192, 168, 2, 205}, true},
        {"255.255.255.0", {255, 255, 255, 0}, true},
        {"0.0.0.0", {0, 0, 0, 0}, true},
        {"192.168.1", {192, 168, 0, 1}, false}, // the third octet has no "." behind it
        {"10.0.0.1.5", {10, 0, 0, 0}, false},   // the fourth octet is "1.5"
        {"256.1.1.1", {0, 1, 1, 1}, false},
        {"1.-1.2.3", {1, 0, 2, 3}, false},
        {"a.b.c.d", {0, 0, 0, 0}, false},
        {"1..2.3", {1, 0, 2, 3}, false},
        {"1.2.3.", {1, 2, 3, 0}, false},
        {"1.2.3.99999999999999999999", {1, 2, 3, 0}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Starting every byte at 7 shows that each case overwrites all four, with a bad octet left
        // as 0.
        Ipv4Bytes bytes{7, 7, 7, 7};
        EXPECT_EQ(parseDottedAddress(c.text, bytes), c.ok);
        EXPECT_EQ(bytes, c.bytes);
    }
}

// Empty text is the one case shown where the bytes stay as they were.
TEST(DottedAddress, EmptyTextIsAnErrorThatKeepsTheBytes) {
    Ipv4Bytes bytes{10, 20, 30, 40};
    EXPECT_FALSE(parseDottedAddress("", bytes));
    EXPECT_EQ(bytes, (Ipv4Bytes{10, 20, 30, 40}));
}

// 192, 168, 0 and 1 shifted left by 24, 16, 8 and 0 give 0xC0A80001.
TEST(DottedAddress, NumberPutsTheFirstOctetHighest) { EXPECT_EQ(addressAsNumber({192, 168, 0, 1}), 0xC0A80001u); }

} // namespace
} // namespace mosaicor
