#pragma once

#include <string_view>

namespace mosaicor {

// Codes for SNMP values that project files store as the texts of their lists. Every
// comparison ignores case; texts outside the list give the default code, never a failure.

// "Byte", "Int 1 byte" ... "Float to Int 8 bytes" give 0 to 9; blanks around the text are
// not removed, so " Byte" is outside the list.
int snmpDataTypeCode(std::string_view text);
// "Auth NoPriv" 1, "Auth Priv" 2, anything else 0 (no authentication, no privacy). Trimmed.
int snmpSecurityLevelCode(std::string_view text);
// "SHA" 1, anything else 0 (MD5). Trimmed.
int snmpAuthProtocolCode(std::string_view text);
// "AES" 1, anything else 0 (DES). Trimmed.
int snmpPrivacyProtocolCode(std::string_view text);
// "Variable" 1, anything else 0 (fixed). Trimmed.
int snmpMapModeCode(std::string_view text);

} // namespace mosaicor
