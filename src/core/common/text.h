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
// Project names, which the desktop's file system compares without regard to case: UTF-8
// texts whose Latin, Greek and Cyrillic letters match in either case.
bool sameNameIgnoringCase(std::string_view a, std::string_view b);

} // namespace mosaicor
