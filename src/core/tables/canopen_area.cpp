#include "core/tables/canopen_area.h"

#include <pugixml.hpp>

#include "core/common/numbers.h"
#include "core/common/xml_file.h"

namespace mosaicor {

CanOpenAreas readCanOpenAreas(const std::filesystem::path& parGen) {
    CanOpenAreas areas;
    pugi::xml_document document;
    // An unreadable file is treated as a missing one: the sizes keep their default.
    if (!loadXmlFile(parGen, document).ok()) return areas;
    const pugi::xml_node root = document.document_element();
    const auto size = [&](const char* element) {
        return parseInt32(root.child(element).text().get()).value_or(CanOpenAreas::kDefaultBytes);
    };
    areas.nbIn = size("PROFINET_NB_IN");
    areas.nbOut = size("PROFINET_NB_OUT");
    return areas;
}

std::string_view canOpenTableVersion(const Variant& variant) { return variant.isSnmpAgent() ? "1.001" : "1.511"; }

} // namespace mosaicor
