/*
 * Pins isValidName: only ASCII letters and digits pass, the empty name included. With the second
 * argument true, a first character must also be a lowercase letter, so a leading digit or capital
 * fails.
 */
#include <gtest/gtest.h>

#include "core/common/name_check.h"

namespace mosaicor {
namespace {

TEST(NameCheck, LettersAndDigitsWithOptionalLowerCaseStart) {
    struct Case {
        const char* name;
        bool valid;
        bool validLowerFirst;
    };
    const Case cases[] = {
        {"", true, true},           {"ifIndex1", true, true},   {"IfIndex", true, false},      {"1abc", true, false},
        {"if-index", false, false}, {"if index", false, false}, {"caf\xc3\xa9", false, false}, {"a_b", false, false},
        {"z9", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(isValidName(c.name, false), c.valid);
        EXPECT_EQ(isValidName(c.name, true), c.validLowerFirst);
    }
}

} // namespace
} // namespace mosaicor
