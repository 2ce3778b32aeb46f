/*
 * Keeps a table window's cells in one row-major vector of strings, rows by columns, with rows
 * numbered from 1 and columns from 0. Every cell access goes through contains(), so reads outside
 * the grid return a shared empty string and writes there are dropped. Construction and setRowCount
 * both end in reset(), which rebuilds the vector at the current size and fills in the column reset
 * values. Row insert and delete rotate whole-row blocks inside the fixed-size vector. ChoiceList
 * holds either fixed texts or just a count whose decimal entries are produced on demand. The
 * column builders build on each other, each adding one property to a text column.
 */
#include "core/tables/grid.h"

#include <algorithm>

namespace mosaicor {
namespace {

// cell() returns a reference to this for addresses outside the grid, and it lives for the whole
// program, so that reference stays valid.
const std::string kEmptyText;

} // namespace

ChoiceList ChoiceList::texts(std::vector<std::string> entries) {
    ChoiceList list;
    list.texts_ = std::move(entries);
    return list;
}

ChoiceList ChoiceList::numbers(std::int32_t count) {
    ChoiceList list;
    list.numeric_ = true;
    // A negative count gives an empty list, so size() is never below zero.
    list.numberCount_ = std::max<std::int32_t>(count, 0);
    return list;
}

std::int32_t ChoiceList::size() const { return numeric_ ? numberCount_ : static_cast<std::int32_t>(texts_.size()); }

std::string ChoiceList::entry(std::int32_t index) const {
    if (index < 0 || index >= size()) return {};
    // Number entries are made on each call, so index 7 gives "7" without any stored text.
    return numeric_ ? std::to_string(index) : texts_[static_cast<std::size_t>(index)];
}

std::int32_t ChoiceList::indexOf(std::string_view text) const {
    if (!numeric_) {
        const auto found = std::find(texts_.begin(), texts_.end(), text);
        return found == texts_.end() ? -1 : static_cast<std::int32_t>(found - texts_.begin());
    }
    // Only plain decimal forms match. Empty text, more than ten characters, or a leading zero as
    // in "07" give -1, while "0" itself is accepted. With at most ten digits the value cannot
    // leave the int64 range while it is built up.
    if (text.empty() || text.size() > 10 || (text.size() > 1 && text.front() == '0')) return -1;
    std::int64_t value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return -1;
        value = value * 10 + (c - '0');
    }
    // The value must be below the count: with numbers(5), "4" gives 4 and "5" gives -1.
    return value < numberCount_ ? static_cast<std::int32_t>(value) : -1;
}

Grid::Grid(GridSpec spec) : spec_(std::move(spec)) {
    // The row count is clamped before reset() sizes the cell vector from it.
    spec_.rowCount = std::max(spec_.rowCount, 0);
    reset();
}

std::size_t Grid::index(int row, int column) const {
    // Rows start at 1, so row 1 begins at offset 0. With 3 columns, row 2 column 1 maps to 1*3+1 =
    // 4. There is no bounds check here: the callers check first or go through contains().
    return static_cast<std::size_t>(row - 1) * spec_.columns.size() + static_cast<std::size_t>(column);
}

bool Grid::contains(int row, int column) const {
    return row >= 1 && row <= rowCount() && column >= 0 && column < columnCount();
}

const std::string& Grid::cell(int row, int column) const {
    return contains(row, column) ? cells_[index(row, column)] : kEmptyText;
}

void Grid::setCell(int row, int column, std::string text) {
    if (contains(row, column)) cells_[index(row, column)] = std::move(text);
}

void Grid::assignCell(int row, int column, std::string_view text) {
    if (contains(row, column)) cells_[index(row, column)].assign(text);
}

void Grid::reset() {
    // Every cell starts empty. Only columns with a non-empty reset value are written afterwards,
    // so for example an Enable column comes back as "Y".
    cells_.assign(static_cast<std::size_t>(rowCount()) * spec_.columns.size(), std::string());
    for (int row = 1; row <= rowCount(); ++row)
        for (int column = 0; column < columnCount(); ++column)
            if (!spec_.columns[static_cast<std::size_t>(column)].resetValue.empty())
                cells_[index(row, column)] = spec_.columns[static_cast<std::size_t>(column)].resetValue;
}

void Grid::setRowCount(int rows) {
    spec_.rowCount = std::max(rows, 0);
    reset();
}

const ChoiceList& Grid::choices(int column) const { return spec_.columns[static_cast<std::size_t>(column)].choices; }

void Grid::setChoices(int column, ChoiceList choices) {
    if (column >= 0 && column < columnCount())
        spec_.columns[static_cast<std::size_t>(column)].choices = std::move(choices);
}

int Grid::tableEnd() const {
    if (spec_.keyColumn < 0) return rowCount();
    // The table ends just before the first row whose key cell is empty, after trimming blanks if
    // trimKey is set. If row 3's key is empty, the result is 2 even when later rows hold keys.
    for (int row = 1; row <= rowCount(); ++row) {
        const std::string& key = cell(row, spec_.keyColumn);
        if (spec_.trimKey ? trimBlanks(key).empty() : key.empty()) return row - 1;
    }
    return rowCount();
}

bool Grid::rowEnabled(int row) const {
    if (spec_.enableColumn < 0) return true;
    const std::string& enable = cell(row, spec_.enableColumn);
    // Only "Y" enables a row, or "y" too when case is ignored. An empty cell switches the row off.
    return spec_.enableIgnoresCase ? upperCase(enable) == kChecked : enable == kChecked;
}

void Grid::emptyRow(int row) {
    // There is no range check here; both callers pass a row they have already checked.
    for (int column = 0; column < columnCount(); ++column) cells_[index(row, column)].clear();
}

void Grid::insertRow(int row) {
    if (row < 1 || row > rowCount()) return;
    const auto first = cells_.begin() + static_cast<std::ptrdiff_t>(index(row, 0));
    const auto width = static_cast<std::ptrdiff_t>(spec_.columns.size());
    // The range from row n to the end is rotated right by one row width. The last row's block
    // lands at n and rows n..last-1 shift down. For rows A B C D, inserting at 2 gives A D B C,
    // and row 2 is then emptied.
    std::rotate(first, cells_.end() - width, cells_.end());
    emptyRow(row);
}

void Grid::deleteRow(int row) {
    if (row < 1 || row > rowCount()) return;
    const auto first = cells_.begin() + static_cast<std::ptrdiff_t>(index(row, 0));
    const auto width = static_cast<std::ptrdiff_t>(spec_.columns.size());
    // The range is rotated left by one row width. Row n's block goes to the end, and that row is
    // the one emptied.
    std::rotate(first, first + width, cells_.end());
    emptyRow(rowCount());
}

std::vector<std::string> Grid::rowTexts(int row) const {
    if (row < 1 || row > rowCount()) return {};
    const auto first = cells_.begin() + static_cast<std::ptrdiff_t>(index(row, 0));
    return {first, first + static_cast<std::ptrdiff_t>(spec_.columns.size())};
}

void Grid::setRowTexts(int row, const std::vector<std::string>& texts) {
    // Only as many texts are copied as both the row width and the vector allow.
    for (int column = 0; column < columnCount() && column < static_cast<int>(texts.size()); ++column)
        setCell(row, column, texts[static_cast<std::size_t>(column)]);
}

bool Grid::rowUsed(int row) const {
    // Check-box cells are skipped because a reset or untouched row can hold "Y" or "N" without
    // being in use.
    for (int column = 0; column < columnCount(); ++column)
        if (this->column(column).editor != EditorKind::CheckBox && !trimBlanks(cell(row, column)).empty()) return true;
    return false;
}

ColumnSpec textColumn(std::string_view attribute, int header, std::optional<std::string> absent) {
    ColumnSpec column;
    column.attribute = attribute;
    column.headerEntry = header;
    column.absentValue = std::move(absent);
    return column;
}

ColumnSpec checkBoxColumn(std::string_view attribute, int header, std::optional<std::string> absent) {
    ColumnSpec column = textColumn(attribute, header, std::move(absent));
    column.editor = EditorKind::CheckBox;
    return column;
}

ColumnSpec listColumn(std::string_view attribute, int header, ChoiceList choices, std::optional<std::string> absent) {
    ColumnSpec column = textColumn(attribute, header, std::move(absent));
    column.editor = EditorKind::List;
    column.choices = std::move(choices);
    return column;
}

ColumnSpec enableColumn(std::string_view attribute, int header) {
    // The absent value and the reset value are both "Y", so a freshly reset row is enabled, and so
    // is a loaded row that lacks the attribute.
    ColumnSpec column = checkBoxColumn(attribute, header, std::string(kChecked));
    column.resetValue = kChecked;
    return column;
}

} // namespace mosaicor
