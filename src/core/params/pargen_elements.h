#pragma once

#include <functional>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "core/params/pargen.h"
#include "core/params/pargen_layout.h"

namespace mosaicor {

// What an element's loader sees: its own text (null when the element is missing or for a
// new project), whether the defaults are those of a new project, and the root for the
// few elements whose meaning depends on a sibling.
struct ElementSource {
    const char* text = nullptr;
    bool fresh = false;
    pugi::xml_node root;
};

// One child element of Par_Gen: how it is read into the model and written from it.
struct ParGenElement {
    std::string name;
    ParGroup group;
    std::function<void(ParGen&, const ElementSource&)> load;
    std::function<std::string(const ParGen&)> store;
};

// The variant's elements in file order.
const std::vector<ParGenElement>& parGenElements(Variant variant);

} // namespace mosaicor
