/*
 * Tests for reading, writing and editing the ParGen parameter file for each device variant. Small
 * helpers assemble the exact XML a new project should produce, and a table of variant codes gives
 * the expected output for each. Every test goes through the public calls: newParGen builds the
 * default model, writeParGen and readParGen work on a file path, parseParGen works on text,
 * parGenValues lists the element values as they would be stored, parGenXml renders the model, and
 * applyParGenValues edits it. A parameterised suite runs a save-and-load round trip for every code
 * in Variant::allCodes.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <utility>
#include <vector>

#include "core/common/text.h"
#include "core/params/pargen.h"
#include "fault_text.h"
#include "temp_dir.h"

namespace mosaicor {
namespace {

using Elements = std::vector<std::pair<std::string, std::string>>;

// Dereferences the result of Variant::fromCode with no check, so every code passed here must be
// one that fromCode knows.
Variant variant(int code) { return *Variant::fromCode(code); }

// Renders the pairs in the given order and adds no separators between them; an empty value gives a
// self-closing element, so {"A",""},{"B","5"} becomes "<A/><B>5</B>".
std::string xml(const Elements& elements) {
    std::string text;
    for (const auto& [name, value] : elements)
        text += value.empty() ? "<" + name + "/>" : "<" + name + ">" + value + "</" + name + ">";
    return text;
}

Elements address(const std::string& prefix, const std::string& lastIpOctet) {
    return {{prefix + "IP1", "192"},  {prefix + "IP2", "168"},  {prefix + "IP3", "0"},   {prefix + "IP4", lastIpOctet},
            {prefix + "SM1", "255"},  {prefix + "SM2", "255"},  {prefix + "SM3", "255"}, {prefix + "SM4", "0"},
            {prefix + "GAT1", "192"}, {prefix + "GAT2", "168"}, {prefix + "GAT3", "0"},  {prefix + "GAT4", "1"},
            {prefix + "EN_GAT", "0"}};
}

// Default PROFINET block shared by every expected file: address ending in 5, then the port and the
// station name. Only the port differs between variants, as either "2000" or "34964".
std::string common(const std::string& port) {
    return xml(address("PROFINET_", "5")) + xml({{"PROFINET_PORT", port}, {"PROFINET_NAME_STA", "devicename1"}});
}

// Version 3 is selected and versions 1 and 2 are cleared. The empty user, authority and privacy
// fields appear as self-closing elements.
const Elements kSnmpVersion3 = {{"SNMP_VERSION1", "0"},
                                {"SNMP_VERSION2", "0"},
                                {"SNMP_VERSION3", "1"},
                                {"SNMP_VER3_USER", ""},
                                {"SNMP_VER3_SECURITY_LEVEL", "NoAuth NoPriv"},
                                {"SNMP_VER3_AUTHORITY", ""},
                                {"SNMP_VER3_AUTHORITY_MODE", "MD5"},
                                {"SNMP_VER3_PRIVACY", ""},
                                {"SNMP_VER3_PRIVACY_MODE", "DES"}};
// Both contact fields default to empty, so they render as "<SNMP_Contact/><SNMP_Location/>".
const Elements kContact = {{"SNMP_Contact", ""}, {"SNMP_Location", ""}};

// The same Modbus master block is expected for variants 4, 25 and 2004, and its element order is
// the order the writer must follow.
const Elements kModbusMaster = {
    {"MODBUS_MASTER_NB_IN", "512"},       {"MODBUS_MASTER_NB_OUT", "512"},       {"PROFINET_ENABLE_DIAGNOSTIC", "0"},
    {"PROFINET_DIAGNOSTIC_ADDRESS", "0"}, {"PROFINET_ENABLE_MODBUS_POLLS", "0"}, {"PROFINET_MODBUS_POLLS_ADDRESS", "0"},
    {"MODBUS_MASTER_SERIAL", "0"},        {"MODBUS_MASTER_BAUDRATE", "7"},       {"MODBUS_MASTER_PARITY", "0"},
    {"MODBUS_MASTER_STOPBITS", "0"},      {"MODBUS_MASTER_TIMEOUT", "1000"},     {"MODBUS_MASTER_CYCLICDELAY", "100"},
    {"MODBUS_MASTER_ENABLE_POLL", "0"},   {"MODBUS_MASTER_CLEAR_DATA", "0"},     {"MODBUS_MASTER_ENABLE_MODE", "0"}};

// The whole expected file: the Par_Gen root, then the version comment directly after the closing
// tag. There is no declaration and no whitespace, and the comparison is byte for byte.
std::string file(const std::string& body, const std::string& version) {
    return "<Par_Gen>" + body + "</Par_Gen><!--SW_VERSION = " + version + "-->";
}

// One variant code paired with the exact text its new project must write.
struct NewProjectCase {
    int code;
    std::string expected;
};

// The element order inside each string is part of the expectation. The version in the trailing
// comment differs per variant, for example "1.816" for codes 4 and 2004 but "1.003" for code 25.
std::vector<NewProjectCase> newProjectCases() {
    return {
        {0, file(common("2000") + xml({{"PROFINET_SEND_BACK_CAN_MESS", "0"},
                                       {"PROFINET_SEND_REPLAY_TUNNEL_PORT", "0"},
                                       {"PROFINET_NB_IN", "1439"},
                                       {"PROFINET_NB_OUT", "1439"},
                                       {"PROFINET_ENABLE_DIAGNOSTIC", "0"},
                                       {"PROFINET_DIAGNOSTIC_ADDRESS", "0"},
                                       {"PROFINET_ENABLE_MODBUS_POLLS", "0"},
                                       {"PROFINET_MODBUS_POLLS_ADDRESS", "0"},
                                       {"CAN_BAUDRATE", "9"}}),
                 "1.114")},
        {4, file(common("2000") + xml(kModbusMaster), "1.816")},
        {25, file(common("2000") + xml(kModbusMaster), "1.003")},
        {2004, file(common("2000") + xml(kModbusMaster), "1.816")},
        {8, file(common("2000") + xml({{"PROFINET_NB_IN", "1439"},
                                       {"PROFINET_NB_OUT", "1439"},
                                       {"PROFINET_ENABLE_DIAGNOSTIC", "0"},
                                       {"PROFINET_DIAGNOSTIC_ADDRESS", "0"},
                                       {"PROFINET_ENABLE_CANOPEN_CMD", "0"},
                                       {"PROFINET_CANOPEN_CMD_INDEX", "0"},
                                       {"CANopen_IDDev", "1"},
                                       {"CANopen_BAUDRATE", "5"},
                                       {"CANopen_Set_Operational", "0"},
                                       {"CANopen_Network_Start", "0"},
                                       {"CANopen_Delay", "0"},
                                       {"CANopen_SDO_TimeOut", "10000"},
                                       {"CANopen_Sync_Enable", "0"},
                                       {"CANopen_Sync_Time", "1000"},
                                       {"CANopen_Enable_Restart", "0"},
                                       {"CANopen_Enable_Reset_Data", "0"},
                                       {"CANopen_Triggered_SDO_Enable", "0"},
                                       {"CANopen_Triggered_SDO_Address_Input", "0"},
                                       {"CANopen_Triggered_SDO_Address_Output", "0"},
                                       {"CANopen_HeartBeat_Time", "1000"},
                                       {"CANopen_Reset_Data_PROFINET_Fault", "0"},
                                       {"CANopen_Enable_ID_Baud_ProfiNet", "0"},
                                       {"CANopen_ID_Baud_ProfiNet", "0"}}),
                 "1.511")},
        {10, file(common("34964") + xml({{"PROFINET_NB_OUT", "1439"},
                                         {"PROFINET_AUTO_CALC_BYTE", "0"},
                                         {"Working_mode", "0"},
                                         {"Meter_Baud", "0"},
                                         {"Meter_Par", "2"},
                                         {"Meter_Req_Delay", "100"},
                                         {"Meter_NS_Error_Code", "0"}}),
                  "1.310")},
        {18, file(common("34964") + xml(kSnmpVersion3) + xml({{"SNMP_VER3_PRIVACY_HEX", "0"}}) + xml(kContact) +
                      xml({{"SNMP_MapType", "1"},
                           {"MODBUS_MASTER_SERIAL", "0"},
                           {"MODBUS_MASTER_BAUDRATE", "7"},
                           {"MODBUS_MASTER_PARITY", "0"},
                           {"MODBUS_MASTER_TIMEOUT", "1000"},
                           {"MODBUS_MASTER_CYCLICDELAY", "100"}}),
                  "1.700")},
        // 1023, the largest area the variant's check accepts.
        {20, file(common("34964") + xml({{"PROFINET_NB_IN", "1023"}, {"PROFINET_NB_OUT", "1023"}}) +
                      xml(address("SNMP_", "11")) + xml({{"SNMP_Name_of_Station", "snmpname1"}}) + xml(kContact) +
                      xml(kSnmpVersion3),
                  "1.200")},
        {21, file(common("34964") + xml(kContact) + xml(kSnmpVersion3) +
                      xml({{"SNMP_VER3_PRIVACY_HEX", "0"},
                           {"SNMP_MAP", "Fixed"},
                           {"PROFINET_NB_OUT", "1024"},
                           {"PROFINET_AUTO_CALC_BYTE", "0"},
                           {"Working_mode", "0"},
                           {"Meter_Baud", "0"},
                           {"Meter_Par", "2"},
                           {"Meter_Req_Delay", "100"},
                           {"Meter_NS_Error_Code", "0"},
                           {"SNMP_AUX_INT_DIM", "0"}}),
                  "1.202")},
        {22, file(common("34964") + xml({{"PROFINET_NB_IN", "512"}, {"PROFINET_NB_OUT", "1"}, {"DMX_TYPE", "1"}}),
                  "1.002")},
        {31,
         file(common("34964") + xml({{"PROFINET_NB_IN", "1439"}, {"PROFINET_NB_OUT", "1439"}}) +
                  xml(address("Ethernet_", "10")) + xml({{"Ethernet_TCP_Port", "2000"}, {"Ethernet_UDP_Port", "2000"}}),
              "1.005")},
    };
}

// All variants write to the same path in turn. A write that left bytes from a longer earlier file
// behind would fail the comparison for the next, shorter file.
TEST(ParGenFile, NewProjectIsWrittenByteForByte) {
    testing::TempDir dir;
    for (const NewProjectCase& c : newProjectCases()) {
        // Tags any failure with the variant code, since one loop covers every case.
        SCOPED_TRACE(c.code);
        const Variant v = variant(c.code);
        // ASSERT stops the loop on a failed write, so no stale file from an earlier case is
        // compared.
        ASSERT_TRUE(writeParGen(dir / "ParGen.xml", newParGen(v), v));
        EXPECT_EQ(testing::readFile(dir / "ParGen.xml"), c.expected);
    }
}

// A file that does not exist is not a fault: the test expects status NewProject, no fault, and the
// default model.
TEST(ParGenFile, MissingFileGivesTheNewProject) {
    testing::TempDir dir;
    const ParGenReadResult read = readParGen(dir / "ParGen.xml", variant(25));
    EXPECT_EQ(read.status, ParGenStatus::NewProject);
    EXPECT_FALSE(read.fault);
    EXPECT_EQ(read.model, newParGen(variant(25)));
}

// The three contents are a document whose root is never closed, an empty file and plain text. The
// test expects each to give Unreadable, the default model and a fault message that begins with the
// file path.
TEST(ParGenFile, UnreadableFileGivesTheNewProjectAndAFaultNamingTheFile) {
    testing::TempDir dir;
    // Each literal is copied into a std::string, so SCOPED_TRACE and writeFile receive a string.
    for (const std::string content : {"<Par_Gen><PROFINET_IP1>10</PROFINET_IP1>", "", "not xml at all"}) {
        SCOPED_TRACE(content);
        testing::writeFile(dir / "ParGen.xml", content);
        const ParGenReadResult read = readParGen(dir / "ParGen.xml", variant(25));
        EXPECT_EQ(read.status, ParGenStatus::Unreadable);
        EXPECT_EQ(read.model, newParGen(variant(25)));
        ASSERT_TRUE(read.fault);
        // rfind with start 0 can only match at position 0, so this checks that the message starts
        // with "<path>: ". The stream output prints the full message when the check fails.
        EXPECT_EQ(testing::faultText(read.fault).rfind((dir / "ParGen.xml").string() + ": ", 0), 0u)
            << testing::faultText(read.fault);
        // Requires at least one character after "<path>: ", so a bare path with its separator does
        // not pass.
        EXPECT_GT(testing::faultText(read.fault).size(), (dir / "ParGen.xml").string().size() + 2);
    }
}

// The opening and closing tag names differ and the text mixes "\r\n" and "\n" line endings. The
// test expects a fault, and textPosition is then checked on its own.
TEST(ParGenFile, AParseErrorNamesLineAndColumn) {
    const ParGenReadResult read =
        parseParGen("<Par_Gen>\r\n  <PROFINET_IP1>10</PROFINET_IP2>\n</Par_Gen>", variant(25));
    ASSERT_TRUE(read.fault);
    EXPECT_EQ(textPosition("ab\r\ncd\ref\ngh", 11), (TextPosition{4, 2}));
    // Offset 4 is 'x', which comes after two two-byte UTF-8 sequences. Columns count characters
    // rather than bytes, so 'x' is column 3, not 5.
    EXPECT_EQ(textPosition("\xC3\xA4\xC3\xB6x", 4), (TextPosition{1, 3}));
    // An offset past the end gives the position just after the last character: "short" has five
    // characters, so the result is column 6.
    EXPECT_EQ(textPosition("short", 99), (TextPosition{1, 6}));
}

// One element of a file as it will be stored again after reading.
std::string storedAfterReading(int code, const std::string& body, const std::string& element) {
    // The body is wrapped in the root with no version comment, and the test still expects status
    // Loaded.
    const ParGenReadResult read = parseParGen("<Par_Gen>" + body + "</Par_Gen>", variant(code));
    EXPECT_EQ(read.status, ParGenStatus::Loaded);
    // parGenValues lists the model as it would be written, so the match yields the stored form of
    // the element rather than the text that was read.
    for (const ParGenValue& value : parGenValues(read.model, variant(code)))
        if (value.element == element) return value.value;
    // A non-fatal failure followed by an empty result, so the caller's comparison also reports the
    // case.
    ADD_FAILURE() << element << " is not an element of variant " << code;
    return {};
}

// Each case reads one element from an otherwise empty or sparse body and checks its stored form.
// The cases cover defaults, list positions, check boxes, SNMP versions, case-insensitive choices
// and the DMX direction.
TEST(ParGenFile, ReadingTakesEachElementOnItsOwn) {
    struct Case {
        const char* what;
        int code;
        std::string body;
        std::string element;
        std::string stored;
    };
    // Worked contrasts from the table: the text field " 12a" is kept as typed, but the check box "
    // 1" reads as 0. The 20-digit baud position is too large for any integer and falls back to the
    // default "7". Port 1234 is replaced by 34964 on variant 9 but kept on variant 4.
    const Case cases[] = {
        {"missing element: missing default", 25, "", "MODBUS_MASTER_BAUDRATE", "7"},
        {"text field kept as typed", 25, "<MODBUS_MASTER_NB_IN> 12a</MODBUS_MASTER_NB_IN>", "MODBUS_MASTER_NB_IN",
         " 12a"},
        {"empty text field stays empty", 25, "<PROFINET_NAME_STA/>", "PROFINET_NAME_STA", ""},
        {"list position that is not a number", 25, "<MODBUS_MASTER_BAUDRATE>fast</MODBUS_MASTER_BAUDRATE>",
         "MODBUS_MASTER_BAUDRATE", "7"},
        {"list position the list lacks", 25, "<MODBUS_MASTER_PARITY>3</MODBUS_MASTER_PARITY>", "MODBUS_MASTER_PARITY",
         "0"},
        {"list position too large for any number", 25,
         "<MODBUS_MASTER_BAUDRATE>99999999999999999999</MODBUS_MASTER_BAUDRATE>", "MODBUS_MASTER_BAUDRATE", "7"},
        {"list position read", 25, "<MODBUS_MASTER_PARITY>2</MODBUS_MASTER_PARITY>", "MODBUS_MASTER_PARITY", "2"},
        {"check box only for exactly 1", 25, "<PROFINET_EN_GAT> 1</PROFINET_EN_GAT>", "PROFINET_EN_GAT", "0"},
        {"check box set", 25, "<PROFINET_EN_GAT>1</PROFINET_EN_GAT>", "PROFINET_EN_GAT", "1"},
        {"order does not matter", 25,
         "<MODBUS_MASTER_TIMEOUT>250</MODBUS_MASTER_TIMEOUT><PROFINET_IP1>10</PROFINET_IP1>", "PROFINET_IP1", "10"},
        {"read input register: missing is 0, new is 1", 5, "", "MODBUS_SLAVE_READ_INPUT_REG", "0"},
        {"map type of 18: missing is 0", 18, "", "SNMP_MapType", "0"},
        {"map type of 18: not a number", 18, "<SNMP_MapType>x</SNMP_MapType>", "SNMP_MapType", "0"},
        {"map type of 30 is always 1", 30, "<SNMP_MapType>0</SNMP_MapType>", "SNMP_MapType", "1"},
        {"port outside the tunnelling set", 9, "<PROFINET_PORT>1234</PROFINET_PORT>", "PROFINET_PORT", "34964"},
        {"tunnelling port kept", 4, "<PROFINET_PORT>1234</PROFINET_PORT>", "PROFINET_PORT", "1234"},
        {"fourth EtherNet/IP octet missing", 13, "", "EtherNetIP_IP4", "5"},
        {"bytes OUT of 21 always 1024", 21, "<PROFINET_NB_OUT>7</PROFINET_NB_OUT>", "PROFINET_NB_OUT", "1024"},
        {"working mode 1 is single slave", 10, "<Working_mode>1</Working_mode>", "Working_mode", "1"},
        {"working mode other text is normal", 10, "<Working_mode>2</Working_mode>", "Working_mode", "0"},
        {"version 2 chosen", 18, "<SNMP_VERSION2>1</SNMP_VERSION2><SNMP_VERSION3>0</SNMP_VERSION3>", "SNMP_VERSION2",
         "1"},
        {"later version wins", 18, "<SNMP_VERSION1>1</SNMP_VERSION1><SNMP_VERSION2>1</SNMP_VERSION2>", "SNMP_VERSION2",
         "1"},
        {"no version chosen means 3", 18,
         "<SNMP_VERSION1>0</SNMP_VERSION1><SNMP_VERSION2>0</SNMP_VERSION2><SNMP_VERSION3>0</SNMP_VERSION3>",
         "SNMP_VERSION3", "1"},
        {"security level in any case", 21, "<SNMP_VER3_SECURITY_LEVEL> auth priv </SNMP_VER3_SECURITY_LEVEL>",
         "SNMP_VER3_SECURITY_LEVEL", "Auth Priv"},
        {"authority mode", 21, "<SNMP_VER3_AUTHORITY_MODE>sha</SNMP_VER3_AUTHORITY_MODE>", "SNMP_VER3_AUTHORITY_MODE",
         "SHA"},
        {"privacy mode", 20, "<SNMP_VER3_PRIVACY_MODE> Aes</SNMP_VER3_PRIVACY_MODE>", "SNMP_VER3_PRIVACY_MODE", "AES"},
        {"SNMP map", 21, "<SNMP_MAP>VARIABLE</SNMP_MAP>", "SNMP_MAP", "Variable"},
        {"DMX IN takes the channels from NB_OUT", 22,
         "<PROFINET_NB_IN>1</PROFINET_NB_IN><PROFINET_NB_OUT>100</PROFINET_NB_OUT><DMX_TYPE>0</DMX_TYPE>",
         "PROFINET_NB_OUT", "100"},
        {"DMX other text means OUT", 29, "<PROFINET_NB_IN>64</PROFINET_NB_IN><DMX_TYPE>IN</DMX_TYPE>", "PROFINET_NB_IN",
         "64"},
        {"DMX channels missing", 22, "<DMX_TYPE>1</DMX_TYPE>", "PROFINET_NB_IN", "512"},
    };
    // Each case names itself through SCOPED_TRACE, because several cases share a variant and an
    // element.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(storedAfterReading(c.code, c.body, c.element), c.stored);
    }
}

// With the direction set to 0, the writer is expected to emit NB_IN 1, NB_OUT equal to the channel
// count and DMX_TYPE 0, adjacent and in that order. This matches the reading case in which NB_OUT
// supplies the channels.
TEST(ParGenFile, DmxDirectionInMovesTheChannelsToBytesOut) {
    const Variant v = variant(22);
    ParGen model = newParGen(v);
    model.dmx.direction = 0;
    model.dmx.channels = "100";
    const std::string text = parGenXml(model, v);
    EXPECT_NE(
        text.find("<PROFINET_NB_IN>1</PROFINET_NB_IN><PROFINET_NB_OUT>100</PROFINET_NB_OUT><DMX_TYPE>0</DMX_TYPE>"),
        std::string::npos)
        << text;
}

// applyParGenValues returns an empty result when every value is accepted and a refusal otherwise.
TEST(ParGenFile, ApplyTakesTheWindowsValuesAndLeavesTheModelOnARefusal) {
    const Variant v = variant(25);
    ParGen model = newParGen(v);
    // Values arrive as the text shown in the window: "2 stop bits" is stored as 1, the number text
    // "100" is kept as a string, and "9" becomes baud 9.
    EXPECT_FALSE(applyParGenValues(
        model, v,
        {{"MODBUS_MASTER_NB_IN", "100"}, {"MODBUS_MASTER_STOPBITS", "2 stop bits"}, {"MODBUS_MASTER_BAUDRATE", "9"}}));
    EXPECT_EQ(model.bytesIn, "100");
    EXPECT_EQ(model.modbusMaster.stopBits, 1);
    EXPECT_EQ(model.modbusMaster.baud, 9);

    // The second call mixes an acceptable NB_IN with a baud of "99" that is not allowed. The model
    // must stay equal to this copy, so NB_IN is not updated either and the call is all or nothing.
    const ParGen before = model;
    const auto refused = applyParGenValues(model, v, {{"MODBUS_MASTER_NB_IN", "7"}, {"MODBUS_MASTER_BAUDRATE", "99"}});
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->reason, ParGenRefusal::Reason::NotAllowed);
    // For a NotAllowed refusal the test expects the refusal to list the allowed values, eleven of
    // them for this baud list.
    EXPECT_EQ(refused->allowed.size(), 11u);
    EXPECT_EQ(model, before);
    // CAN_BAUDRATE belongs to variant 0's file and not to variant 25, and the root name Par_Gen is
    // not an element, so both are refused as NoSuchElement.
    EXPECT_EQ(applyParGenValues(model, v, {{"CAN_BAUDRATE", "1"}})->reason, ParGenRefusal::Reason::NoSuchElement);
    EXPECT_EQ(applyParGenValues(model, v, {{"Par_Gen", "1"}})->reason, ParGenRefusal::Reason::NoSuchElement);
}

// Every variant: a file whose elements all read "1" survives save and load unchanged.
class ParGenRoundTrip : public ::testing::TestWithParam<int> {};

// Every element listed for the variant is set to "1". The loaded model must differ from the new
// one, so at least one default is not the value read from "1".
TEST_P(ParGenRoundTrip, SaveLoadCompare) {
    const Variant v = variant(GetParam());
    std::string body;
    for (const ParGenValue& value : parGenValues(newParGen(v), v))
        body += "<" + value.element + ">1</" + value.element + ">";
    const ParGenReadResult first = parseParGen("<Par_Gen>" + body + "</Par_Gen>", v);
    ASSERT_EQ(first.status, ParGenStatus::Loaded);
    // Confirms the file actually changed the model, so the comparisons that follow do not pass
    // trivially on the defaults.
    EXPECT_NE(first.model, newParGen(v));

    testing::TempDir dir;
    ASSERT_TRUE(writeParGen(dir / "ParGen.xml", first.model, v));
    const ParGenReadResult second = readParGen(dir / "ParGen.xml", v);
    EXPECT_EQ(second.status, ParGenStatus::Loaded);
    EXPECT_EQ(second.model, first.model);
    // The file on disk must equal parGenXml of the reloaded model, which ties writeParGen's output
    // to parGenXml's text, version comment included.
    EXPECT_EQ(parGenXml(second.model, v), testing::readFile(dir / "ParGen.xml"));

    // Parsing a new project's own text must give back the new model, so no default changes on a
    // read.
    const ParGenReadResult fresh = parseParGen(parGenXml(newParGen(v), v), v);
    EXPECT_EQ(fresh.model, newParGen(v));
}

// One test instance per code in Variant::allCodes, so any code added there is round-tripped
// without editing this file.
INSTANTIATE_TEST_SUITE_P(AllVariants, ParGenRoundTrip,
                         ::testing::ValuesIn(Variant::allCodes().begin(), Variant::allCodes().end()));

} // namespace
} // namespace mosaicor
