#include <gtest/gtest.h>

#include "cli_runner.h"
#include "core/shell/settings.h"

namespace mosaicor {
namespace fs = std::filesystem;
namespace {

class CliTest : public testing::CliTestBase {};

TEST_F(CliTest, InfoPrintsTheVariant) {
    const testing::CliRun r = run({"info"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "code: 25\n"
                     "title: \"Zorvex - Mosaicor TX-225 - PROFINET / Modbus m \"\n"
                     "tool code: TX-225\n"
                     "description: PROFINET / Modbus Master - Converter\n"
                     "version: 1.003\n"
                     "device code: GX-225\n"
                     "manual code: MX-225\n"
                     "product number: 225\n"
                     "steps:\n"
                     "  1: New Configuration | Open Configuration\n"
                     "  2: Set Communication\n"
                     "  3: Set Access\n"
                     "  4: PROFINET XML\n"
                     "  5: Update Device\n"
                     "web label: step 5\n"
                     "project files: ModbusM_SetAccess.xml ParGen.xml SNMP_Trap.xml\n");
    const testing::CliRun mbus = run({"info"}, 21);
    EXPECT_NE(mbus.out.find("  (top right): Scan & Decode\n"), std::string::npos);
    EXPECT_NE(run({"info"}, 1018).out.find("web label: hidden\n"), std::string::npos);
}

TEST_F(CliTest, NewOpenAndProjectsUpdateTheSettings) {
    EXPECT_EQ(run({"new", "Line1"}).status, 0);
    EXPECT_TRUE(fs::is_directory(home / "PROJECTS" / "Line1" / "bin"));
    EXPECT_EQ(readSettings(home / "Mosaicor.xml").projectName, "Line1");

    const testing::CliRun again = run({"new", "line1"});
    EXPECT_EQ(again.status, 1);
    EXPECT_EQ(again.err, "Error! Name project is not valid because directory already exists\n");
    EXPECT_EQ(run({"new", ""}).err, "Error! Name Project is not valid\n");
    EXPECT_EQ(run({"new", "../escape"}).err, "Error! Name project is not valid\n");
    EXPECT_FALSE(fs::exists(home / "escape"));

    ASSERT_EQ(run({"new", "Other"}).status, 0);
    EXPECT_EQ(run({"open", "LINE1"}).status, 0);
    EXPECT_EQ(readSettings(home / "Mosaicor.xml").projectName, "Line1");
    const testing::CliRun missing = run({"open", "nope"});
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(readSettings(home / "Mosaicor.xml").projectName, "Line1");

    const testing::CliRun list = run({"projects"});
    EXPECT_TRUE(list.out == "Line1\nOther\n" || list.out == "Other\nLine1\n") << list.out;
}

TEST_F(CliTest, AConfigurationFolderThatCannotBeUsedIsNamed) {
    // PROJECTS is a file: no configuration can be made or listed below it.
    fs::create_directories(home.path());
    testing::writeFile(home / "PROJECTS", "");
    const testing::CliRun made = run({"new", "Line1"});
    EXPECT_EQ(made.status, 1);
    EXPECT_EQ(made.err.rfind("Error! " + (home / "PROJECTS" / "Line1").string() + " cannot be created: ", 0), 0u)
        << made.err;
    const testing::CliRun list = run({"projects"});
    EXPECT_EQ(list.status, 1);
    EXPECT_EQ(list.err, "mosaicor-cli: the configuration folder " + (home / "PROJECTS").string() + " does not exist\n");

    EXPECT_EQ(run({"new", "   "}).err, "Error! Name Project is not valid\n");
    EXPECT_EQ(run({"new", "a\x01"}).err, "Error! Name Project is not valid\n");

    std::ostringstream out, err;
    EXPECT_EQ(runCli({"--home"}, 25, out, err), 2);
    EXPECT_EQ(runCli({"--home", "", "projects"}, 25, out, err), 2);
    EXPECT_NE(err.str().find("--home needs a directory"), std::string::npos);
}

TEST_F(CliTest, OemBuildWithoutNewConfigurationRefusesNew) {
    const testing::CliRun r = run({"new", "X"}, 2004);
    EXPECT_NE(r.status, 0);
    EXPECT_FALSE(fs::exists(home / "PROJECTS" / "X"));
}

TEST_F(CliTest, UsageAndHelp) {
    EXPECT_EQ(run({}).status, 2);
    EXPECT_EQ(run({"bogus"}).status, 2);
    EXPECT_EQ(run({"new"}).status, 2);
    for (const char* command : {"info", "new", "open", "projects"}) {
        const testing::CliRun help = run({command, "--help"});
        EXPECT_EQ(help.status, 0) << command;
        EXPECT_NE(help.out.find("usage: mosaicor-cli "), std::string::npos) << command;
    }
    EXPECT_EQ(run({"--help"}).status, 0);
}

} // namespace
} // namespace mosaicor
