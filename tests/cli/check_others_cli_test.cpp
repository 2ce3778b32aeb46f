/*
 * Exercises the CLI's check, build and image explain commands on DeviceNet, Modbus TCP and DMX
 * tables under several variant codes. The first test runs a table of cases. Each case puts one
 * malformed table file into a new project, runs check under that case's code, and expects status 1
 * with one exact error line. It then puts back whatever file was there before, so later cases see
 * the base project. The second test builds one project under two codes and checks the bank file's
 * size and the explain text.
 */
#include <gtest/gtest.h>

#include "cli_runner.h"

namespace mosaicor {
namespace fs = std::filesystem;
namespace {

class OthersCliTest : public testing::CliTestBase {};

TEST_F(OthersCliTest, CheckCoversTheDeviceNetModbusTcpAndDmxTables) {
    const struct {
        int code;
        const char* file;
        std::string content;
        std::string line;
    } cases[] = {
        {1, "DNETM_Net.xml", "<DNET_Net><row ID=\"64\" NB_IN=\"1\" NB_OUT=\"1\"/></DNET_Net>",
         "DNETM_Net.xml: Error in row 1!! ID must be 0 or 63\n"},
        {1, "DNETM_DefOff.xml",
         "<Define_Offset><Nodo_DNET><ByteIN/><ByteOUT><row Offset=\"3\"/><row Offset=\"3\"/></ByteOUT>"
         "</Nodo_DNET></Define_Offset>",
         "DNETM_DefOff.xml: Error in ByteOUT! The same byte of EtherNet/IP is used in two bytes DeviceNet\n\r"
         "(First ID = 7 Byte = 0, Second ID = 7 Byte = 1)\n"},
        {11, "ModbusTCPM_SetAccess.xml",
         "<PROFINET_Master_to_Modbus_TCP_Master><Modbus_Read><row IP_Address=\"10.0.0\"/></Modbus_Read>"
         "</PROFINET_Master_to_Modbus_TCP_Master>",
         "ModbusTCPM_SetAccess.xml: Error row 1!! [Modbus Read] Slave IP Address must be a valid TCP IP Address "
         "(Ex. 192.168.1.125)\n"},
        {22, "DMX_Default_Values.xml", "<DMX_Default_Values><Row Default_Value=\"256\"/></DMX_Default_Values>",
         "DMX_Default_Values.xml: Error row 1!! Default Value must be between 0 and 255\n"},
    };
    ASSERT_EQ(run({"new", "P"}).status, 0);
    // A valid net table with node ID 7 and two output bytes. The DefOff case depends on it: its
    // two ByteOUT rows are node 7's bytes 0 and 1, and both name offset 3, which gives the
    // duplicate report.
    testing::writeFile(project() / "DNETM_Net.xml", "<DNET_Net><row ID=\"7\" NB_IN=\"0\" NB_OUT=\"2\"/></DNET_Net>");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const fs::path file = project() / c.file;
        // Keeps the file's previous text, so the first case's bad net table is replaced by the
        // node-7 table again before the DefOff case runs.
        const std::string kept = fs::exists(file) ? testing::readFile(file) : std::string();
        testing::writeFile(file, c.content);
        // Each case runs under its own variant code, but every case expects status 1.
        const testing::CliRun r = run({"check"}, c.code);
        EXPECT_EQ(r.status, 1);
        EXPECT_NE(r.out.find(c.line), std::string::npos) << r.out;
        testing::writeFile(file, kept);
        // A file that did not exist before the case is deleted rather than left behind empty.
        if (kept.empty()) fs::remove(file);
    }
}

TEST_F(OthersCliTest, BuildsAndExplainsTheBankFilesOfVariant19And1) {
    ASSERT_EQ(run({"new", "P"}, 19).status, 0);
    testing::CliRun r = run({"build"}, 19);
    ASSERT_EQ(r.status, 0) << r.err;
    const fs::path bank = project() / "bin" / "bank.bin";
    EXPECT_EQ(fs::file_size(bank), 57344u);
    r = run({"image", "explain", bank.string()}, 19);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("Modbus TCP entries at 26624, 30720 bytes"), std::string::npos) << r.out.substr(0, 400);

    // The same project is rebuilt under code 1 after the net table is rewritten to one input byte
    // and no outputs. The bank file then takes the other size, and explain lists node 0 with ID 7.
    testing::writeFile(project() / "DNETM_Net.xml", "<DNET_Net><row ID=\"7\" NB_IN=\"1\" NB_OUT=\"0\"/></DNET_Net>");
    r = run({"build"}, 1);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(fs::file_size(bank), 16384u);
    r = run({"image", "explain", bank.string()}, 1);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("\n  0 node 0 ID: 7\n"), std::string::npos) << r.out.substr(0, 400);
}

} // namespace
} // namespace mosaicor
