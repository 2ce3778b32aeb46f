#include "core/update/valid_ip.h"

#include "core/common/numbers.h"

namespace mosaicor {
namespace {

std::string_view trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

} // namespace

ValidIpResult Valid_IP(std::string_view text) {
    ValidIpResult result;
    std::string_view rest = trimmed(text);
    for (std::size_t i = 0; i < 4; ++i) {
        std::string_view part = rest;
        if (i < 3) {
            const std::size_t dot = rest.find('.');
            if (dot == std::string_view::npos) return {};
            part = rest.substr(0, dot);
            rest.remove_prefix(dot + 1);
        }
        part = trimmed(part);
        const auto value = parseInt32(part);
        if (!value || *value < 0 || *value > 255) return {};
        result.parts[i] = std::string(part);
    }
    result.ok = true;
    return result;
}

} // namespace mosaicor
