/*
 * Tests how .lng language files are read. applyLanguageText applies "STRn = text" lines to a
 * LanguageTable, and decodeLanguageFile turns UTF-8, UTF-16 or Windows-1252 bytes into UTF-8.
 * applyLanguageFile checks, reads and decodes a file before applying it, and loadLanguage picks a
 * named file from a language directory. Every table starts as English, so an English text in the
 * expected results shows that an entry was left alone.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <utility>
#include <vector>

#include "core/lang/language_file.h"
#include "temp_dir.h"

namespace mosaicor {
namespace {

namespace fs = std::filesystem;
using testing::TempDir;
using testing::writeFile;

using namespace std::string_literals;

using Entries = std::vector<std::pair<int, std::string>>;

// The text as a UTF-16 file with its byte-order mark.
std::string utf16(std::u16string_view text, bool bigEndian) {
    // The mark comes first and sets the byte order for every unit after it.
    std::string bytes = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
    for (const char16_t unit : text) {
        // Each UTF-16 unit is split into a high and a low byte. A character outside the basic
        // plane arrives as two surrogate units, and both are written in turn.
        const char high = static_cast<char>(unit >> 8);
        const char low = static_cast<char>(unit & 0xFF);
        bytes += bigEndian ? high : low;
        bytes += bigEndian ? low : high;
    }
    return bytes;
}

void expectEntries(const LanguageTable& table, const Entries& expected) {
    for (const auto& [index, text] : expected) {
        SCOPED_TRACE(index);
        EXPECT_EQ(table.text(index), text);
    }
}

TEST(LanguageFileLines, ApplyTheLineRules) {
    struct Case {
        const char* name;
        std::string content;
        Entries expected; // English texts listed here prove the entry was left alone
    };
    // Traces: "STR12= x" lands at index 1 because the character just before = is dropped, whatever
    // it is, leaving "1". "STR9 = ¶None ¶" keeps "None " because text opening with a pilcrow runs
    // to the next one. "STR12 = ¶ Info /#/ ¶" is first cut at /#/ and trimmed to "¶ Info"; then
    // the leading pilcrow goes, giving " Info".
    const Case cases[] = {
        {"plain entry", "STR12 = Informazioni", {{12, "Informazioni"}}},
        {"pilcrows keep the blanks between them", "STR9 = ¶None ¶", {{9, "None "}}},
        {"pilcrow only in front", "STR57 = ¶ di", {{57, " di"}}},
        {"text cut at a later pilcrow", "STR15 = ¶ a ¶ b", {{15, " a "}}},
        {"two pilcrows give an empty text", "STR16 = ¶¶", {{16, ""}}},
        {"comment cut and trimmed", "STR12 = Info /#/ hint for translators", {{12, "Info"}}},
        {"comment cut before the pilcrow rules", "STR12 = ¶ Info /#/ ¶", {{12, " Info"}}},
        {"only a comment keeps the text", "STR12 = /#/ hint", {{12, "Information"}}},
        {"empty text keeps the text", "STR12 =   \t", {{12, "Information"}}},
        {"index beyond the table", "STR2100 = x", {{2099, " "}}},
        {"index not a number", "STRx = y\nSTR1x = y\nSTR 1 2 = y", {{1, "Step 1"}, {12, "Information"}}},
        {"lower-case prefix", "str5 = z", {{5, "Step 5"}}},
        {"prefix not at the start", "XSTR5 = z\n#STR5 = z", {{5, "Step 5"}}},
        {"negative, signed, hexadecimal and overflowing indexes",
         "STR-1 = a\nSTR+3 = a\nSTR0x3 = a\nSTR$3 = a\nSTR99999999999 = a",
         {{1, "Step 1"}, {3, "Step 3"}}},
        {"no blank before = drops the last digit", "STR12= x", {{1, "x"}, {12, "Information"}}},
        {"the dropped character may be any character", "STR3é= x", {{3, "x"}}},
        {"nothing left for the index", "STR= a\nSTR1= a\nSTR1", {{1, "Step 1"}}},
        {"blanks around the index", "STR 7  = Sette", {{7, "Sette"}}},
        {"leading zeros", "STR0020 = Venti", {{20, "Venti"}}},
        {"line trimmed of blanks and controls", "  \t\x01STR13 = Opzioni \x7f\x1b", {{13, "Opzioni"}}},
        {"text after the first =", "STR18 = a = b", {{18, "a = b"}}},
        {"later line wins", "STR20 = Uno\nSTR20 = Due", {{20, "Due"}}},
        {"a bad line does not stop the rest",
         "STR0 = Inizio\nSTR2100 = x\ngarbage\nSTR1 = Passo 1",
         {{0, "Inizio"}, {1, "Passo 1"}}},
        {"CR LF, CR and LF line ends",
         "STR0 = a\r\nSTR1 = b\rSTR2 = c\nSTR3 = d\r\n",
         {{0, "a"}, {1, "b"}, {2, "c"}, {3, "d"}}},
        {"inner NUL kept, outer NULs trimmed", "\0STR21 = a\0b\0\nSTR22 = c"s, {{21, "a\0b"s}, {22, "c"}}},
        {"highest entry", "STR2099 = last", {{2099, "last"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh table for each case, so one case cannot leave entries behind for the next.
        LanguageTable table;
        applyLanguageText(c.content, table);
        expectEntries(table, c.expected);
    }
}

TEST(LanguageFileEncoding, DecodesToUtf8) {
    struct Case {
        const char* name;
        std::string bytes;
        std::string utf8;
    };
    // A byte-order mark picks UTF-8 or UTF-16, and bad sequences then become U+FFFD. Without a
    // mark, input that is not valid UTF-8 all the way through (overlong, surrogate and cut-short
    // forms included) is read whole as Windows-1252.
    const Case cases[] = {
        {"UTF-8 without mark", "N\xC2\xB0 \xE2\x82\xAC", "N° €"},
        {"UTF-8 mark dropped", "\xEF\xBB\xBFSTR1", "STR1"},
        {"UTF-8 mark with a bad byte",
         "\xEF\xBB\xBF"
         "a\xB0",
         "a\xEF\xBF\xBD"},
        {"UTF-16 LE", utf16(u"S=°€😀\r\n", false), "S=°€😀\r\n"},
        {"UTF-16 BE", utf16(u"S=°€😀", true), "S=°€😀"},
        {"UTF-16 lone surrogate and odd byte",
         utf16(u"\xD800"
               u"a",
               false) +
             "b",
         "\xEF\xBF\xBD"
         "a\xEF\xBF\xBD"},
        {"Windows-1252 degree sign",
         "20\xB0"
         "C",
         "20°C"},
        {"Windows-1252 upper half", "\x80\x85\x8A\x9F\xB6\xE8\xFF", "€…ŠŸ¶èÿ"},
        {"overlong UTF-8 is not UTF-8", "\xC0\xAF", "À¯"},
        {"UTF-8 surrogate is not UTF-8", "\xED\xA0\x80", "í\xC2\xA0\xE2\x82\xAC"},
        {"truncated UTF-8 is not UTF-8", "ab\xE2\x82", "abâ‚"},
        {"empty", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(decodeLanguageFile(c.bytes), c.utf8);
    }
}

TEST(LanguageFileEncoding, RulesApplyAfterDecoding) {
    TempDir dir;
    struct Case {
        const char* name;
        std::string bytes;
        Entries expected;
    };
    const Case cases[] = {
        {"UTF-8 with mark, entry on the first line",
         "\xEF\xBB\xBFSTR203 = N\xC2\xB0\r\nSTR12 = Info",
         {{203, "N°"}, {12, "Info"}}},
        {"Windows-1252 with pilcrows",
         "STR9 = \xB6Nessuna \xB6\r\nSTR12 = 20\xB0"
         "C",
         {{9, "Nessuna "}, {12, "20°C"}}},
        {"UTF-16 LE", utf16(u"STR9 = ¶x ¶\r\nSTR12 = N°", false), {{9, "x "}, {12, "N°"}}},
        {"UTF-16 BE", utf16(u"STR9 = °\nSTR12 = €", true), {{9, "°"}, {12, "€"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // All cases share one file name, so each write replaces the previous case's file.
        writeFile(dir / "x.lng", c.bytes);
        LanguageTable table;
        // The line rules run on the decoded text, so pilcrows given as Windows-1252 or UTF-16
        // bytes still mark where a text starts and ends.
        ASSERT_TRUE(applyLanguageFile(dir / "x.lng", table));
        expectEntries(table, c.expected);
    }
}

TEST(LanguageFileRead, SurvivesAnyBytes) {
    TempDir dir;
    std::string garbage;
    std::uint32_t seed = 12345;
    // A linear congruential generator with a fixed seed, so every run gets the same bytes; the top
    // byte of each step is kept.
    for (int i = 0; i < 200000; ++i) {
        seed = seed * 1103515245u + 12345u;
        garbage += static_cast<char>(seed >> 24);
    }
    // The newlines set the valid line apart from the noise. The file is about 400,000 bytes, so it
    // must be within kMaxLanguageFileSize for the read to succeed.
    writeFile(dir / "garbage.lng", garbage + "\nSTR12 = Info\n" + garbage);
    LanguageTable table;
    EXPECT_TRUE(applyLanguageFile(dir / "garbage.lng", table));
    EXPECT_EQ(table.text(12), "Info");
}

TEST(LanguageFileRead, RefusesWhatIsNotAReadableFile) {
    TempDir dir;
    fs::create_directory(dir / "dir.lng");
    ASSERT_EQ(::mkfifo((dir / "fifo.lng").c_str(), 0644), 0);
    writeFile(dir / "huge.lng", "STR12 = Info\n");
    // The grown file still starts with a valid line, so the refusal can only come from its size.
    fs::resize_file(dir / "huge.lng", kMaxLanguageFileSize + 1);
    for (const char* name : {"missing.lng", "dir.lng", "fifo.lng", "huge.lng"}) {
        SCOPED_TRACE(name);
        LanguageTable table;
        // Each refusal returns false and leaves the table untouched, so entry 12 stays English.
        EXPECT_FALSE(applyLanguageFile(dir / name, table));
        EXPECT_EQ(table.text(12), "Information");
    }
}

TEST(LanguageFileRead, RefusesAnUnreadableFile) {
    // File permissions do not stop root, so the check means nothing when running as root.
    if (::geteuid() == 0) GTEST_SKIP() << "root reads every file";
    TempDir dir;
    writeFile(dir / "locked.lng", "STR12 = Info\n");
    fs::permissions(dir / "locked.lng", fs::perms::none);
    LanguageTable table;
    EXPECT_FALSE(applyLanguageFile(dir / "locked.lng", table));
    EXPECT_EQ(table.text(12), "Information");
}

class LoadLanguage : public ::testing::Test {
protected:
    // The constructor body runs after every member is built, so languageDir already holds its
    // path.
    LoadLanguage() { fs::create_directory(languageDir); }
    TempDir home;
    fs::path languageDir = home / "LANGUAGE";
    LanguageTable table;
};

TEST_F(LoadLanguage, AppliesTheNamedFileOverAFreshEnglishTable) {
    writeFile(languageDir / "Italiano.lng", "STR12 = Informazioni\nSTR13 = Opzioni\n");
    // A file with an upper-case extension is still found by its stem.
    writeFile(languageDir / "Deutsch.LNG", "STR12 = Information (de)\n");
    EXPECT_EQ(loadLanguage(table, languageDir, "Italiano"), "Italiano");
    EXPECT_EQ(table.text(13), "Opzioni");
    EXPECT_EQ(loadLanguage(table, languageDir, "Deutsch"), "Deutsch");
    EXPECT_EQ(table.text(12), "Information (de)");
    // Loading Deutsch starts again from a fresh English table, so the Italian entry 13 goes back
    // to the English "Options".
    EXPECT_EQ(table.text(13), "Options");
}

TEST_F(LoadLanguage, FallsBackToEnglish) {
    struct Case {
        const char* name;
        const char* language;
        bool englishFile;
        const char* entry12;
    };
    // A real file one level up, so the ../Outside case fails only because the name leaves the
    // directory.
    writeFile(home / "Outside.lng", "STR12 = outside\n");
    fs::create_directory(languageDir / "Folder.lng");
    const Case cases[] = {
        {"missing file, English.lng present", "Klingon", true, "Information (en)"},
        {"missing file, no English.lng", "Klingon", false, "Information"},
        {"English itself missing", "English", false, "Information"},
        {"a directory instead of a file", "Folder", true, "Information (en)"},
        {"a name that leaves the directory", "../Outside", false, "Information"},
        {"an empty name", "", true, "Information (en)"},
    };
    // The cases run in order on one fixture; each writes or removes English.lng first, so that
    // file's state is set case by case.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.englishFile)
            writeFile(languageDir / "English.lng", "STR12 = Information (en)\n");
        else
            fs::remove(languageDir / "English.lng");
        // Set before each load. Reading the English "Close Configurator" afterwards shows the
        // table was reset, even when every file was missing.
        table.set(14, "left from before");
        // Every failure reports English as the loaded language. Entry 12 then comes from
        // English.lng when it exists, otherwise from the built-in table.
        EXPECT_EQ(loadLanguage(table, languageDir, c.language), "English");
        EXPECT_EQ(table.text(12), c.entry12);
        EXPECT_EQ(table.text(14), "Close Configurator");
    }
}

TEST_F(LoadLanguage, MissingDirectoryGivesEnglish) {
    // A language directory that does not exist still gives English and the built-in texts.
    EXPECT_EQ(loadLanguage(table, home / "nowhere", "Italiano"), "English");
    EXPECT_EQ(table.text(12), "Information");
}

} // namespace
} // namespace mosaicor
