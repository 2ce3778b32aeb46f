#include "core/common/address.h"

#include "core/common/numbers.h"

namespace mosaicor {

bool parseDottedAddress(std::string_view text, Ipv4Bytes& bytes) {
    if (text.empty()) return false;
    bool ok = true;
    std::string_view rest = text;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        std::string_view octet;
        if (i + 1 == bytes.size()) {
            octet = rest;
        } else {
            // Without a "." the octet is empty (and so wrong) and the rest stays for the next one.
            const std::size_t dot = rest.find('.');
            if (dot != std::string_view::npos) {
                octet = rest.substr(0, dot);
                rest.remove_prefix(dot + 1);
            }
        }
        const auto value = parseInt32(octet);
        if (value && *value >= 0 && *value <= 255) {
            bytes[i] = static_cast<std::uint8_t>(*value);
        } else {
            bytes[i] = 0;
            ok = false;
        }
    }
    return ok;
}

} // namespace mosaicor
