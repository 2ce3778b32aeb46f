#pragma once

#include <optional>

namespace mosaicor {

// A cell in window coordinates: row 0 holds the column titles, column 0 the row numbers.
struct GridCell {
    int row = 0;
    int column = 0;
    friend bool operator==(const GridCell&, const GridCell&) = default;
};

// Where Enter moves the cursor when the "jump into next field" option is on: one column to
// the right, from the last column to column 1 of the next row, from the last row back to
// row 1. None when the current cell is not a data cell (the key is still consumed).
std::optional<GridCell> enterJumpTarget(GridCell current, int rowCount, int lastColumn);

} // namespace mosaicor
