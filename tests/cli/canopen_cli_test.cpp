/*
 * Checks the CLI's CANopen handling: which tables check lists, and the errors it reports per
 * variant. It also covers table export and map on a variant whose project has both CANopen files,
 * and the eds command's argument checks, output path and written file. Written EDS files are
 * compared with reference files from MOSAICOR_TEST_DATA after their time stamp lines are removed.
 */
#include <gtest/gtest.h>

#include <regex>

#include "cli_runner.h"

namespace mosaicor {
namespace fs = std::filesystem;
namespace {

class CanOpenCliTest : public testing::CliTestBase {
protected:
    // Reads a reference file from the test data's eds directory.
    static std::string data(const std::string& name) {
        return testing::readFile(fs::path(MOSAICOR_TEST_DATA) / "eds" / name);
    }
    // The file without its time stamps, which follow the clock.
    static std::string unstamped(const std::string& eds) {
        // Matches whole CreationTime, CreationDate, ModificationTime and ModificationDate lines.
        // [^\r]* stops at the carriage return, so each line's CRLF is removed with it.
        static const std::regex stamp("(Creation|Modification)(Time|Date)=[^\r]*\r\n");
        return std::regex_replace(eds, stamp, "");
    }
};

// Variant 8. A new project has no table files, so each of the six files reports new-project values
// or an empty table.
TEST_F(CanOpenCliTest, CheckCoversEveryCanOpenTable) {
    ASSERT_EQ(run({"new", "P"}, 8).status, 0);
    testing::CliRun r = run({"check"}, 8);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "ParGen.xml: OK (no file: new-project values)\n"
                     "PDO_CANopen.xml: OK (no file: empty table)\n"
                     "SDO_Client_CANopen.xml: OK (no file: empty table)\n"
                     "SDO_Server_CANopen.xml: OK (no file: empty table)\n"
                     "ReStart_CANopen.xml: OK (no file: empty table)\n"
                     "NodeGuard.xml: OK (no file: empty table)\n");

    testing::writeFile(project() / "ParGen.xml", "<Par_Gen><PROFINET_NB_OUT>8</PROFINET_NB_OUT></Par_Gen>");
    // Copies a reference PDO table that has both directions; its second row has a receive byte
    // address out of range.
    fs::copy_file(fs::path(MOSAICOR_TEST_DATA) / "eds" / "PDO_both.xml", project() / "PDO_CANopen.xml");
    // A guarding row with only NodeID set fails on its guard time.
    testing::writeFile(project() / "NodeGuard.xml", "<Node_Guarding><row NodeID=\"5\"/></Node_Guarding>");
    r = run({"check"}, 8);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.out.find("PDO_CANopen.xml: Error row 2!! [Receive PDO] Address Byte8 must be between 0 and 7\n"),
              std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("NodeGuard.xml: Error row 1!! Guard Time must be between 1 and 65535 ms\n"), std::string::npos)
        << r.out;

    // Variant 24 has both files without their steps: the check, the CSV export and the map
    // cover them all the same.
    ASSERT_EQ(run({"new", "Q"}, 24).status, 0);
    // NodeID 500 is outside 1 to 127. The expected text also checks that the ReStart line comes
    // right before the NodeGuard line.
    testing::writeFile(project("Q") / "NodeGuard.xml", "<Node_Guarding><row NodeID=\"500\"/></Node_Guarding>");
    r = run({"check"}, 24);
    EXPECT_EQ(r.status, 1) << r.out;
    EXPECT_NE(r.out.find("ReStart_CANopen.xml: OK (no file: empty table)\n"
                         "NodeGuard.xml: Error row 1!! Device ID must be between 1 and 127\n"),
              std::string::npos)
        << r.out;
    // Exports the ReStart table even though project Q has no file for it; the output has its
    // Enable_ReStart column.
    r = run({"table", "export", "ReStart_CANopen"}, 24);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("Enable_ReStart"), std::string::npos) << r.out;
    EXPECT_EQ(run({"map"}, 24).status, 0);
}

TEST_F(CanOpenCliTest, EdsWritesTheProjectsFile) {
    // Each malformed form is rejected before any project lookup, with status 2 and the same usage
    // line: a missing value, a stray word, an empty file name, an extra argument.
    for (const auto& args :
         {std::vector<std::string>{"eds", "--out"}, {"eds", "x"}, {"eds", "--out", ""}, {"eds", "--out", "a", "b"}}) {
        const testing::CliRun r = run(args, 8);
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.err, "usage: mosaicor-cli eds [--out FILE]\n");
    }
    testing::CliRun r = run({"eds"}, 8);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "Error! Project not Valid\n");
    // Variant 25 has no EDS output, so eds fails with status 1 even with a project open.
    ASSERT_EQ(run({"new", "N"}, 25).status, 0);
    r = run({"eds"}, 25);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "mosaicor-cli: variant 25 (TX-225) has no CANopen EDS file\n");

    ASSERT_EQ(run({"new", "P"}, 24).status, 0);
    fs::copy_file(fs::path(MOSAICOR_TEST_DATA) / "eds" / "PDO_receive_201.xml", project() / "PDO_CANopen.xml");
    r = run({"eds"}, 24);
    ASSERT_EQ(r.status, 0) << r.err;
    // Without --out the file goes into the project directory under a fixed name, and its path is
    // printed.
    EXPECT_EQ(r.out, (project() / "PROFINET_CANopen.eds").string() + "\n");
    const std::string written = testing::readFile(project() / "PROFINET_CANopen.eds");
    // Time stamps in 12-hour form with AM or PM, and dates as two digits, two digits and four
    // digits, each line ended by CRLF.
    EXPECT_TRUE(std::regex_search(written, std::regex("\r\nCreationTime=[01][0-9]:[0-5][0-9][AP]M\r\n"
                                                      "CreationDate=[01][0-9]-[0-3][0-9]-[0-9]{4}\r\n")))
        << written.substr(0, 300);
    EXPECT_EQ(unstamped(written), unstamped(data("pdo_receive_201.eds")));

    fs::copy_file(fs::path(MOSAICOR_TEST_DATA) / "eds" / "SDO_sub0_subA.xml", project() / "SDO_Server_CANopen.xml");
    fs::remove(project() / "PDO_CANopen.xml");
    // A stale agent.eds shows that eds replaces an existing file. --out given without an extension
    // gets ".eds" added.
    testing::writeFile(home / "agent.eds", "old");
    r = run({"eds", "--out", (home / "agent").string()}, 33);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, (home / "agent.eds").string() + "\n");
    EXPECT_EQ(unstamped(testing::readFile(home / "agent.eds")), unstamped(data("sdo_sub0_subA.eds")));

    // A truncated SDO server table makes eds fail, naming the file. The requested output file is
    // not created.
    testing::writeFile(project() / "SDO_Server_CANopen.xml", "<EtherNetIP_to_SDO_CANopen><SDO_Read>");
    r = run({"eds", "--out", (home / "bad.eds").string()}, 24);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("SDO_Server_CANopen.xml"), std::string::npos) << r.err;
    EXPECT_FALSE(fs::exists(home / "bad.eds"));
}

} // namespace
} // namespace mosaicor
