#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/common/text.h"

namespace mosaicor {

enum class EditorKind {
    Text,     // free text typed into the cell
    CheckBox, // "Y" ticked, "N" not
    List,     // one entry of the column's choice list, stored as its text
};

inline constexpr std::string_view kChecked = "Y";
inline constexpr std::string_view kUnchecked = "N";

// The entries of a drop-down column: a fixed list of texts, or the decimal numbers
// 0 .. count - 1. Number lists are sized by the project at every show and never built as
// texts, so a huge area size read from a file costs nothing.
class ChoiceList {
public:
    ChoiceList() = default;
    static ChoiceList texts(std::vector<std::string> entries);
    static ChoiceList numbers(std::int32_t count);

    std::int32_t size() const;
    std::string entry(std::int32_t index) const; // empty outside 0 .. size() - 1
    // Position of the text in the list, -1 when it is not an entry (a number list holds
    // only the plain decimal forms).
    std::int32_t indexOf(std::string_view text) const;
    bool numeric() const { return numeric_; }

private:
    std::vector<std::string> texts_;
    std::int32_t numberCount_ = 0;
    bool numeric_ = false;
};

struct ColumnSpec {
    std::string attribute; // attribute of the row element
    EditorKind editor = EditorKind::Text;
    int headerEntry = -1;   // language table entry of the column title
    std::string resetValue; // the cell's text after a reset
    // The cell's text when the attribute is absent on loading; none for a required one,
    // whose cell then stays empty for the check to refuse.
    std::optional<std::string> absentValue;
    bool stored = true; // read from and written to the file
    ChoiceList choices; // entries of a List column
    int maxLength = 0;  // characters the window's editor takes; 0: no length of its own
};

// Column builders of the table descriptions. `absent` is the cell's text when a row lacks the
// attribute; none for a required one.
ColumnSpec textColumn(std::string_view attribute, int header, std::optional<std::string> absent = std::nullopt);
ColumnSpec checkBoxColumn(std::string_view attribute, int header, std::optional<std::string> absent);
ColumnSpec listColumn(std::string_view attribute, int header, ChoiceList choices,
                      std::optional<std::string> absent = std::nullopt);
// An Enable column: ticked after a reset and when a row lacks it.
ColumnSpec enableColumn(std::string_view attribute, int header);

// One grid of a table window: fixed rows by fixed columns. The row-number column of the
// window is not part of it; rows are addressed 1 .. rowCount, columns 0 .. columnCount - 1.
struct GridSpec {
    std::string section;            // element holding the rows; empty: rows directly in the root
    std::string rowElement = "row"; // name of the written row elements
    int rowCount = 0;
    int keyColumn = -1; // its first empty cell ends the table; -1: every row belongs to it
    bool trimKey = false;
    int enableColumn = -1; // rows whose cell here is not "Y" are not checked; -1: none
    bool enableIgnoresCase = false;
    int rowFaultEntry = -1; // the grid's "Error row " text
    // False for a grid the variant does not use: its section is written without rows and
    // its rows are not read.
    bool rowsInFile = true;
    std::vector<ColumnSpec> columns;
};

class Grid {
public:
    explicit Grid(GridSpec spec);

    const GridSpec& spec() const { return spec_; }
    int rowCount() const { return spec_.rowCount; }
    int columnCount() const { return static_cast<int>(spec_.columns.size()); }
    const ColumnSpec& column(int column) const { return spec_.columns[static_cast<std::size_t>(column)]; }

    // Cells outside the grid read as empty and ignore writes.
    const std::string& cell(int row, int column) const;
    void setCell(int row, int column, std::string text);
    void assignCell(int row, int column, std::string_view text); // reuses the cell's storage
    bool contains(int row, int column) const;

    // Every row back to the column reset values.
    void reset();
    // Grids whose row count follows the project (channel counts); the rows are reset.
    void setRowCount(int rows);

    const ChoiceList& choices(int column) const;
    void setChoices(int column, ChoiceList choices);

    // Number of rows from row 1 up to the table end: rows 1 .. tableEnd() are checked and saved.
    int tableEnd() const;
    // Whether the check looks at the row (its Enable cell is "Y", or the grid has none).
    bool rowEnabled(int row) const;

    // Rows n .. last - 1 move down one, the last row's content is lost, row n is emptied.
    void insertRow(int row);
    // Rows below n move up one and the last row is emptied.
    void deleteRow(int row);
    std::vector<std::string> rowTexts(int row) const;
    void setRowTexts(int row, const std::vector<std::string>& texts);
    // Whether the row holds text other than blanks outside its check-box columns.
    bool rowUsed(int row) const;

private:
    std::size_t index(int row, int column) const;
    void emptyRow(int row);

    GridSpec spec_;
    std::vector<std::string> cells_; // row-major, row 1 first
};

} // namespace mosaicor
