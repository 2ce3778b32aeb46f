/*
 * Computes where Enter moves the cursor in a table window: one column right, wrapping rows and
 * back to row 1; non-data cells give none.
 */
#include "core/tables/table_options.h"

namespace mosaicor {

std::optional<GridCell> enterJumpTarget(GridCell current, int rowCount, int lastColumn) {
    if (current.row < 1 || current.column < 1 || current.row > rowCount || current.column > lastColumn)
        return std::nullopt;
    if (current.column < lastColumn) return GridCell{current.row, current.column + 1};
    return GridCell{current.row < rowCount ? current.row + 1 : 1, 1};
}

} // namespace mosaicor
