/*
 * Checks that the check command validates SNMP_Trap.xml under variant 16, and under variant 18
 * only while ParGen.xml leaves that variant's SNMP map setting alone. The fixture's run puts the
 * temporary home in front of the arguments and returns only status and stdout, so stderr is
 * discarded.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "cli/cli.h"
#include "temp_dir.h"

namespace mosaicor {
namespace {

class CheckSnmpCliTest : public ::testing::Test {
protected:
    struct Run {
        int status;
        std::string out;
    };
    Run run(std::vector<std::string> args, int code) {
        // Every run points the CLI at the temporary home, so no settings or projects outside it
        // are touched.
        args.insert(args.begin(), {"--home", home.path().string()});
        std::ostringstream out, err;
        const int status = runCli(args, code, out, err);
        return {status, out.str()};
    }
    std::filesystem::path project() const { return home / "PROJECTS" / "P"; }
    testing::TempDir home;
};

TEST_F(CheckSnmpCliTest, ChecksTheTrapTableWhileItsStepIsOn) {
    ASSERT_EQ(run({"new", "P"}, 16).status, 0);
    Run r = run({"check"}, 16);
    // A new project has neither file, and check reports both as OK with the reason in brackets.
    EXPECT_EQ(r.out, "ParGen.xml: OK (no file: new-project values)\nSNMP_Trap.xml: OK (no file: empty table)\n");
    EXPECT_EQ(r.status, 0);

    testing::writeFile(project() / "SNMP_Trap.xml",
                       "<SNMP_Trap><SNMP_Trap_Read><row Community_Name=\"public\" Type=\"String\" Position=\"0\" "
                       "Bit=\"3\"/></SNMP_Trap_Read></SNMP_Trap>");
    r = run({"check"}, 16);
    EXPECT_EQ(r.out, "ParGen.xml: OK (no file: new-project values)\n"
                     "SNMP_Trap.xml: Error row 1!! [SNMP Read] Start Bit must be 0 if Type is String\n");
    EXPECT_EQ(r.status, 1);

    // Variant 18 with the fixed map has no SNMP step, so the file is not its concern.
    r = run({"check"}, 18);
    // With the new project's defaults, variant 18 still checks the trap table and ends with the
    // same error as variant 16.
    EXPECT_TRUE(r.out.ends_with("SNMP_Trap.xml: Error row 1!! [SNMP Read] Start Bit must be 0 if Type is String\n"))
        << r.out;
    // Writing SNMP_MapType 0 is what makes variant 18 stop reporting the trap table at all.
    testing::writeFile(project() / "ParGen.xml", "<Par_Gen><SNMP_MapType>0</SNMP_MapType></Par_Gen>");
    r = run({"check"}, 18);
    EXPECT_EQ(r.out.find("SNMP_Trap.xml"), std::string::npos) << r.out;
}

} // namespace
} // namespace mosaicor
