/*
 * Checks the functions that turn SNMP option texts from table cells into numeric codes, with any
 * unrecognised text falling back to code 0.
 */
#include <gtest/gtest.h>

#include "core/common/snmp_codes.h"

namespace mosaicor {
namespace {

// Holds a pointer to one converter alongside the input and the expected code, so a single table
// covers all five converters.
struct CodeCase {
    int (*convert)(std::string_view);
    const char* text;
    int code;
};

TEST(SnmpCodes, TextsGiveTheirCodesAndAnythingElseTheDefault) {
    // Data type texts ignore case but are not trimmed, and must match the wording exactly; "Int 2
    // byte" is rejected. The other converters ignore case and surrounding whitespace, including a
    // tab, but "Auth  Priv" with two spaces does not match. Unknown text gives 0, the same code as
    // the first option of each list.
    const CodeCase cases[] = {
        {snmpDataTypeCode, "Byte", 0},
        {snmpDataTypeCode, "Int 1 byte", 1},
        {snmpDataTypeCode, "int 2 BYTES", 2},
        {snmpDataTypeCode, "Int 4 bytes", 3},
        {snmpDataTypeCode, "Int 8 bytes", 4},
        {snmpDataTypeCode, "Octet String", 5},
        {snmpDataTypeCode, "Float to Int 1 byte", 6},
        {snmpDataTypeCode, "Float to Int 2 bytes", 7},
        {snmpDataTypeCode, "Float to Int 4 bytes", 8},
        {snmpDataTypeCode, "FLOAT TO INT 8 BYTES", 9},
        {snmpDataTypeCode, " Octet String", 0}, // not trimmed
        {snmpDataTypeCode, "Octet String ", 0},
        {snmpDataTypeCode, "Int 2 byte", 0},
        {snmpSecurityLevelCode, "  auth priv  ", 2},
        {snmpSecurityLevelCode, "Auth NoPriv", 1},
        {snmpSecurityLevelCode, "NoAuth NoPriv", 0},
        {snmpSecurityLevelCode, "", 0},
        {snmpSecurityLevelCode, "Auth  Priv", 0},
        {snmpAuthProtocolCode, " sha", 1},
        {snmpAuthProtocolCode, "MD5", 0},
        {snmpAuthProtocolCode, "SHA1", 0},
        {snmpPrivacyProtocolCode, "aes\t", 1},
        {snmpPrivacyProtocolCode, "DES", 0},
        {snmpMapModeCode, "Variable", 1},
        {snmpMapModeCode, " VARIABLE ", 1},
        {snmpMapModeCode, "Fixed", 0},
        {snmpMapModeCode, "Dynamic", 0},
    };
    for (const CodeCase& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(c.convert(c.text), c.code);
    }
}

} // namespace
} // namespace mosaicor
