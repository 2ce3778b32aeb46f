#pragma once

#include <span>

class QTableView;

namespace mosaicor::gui {

// Widths of the data columns (grid column order) that also fit their titles: each column is
// at least as wide as given and wide enough for its title in the header's font. The
// row-number column is widened the same way; the last column stretches over the rest.
void fitColumnsToTitles(QTableView* view, std::span<const int> widths);

} // namespace mosaicor::gui
