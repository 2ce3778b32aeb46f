#pragma once

#include <QObject>
#include <span>

#include "core/project/settings.h"

class QTableView;
class QWidget;

namespace mosaicor::gui {

class GridDelegate;
class GridModel;

// A table view for a GridModel, with its delegate: one cell selected at a time, the row
// numbers in the model's column 0 (no vertical header), rows of one fixed height so that
// hundreds of rows lay out at once. Nothing is measured here: widths stay as set.
QTableView* createGridView(QWidget* parent);
// The row height of every grid of the tool.
inline constexpr int kGridRowHeight = 22;
// Puts the model on a view made by createGridView. This is the costly part of a view (its
// headers take the model's sections), so windows do it at their first opening; column
// widths and hidden columns need the model and are set after it.
void setGridModel(QTableView* view, GridModel* model);
GridDelegate* gridDelegate(QTableView* view);
// Keeps the model columns 0 .. lastColumn (the row numbers and the key) in view at the
// grid's left edge while it is scrolled sideways. For views made by createGridView.
void keepKeyColumnsInView(QTableView* view, int lastColumn);
// The last shown column takes the width the others leave; the width it has now stays its
// least, so the view scrolls sideways rather than cut it.
void stretchLastColumn(QTableView* view);
// Widths of the data columns, in grid column order; the last column is not set here, as
// each window sizes it its own way.
void setColumnWidths(QTableView* view, std::span<const int> widths);

// Widens each shown column whose title is wider than the column; the others keep their
// widths. Only the titles are measured, never the cells.
void fitColumnsToTitles(QTableView* view);

// The two table options of the settings, for the windows whose tables use them. The flags
// are read at every key press and double-click, so a change in the options window counts
// at once:
// - Enter (settings.jumpFieldTables) moves to the next shown data cell, row by row, and
//   wraps to the first row; the key is consumed whatever the current cell is. In a cell
//   being edited the editor commits and lets the key through, so it jumps as well;
// - a double-click on a column title (settings.doubleClickAutoSize) fits the column to its
//   content.
void installTableOptions(QTableView* view, const Settings& settings);

// Makes the cell a check refused current, in view and focused, so that typing after the
// error box corrects it: the grid row and column (-1, or a hidden column: the row's first
// shown cell).
void showRefusedCell(QTableView* view, int gridRow, int gridColumn);

} // namespace mosaicor::gui
