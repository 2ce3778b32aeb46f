/*
 * Tests how GridTable writes its grids to XML and reads them back. serialize() and save() build
 * the same text: one element per row up to each grid's table end, with only the stored columns,
 * written as attributes in column order, and an optional version comment after the root. load()
 * first resets the table. It then fills rows by position from each named section, gives absent
 * attributes their defaults and counts rows that do not fit. The tests expect a missing or broken
 * file to leave only the reset table, and a save, load and save again to give the same bytes.
 */
#include <gtest/gtest.h>

#include <pugixml.hpp>
#include <sstream>

#include "core/tables/grid_table.h"
#include "fault_text.h"
#include "temp_dir.h"

namespace mosaicor {
namespace {

using Row = std::vector<std::string>;

// Positions into grid.columns in spec(); the row vectors passed to setRowTexts and returned by
// rowTexts use the same order.
enum Column { Enable, Key, Flag, Hidden, Note };

// Builds a column with only its attribute name and editor kind set; the callers set any other
// field themselves.
ColumnSpec column(const char* attribute, EditorKind editor = EditorKind::Text) {
    ColumnSpec spec;
    spec.attribute = attribute;
    spec.editor = editor;
    return spec;
}

// Two identical four-row grids, "First" and "Second". Enable resets to "Y" and reads as "Y" when a
// loaded row lacks it. Flag reads as "N" when absent. Hidden is never written and resets to "h". A
// non-empty version is written as the trailing comment.
TableFileSpec spec(std::string version = "1.003") {
    GridSpec grid;
    grid.section = "First";
    grid.rowCount = 4;
    grid.keyColumn = Key;
    grid.trimKey = true;
    grid.enableColumn = Enable;
    ColumnSpec enable = column("Enable", EditorKind::CheckBox);
    enable.resetValue = "Y";
    enable.absentValue = "Y";
    ColumnSpec flag = column("Flag", EditorKind::CheckBox);
    flag.absentValue = "N";
    ColumnSpec hidden = column("Hidden");
    hidden.stored = false;
    hidden.resetValue = "h";
    grid.columns = {enable, column("Key"), flag, hidden, column("Note")};
    // Copies the whole grid spec, so the two grids differ only in their section name.
    GridSpec second = grid;
    second.section = "Second";
    return {"Root", std::move(version), -1, {grid, second}};
}

// The same columns with the rows directly in the root, named "Row".
TableFileSpec rootRowsSpec() {
    // An empty version writes no comment, and resize(1) keeps only the first grid.
    TableFileSpec s = spec("");
    s.grids.resize(1);
    // With no section, the rows sit directly under the root element.
    s.grids[0].section.clear();
    s.grids[0].rowElement = "Row";
    return s;
}

class TableFileTest : public ::testing::Test {
protected:
    // Every call rewrites the same file, so a test can load several texts in turn into one table.
    TableLoad loadText(GridTable& table, const std::string& xml) {
        testing::writeFile(dir / "table.xml", xml);
        return table.load(dir / "table.xml");
    }
    testing::TempDir dir;
};

// Row 3 has an empty key, so First ends at row 2 and row 4 is never written. Hidden never appears
// in the output. Key keeps its leading blank even though the table end trims keys. In attribute
// values &, < and " are escaped but > is not. In Second, row 1's empty Enable and Flag come out as
// "N", while "y" and "x" stay as typed.
TEST_F(TableFileTest, SaveWritesRowsUpToTheTableEndInColumnOrder) {
    GridTable table(spec());
    Grid& first = table.grid(0);
    first.setRowTexts(1, {"Y", " 1", "N", "secret", "a & <b> \"c\""});
    first.setRowTexts(2, {"N", "2", "Y", "", ""});
    first.setRowTexts(4, {"Y", "4", "Y", "", "after the end"});
    // Boxes a reset or an inserted row left empty show cleared and are written so; a text
    // the file brought stays as it was.
    Grid& second = table.grid(1);
    second.setRowTexts(1, {"", "1", "", "", ""});
    second.setRowTexts(2, {"y", "2", "x", "", ""});
    EXPECT_EQ(table.serialize(), "<Root><First>"
                                 "<row Enable=\"Y\" Key=\" 1\" Flag=\"N\" Note=\"a &amp; &lt;b> &quot;c&quot;\"/>"
                                 "<row Enable=\"N\" Key=\"2\" Flag=\"Y\" Note=\"\"/>"
                                 "</First><Second>"
                                 "<row Enable=\"N\" Key=\"1\" Flag=\"N\" Note=\"\"/>"
                                 "<row Enable=\"y\" Key=\"2\" Flag=\"x\" Note=\"\"/>"
                                 "</Second></Root><!--SW_VERSION = 1.003-->");

    // Grids with no rows still write their section, as an empty element, and an empty version
    // writes no comment.
    GridTable noVersion(spec(""));
    EXPECT_EQ(noVersion.serialize(), "<Root><First/><Second/></Root>");

    // save() must put on disk exactly the text serialize() returns.
    ASSERT_TRUE(table.save(dir / "saved.xml"));
    EXPECT_EQ(testing::readFile(dir / "saved.xml"), table.serialize());
}

// The root name is not checked and sections are found by name in any order. Any child element
// counts as the next row, "other" included, and comments are skipped. The first of two Key
// attributes wins and unknown ones are ignored. Hidden keeps its reset "h" even when the file
// gives it a value. Row 4, which the file lacks, keeps the reset Flag "" and not the absent value
// "N".
TEST_F(TableFileTest, LoadFillsRowsByPositionWithDefaultsForAbsentAttributes) {
    GridTable table(spec());
    const TableLoad result =
        loadText(table, "<Anything><Second><row Key=\"s1\" Note=\"x\"/></Second>"
                        "<First><row Enable=\"N\" Key=\"1\" Hidden=\"no\"/><other Key=\"2\" Flag=\"Y\"/>"
                        "<row Note=\"n\" Key=\"3\" Key=\"dup\" Unknown=\"u\" Enable=\"N\"/>"
                        "<!-- comment --></First></Anything>");
    EXPECT_EQ(result.status, TableLoad::Status::Loaded);
    EXPECT_EQ(result.totalRowsLeftOut(), 0);
    const Grid& first = table.grid(0);
    EXPECT_EQ(first.rowTexts(1), (Row{"N", "1", "N", "h", ""})) << "absent optional takes its default, required empty";
    EXPECT_EQ(first.rowTexts(2), (Row{"Y", "2", "Y", "h", ""}));
    EXPECT_EQ(first.rowTexts(3), (Row{"N", "3", "N", "h", "n"})) << "any order; the first of a repeated attribute";
    EXPECT_EQ(first.rowTexts(4), (Row{"Y", "", "", "h", ""})) << "rows the file lacks stay reset";
    EXPECT_EQ(table.grid(1).rowTexts(1), (Row{"Y", "s1", "N", "h", "x"}));
}

// First has 4 rows and the file has 40, so rows 1 to 4 load and 40 - 4 = 36 are counted for First,
// with 0 for Second.
TEST_F(TableFileTest, MoreRowsThanTheGridLoadsTheFirstAndCountsTheRest) {
    GridTable table(spec());
    std::string xml = "<Root><First>";
    for (int i = 1; i <= 40; ++i) xml += "<row Key=\"" + std::to_string(i) + "\"/>";
    xml += "</First><Second><row Key=\"a\"/></Second></Root>";
    const TableLoad result = loadText(table, xml);
    EXPECT_EQ(result.status, TableLoad::Status::Loaded);
    EXPECT_EQ(result.rowsLeftOut, (std::vector<int>{36, 0}));
    EXPECT_EQ(table.grid(0).cell(4, Key), "4");
    EXPECT_EQ(table.grid(0).tableEnd(), 4);
}

// A missing file gives Missing and still clears the "old" key. Each broken text must fail with a
// non-empty fault and also leave the cell cleared.
TEST_F(TableFileTest, MissingOrBrokenFilesLeaveTheResetTable) {
    GridTable table(spec());
    table.grid(0).setCell(1, Key, "old");
    EXPECT_EQ(table.load(dir / "absent.xml").status, TableLoad::Status::Missing);
    EXPECT_EQ(table.grid(0).cell(1, Key), "");

    struct Case {
        const char* name;
        const char* xml;
    };
    const Case cases[] = {
        {"truncated", "<Root><First><row Key=\"1\"/><row Key=\"2\""},
        {"empty", ""},
        {"not xml", "\x01\x02 binary"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        table.grid(0).setCell(1, Key, "old");
        const TableLoad result = loadText(table, c.xml);
        EXPECT_TRUE(result.failed());
        EXPECT_FALSE(testing::faultText(result.fault).empty());
        EXPECT_EQ(table.grid(0).cell(1, Key), "") << "a broken file is never half applied";
    }
    // A directory in the file's place must fail to load rather than read as missing.
    std::filesystem::create_directory(dir / "dir.xml");
    EXPECT_TRUE(table.load(dir / "dir.xml").failed());
}

// Covers both the sectioned layout and rows in the root. Blanks, tabs, line breaks, UTF-8 and
// markup characters must come back unchanged. Hidden is not stored, so it is left out of the
// comparison.
TEST_F(TableFileTest, RoundTripIsByteForByte) {
    for (const TableFileSpec& s : {spec(), rootRowsSpec()}) {
        SCOPED_TRACE(s.grids[0].rowElement);
        GridTable table(s);
        Grid& grid = table.grid(0);
        grid.setRowTexts(1, {"Y", "  padded  ", "N", "", "tab\there"});
        grid.setRowTexts(2, {"n", "2", "", "", "caf\xc3\xa9 & 'q' <>"});
        grid.setRowTexts(3, {"", "3", "Y", "", "line\nbreak"});
        grid.setRowTexts(4, {"Y", "$1F", "Y", "", ""});
        ASSERT_TRUE(table.save(dir / "a.xml"));

        GridTable reloaded(s);
        ASSERT_EQ(reloaded.load(dir / "a.xml").status, TableLoad::Status::Loaded);
        // An empty box comes back cleared, as it showed.
        for (int r = 1; r <= 4; ++r)
            for (int c : {Enable, Key, Flag, Note})
                EXPECT_EQ(reloaded.grid(0).cell(r, c),
                          (c == Enable || c == Flag) && grid.cell(r, c).empty() ? "N" : grid.cell(r, c));
        ASSERT_TRUE(reloaded.save(dir / "b.xml"));
        EXPECT_EQ(testing::readFile(dir / "b.xml"), testing::readFile(dir / "a.xml"));
    }
}

// The file's bytes are those pugixml writes for the same document, whatever the cells hold.
TEST_F(TableFileTest, TextMatchesPugixmlForEveryByte) {
    for (const TableFileSpec& s : {spec(), rootRowsSpec()}) {
        GridTable table(s);
        Grid& grid = table.grid(0);
        std::string all;
        // Byte 0 is left out because the c_str() calls below would cut the text there; every other
        // byte value goes into a key, which still counts as non-empty.
        for (int c = 1; c < 256; ++c) all += static_cast<char>(c);
        grid.setRowTexts(1, {"Y", all, "N", "", "x"});
        grid.setRowTexts(2, {"N", "k", "N", "", "\xc3\xa9\t\r\n"});

        pugi::xml_document document;
        pugi::xml_node root = document.append_child(s.root.c_str());
        if (!s.version.empty())
            document.append_child(pugi::node_comment).set_value(("SW_VERSION = " + s.version).c_str());
        for (int g = 0; g < table.gridCount(); ++g) {
            const Grid& current = table.grid(g);
            pugi::xml_node container =
                current.spec().section.empty() ? root : root.append_child(current.spec().section.c_str());
            for (int r = 1; r <= current.tableEnd(); ++r) {
                pugi::xml_node element = container.append_child(current.spec().rowElement.c_str());
                for (int c : {Enable, Key, Flag, Note})
                    element.append_attribute(current.column(c).attribute.c_str()).set_value(current.cell(r, c).c_str());
            }
        }
        std::ostringstream expected;
        document.save(expected, "", pugi::format_raw | pugi::format_no_declaration, pugi::encoding_utf8);
        EXPECT_EQ(table.serialize(), expected.str());

        // The reload checks that tab, CR and LF inside an attribute value come back as they were.
        GridTable reloaded(s);
        testing::writeFile(dir / "bytes.xml", table.serialize());
        ASSERT_EQ(reloaded.load(dir / "bytes.xml").status, TableLoad::Status::Loaded);
        EXPECT_EQ(reloaded.grid(0).cell(2, Note), "\xc3\xa9\t\r\n");
    }
}

// The "Row" name from rootRowsSpec replaces the row element name used inside sections.
TEST_F(TableFileTest, RowsInTheRootUseTheirOwnElementName) {
    GridTable table(rootRowsSpec());
    table.grid(0).setRowTexts(1, {"Y", "1", "N", "", "m"});
    EXPECT_EQ(table.serialize(), "<Root><Row Enable=\"Y\" Key=\"1\" Flag=\"N\" Note=\"m\"/></Root>");
}

} // namespace
} // namespace mosaicor
