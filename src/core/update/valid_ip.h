#pragma once

#include <array>
#include <string>
#include <string_view>

namespace mosaicor {

struct ValidIpResult {
    bool ok = false;
    std::array<std::string, 4> parts; // trimmed; filled only when ok
};

// Whether a stored device address can fill the four address boxes: a "." before each of
// the first three parts, and every trimmed part an integer from 0 to 255.
ValidIpResult Valid_IP(std::string_view text);

} // namespace mosaicor
