#pragma once

#include <cstdlib>
#include <string>

#include <pugixml.hpp>

#include "core/common/xml_file.h"
#include "core/tables/grid_table.h"

namespace mosaicor {

// Saving a loaded table and loading the saved text gives the same cells and the same text.
inline void expectTableRoundTrip(const GridTable& table) {
    const std::string saved = table.serialize();
    pugi::xml_document document;
    if (!parseXmlText("saved table", saved, document).ok()) std::abort();
    GridTable reloaded(table.spec());
    reloaded.loadDocument(document);
    for (int g = 0; g < table.gridCount(); ++g)
        for (int row = 1; row <= table.grid(g).tableEnd(); ++row)
            if (table.grid(g).rowTexts(row) != reloaded.grid(g).rowTexts(row)) std::abort();
    if (reloaded.serialize() != saved) std::abort();
}

} // namespace mosaicor
