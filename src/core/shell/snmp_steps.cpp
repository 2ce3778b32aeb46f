/*
 * Decides whether the SNMP steps are offered for a variant. Variants 18 and 19 depend on
 * SNMP_MapType in the parameter file, and variant 21 on whether SNMP_MAP reads VARIABLE. Every
 * other variant always has them.
 */
#include "core/shell/snmp_steps.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "core/common/numbers.h"
#include "core/common/xml_file.h"

namespace mosaicor {
namespace {

// Trims spaces, tabs, CR and LF at both ends, then uppercases. " variable\n" becomes "VARIABLE";
// an all-blank text becomes empty.
std::string trimmedUpper(std::string_view text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos) return {};
    text = text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
    std::string upper(text);
    std::transform(upper.begin(), upper.end(), upper.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return upper;
}

// A missing file counts as map type 1, an unreadable one too; a missing element counts 0,
// and so does a text that is not a number.
int mapType(const std::filesystem::path& parGen) {
    pugi::xml_document document;
    const XmlLoad load = loadXmlFile(parGen, document);
    if (!load.ok()) return 1;
    const pugi::xml_node element = document.document_element().child("SNMP_MapType");
    if (!element) return 0;
    return parseInt32(element.text().get()).value_or(0);
}

// An unreadable file or a missing element gives false. The comparison ignores case and surrounding
// blanks.
bool variableMapMode(const std::filesystem::path& parGen) {
    pugi::xml_document document;
    if (!loadXmlFile(parGen, document).ok()) return false;
    const pugi::xml_node element = document.document_element().child("SNMP_MAP");
    return element && trimmedUpper(element.text().get()) == "VARIABLE";
}

} // namespace

bool snmpStepsEnabled(const Variant& variant, const std::filesystem::path& parGen) {
    if (variant.is({18, 19})) return mapType(parGen) == 1;
    if (variant.is({21})) return variableMapMode(parGen);
    return true;
}

} // namespace mosaicor
