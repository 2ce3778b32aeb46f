/*
 * Widens a table view's columns so that no header title is cut off. Each title is measured in the
 * header's own font, plus padding, and each column takes the larger of that width and the width it
 * was given.
 */
#include "gui/tables/fit_columns.h"

#include <QHeaderView>
#include <QTableView>
#include <algorithm>

#include "gui/tables/grid_model.h"

namespace mosaicor::gui {
namespace {

// Room for the header's frame and padding beside the title text.
constexpr int kTitlePadding = 16;

} // namespace

void fitColumnsToTitles(QTableView* view, std::span<const int> widths) {
    QHeaderView* header = view->horizontalHeader();
    const QFontMetrics metrics(header->font());
    const auto titleWidth = [&](int modelColumn) {
        const QString title = view->model()->headerData(modelColumn, Qt::Horizontal, Qt::DisplayRole).toString();
        return metrics.horizontalAdvance(title) + kTitlePadding;
    };
    // Model column 0 gets no width from the span: it keeps its current width unless its title
    // needs more.
    view->setColumnWidth(0, std::max(view->columnWidth(0), titleWidth(0)));
    for (std::size_t column = 0; column < widths.size(); ++column) {
        // The span is in grid column order, so each entry is moved to its model column before it
        // is applied.
        const int modelColumn = GridModel::modelColumn(static_cast<int>(column));
        view->setColumnWidth(modelColumn, std::max(widths[column], titleWidth(modelColumn)));
    }
    // The stretch is set after the widths, so the last column also fills any room left beyond its
    // fitted width.
    header->setStretchLastSection(true);
}

} // namespace mosaicor::gui
