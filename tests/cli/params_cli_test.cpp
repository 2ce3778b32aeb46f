/*
 * Tests the params command of the command-line tool through CliTestBase::run, which returns the
 * exit status and the captured standard output and error of one invocation. Each test first
 * creates project P with new, sometimes for a given variant code. It then drives show, set, check
 * and show --choices and inspects ParGen.xml on disk. The tests pin down three exit statuses: 0
 * for success, 1 when the project is missing, a check fails or the stored file cannot be read, and
 * 2 for malformed or unknown arguments. A set call applies all its assignments together and writes
 * the file only if the whole result passes the check.
 */
#include <gtest/gtest.h>

#include "cli_runner.h"
#include <algorithm>

namespace mosaicor {
namespace fs = std::filesystem;
namespace {

class ParamsCliTest : public testing::CliTestBase {
protected:
    // Path of the saved parameter file of project P. new alone does not create it, so its absence
    // shows that no set has written anything yet.
    fs::path parGen() const { return home / "PROJECTS" / "P" / "ParGen.xml"; }
};

// Without new there is no project, so every action fails with status 1. set gets a well-formed
// assignment, so the refusal can only come from the missing project.
TEST_F(ParamsCliTest, NeedsAnOpenProject) {
    for (const char* action : {"show", "check"}) {
        const testing::CliRun r = run({"params", action});
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.err, "Error! Project not Valid\n");
    }
    EXPECT_EQ(run({"params", "set", "PROFINET_IP1=10"}).err, "Error! Project not Valid\n");
}

TEST_F(ParamsCliTest, ShowListsEveryElementOfTheVariant) {
    ASSERT_EQ(run({"new", "P"}).status, 0);
    const testing::CliRun r = run({"params", "show"});
    EXPECT_EQ(r.status, 0);
    // rfind with position 0 is a starts-with test: the listing must open with the first two
    // address octets, in the variant's element order.
    EXPECT_EQ(r.out.rfind("PROFINET_IP1 = 192\nPROFINET_IP2 = 168\n", 0), 0u) << r.out;
    EXPECT_NE(r.out.find("\nPROFINET_NAME_STA = devicename1\nMODBUS_MASTER_NB_IN = 512\n"), std::string::npos);
    EXPECT_NE(r.out.find("\nMODBUS_MASTER_ENABLE_MODE = 0 (0=Enable, 1=Disable)\n"), std::string::npos);
    // A list element shows its stored position followed by the matching list text, so position 7
    // prints as 7 (115200).
    EXPECT_NE(r.out.find("\nMODBUS_MASTER_BAUDRATE = 7 (115200)\n"), std::string::npos);
    EXPECT_NE(r.out.find("\nMODBUS_MASTER_TIMEOUT = 1000\n"), std::string::npos);
    // One line per element, so the line count equals the element count of the default variant.
    EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 30); // 15 common, 15 Modbus master
}

TEST_F(ParamsCliTest, SetWritesOnlyWhenTheCheckPasses) {
    ASSERT_EQ(run({"new", "P"}).status, 0);
    // The three assignments are judged together: the diagnostic address 100 is outside 0 to 99, so
    // none of them is saved, not even the valid output count.
    const testing::CliRun refused = run({"params", "set", "MODBUS_MASTER_NB_OUT=100", "PROFINET_ENABLE_DIAGNOSTIC=1",
                                         "PROFINET_DIAGNOSTIC_ADDRESS=100"});
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(refused.err, "Error PROFINET!! Diagnosis Address must be between 0 and 99\n");
    EXPECT_FALSE(fs::exists(parGen()));

    const testing::CliRun saved = run({"params", "set", "MODBUS_MASTER_NB_OUT=100", "PROFINET_ENABLE_DIAGNOSTIC=1",
                                       "PROFINET_DIAGNOSTIC_ADDRESS=99", "PROFINET_NAME_STA=line-7"});
    EXPECT_EQ(saved.status, 0) << saved.err;
    // The saved file keeps the variant's element order, with untouched defaults such as
    // MODBUS_MASTER_NB_IN 512 left between the changed elements.
    const std::string text = testing::readFile(parGen());
    EXPECT_NE(text.find("<PROFINET_NAME_STA>line-7</PROFINET_NAME_STA><MODBUS_MASTER_NB_IN>512</MODBUS_MASTER_NB_IN>"
                        "<MODBUS_MASTER_NB_OUT>100</MODBUS_MASTER_NB_OUT><PROFINET_ENABLE_DIAGNOSTIC>1"
                        "</PROFINET_ENABLE_DIAGNOSTIC><PROFINET_DIAGNOSTIC_ADDRESS>99</PROFINET_DIAGNOSTIC_ADDRESS>"),
              std::string::npos)
        << text;
    // show reads the saved file back, so the new value appears in the listing.
    EXPECT_NE(run({"params", "show"}).out.find("\nMODBUS_MASTER_NB_OUT = 100\n"), std::string::npos);

    // A refused change leaves the saved file as it was.
    EXPECT_EQ(run({"params", "set", "PROFINET_PORT=34962"}).status, 1);
    EXPECT_EQ(testing::readFile(parGen()), text);
}

// Status 2 covers an element the variant lacks, an assignment without '=', set with nothing to
// set, surplus words after show, and params with no action. None of them creates the parameter
// file.
TEST_F(ParamsCliTest, SetRefusesUnknownElementsAndMalformedArguments) {
    ASSERT_EQ(run({"new", "P"}).status, 0);
    EXPECT_EQ(run({"params", "set", "CAN_BAUDRATE=1"}).status, 2);
    EXPECT_EQ(run({"params", "set", "PROFINET_IP1"}).status, 2);
    EXPECT_EQ(run({"params", "set"}).status, 2);
    EXPECT_EQ(run({"params", "show", "extra"}).status, 2);
    EXPECT_EQ(run({"params"}).status, 2);
    EXPECT_FALSE(fs::exists(parGen()));
}

// Each case starts from a saved file of a new project; a refused change leaves it byte-identical.
struct SetCase {
    const char* what;
    // Variant code passed to every run of the case, including new.
    int variant;
    // Assignments appended after params set in a single call and applied in order, so a later one
    // for the same element wins.
    std::vector<std::string> values;
    int status;
    std::vector<std::string> expected; // in the saved file, or in the message when refused
};

class ParamsSetTest : public ParamsCliTest, public ::testing::WithParamInterface<SetCase> {};

// Each case gets a fresh project. The test compares the file before and after the call to prove
// that a refused call writes nothing.
TEST_P(ParamsSetTest, StoresWhatWasTypedOrRefuses) {
    const SetCase& c = GetParam();
    SCOPED_TRACE(c.what);
    ASSERT_EQ(run({"new", "P"}, c.variant).status, 0);
    // Seeds ParGen.xml with a harmless change, so that before reads an existing saved file rather
    // than a missing one.
    ASSERT_EQ(run({"params", "set", "PROFINET_IP4=7"}, c.variant).status, 0);
    const std::string before = testing::readFile(parGen());
    std::vector<std::string> args = {"params", "set"};
    args.insert(args.end(), c.values.begin(), c.values.end());
    const testing::CliRun r = run(args, c.variant);
    EXPECT_EQ(r.status, c.status) << r.err;
    const std::string after = testing::readFile(parGen());
    // Only a refused call must leave the file unchanged; a successful one is judged by the
    // expected fragments below.
    if (c.status != 0) {
        EXPECT_EQ(after, before);
    }
    for (const std::string& expected : c.expected)
        EXPECT_NE((c.status == 0 ? after : r.err).find(expected), std::string::npos) << (c.status == 0 ? after : r.err);
}

// A station name far beyond any length limit tested below.
const std::string k120(120, 'n');

// The cases show several rules. List elements take a position or a list text matched ignoring case
// and surrounding blanks, so 19200 becomes position 4 and " rs485 " position 1. Choosing one SNMP
// version clears the other two, while clearing the chosen one is refused. Setting DMX_TYPE=IN
// leaves 100 under PROFINET_NB_OUT and 1 under PROFINET_NB_IN. Test names use the case index
// because gtest parameter names may hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, ParamsSetTest,
    ::testing::Values(
        SetCase{"list position", 25, {"MODBUS_MASTER_BAUDRATE=4"}, 0, {"<MODBUS_MASTER_BAUDRATE>4<"}},
        SetCase{"list texts ignoring case and blanks",
                25,
                {"MODBUS_MASTER_BAUDRATE=19200", "MODBUS_MASTER_SERIAL= rs485 ", "MODBUS_MASTER_PARITY=Even",
                 "PROFINET_EN_GAT=on", "MODBUS_MASTER_CLEAR_DATA=1"},
                0,
                {"<MODBUS_MASTER_BAUDRATE>4<", "<MODBUS_MASTER_SERIAL>1<", "<MODBUS_MASTER_PARITY>2<",
                 "<PROFINET_EN_GAT>1<", "<MODBUS_MASTER_CLEAR_DATA>1<"}},
        SetCase{"check box off", 25, {"PROFINET_EN_GAT=on", "PROFINET_EN_GAT=OFF"}, 0, {"<PROFINET_EN_GAT>0<"}},
        SetCase{"unknown list text",
                25,
                {"MODBUS_MASTER_BAUDRATE=19201"},
                1,
                {"MODBUS_MASTER_BAUDRATE takes a position 0 to 10 or one of \"1200\", \"2400\"", "\"625000\""}},
        SetCase{"position past the list", 25, {"MODBUS_MASTER_PARITY=3"}, 1, {"MODBUS_MASTER_PARITY"}},
        SetCase{"hex is no position", 25, {"MODBUS_MASTER_PARITY=0x1"}, 1, {"MODBUS_MASTER_PARITY"}},
        SetCase{"check box word",
                25,
                {"PROFINET_EN_GAT=yes"},
                1,
                {"PROFINET_EN_GAT takes \"0\", \"1\", \"off\" or \"on\""}},
        SetCase{"station name limit", 25, {"PROFINET_NAME_STA=" + k120}, 1, {"PROFINET_NAME_STA takes at most 31"}},
        SetCase{"station name at the limit",
                25,
                {"PROFINET_NAME_STA=" + std::string(31, 'n')},
                0,
                {"<PROFINET_NAME_STA>" + std::string(31, 'n') + "<"}},
        SetCase{"agent station name limit", 18, {"PROFINET_NAME_STA=abcdefghijklmnop"}, 1, {"at most 15"}},
        SetCase{"octet limit", 25, {"PROFINET_IP1=1000"}, 1, {"PROFINET_IP1 takes at most 3"}},
        SetCase{"SNMP version 1",
                18,
                {"SNMP_VERSION1=1"},
                0,
                {"<SNMP_VERSION1>1</SNMP_VERSION1><SNMP_VERSION2>0</SNMP_VERSION2><SNMP_VERSION3>0<"}},
        SetCase{"SNMP version 2 after 1",
                18,
                {"SNMP_VERSION1=1", "SNMP_VERSION2=1"},
                0,
                {"<SNMP_VERSION1>0</SNMP_VERSION1><SNMP_VERSION2>1</SNMP_VERSION2><SNMP_VERSION3>0<"}},
        SetCase{"clearing the chosen version", 18, {"SNMP_VERSION3=0"}, 1, {"SNMP_VERSION3 holds \"1\""}},
        SetCase{"DMX direction keeps the channels",
                22,
                {"PROFINET_NB_IN=100", "DMX_TYPE=IN"},
                0,
                {"<PROFINET_NB_IN>1</PROFINET_NB_IN><PROFINET_NB_OUT>100</PROFINET_NB_OUT><DMX_TYPE>0<"}},
        SetCase{"DMX element without the channels", 22, {"PROFINET_NB_OUT=100"}, 1, {"PROFINET_NB_OUT holds \"1\""}},
        SetCase{"fixed port", 9, {"PROFINET_PORT=1234"}, 1, {"PROFINET_PORT holds \"34964\""}},
        SetCase{"variant 35 contact and location",
                35,
                {"SNMP_Contact=ops", "SNMP_Location=hall 2"},
                0,
                {"<SNMP_VER3_PRIVACY_HEX>0</SNMP_VER3_PRIVACY_HEX><SNMP_Contact>ops</SNMP_Contact>"
                 "<SNMP_Location>hall 2</SNMP_Location><PROFINET_NB_IN>496<"}},
        SetCase{"contact limit", 35, {"SNMP_Contact=abcdefghijklmnopq"}, 1, {"SNMP_Contact takes at most 16"}},
        SetCase{"single slave after the automatic count",
                10,
                {"PROFINET_AUTO_CALC_BYTE=1", "Working_mode=1"},
                1,
                {"Error!! The Single Slave Mode can be enable only if The Auto Calculation of Bytes Used is disable"}},
        SetCase{"automatic count after single slave",
                10,
                {"Working_mode=1", "PROFINET_AUTO_CALC_BYTE=1"},
                1,
                {"Error!! The Auto Calculation of Bytes Used can be used only in Normal Mode"}}),
    [](const ::testing::TestParamInfo<SetCase>& info) { return "Case" + std::to_string(info.index); });

// --choices prints one accepted value per line: position and text for a list, the four accepted
// words for a check box, and the word text for free text. An unknown element is a usage error.
TEST_F(ParamsCliTest, ChoicesListTheAllowedValues) {
    ASSERT_EQ(run({"new", "P"}).status, 0);
    EXPECT_EQ(run({"params", "show", "--choices", "MODBUS_MASTER_PARITY"}).out, "0 NONE\n1 ODD\n2 EVEN\n");
    EXPECT_EQ(run({"params", "show", "--choices", "PROFINET_EN_GAT"}).out, "0\n1\noff\non\n");
    EXPECT_EQ(run({"params", "show", "--choices", "PROFINET_NAME_STA"}).out, "text\n");
    EXPECT_EQ(run({"params", "show", "--choices", "CAN_BAUDRATE"}).status, 2);
}

// check judges the stored file, not the defaults, and the allowed range of one element depends on
// the row count of another project file.
TEST_F(ParamsCliTest, CheckRunsOnTheStoredFileWithThePollCount) {
    ASSERT_EQ(run({"new", "P"}).status, 0);
    EXPECT_EQ(run({"params", "check"}).out, "OK\n");

    // A file holding only the port is enough for check to reach the port rule, and 34962 is one of
    // the refused ports listed in the message.
    testing::writeFile(parGen(), "<Par_Gen><PROFINET_PORT>34962</PROFINET_PORT></Par_Gen>");
    testing::CliRun r = run({"params", "check"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "Error PROFINET!! Tunneling PORT must be different to 0 or 34962 or 34963 or 34964 or 10000 or "
                     "10001 or 5000\n");

    std::string rows;
    // Nine read rows in the Modbus access file lower the top of the polls address range. With
    // polls enabled, 99 is refused and the message gives 0 to 98.
    for (int i = 0; i < 9; ++i) rows += "<row/>";
    testing::writeFile(home / "PROJECTS" / "P" / "ModbusM_SetAccess.xml",
                       "<EtherNetIP_to_Modbus><Modbus_Read>" + rows + "</Modbus_Read></EtherNetIP_to_Modbus>");
    testing::writeFile(parGen(), "<Par_Gen><MODBUS_MASTER_NB_IN>100</MODBUS_MASTER_NB_IN><PROFINET_ENABLE_MODBUS_POLLS>"
                                 "1</PROFINET_ENABLE_MODBUS_POLLS><PROFINET_MODBUS_POLLS_ADDRESS>99"
                                 "</PROFINET_MODBUS_POLLS_ADDRESS></Par_Gen>");
    r = run({"params", "check"});
    EXPECT_EQ(r.err, "Error PROFINET!! Modbus Polls Address must be between 0 and 98\n");

    // A truncated file makes show fail with status 1 and an error that starts with the file's path
    // and a colon. set refuses without rewriting it.
    testing::writeFile(parGen(), "<Par_Gen><PROFINET_PORT>");
    r = run({"params", "show"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err.rfind(parGen().string() + ": ", 0), 0u) << r.err;
    EXPECT_EQ(run({"params", "set", "PROFINET_IP1=10"}).status, 1);
    EXPECT_EQ(testing::readFile(parGen()), "<Par_Gen><PROFINET_PORT>");
}

} // namespace
} // namespace mosaicor
