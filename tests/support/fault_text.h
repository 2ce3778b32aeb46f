#pragma once

#include <optional>
#include <string>

#include "core/common/fault.h"
#include "core/lang/language_table.h"

namespace mosaicor::testing {

// The message a fault shows with the built-in English texts; "" for no fault.
inline std::string faultText(const std::optional<Fault>& fault) {
    static const LanguageTable english;
    return fault ? renderFault(*fault, english) : std::string();
}

} // namespace mosaicor::testing
