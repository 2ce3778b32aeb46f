/*
 * Tests in-memory Grid behaviour. This covers reset, row counts, reading and writing out of range,
 * row insert and delete with shifting, table end with trimmed or exact keys, and the Enable test.
 * GridTable adds row checks through checkGridRows, a per-grid copy source with a shared
 * RowClipboard, paste checks, the delete question text and Enter-key navigation. Each test gets a
 * fresh table from smallSpec() through the fixture.
 */
#include <gtest/gtest.h>

#include "core/tables/grid_table.h"
#include "core/tables/table_options.h"

namespace mosaicor {
namespace {

using Row = std::vector<std::string>;

// Positions in grid.columns and in every Row vector; Hidden sits between Flag and Note.
enum Column { Enable, Key, Kind, Flag, Hidden, Note };

ColumnSpec column(const char* attribute, EditorKind editor = EditorKind::Text) {
    ColumnSpec spec;
    spec.attribute = attribute;
    spec.editor = editor;
    return spec;
}

// Two grids of four rows; the Hidden column is not stored but takes part in row operations.
TableFileSpec smallSpec(bool trimKey = true) {
    GridSpec grid;
    grid.section = "First";
    grid.rowCount = 4;
    grid.keyColumn = Key;
    grid.trimKey = trimKey;
    grid.enableColumn = Enable;
    // checkGridRows copies this value into a failing fault's rowEntry, as the check-walk test
    // expects.
    grid.rowFaultEntry = 276;
    ColumnSpec enable = column("Enable", EditorKind::CheckBox);
    enable.resetValue = "Y";
    ColumnSpec hidden = column("Hidden");
    hidden.stored = false;
    grid.columns = {enable, column("Key"), column("Kind", EditorKind::List), column("Flag", EditorKind::CheckBox),
                    hidden, column("Note")};
    GridSpec second = grid;
    second.section = "Second";
    // deleteQuestion() uses the third field, 295, as its message entry.
    return {"Root", "1.000", 295, {grid, second}};
}

// Shorthand so that expectations compare whole rows.
Row row(const Grid& grid, int r) { return grid.rowTexts(r); }

class GridTableTest : public ::testing::Test {
protected:
    // Every row is enabled and gets a numbered key and a numbered hidden text, so a shifted row
    // can be traced by its number.
    void fill(int gridIndex) {
        Grid& grid = table.grid(gridIndex);
        for (int r = 1; r <= grid.rowCount(); ++r)
            grid.setRowTexts(r, {"Y", "k" + std::to_string(r), "A", "N", "h" + std::to_string(r), "n"});
    }
    GridTable table{smallSpec()};
    RowClipboard clipboard;
};

// After reset() only Enable holds its reset value "Y". Rows 0 and 5 lie outside the grid and read
// as empty, and the write to row 9 is dropped. The table end is 0 because row 1's key is empty.
// setRowCount(7) resets every row, including the one that was filled.
TEST_F(GridTableTest, ResetPutsDefaultsAndEmptiesTheRest) {
    Grid& grid = table.grid(0);
    grid.setCell(2, Note, "x");
    table.reset();
    for (int r = 1; r <= 4; ++r) EXPECT_EQ(row(grid, r), (Row{"Y", "", "", "", "", ""}));
    EXPECT_EQ(grid.cell(0, Key), "");
    EXPECT_EQ(grid.cell(5, Key), "");
    grid.setCell(9, Key, "ignored");
    EXPECT_EQ(grid.tableEnd(), 0);

    grid.setCell(1, Key, "k");
    grid.setRowCount(7);
    EXPECT_EQ(grid.rowCount(), 7);
    EXPECT_EQ(row(grid, 7), (Row{"Y", "", "", "", "", ""}));
    EXPECT_EQ(grid.cell(1, Key), "") << "a new row count resets the rows";
}

// insertRow(2) shifts rows 2 and 3 down and drops row 4's old content. The new row is fully empty,
// with no "Y" in Enable, and its empty key ends the table at 1. deleteRow(2) shifts up again and
// leaves an empty bottom row. At row 4 both operations only empty the last row, and rows 0 and 5
// change nothing.
TEST_F(GridTableTest, InsertAndDeleteMoveHiddenColumnsAndKeepTheRowCount) {
    fill(0);
    Grid& grid = table.grid(0);
    grid.insertRow(2);
    EXPECT_EQ(row(grid, 1)[Hidden], "h1");
    EXPECT_EQ(row(grid, 2), Row(6, "")) << "an inserted row is empty, Enable included";
    EXPECT_EQ(row(grid, 3)[Hidden], "h2");
    EXPECT_EQ(row(grid, 4)[Key], "k3") << "the last row's content is lost";
    EXPECT_EQ(grid.tableEnd(), 1) << "the empty inserted row cuts the table";

    grid.deleteRow(2);
    EXPECT_EQ(row(grid, 2)[Hidden], "h2");
    EXPECT_EQ(row(grid, 3)[Key], "k3");
    EXPECT_EQ(row(grid, 4), Row(6, ""));

    fill(0);
    grid.insertRow(4);
    EXPECT_EQ(row(grid, 3)[Key], "k3");
    EXPECT_EQ(row(grid, 4), Row(6, ""));
    fill(0);
    grid.deleteRow(4);
    EXPECT_EQ(row(grid, 3)[Key], "k3");
    EXPECT_EQ(row(grid, 4), Row(6, ""));

    fill(0);
    grid.insertRow(0);
    grid.deleteRow(5);
    EXPECT_EQ(row(grid, 4)[Key], "k4") << "rows outside the grid change nothing";
}

// With trimKey, " \t" counts as an empty key, so the table ends at 2. Without it, " " is a key and
// only "" ends the table. Enable must be exactly "Y". enableIgnoresCase accepts "y" but still not
// " Y", so no blanks are trimmed.
TEST_F(GridTableTest, TableEndTrimmedOrExactAndEnableColumn) {
    Grid& trimmed = table.grid(0);
    fill(0);
    trimmed.setCell(3, Key, " \t");
    EXPECT_EQ(trimmed.tableEnd(), 2);

    GridTable exactTable(smallSpec(false));
    Grid& exact = exactTable.grid(0);
    for (int r = 1; r <= 4; ++r) exact.setCell(r, Key, "k");
    exact.setCell(3, Key, " ");
    EXPECT_EQ(exact.tableEnd(), 4) << "a blank key does not end an exact table";
    exact.setCell(3, Key, "");
    EXPECT_EQ(exact.tableEnd(), 2);

    trimmed.setCell(1, Enable, "N");
    trimmed.setCell(2, Enable, "y");
    EXPECT_FALSE(trimmed.rowEnabled(1));
    EXPECT_FALSE(trimmed.rowEnabled(2)) << "Enable must be exactly Y unless the grid ignores case";

    TableFileSpec anyCase = smallSpec();
    anyCase.grids[0].enableIgnoresCase = true;
    GridTable anyCaseTable(anyCase);
    anyCaseTable.grid(0).setCell(1, Enable, "y");
    anyCaseTable.grid(0).setCell(2, Enable, " Y");
    EXPECT_TRUE(anyCaseTable.grid(0).rowEnabled(1));
    EXPECT_FALSE(anyCaseTable.grid(0).rowEnabled(2));
}

// Row 4's empty key ends the table at 3 and row 2 is disabled, so only rows 1 and 3 are visited.
// When the callback fails at row 3, the walk returns that fault stamped with row 3 and the grid's
// rowFaultEntry. The fault's own entry and appended text stay as given.
TEST_F(GridTableTest, CheckWalkStopsAtTableEndSkipsDisabledRowsAndStampsTheRow) {
    fill(0);
    Grid& grid = table.grid(0);
    grid.setCell(2, Enable, "N");
    grid.setCell(4, Key, "");
    std::vector<int> visited;
    const auto fault = checkGridRows(grid, [&](int r) -> std::optional<Fault> {
        visited.push_back(r);
        return std::nullopt;
    });
    EXPECT_FALSE(fault);
    EXPECT_EQ(visited, (std::vector<int>{1, 3}));

    const auto failed = checkGridRows(grid, [&](int r) -> std::optional<Fault> {
        if (r == 3) return boundFault(280, 125);
        return std::nullopt;
    });
    ASSERT_TRUE(failed);
    EXPECT_EQ(failed->row, 3);
    EXPECT_EQ(failed->rowEntry, 276);
    EXPECT_EQ(failed->entry, 280);
    EXPECT_EQ(failed->appended, "125");
}

// Paste needs a copy made in this table and in this grid. A clipboard row of the wrong length, 5
// texts for 6 columns, gets its own refusal. The overwrite question comes up only when a text
// column, Hidden included, holds something other than blanks; check box columns do not count.
// pasteRow copies every column, Hidden too. Copying in grid 1 moves the copy source there, and
// reset() clears it.
TEST_F(GridTableTest, PasteRules) {
    fill(0);
    fill(1);
    Grid& first = table.grid(0);

    // Nothing copied in this table yet, whatever another window left in the clipboard.
    clipboard.set(Row(6, "other"));
    EXPECT_EQ(table.checkPaste(0, 1, clipboard).refusal, Fault::message(kMsgCopyBeforePaste));

    table.copyRow(0, 2, clipboard);
    EXPECT_EQ(clipboard.texts(), (Row{"Y", "k2", "A", "N", "h2", "n"})) << "hidden columns are copied";
    EXPECT_TRUE(table.isCopySource(0));
    EXPECT_EQ(table.checkPaste(1, 1, clipboard).refusal, Fault::message(kMsgCopyBeforePaste))
        << "copy in one grid, paste in the other";

    clipboard.set(Row(5, "short"));
    EXPECT_EQ(table.checkPaste(0, 1, clipboard).refusal, Fault::message(kMsgCopyValuesInvalid));

    table.copyRow(0, 2, clipboard);
    const PasteCheck used = table.checkPaste(0, 1, clipboard);
    EXPECT_FALSE(used.refusal);
    EXPECT_TRUE(used.askOverwrite);

    first.setRowTexts(3, {"Y", " ", "", "Y", "", "  "});
    EXPECT_FALSE(table.checkPaste(0, 3, clipboard).askOverwrite) << "blanks and check boxes do not count as used";
    first.setCell(3, Hidden, "x");
    EXPECT_TRUE(table.checkPaste(0, 3, clipboard).askOverwrite) << "a hidden text column counts";

    table.pasteRow(0, 3, clipboard);
    EXPECT_EQ(row(first, 3), row(first, 2));

    table.copyRow(1, 1, clipboard);
    EXPECT_FALSE(table.isCopySource(0));
    EXPECT_TRUE(table.isCopySource(1));
    table.reset();
    EXPECT_FALSE(table.isCopySource(1)) << "showing the window clears the copy flags";
}

// The row number goes into the message as its decimal text.
TEST_F(GridTableTest, DeleteQuestionCarriesTheRowNumber) {
    EXPECT_EQ(table.deleteQuestion(17), Fault::message(295, "17"));
}

// Traced with 4 rows and 5 columns: the cursor moves right along a row, goes from column 5 to
// column 1 of the next row, and goes from (4,5) back to (1,1). Row 0 or column 0 gives no target.
TEST(TableOptions, EnterJump) {
    struct Case {
        GridCell from;
        std::optional<GridCell> to;
    };
    const Case cases[] = {
        {{1, 1}, GridCell{1, 2}}, {{1, 5}, GridCell{2, 1}}, {{3, 4}, GridCell{3, 5}},
        {{4, 5}, GridCell{1, 1}}, {{0, 2}, std::nullopt},   {{2, 0}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.from.row << "," << c.from.column);
        EXPECT_EQ(enterJumpTarget(c.from, 4, 5), c.to);
    }
}

} // namespace
} // namespace mosaicor
