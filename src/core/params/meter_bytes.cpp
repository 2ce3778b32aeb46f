/*
 * Estimates the bytes an M-Bus configuration file uses by adding up sizes read from the attributes
 * of its meters and their variables. Each enabled meter adds 1 for node state and 4 for an ident
 * number, and each enabled variable adds a size chosen by its Dim code or 5 for a time point, plus
 * 1 when it is scaled.
 */
#include "core/params/meter_bytes.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string_view>

#include <pugixml.hpp>

#include "core/common/numbers.h"
#include "core/common/xml_file.h"

namespace mosaicor {
namespace {

int attributeNumber(pugi::xml_node node, const char* name) {
    const pugi::xml_attribute attribute = node.attribute(name);
    return attribute ? numericCell(attribute.value()) : 0;
}

bool attributeIs(pugi::xml_node node, const char* name, std::string_view text) {
    return std::string_view(node.attribute(name).value()) == text;
}

// Dim codes without a case, such as 1 or 8, give 2; Dim 7 takes its Length, with a negative Length
// counting as 0.
int variableSize(pugi::xml_node variable) {
    switch (attributeNumber(variable, "Dim")) {
    case 0:
        return 1;
    case 2:
    case 6:
        return 4;
    case 3:
        return 8;
    case 4:
        return 3;
    case 5:
        return 6;
    case 7:
        return std::max(0, attributeNumber(variable, "Length"));
    default:
        return 2;
    }
}

} // namespace

int mbusAutoByteCount(const std::filesystem::path& mbusFile) {
    pugi::xml_document document;
    if (mbusFile.empty() || !loadXmlFile(mbusFile, document).ok()) return 1;
    std::int64_t total = 0;
    for (pugi::xml_node meter : document.document_element().children()) {
        // A meter is skipped only when Enable_Node is exactly "0", so a meter without that
        // attribute counts; a variable needs Enable to be exactly "1".
        if (meter.type() != pugi::node_element || attributeIs(meter, "Enable_Node", "0")) continue;
        if (attributeNumber(meter, "Node_State") == 1) total += 1;
        if (attributeNumber(meter, "Ident_Num") == 1) total += 4;
        const bool byPosition = attributeNumber(meter, "Var_List_Type") != 0;
        for (pugi::xml_node variable : meter.children()) {
            if (variable.type() != pugi::node_element || !attributeIs(variable, "Enable", "1")) continue;
            // In a meter listed by position, every time point counts 5; otherwise only a time
            // point of Type 20 does. For example, a time point with Dim 3 and Type 7 in a meter
            // not listed by position adds 8.
            const bool timePoint = attributeIs(variable, "TP_Mod_Regs", "1");
            if (byPosition)
                total += timePoint ? 5 : variableSize(variable);
            else
                total += timePoint && attributeNumber(variable, "Type") == 20 ? 5 : variableSize(variable);
            if (attributeIs(variable, "Scale", "1")) total += 1;
        }
        // Capping after each meter keeps the 64-bit total from growing past what the int result
        // can hold.
        total = std::min<std::int64_t>(total, std::numeric_limits<int>::max());
    }
    // A total of 0, including a file with no enabled meters, reports 1.
    return total == 0 ? 1 : static_cast<int>(total);
}

} // namespace mosaicor
