/*
 * Exercises the CLI's project-level commands (info, new, open and projects) plus argument
 * handling, each against a temporary home directory. The tests check exit statuses, the exact
 * stdout and stderr text, and the project name stored in Mosaicor.xml. Status 0 means success, 1
 * means a refused request and 2 means a usage error. Project names are matched without regard to
 * letter case, including non-ASCII letters. Any name echoed to the terminal has control bytes and
 * broken UTF-8 written as \x escapes.
 */
#include <gtest/gtest.h>

#include "cli_runner.h"
#include "core/project/settings.h"

namespace mosaicor {
namespace fs = std::filesystem;
namespace {

class CliTest : public testing::CliTestBase {};

TEST_F(CliTest, InfoPrintsTheVariant) {
    // With no code given, info prints code 25, so that is the variant the runner uses by default.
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
    // Under code 1018, info reports the web label as hidden instead of naming a step.
    EXPECT_NE(run({"info"}, 1018).out.find("web label: hidden\n"), std::string::npos);
}

TEST_F(CliTest, NewOpenAndProjectsUpdateTheSettings) {
    EXPECT_EQ(run({"new", "Line1"}).status, 0);
    EXPECT_TRUE(fs::is_directory(home / "PROJECTS" / "Line1" / "bin"));
    EXPECT_EQ(readSettings(home / "Mosaicor.xml").projectName, "Line1");

    // "line1" differs from the existing "Line1" only in case, so it counts as the same directory
    // and is refused.
    const testing::CliRun again = run({"new", "line1"});
    EXPECT_EQ(again.status, 1);
    EXPECT_EQ(again.err, "Error! Name project is not valid because directory already exists\n");
    EXPECT_EQ(run({"new", ""}).err, "Error! Name Project is not valid\n");
    // A name that climbs out of PROJECTS is refused, and nothing is created beside it.
    EXPECT_EQ(run({"new", "../escape"}).err, "Error! Name project is not valid\n");
    EXPECT_FALSE(fs::exists(home / "escape"));

    ASSERT_EQ(run({"new", "Other"}).status, 0);
    // Opening by another spelling stores the directory's own spelling, "Line1", in the settings.
    EXPECT_EQ(run({"open", "LINE1"}).status, 0);
    EXPECT_EQ(readSettings(home / "Mosaicor.xml").projectName, "Line1");
    // A failed open leaves the stored project name as it was.
    const testing::CliRun missing = run({"open", "nope"});
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(readSettings(home / "Mosaicor.xml").projectName, "Line1");

    const testing::CliRun list = run({"projects"});
    // The listing order is not fixed, so either order of the two projects is accepted.
    EXPECT_TRUE(list.out == "Line1\nOther\n" || list.out == "Other\nLine1\n") << list.out;
}

TEST_F(CliTest, AConfigurationFolderThatCannotBeUsedIsNamed) {
    // PROJECTS is a file: no configuration can be made or listed below it.
    fs::create_directories(home.path());
    testing::writeFile(home / "PROJECTS", "");
    const testing::CliRun made = run({"new", "Line1"});
    EXPECT_EQ(made.status, 1);
    // rfind at position 0 is a prefix test; the system's error text after "create: " is not
    // compared.
    EXPECT_EQ(made.err.rfind("Cannot save " + (home / "PROJECTS" / "Line1").string() + ": create: ", 0), 0u)
        << made.err;
    const testing::CliRun list = run({"projects"});
    EXPECT_EQ(list.status, 1);
    // Listing fails with status 1 and names the path that is not a usable directory.
    EXPECT_EQ(list.err, "mosaicor-cli: the configuration folder " + (home / "PROJECTS").string() + " does not exist\n");

    // Names made only of spaces, or containing a control byte, are refused like the empty name.
    EXPECT_EQ(run({"new", "   "}).err, "Error! Name Project is not valid\n");
    EXPECT_EQ(run({"new", "a\x01"}).err, "Error! Name Project is not valid\n");

    std::ostringstream out, err;
    // runCli is called directly so that --home itself can be malformed. A missing or empty value
    // is a usage error with status 2.
    EXPECT_EQ(runCli({"--home"}, 25, out, err), 2);
    EXPECT_EQ(runCli({"--home", "", "projects"}, 25, out, err), 2);
    EXPECT_NE(err.str().find("--home needs a directory"), std::string::npos);
}

TEST_F(CliTest, OemBuildWithoutNewConfigurationRefusesNew) {
    const testing::CliRun r = run({"new", "X"}, 2004);
    EXPECT_NE(r.status, 0);
    // Under code 2004, new fails and leaves no project directory behind.
    EXPECT_FALSE(fs::exists(home / "PROJECTS" / "X"));
}

TEST_F(CliTest, UsageAndHelp) {
    EXPECT_EQ(run({}).status, 2);
    EXPECT_EQ(run({"bogus"}).status, 2);
    EXPECT_EQ(run({"new"}).status, 2);
    // Each command's --help succeeds and prints its usage line on stdout.
    for (const char* command : {"info", "new", "open", "projects"}) {
        const testing::CliRun help = run({command, "--help"});
        EXPECT_EQ(help.status, 0) << command;
        EXPECT_NE(help.out.find("usage: mosaicor-cli "), std::string::npos) << command;
    }
    EXPECT_EQ(run({"--help"}).status, 0);
}

// Names are compared as the desktop's file system does, letters of every case alike; what
// the CLI prints never carries a control character to the terminal.
TEST_F(CliTest, NamesIgnoreCaseBeyondAsciiAndPrintSafely) {
    ASSERT_EQ(run({"new", "\u00dcn\u00efc\u00f8d\u00e9\u540d"}).status, 0);         // Ünïcødé名
    // This name differs from the one above only by upper and lower case, including its non-ASCII
    // letters, so it is a duplicate.
    const testing::CliRun twin = run({"new", "\u00fcN\u00cfC\u00d8D\u00c9\u540d"}); // üNÏCØDÉ名
    EXPECT_EQ(twin.status, 1);
    EXPECT_EQ(twin.err, "Error! Name project is not valid because directory already exists\n");
    const testing::CliRun opened = run({"open", "\u00fcN\u00cfC\u00d8D\u00c9\u540d"});
    EXPECT_EQ(opened.status, 0) << opened.err;
    // open accepts the other spelling and prints the path of the directory as it was created.
    EXPECT_EQ(opened.out, project("\u00dcn\u00efc\u00f8d\u00e9\u540d").string() + "\n");

    // A name with control characters is refused; one made by another program is listed safely.
    EXPECT_EQ(run({"new", "red\x1b[31m\rx"}).status, 1);
    fs::create_directories(home / "PROJECTS" / "red\x1b[31m\rx");
    const testing::CliRun listed = run({"projects"});
    // ESC and CR come out as \x1b and \x0d, and the raw ESC byte never reaches stdout.
    EXPECT_NE(listed.out.find("red\\x1b[31m\\x0dx\n"), std::string::npos) << listed.out;
    EXPECT_EQ(listed.out.find('\x1b'), std::string::npos);
    // C1 controls, as UTF-8 or as single bytes, and broken sequences are escaped; UTF-8 text passes.
    fs::create_directories(home / "PROJECTS" /
                           "c1\xc2\x9b"
                           "31m\x9b"
                           "b\xc3z\xc3\xa9");
    // A worked case: \xc2\x9b is a C1 control in UTF-8, so both bytes are escaped. The lone \x9b
    // byte is escaped. \xc3 followed by 'z' is a broken sequence and is escaped. \xc3\xa9 is a
    // valid letter and passes unchanged.
    EXPECT_NE(run({"projects"}).out.find("c1\\xc2\\x9b31m\\x9bb\\xc3z\xc3\xa9\n"), std::string::npos);
    // The literal is split so that \x07 ends there; "\x07bell" written as one literal would read
    // "be" as further hex digits.
    const testing::CliRun unknown = run({"open", "\x07"
                                                 "bell"});
    EXPECT_EQ(unknown.status, 1);
    EXPECT_NE(unknown.err.find("\\x07bell"), std::string::npos) << unknown.err;
}

TEST_F(CliTest, RefusalsThatUsedToPassSilently) {
    EXPECT_EQ(run({"--home", "", "projects"}).status, 2) << "an empty program directory is no directory";

    // A settings file that cannot be written: the project is made, but the command fails.
    ASSERT_EQ(run({"new", "A"}).status, 0);
    // Mode 0444 makes the settings file read-only for the following new command.
    fs::permissions(home / "Mosaicor.xml", fs::perms(0444));
    const testing::CliRun made = run({"new", "B"});
    EXPECT_EQ(made.status, 1);
    EXPECT_NE(made.err.find("read-only"), std::string::npos) << made.err;

    // Each user part that holds a path separator, or is "..", must be refused as a usage error
    // naming the user part.
    for (const char* userPart : {"../escape", "sub/name", "a\\b", ".."}) {
        SCOPED_TRACE(userPart);
        const testing::CliRun r = run({"gsdml", "--user-part", userPart, "--out", home.path().string()});
        EXPECT_EQ(r.status, 2);
        EXPECT_NE(r.err.find("user part"), std::string::npos) << r.err;
    }
    // Nothing was written beside the temporary home by the refused escape attempt.
    EXPECT_FALSE(fs::exists(home.path().parent_path() / "escape"));
}

} // namespace
} // namespace mosaicor
