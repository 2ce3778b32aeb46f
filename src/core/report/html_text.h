#pragma once

#include <string>
#include <string_view>

namespace mosaicor {

// A text as HTML character data or attribute value: "&", "<", ">", '"' and "'" escaped, and
// what HTML does not allow in its text (control characters other than tab and line ends,
// bytes outside well-formed UTF-8) shown as U+FFFD.
std::string htmlText(std::string_view text);

} // namespace mosaicor
