/*
 * Splits the trimmed text at its first three dots and accepts it only if each trimmed part parses
 * as an integer from 0 to 255. For example, " 10. 0 .0.1" gives the parts 10, 0, 0 and 1. Any
 * failure returns a default result with ok false and no parts.
 */
#include "core/update/valid_ip.h"

#include "core/common/numbers.h"
#include "core/common/text.h"

namespace mosaicor {

ValidIpResult Valid_IP(std::string_view text) {
    ValidIpResult result;
    std::string_view rest = trimBlanks(text);
    for (std::size_t i = 0; i < 4; ++i) {
        std::string_view part = rest;
        if (i < 3) {
            const std::size_t dot = rest.find('.');
            if (dot == std::string_view::npos) return {};
            part = rest.substr(0, dot);
            rest.remove_prefix(dot + 1);
        }
        part = trimBlanks(part);
        const auto value = parseInt32(part);
        if (!value || *value < 0 || *value > 255) return {};
        result.parts[i] = std::string(part);
    }
    result.ok = true;
    return result;
}

} // namespace mosaicor
