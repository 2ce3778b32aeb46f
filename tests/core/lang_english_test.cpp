/*
 * Checks the built-in English LanguageTable. Sampled entries must read the same through the table
 * and through englishText, the table must hold exactly kSize entries with none empty, and indexes
 * out of range must give an empty string. It also checks that resetToEnglish undoes set. A second
 * block checks renderFault, which builds a Fault's text from the table's entries.
 */
#include <gtest/gtest.h>

#include "core/lang/language_table.h"

namespace mosaicor {
namespace {

TEST(EnglishTable, HoldsEveryEntryAsTheTextListGivesIt) {
    struct Case {
        int index;
        const char* text;
    };
    // The samples include entries that are a single blank or that have leading or trailing blanks,
    // and these must come back exactly.
    const Case cases[] = {
        {0, "Begin"},
        {9, "None Configuration Opened "},
        {11, "Opened Configuration of the Converter : "},
        {57, " / "},
        {68, " to "},
        {69, "?"},
        {88, " PROFINET "},
        {203, "N°"},
        {209, "N° Byte"},
        {244, R"(!! Transmition Type must be "On Data Change" or "On Timer")"},
        {644, "Error!! SEC doesn't found. Do you want to try to find the file manually?"},
        {972, "Scan && Decode"},
        {1086, "!! [SNMP Write] Conversion must be selected"},
        {1087, " "},
        {1230,
         R"(Configuration saved! To do a new Scan press "New Scan" button otherwise press top-right "X" to close the page)"},
        {1934, R"(!! Community Name is not correct (allowed characters are "a".."z", "A".."Z" and "0".."9"))"},
        {1936, R"(!! Description is not correct (allowed characters are "a".."z", "A".."Z" and "0".."9"))"},
        {1939, "The selected node or variable has changes that were not applied. Apply them before closing?"},
        {1950, " "},
        {2002, "!! Time(ms) must be between 0 and 10000000"},
        {2003, " "},
        {2099, " "},
    };
    const LanguageTable table;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        EXPECT_EQ(table.text(c.index), c.text);
        // The free function must agree with a freshly built table for the same index.
        EXPECT_EQ(englishText(c.index), c.text);
    }
}

TEST(EnglishTable, HasExactly2100EntriesNoneEmpty) {
    static_assert(LanguageTable::kSize == 2100);
    const LanguageTable table;
    for (int i = 0; i < LanguageTable::kSize; ++i) {
        SCOPED_TRACE(i);
        EXPECT_FALSE(table.text(i).empty());
    }
    // Indexes just past the end and below zero both read as empty rather than failing.
    EXPECT_EQ(table.text(LanguageTable::kSize), "");
    EXPECT_EQ(table.text(-1), "");
    EXPECT_EQ(englishText(LanguageTable::kSize), "");
}

TEST(EnglishTable, ResetUndoesReplacedEntries) {
    LanguageTable table;
    table.set(9, "Nessuna");
    table.set(2099, "x");
    // Every replaced entry is restored, the last index included.
    table.resetToEnglish();
    EXPECT_EQ(table.text(9), "None Configuration Opened ");
    EXPECT_EQ(table.text(2099), " ");
}

} // namespace
} // namespace mosaicor

namespace mosaicor {
namespace {

TEST(RenderFault, RowPrefixBoundAtTheEndOrInPlaceOfPercentD) {
    const LanguageTable texts;
    struct Case {
        Fault fault;
        const char* message;
    };
    // A row fault sets the row and a second entry, rowEntry. The expected text shows that entry,
    // with row 3 bound into it, placed in front of the message.
    Fault rowFault = Fault::message(1935);
    rowFault.row = 3;
    rowFault.rowEntry = 1933;
    // When the entry has a %d, the argument replaces it; otherwise the argument is added at the
    // end. With no argument, a %d stays in the text as written.
    const Case cases[] = {
        {Fault::message(45), "Error! Name Project is not valid"},
        {rowFault, "Error row 3!! Time must be between 1 and 1000000000 ms"},
        {Fault::message(2002, "x"), "!! Time(ms) must be between 0 and 10000000x"},
        {Fault::message(1848, "48"), "Error CANopen!! Address of ID Device and Baudrate must be between 0 and 48"},
        {Fault::message(1848), "Error CANopen!! Address of ID Device and Baudrate must be between 0 and %d"},
        {Fault::projectNotValid(), "Error! Project not Valid"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        EXPECT_EQ(renderFault(c.fault, texts), c.message);
    }
}

} // namespace
} // namespace mosaicor
