/*
 * Runs the check command through runCli with a temporary home and verifies, per variant, which
 * CAN, J1939 and NMEA tables it lists and in what order. It also checks the error messages these
 * tables and their ParGen limits produce, and the exit status: 1 when any file fails, 0 otherwise.
 * Unlike the other CLI tests, this fixture builds its own command line and keeps only stdout.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "cli/cli.h"
#include "temp_dir.h"

namespace mosaicor {
namespace {

class CheckCanCliTest : public ::testing::Test {
protected:
    // Only the status and standard output are kept; runCli's error stream is dropped.
    struct Run {
        int status;
        std::string out;
    };
    // Puts --home before the caller's arguments so every run uses the temporary home; code selects
    // the variant.
    Run run(std::vector<std::string> args, int code) {
        args.insert(args.begin(), {"--home", home.path().string()});
        std::ostringstream out, err;
        const int status = runCli(args, code, out, err);
        return {status, out.str()};
    }
    // Where "new P" creates the project inside the home.
    std::filesystem::path project() const { return home / "PROJECTS" / "P"; }
    testing::TempDir home;
};

// Builds a receive frame table of count rows with Cob_Id 0 to count-1, each 11-bit and 2 bytes
// long. frames(0) gives an empty frame section.
std::string frames(int count) {
    std::string rows;
    for (int i = 0; i < count; ++i)
        rows += R"x(<row Cob_Id=")x" + std::to_string(i) +
                R"x(" Type="2.0A (11 bits)" Dimension="2" TimeOut="0" Mnemonic=""/>)x";
    return "<PROFINET_to_Receive_CAN><Receive_Frames>" + rows + "</Receive_Frames></PROFINET_to_Receive_CAN>";
}

// Variant 0 lists ParGen and the four CAN tables; a new project has none of their files.
TEST_F(CheckCanCliTest, CanTablesInWindowOrderWithTheirMessages) {
    ASSERT_EQ(run({"new", "P"}, 0).status, 0);
    Run r = run({"check"}, 0);
    EXPECT_EQ(r.out, "ParGen.xml: OK (no file: new-project values)\n"
                     "CAN_Rec_Info.xml: OK (no file: empty table)\nCAN_Send_Info.xml: OK (no file: empty table)\n"
                     "CAN_Rec_Frames.xml: OK (no file: empty table)\nCAN_Send_Frames.xml: OK (no file: empty table)\n");
    EXPECT_EQ(r.status, 0);

    testing::writeFile(project() / "CAN_Rec_Frames.xml", frames(9));
    // Row 1 (COB ID 0) and row 2 (COB ID 1) both use byte 10, once as B1 and once as B2.
    testing::writeFile(project() / "CAN_Rec_Info.xml",
                       R"(<Receive_Frames_Info><row B1="10"/><row B1="3" B2="10"/></Receive_Frames_Info>)");
    // Nine frames take two poll slots: the polls address may reach 1439 - 2.
    testing::writeFile(project() / "ParGen.xml",
                       "<Par_Gen><PROFINET_ENABLE_MODBUS_POLLS>1</PROFINET_ENABLE_MODBUS_POLLS>"
                       "<PROFINET_MODBUS_POLLS_ADDRESS>1438</PROFINET_MODBUS_POLLS_ADDRESS></Par_Gen>");
    // 1438 is one past the reported maximum 1437, that is 1439 - 2 for the two poll slots of nine
    // frames. The frame table itself is still OK.
    r = run({"check"}, 0);
    EXPECT_EQ(r.out, "ParGen.xml: Error PROFINET!! CAN Polls Address must be between 0 and 1437\n"
                     "CAN_Rec_Info.xml: Error!! The Byte 10 is used in COB ID 1 in Byte 2 and in COB ID 0 in Byte 1\n"
                     "CAN_Send_Info.xml: OK (no file: empty table)\nCAN_Rec_Frames.xml: OK\n"
                     "CAN_Send_Frames.xml: OK (no file: empty table)\n");
    EXPECT_EQ(r.status, 1);

    // An unterminated root element makes the frame file unreadable. Run as variant 27, ParGen is
    // now read from its file, so its line has no "(no file)" note.
    testing::writeFile(project() / "CAN_Rec_Frames.xml", "<PROFINET_to_Receive_CAN>");
    r = run({"check"}, 27);
    EXPECT_EQ(r.status, 1);
    // The info table cannot be checked without its frames: the fault names the frame file.
    EXPECT_TRUE(
        r.out.starts_with("ParGen.xml: OK\nCAN_Rec_Info.xml: " + (project() / "CAN_Rec_Frames.xml").string() + ": "))
        << r.out;
}

// Variant 6. The J1939 send row asks for 0 bytes, below the minimum of 1. The expected text keeps
// the message's missing space in "and1438".
TEST_F(CheckCanCliTest, J1939AndNmeaTables) {
    ASSERT_EQ(run({"new", "P"}, 6).status, 0);
    testing::writeFile(project() / "J1939_Send_Frames.xml",
                       R"(<Receive_J1939><row Priority="1" DP="0" PGN="1" SA="1" TP_NByte="0"/></Receive_J1939>)");
    Run r = run({"check"}, 6);
    EXPECT_EQ(r.out, "ParGen.xml: OK (no file: new-project values)\nJ1939_Rec_Frames.xml: OK (no file: empty table)\n"
                     "J1939_Send_Frames.xml: Error in row 1!! Num Byte must be between 1 and1438\n");
    EXPECT_EQ(r.status, 1);

    testing::writeFile(
        project() / "NMEA_Rec_Frames.xml",
        R"(<Receive_NMEA_2000><row PGN="1" SA="1" FP="Y" TP_Start="200" TP_NByte="24"/></Receive_NMEA_2000>)");
    // Run as variant 7, which lists the NMEA tables. Start byte 200 plus 24 bytes is 224, one past
    // the allowed 223.
    r = run({"check"}, 7);
    EXPECT_EQ(r.out, "ParGen.xml: OK (no file: new-project values)\n"
                     "NMEA_Rec_Frames.xml: Error in row 1!! Start Byte plus Number Bytes must be between 0 and 223\n"
                     "NMEA_Send_Frames.xml: OK (no file: empty table)\n");
    EXPECT_EQ(r.status, 1);
}

} // namespace
} // namespace mosaicor
