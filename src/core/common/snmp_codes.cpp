/*
 * Turns the SNMP texts that project files store into numeric codes by comparing them without
 * regard to case. A text that is not recognised gives 0.
 */
#include "core/common/snmp_codes.h"

#include <array>
#include <string>

#include "core/common/text.h"

namespace mosaicor {

int snmpDataTypeCode(std::string_view text) {
    static constexpr std::array<std::string_view, 10> kTypes = {
        "BYTE",         "INT 1 BYTE",          "INT 2 BYTES",          "INT 4 BYTES",          "INT 8 BYTES",
        "OCTET STRING", "FLOAT TO INT 1 BYTE", "FLOAT TO INT 2 BYTES", "FLOAT TO INT 4 BYTES", "FLOAT TO INT 8 BYTES",
    };
    // The index in the list is the code, so "int 2 bytes" gives 2.
    const std::string key = upperCase(text);
    for (std::size_t i = 0; i < kTypes.size(); ++i)
        if (key == kTypes[i]) return static_cast<int>(i);
    // An unknown text gives the same 0 as "BYTE", so a caller cannot tell the two apart.
    return 0;
}

int snmpSecurityLevelCode(std::string_view text) {
    const std::string key = upperCase(trimBlanks(text));
    if (key == "AUTH NOPRIV") return 1;
    if (key == "AUTH PRIV") return 2;
    return 0;
}

int snmpAuthProtocolCode(std::string_view text) { return upperCase(trimBlanks(text)) == "SHA" ? 1 : 0; }

int snmpPrivacyProtocolCode(std::string_view text) { return upperCase(trimBlanks(text)) == "AES" ? 1 : 0; }

int snmpMapModeCode(std::string_view text) { return upperCase(trimBlanks(text)) == "VARIABLE" ? 1 : 0; }

} // namespace mosaicor
