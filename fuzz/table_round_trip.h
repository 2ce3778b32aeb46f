#pragma once

#include <cstdlib>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "core/common/xml_file.h"
#include "core/tables/grid_table.h"

namespace mosaicor {

// A row's cells as the file holds them: a box never ticked nor cleared is saved cleared.
inline std::vector<std::string> savedTexts(const Grid& grid, int row) {
    std::vector<std::string> texts = grid.rowTexts(row);
    for (int column = 0; column < grid.columnCount(); ++column) {
        std::string& text = texts[static_cast<std::size_t>(column)];
        if (grid.column(column).editor == EditorKind::CheckBox && text.empty()) text = kUnchecked;
    }
    return texts;
}

// Saving a loaded table and loading the saved text gives the same cells and the same text.
inline void expectTableRoundTrip(const GridTable& table) {
    const std::string saved = table.serialize();
    pugi::xml_document document;
    if (!parseXmlText("saved table", saved, document).ok()) std::abort();
    GridTable reloaded(table.spec());
    reloaded.loadDocument(document);
    for (int g = 0; g < table.gridCount(); ++g)
        for (int row = 1; row <= table.grid(g).tableEnd(); ++row)
            if (savedTexts(table.grid(g), row) != reloaded.grid(g).rowTexts(row)) std::abort();
    if (reloaded.serialize() != saved) std::abort();
}

} // namespace mosaicor
