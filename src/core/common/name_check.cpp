/*
 * Accepts names of ASCII letters and digits only, optionally also requiring a lowercase first
 * letter.
 */
#include "core/common/name_check.h"

namespace mosaicor {

bool isValidName(std::string_view name, bool lowerCaseFirst) {
    for (char c : name)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))) return false;
    return !lowerCaseFirst || name.empty() || (name.front() >= 'a' && name.front() <= 'z');
}

} // namespace mosaicor
