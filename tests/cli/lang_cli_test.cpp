/*
 * Drives the `lang` command through the fixture's run helper and checks its output and exit status
 * against the built-in English table and against language files placed under home/LANGUAGE. The
 * dump tests read the printed template back with the library's own parser, so the command and the
 * parser must agree on every entry. In every assertion here, status 1 marks a problem with a file
 * and 2 a bad command line.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "cli_runner.h"
#include "core/lang/language_file.h"
#include "core/lang/language_table.h"

namespace mosaicor {
namespace fs = std::filesystem;
namespace {

class LangCliTest : public testing::CliTestBase {
protected:
    // Creates LANGUAGE before writing so the path exists; the .lng suffix is added here, so tests
    // pass the bare language name.
    void language(const std::string& name, const std::string& text) {
        fs::create_directories(home / "LANGUAGE");
        testing::writeFile(home / "LANGUAGE" / (name + ".lng"), text);
    }
};

TEST_F(LangCliTest, GetPrintsOneEntryExactly) {
    language("Deutsch", "STR12 = \xC2\xB6Info \xC2\xB6\nSTR13 = Hilfe /#/ Kommentar\n");
    // Without --language the built-in English text for the index is printed, followed by one
    // newline.
    EXPECT_EQ(run({"lang", "get", "12"}).out, std::string(englishText(12)) + "\n");
    // The marker bytes around the text are dropped but the space inside them is kept, so the
    // output is "Info ".
    EXPECT_EQ(run({"lang", "get", "12", "--language", "Deutsch"}).out, "Info \n");
    // Options may come before the index; the text from /#/ on is a comment and is cut together
    // with the space before it, leaving "Hilfe".
    EXPECT_EQ(run({"lang", "get", "--language", "Deutsch", "13"}).out, "Hilfe\n");

    const testing::CliRun missing = run({"lang", "get", "12", "--language", "Klingon"});
    EXPECT_EQ(missing.status, 1);
    // A missing language file gives status 1, and the message names the file with its .lng suffix.
    EXPECT_NE(missing.err.find("Klingon.lng"), std::string::npos);
    // Each of these is a usage error: above the range, negative, hex notation and not a number.
    for (const char* bad : {"2100", "-1", "0x10", "x"}) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(run({"lang", "get", bad}).status, 2);
    }
    // Zero indices, or two, are also usage errors.
    EXPECT_EQ(run({"lang", "get"}).status, 2);
    EXPECT_EQ(run({"lang", "get", "1", "2"}).status, 2);
}

TEST_F(LangCliTest, DumpReproducesEveryBuiltInEntry) {
    const testing::CliRun r = run({"lang", "dump"});
    ASSERT_EQ(r.status, 0);
    std::istringstream lines(r.out);
    std::string line;
    int count = 0;
    while (std::getline(lines, line)) {
        // Stops before englishText is called with an index past the table when the dump has too
        // many lines.
        ASSERT_LT(count, LanguageTable::kSize);
        // Each line is the index, a tab and the English text, in index order from 0.
        EXPECT_EQ(line, std::to_string(count) + "\t" + std::string(englishText(count)));
        ++count;
    }
    // Also catches a dump that stops early.
    EXPECT_EQ(count, LanguageTable::kSize);
}

TEST_F(LangCliTest, LngTemplateReadsBackUnchanged) {
    language("Mixed", "STR9 = \xC2\xB6None \xC2\xB6\nSTR10 = \xC2\xB6  both ends  \xC2\xB6\nSTR11 = ein\ttab\n"
                      "STR12 = Umlaut \xC3\xA4\xC3\xB6\xC3\xBC\n");
    LanguageTable expected;
    // The expected texts are the library's own reading of the file, so the test compares the
    // command's output with applyLanguageFile rather than with hand-written strings.
    ASSERT_TRUE(applyLanguageFile(home / "LANGUAGE" / "Mixed.lng", expected));

    // false dumps the built-in template, true the texts of the named file.
    for (const bool named : {false, true}) {
        SCOPED_TRACE(named);
        const testing::CliRun r =
            named ? run({"lang", "dump", "--lng", "--language", "Mixed"}) : run({"lang", "dump", "--lng"});
        ASSERT_EQ(r.status, 0) << r.err;
        LanguageTable read;
        // Read over other texts, so that every entry must come from the template.
        for (int i = 0; i < LanguageTable::kSize; ++i) read.set(i, "stale");
        applyLanguageText(r.out, read);
        const LanguageTable english;
        for (int i = 0; i < LanguageTable::kSize; ++i)
            ASSERT_EQ(read.text(i), (named ? expected : english).text(i)) << "entry " << i;
        // A template printed by dump --lng raises no finding when checked.
        EXPECT_TRUE(checkLanguageText(r.out).empty());
    }
}

TEST_F(LangCliTest, CheckNamesEveryIgnoredOrOverriddenLine) {
    const fs::path file = home / "check.lng";
    testing::writeFile(file, "; header\n\nSTR2100 = x\r\nSTRx = y\nstr5 = z\nSTR7 = /#/ only a comment\n"
                             "STR8 = a\nSTR9\nSTR8 = b\nSTR8 = c\n");
    const testing::CliRun r = run({"lang", "check", file.string()});
    // Any finding makes the status 1.
    EXPECT_EQ(r.status, 1);
    const std::string f = file.string();
    EXPECT_EQ(r.out, f + ":1: ignored: does not begin with \"STR\"\n" +     //
                         f + ":3: ignored: the index is not below 2100\n" + //
                         f + ":4: ignored: the index is not a decimal number\n" + f +
                         ":5: ignored: does not begin with \"STR\"\n" + f +
                         ":6: ignored: the text is empty (the entry keeps its text)\n" + f +
                         ":7: STR8 is set again by line 9\n" +           //
                         f + ":8: ignored: no \"=\" after the index\n" + //
                         f + ":9: STR8 is set again by line 10\n");

    // A file with no finding passes with status 0; a missing file gives 1 and a missing path
    // argument gives 2.
    testing::writeFile(file, "STR1 = a\nSTR2 = b\n");
    EXPECT_EQ(run({"lang", "check", file.string()}).status, 0);
    EXPECT_EQ(run({"lang", "check", (home / "none.lng").string()}).status, 1);
    EXPECT_EQ(run({"lang", "check"}).status, 2);
}

} // namespace
} // namespace mosaicor
