#pragma once

#include <string>
#include <string_view>

namespace mosaicor {

// Blanks as typed text may carry them: spaces, tabs and other control characters.
std::string_view trimBlanks(std::string_view text);
// ASCII letters in upper case; other bytes as they are.
std::string upperCase(std::string_view text);
// ASCII letters compared without regard to case, as lists, names and keywords are.
bool sameIgnoringCase(std::string_view a, std::string_view b);

} // namespace mosaicor
