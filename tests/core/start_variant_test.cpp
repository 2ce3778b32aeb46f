/*
 * Tests how a start variant is chosen and remembered. startVariant takes a code from a build fixed
 * to one variant, from a numeric suffix after the program's base name, or from a --variant option,
 * and returns a code, a refusal text, or neither. chooserOrder and chooserMatches set the
 * chooser's list order and search. lastChoiceFile, writeLastChoice and readLastChoice keep the
 * last choice in a file, and reading a bad file gives no code.
 */
#include <fstream>
#include <gtest/gtest.h>

#include "core/project/start_variant.h"
#include "temp_dir.h"

namespace mosaicor {
namespace {

TEST(StartVariant, ComesFromTheBuildTheProgramNameOrTheOption) {
    // build is the code a build is fixed to, program the path as run, base the name a suffix
    // follows, option the --variant text; code is the expected result, empty when neither a code
    // nor a fault comes out.
    struct Case {
        std::optional<int> build;
        const char* program;
        const char* base;
        std::optional<std::string> option;
        std::optional<int> code;
        const char* fault; // a part of the refusal, or empty
    };
    // For example, "mosaicor-cli-1018" with base "mosaicor-cli" gives 1018, while
    // "/usr/bin/mosaicor-cli" with base "mosaicor" leaves the suffix "cli", which yields no code
    // and no fault.
    const Case cases[] = {
        {25, "/usr/bin/mosaicor-10", "mosaicor", {}, 25, ""}, // one variant's build ignores its name
        {25, "mosaicor", "mosaicor", "25", 25, ""},
        {25, "mosaicor", "mosaicor", "8", {}, "this build serves variant 25 only"},
        {{}, "/usr/bin/mosaicor", "mosaicor", {}, {}, ""},
        {{}, "/usr/bin/mosaicor-cli", "mosaicor-cli", {}, {}, ""},
        {{}, "/usr/bin/mosaicor-cli", "mosaicor", {}, {}, ""}, // "cli" is no code
        {{}, "/usr/bin/mosaicor-25", "mosaicor", {}, 25, ""},
        {{}, "mosaicor-cli-1018", "mosaicor-cli", {}, 1018, ""},
        {{}, "./mosaicor-cli-0", "mosaicor-cli", {}, 0, ""},
        {{}, "mosaicor-99", "mosaicor", {}, {}, "the program name mosaicor-99 names no variant"},
        {{}, "mosaicor-12345", "mosaicor", {}, {}, "names no variant"},
        {{}, "mosaicor", "mosaicor", "2004", 2004, ""},
        {{}, "mosaicor-cli-10", "mosaicor-cli", "10", 10, ""},
        {{}, "mosaicor-cli-10", "mosaicor-cli", "8", {}, "--variant 8 differs from variant 10"},
        {{}, "mosaicor", "mosaicor", "36", {}, "--variant \"36\": not a variant code (0 to 35, 1018 or 2004)"},
        {{}, "mosaicor", "mosaicor", "-1", {}, "not a variant code"},
        {{}, "mosaicor", "mosaicor", "+8", {}, "not a variant code"},
        {{}, "mosaicor", "mosaicor", " 8", {}, "not a variant code"},
        {{}, "mosaicor", "mosaicor", "", {}, "not a variant code"},
        {{}, "mosaicor", "mosaicor", "99999999999", {}, "not a variant code"},
    };
    for (const Case& c : cases) {
        // Labels any failure with its program and option, so the failing row among twenty can be
        // found.
        SCOPED_TRACE(std::string(c.program) + " --variant " + c.option.value_or("(none)"));
        const StartVariant start = startVariant(c.build, c.program, c.base, c.option);
        EXPECT_EQ(start.code, c.code);
        // A non-empty expected fault is matched as a substring, so the full message may carry more
        // words around it.
        if (*c.fault)
            EXPECT_NE(start.fault.find(c.fault), std::string::npos) << start.fault;
        else
            EXPECT_EQ(start.fault, "");
    }
}

// With no last choice the order is exactly the table order; with 1018 it moves to the front once
// and the rest keep table order.
TEST(VariantChooser, ListsEveryVariantOnceTheLastChoiceFirst) {
    const auto all = Variant::allCodes();
    EXPECT_EQ(chooserOrder({}), std::vector<int>(all.begin(), all.end()));
    const auto order = chooserOrder(1018);
    ASSERT_EQ(order.size(), all.size());
    EXPECT_EQ(order[0], 1018);
    EXPECT_EQ(std::count(order.begin(), order.end(), 1018), 1);
    EXPECT_EQ(order[1], all[0]);
    EXPECT_EQ(chooserOrder(77), chooserOrder({})) << "a code the table lacks changes nothing";
}

TEST(VariantChooser, SearchesCodeToolCodeAndDescription) {
    // Collects, in table order, the codes whose variant matches the search; an empty search
    // matches all of them.
    const auto matching = [](std::string_view search) {
        std::vector<int> codes;
        for (int code : Variant::allCodes())
            if (chooserMatches(*Variant::fromCode(code), search)) codes.push_back(code);
        return codes;
    };
    EXPECT_EQ(matching("m-bus"), (std::vector<int>{10, 21}));
    EXPECT_EQ(matching("tx-225"), (std::vector<int>{25}));
    EXPECT_EQ(matching("bk-88"), (std::vector<int>{1018}));
    EXPECT_EQ(matching("2004"), (std::vector<int>{2004}));
    EXPECT_EQ(matching("").size(), Variant::allCodes().size());
    EXPECT_TRUE(matching("no such converter").empty());
}

TEST(VariantChooser, RemembersTheLastChoiceBesideTheVariantsDirectories) {
    testing::TempDir data;
    // Only the temporary directory exists among the three data directories, and the expected file
    // lies under it.
    const auto file = lastChoiceFile("/nonexistent/bin", {"/elsewhere", data.path().string(), "/home/u"});
    ASSERT_TRUE(file);
    EXPECT_EQ(*file, data / "mosaicor" / "last-variant") << "MOSAICOR_HOME names one variant's directory only";
    EXPECT_EQ(readLastChoice(*file), std::nullopt);
    ASSERT_TRUE(writeLastChoice(*file, 33));
    EXPECT_EQ(readLastChoice(*file), 33);
    // Empty, out-of-range, non-numeric and negative contents all read back as no choice.
    for (const char* stored : {"", "36\n", "x\n", "-1\n"}) {
        std::ofstream(*file) << stored;
        EXPECT_EQ(readLastChoice(*file), std::nullopt) << stored;
    }
}

} // namespace
} // namespace mosaicor
