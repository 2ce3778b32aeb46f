/*
 * Tests the check command on Modbus master and M-Bus projects. It covers refusal without a
 * project, per-file verdict lines in order, range and parse errors, a warning for rows past the
 * table grid, and a meter byte warning that does not change the status. Each case rewrites the
 * project's XML files and runs check again. The exit status is 1 only when a file is refused.
 */
#include <gtest/gtest.h>

#include "cli_runner.h"

namespace mosaicor {
namespace {

class CheckCliTest : public testing::CliTestBase {};

// Status 1 without an open project; any extra argument is a usage error, status 2.
TEST_F(CheckCliTest, WithoutAnOpenProject) {
    const testing::CliRun r = run({"check"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "Error! Project not Valid\n");
    EXPECT_EQ(run({"check", "extra"}).status, 2);
}

TEST_F(CheckCliTest, PrintsTheWindowsMessageAndFails) {
    ASSERT_EQ(run({"new", "P"}).status, 0);
    testing::CliRun r = run({"check"});
    // A new project with no files passes: ParGen uses new-project values and the Modbus table is
    // empty.
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out,
              "ParGen.xml: OK (no file: new-project values)\nModbusM_SetAccess.xml: OK (no file: empty table)\n");

    // 64 output bytes, so valid Positions end at 63.
    testing::writeFile(project() / "ParGen.xml", "<Par_Gen><MODBUS_MASTER_NB_OUT>64</MODBUS_MASTER_NB_OUT></Par_Gen>");
    // One enabled read row of one holding register; POS is replaced by the Position under test.
    const std::string row = "<row Enable=\"Y\" Slave_ID=\"1\" Type=\"Holding Register\" Address=\"0\" NPoint=\"1\" "
                            "PollTime=\"1\" MaxError=\"0\" Position=\"POS\" Bit=\"\" Mnemonic=\"\"/>";
    // Puts the given Position into the row and wraps it in a one-row read table.
    const auto table = [&](const std::string& position) {
        std::string text = row;
        text.replace(text.find("POS"), 3, position);
        return "<EtherNetIP_to_Modbus><Modbus_Read>" + text + "</Modbus_Read></EtherNetIP_to_Modbus>";
    };
    // One register takes 2 bytes, so Position 63 needs bytes 63 and 64, past the 64-byte limit (0
    // to 63). Position 62 ends exactly at byte 63 and passes.
    testing::writeFile(project() / "ModbusM_SetAccess.xml", table("63"));
    r = run({"check"});
    EXPECT_EQ(r.out, "ParGen.xml: OK\nModbusM_SetAccess.xml: Error row 1!! [Modbus Read] Too many bytes to save "
                     "starting from the Position indicate\n");
    EXPECT_EQ(r.status, 1);

    testing::writeFile(project() / "ModbusM_SetAccess.xml", table("62"));
    r = run({"check"});
    EXPECT_EQ(r.out, "ParGen.xml: OK\nModbusM_SetAccess.xml: OK\n");
    EXPECT_EQ(r.status, 0);

    // The first 50 characters cut the XML inside the row, so the verdict reports a parse error
    // with line and column.
    testing::writeFile(project() / "ModbusM_SetAccess.xml", table("62").substr(0, 50));
    r = run({"check"});
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(r.out.starts_with("ParGen.xml: OK\nModbusM_SetAccess.xml: ")) << r.out;
    EXPECT_NE(r.out.find(" at line 1, column "), std::string::npos) << r.out;

    testing::writeFile(project() / "ModbusM_SetAccess.xml", table("62"));
    // IP byte 300 is out of 0 to 255: ParGen is refused and the Modbus table is still checked and
    // reported after it.
    testing::writeFile(project() / "ParGen.xml", "<Par_Gen><PROFINET_IP1>300</PROFINET_IP1></Par_Gen>");
    r = run({"check"});
    EXPECT_EQ(r.out,
              "ParGen.xml: Error PROFINET!! IP Address 1 must be between 0 and 255\nModbusM_SetAccess.xml: OK\n");
    EXPECT_EQ(r.status, 1);
}

// 520 disabled rows; the warning counts 8 beyond the grid, so 512 rows are loaded and checked.
TEST_F(CheckCliTest, WarnsAboutRowsBeyondTheGrid) {
    ASSERT_EQ(run({"new", "P"}).status, 0);
    std::string file = "<EtherNetIP_to_Modbus><Modbus_Read>";
    for (int i = 0; i < 520; ++i) file += "<row Enable=\"N\" Slave_ID=\"1\"/>";
    testing::writeFile(project() / "ModbusM_SetAccess.xml", file + "</Modbus_Read></EtherNetIP_to_Modbus>");
    const testing::CliRun r = run({"check"});
    // Rows past the grid only add a warning line after the file's verdict; the status stays 0.
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "ParGen.xml: OK (no file: new-project values)\nModbusM_SetAccess.xml: OK\n"
                     "ModbusM_SetAccess.xml: warning: 8 rows beyond the table's rows were "
                     "not loaded or checked; saving from the window drops them\n");
}

// The meter window warns when the nodes take more bytes than PROFINET_NB_OUT in normal mode
// and saves anyway: the check shows that warning after the file's verdict and keeps its status.
TEST_F(CheckCliTest, ShowsTheMeterWindowsByteWarning) {
    // Variant 10. Each node carries one enabled 2-byte variable, and each case rewrites both
    // ParGen and M_Bus.
    ASSERT_EQ(run({"new", "P"}, 10).status, 0);
    const std::string node = "<Nodo ID_Primary=\"5\" Node_State=\"1\"><Variabile Enable=\"1\" Type=\"21\" "
                             "Fun_Field=\"0\" Dim=\"2\" VIF_ASCII=\"kWh\"/></Nodo>";
    const std::string warning = "M_Bus.xml: Warning!! Bytes Used for the configuration are major of the Bytes set in "
                                "the Set Communication Section (1)\n";
    struct Case {
        const char* name;
        const char* parameters; // children of Par_Gen
        // nodes copies the same node, so 2 gives a duplicate primary address.
        int nodes;              // 2: the same address twice
        const char* out;
        int status;
    };
    // With one output byte and a 2-byte variable, the warning follows the OK verdict and the
    // status stays 0.
    const std::string over = "ParGen.xml: OK\nM_Bus.xml: OK\n" + warning;
    // A duplicate node is refused with status 1, and the byte warning is still printed after the
    // error.
    const std::string refused = "ParGen.xml: OK\nM_Bus.xml: Error!! ID Node is already used \n" + warning;
    const Case cases[] = {
        {"over the budget", "<PROFINET_NB_OUT>1</PROFINET_NB_OUT>", 1, over.c_str(), 0},
        {"after the error", "<PROFINET_NB_OUT>1</PROFINET_NB_OUT>", 2, refused.c_str(), 1},
        {"within the budget", "<PROFINET_NB_OUT>100</PROFINET_NB_OUT>", 1, "ParGen.xml: OK\nM_Bus.xml: OK\n", 0},
        {"single slave mode", "<PROFINET_NB_OUT>1</PROFINET_NB_OUT><Working_mode>1</Working_mode>", 1,
         "ParGen.xml: OK\nM_Bus.xml: OK\n", 0},
        {"automatic count", "<PROFINET_NB_OUT>1</PROFINET_NB_OUT><PROFINET_AUTO_CALC_BYTE>1</PROFINET_AUTO_CALC_BYTE>",
         1, "ParGen.xml: OK\nM_Bus.xml: OK\n", 0},
    };
    // SCOPED_TRACE adds the case name to any failure in the iteration.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing::writeFile(project() / "ParGen.xml", std::string("<Par_Gen>") + c.parameters + "</Par_Gen>");
        std::string nodes;
        for (int i = 0; i < c.nodes; ++i) nodes += node;
        testing::writeFile(project() / "M_Bus.xml", "<M-Bus_Network>" + nodes + "</M-Bus_Network>");
        const testing::CliRun r = run({"check"}, 10);
        EXPECT_EQ(r.out, c.out);
        EXPECT_EQ(r.status, c.status);
    }
}

} // namespace
} // namespace mosaicor
