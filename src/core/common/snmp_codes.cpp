#include "core/common/snmp_codes.h"

#include <array>
#include <string>

namespace mosaicor {
namespace {

std::string upper(std::string_view text) {
    std::string result(text);
    for (char& c : result)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return result;
}

// Blanks and control characters at both ends go, as the list texts never carry them.
std::string_view trimmed(std::string_view text) {
    while (!text.empty() && static_cast<unsigned char>(text.front()) <= ' ') text.remove_prefix(1);
    while (!text.empty() && static_cast<unsigned char>(text.back()) <= ' ') text.remove_suffix(1);
    return text;
}

} // namespace

int snmpDataTypeCode(std::string_view text) {
    static constexpr std::array<std::string_view, 10> kTypes = {
        "BYTE",         "INT 1 BYTE",          "INT 2 BYTES",          "INT 4 BYTES",          "INT 8 BYTES",
        "OCTET STRING", "FLOAT TO INT 1 BYTE", "FLOAT TO INT 2 BYTES", "FLOAT TO INT 4 BYTES", "FLOAT TO INT 8 BYTES",
    };
    const std::string key = upper(text);
    for (std::size_t i = 0; i < kTypes.size(); ++i)
        if (key == kTypes[i]) return static_cast<int>(i);
    return 0;
}

int snmpSecurityLevelCode(std::string_view text) {
    const std::string key = upper(trimmed(text));
    if (key == "AUTH NOPRIV") return 1;
    if (key == "AUTH PRIV") return 2;
    return 0;
}

int snmpAuthProtocolCode(std::string_view text) { return upper(trimmed(text)) == "SHA" ? 1 : 0; }

int snmpPrivacyProtocolCode(std::string_view text) { return upper(trimmed(text)) == "AES" ? 1 : 0; }

int snmpMapModeCode(std::string_view text) { return upper(trimmed(text)) == "VARIABLE" ? 1 : 0; }

} // namespace mosaicor
