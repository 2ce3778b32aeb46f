#pragma once

#include <string_view>

namespace mosaicor {

// Identifier-like names (SNMP community names, descriptions): only ASCII letters and
// digits; with `lowerCaseFirst` the first character must be "a" to "z". An empty name passes.
bool isValidName(std::string_view name, bool lowerCaseFirst);

} // namespace mosaicor
