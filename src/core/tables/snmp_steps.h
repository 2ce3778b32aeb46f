#pragma once

#include <filesystem>

#include "core/variant/variant.h"

namespace mosaicor {

// Whether the "Set SNMP Access" and "SNMP MIB" steps are enabled for the project whose
// ParGen.xml is given. Variants 18 and 19 follow the SNMP map type, 21 the SNMP map mode;
// every other variant always enables them.
bool snmpStepsEnabled(const Variant& variant, const std::filesystem::path& parGen);

} // namespace mosaicor
