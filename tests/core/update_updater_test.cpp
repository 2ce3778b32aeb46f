/*
 * Tests the update launch path and the checks around it. executeUpdate writes the job file, looks
 * up the updater program, and passes it to a ProgramStarter callback; the callback's ProgramWait
 * result becomes the run's outcome. Most tests build an UpdateShell over a temporary home and put
 * an empty file or a small shell script where the updater is looked up. They pass either a
 * recording lambda or startProgram as the starter, so what exists on disk at start time can be
 * checked from inside the callback. Valid_IP address parsing and buildBankFiles, which runs before
 * the update window, are tested here too.
 */
#include <gtest/gtest.h>

#include <csignal>
#include <thread>

#include "core/project/shell.h"
#include "core/update/updater.h"
#include "core/update/valid_ip.h"
#include "fault_text.h"
#include "temp_dir.h"

using namespace mosaicor;
using mosaicor::testing::readFile;
using mosaicor::testing::TempDir;
using mosaicor::testing::writeFile;

namespace {

// The permissions call replaces whatever bits writeFile left with owner read, write and execute
// only, so startProgram can run the script directly through its shebang line.
void writeScript(const std::filesystem::path& file, const std::string& body) {
    writeFile(file, "#!/bin/sh\n" + body);
    std::filesystem::permissions(file, std::filesystem::perms::owner_all);
}

// A shell of the variant over a fresh program directory with the project "Plant" open.
struct UpdateShell {
    // The code must be one that Variant::fromCode knows, because the optional is dereferenced
    // without a check. startUp runs before createProject. An empty optional from createProject
    // counts as success, so a returned fault fails the test but lets it go on.
    explicit UpdateShell(int code, const std::string& project = "Plant")
        : shell(*Variant::fromCode(code), ProgramDirs::under(home.path())) {
        shell.startUp();
        EXPECT_FALSE(shell.createProject(project).has_value());
    }
    // home must stay declared before shell: members are built in declaration order, and the
    // shell's initializer reads home.path(). In reverse order, the shell is destroyed before home.
    TempDir home;
    Shell shell;
};

const std::array<std::string, 4> kLoopback{"127", "0", "0", "1"};
// A value-initialized choice set with every member at its default. Tests that need particular
// choices pass a four-value braced list instead.
constexpr UpdateChoices kAll{};

} // namespace

TEST(Updater, ProgramNamesPerVariant) {
    // Each pair is a variant code and its expected updater file name. Several codes share
    // "Ethernet_Update.exe", so the name depends on a grouping of variants, not on each code.
    const std::pair<int, const char*> cases[] = {
        {25, "Ethernet_Update.exe"},       {0, "Ethernet_Update.exe"},  {18, "Ethernet_Update.exe"},
        {10, "Ethernet_Update.exe"},       {29, "Ethernet_Update.exe"}, {1018, "Ethernet_Update_OMB.exe"},
        {2004, "Ethernet_Update_OMA.exe"}, {1, "TCP_201_Update.exe"},   {7, "TCP_207_Update.exe"},
        {22, "TCP_222_Update.exe"},        {24, "TCP_224_Update.exe"},
    };
    for (const auto& [code, name] : cases) {
        SCOPED_TRACE(code);
        EXPECT_EQ(updaterProgramName(*Variant::fromCode(code)), name);
    }
}

// resolveUpdater looks in the program directory only and returns nullopt when neither spelling
// exists as a regular file.
TEST(Updater, NameWithoutExeIsTriedFirst) {
    TempDir program;
    EXPECT_EQ(resolveUpdater(program.path(), "Ethernet_Update.exe"), std::nullopt);

    writeFile(program / "Ethernet_Update.exe", "");
    EXPECT_EQ(resolveUpdater(program.path(), "Ethernet_Update.exe"), program / "Ethernet_Update.exe");

    // The extension-less file wins even though the ".exe" file is still there, which shows the
    // order of preference.
    writeFile(program / "Ethernet_Update", "");
    EXPECT_EQ(resolveUpdater(program.path(), "Ethernet_Update.exe"), program / "Ethernet_Update");

    // A directory of that name is no program.
    std::filesystem::create_directory(program / "TCP_201_Update");
    // No "TCP_201_Update.exe" exists either, so nullopt here means the directory was rejected and
    // nothing else matched.
    EXPECT_EQ(resolveUpdater(program.path(), "TCP_201_Update.exe"), std::nullopt);
}

// The starter reads the job file at the moment it is called, which proves the file is complete
// before the program starts. The text is compared with jobFileText for a second request built from
// the same inputs, so updateRequest must give equal results for equal inputs.
TEST(Updater, JobIsWrittenBeforeTheUpdaterStarts) {
    UpdateShell s(25);
    writeFile(s.home / "Ethernet_Update", "");
    int calls = 0;
    std::string jobAtStart;
    const auto run = executeUpdate(
        s.shell.project(), updateRequest(s.shell.project(), s.shell.dirs(), kLoopback, kAll),
        [&](const std::filesystem::path& program, const std::vector<std::string>& arguments, bool hidden) {
            ++calls;
            EXPECT_EQ(program, s.home / "Ethernet_Update");
            // Variant 25's updater gets no arguments and is not hidden. Its instructions come from
            // Ethernet_Update.xml beside the program.
            EXPECT_TRUE(arguments.empty());
            EXPECT_FALSE(hidden);
            jobAtStart = readFile(s.home / "Ethernet_Update.xml");
            return ProgramWait::Ended;
        });
    EXPECT_EQ(run.outcome, UpdaterRun::Outcome::Ended);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(jobAtStart,
              jobFileText(s.shell.variant(), updateRequest(s.shell.project(), s.shell.dirs(), kLoopback, kAll)));
    // The job names the active project's bank file by its full path.
    EXPECT_NE(jobAtStart.find((s.shell.activeProjectPath() / "bin" / "bank.bin").string()), std::string::npos);
}

// The map type is written into the project's ParGen file before executeUpdate runs. The firmware
// name found in the job proves the value is read from the project during execution.
TEST(Updater, MapTypeIsReadFromTheProjectWhenExecuting) {
    UpdateShell s(18);
    writeFile(s.shell.projectFile(ProjectFile::ParGen), "<Par_Gen><SNMP_MapType>0</SNMP_MapType></Par_Gen>");
    writeFile(s.home / "Ethernet_Update.exe", "");
    executeUpdate(
        s.shell.project(), updateRequest(s.shell.project(), s.shell.dirs(), kLoopback, kAll),
        [](const std::filesystem::path&, const std::vector<std::string>&, bool) { return ProgramWait::Ended; });
    EXPECT_NE(readFile(s.home / "Ethernet_Update.xml").find("Sim218_FixMap.sim"), std::string::npos);
}

// Both scopes share one counter, which is checked only after both have ended, so a start in either
// case fails the test.
TEST(Updater, FailuresStopBeforeTheStart) {
    int calls = 0;
    const ProgramStarter counting = [&](const std::filesystem::path&, const std::vector<std::string>&, bool) {
        ++calls;
        return ProgramWait::Ended;
    };
    {
        SCOPED_TRACE("no updater installed");
        UpdateShell s(25);
        const auto run = executeUpdate(s.shell.project(),
                                       updateRequest(s.shell.project(), s.shell.dirs(), kLoopback, kAll), counting);
        EXPECT_EQ(run.outcome, UpdaterRun::Outcome::Missing);
        // With no updater installed, run.program still reports the extension-less path. The job
        // file already exists, so the job is written before the program lookup fails.
        EXPECT_EQ(run.program, s.home / "Ethernet_Update");
        EXPECT_TRUE(std::filesystem::exists(s.home / "Ethernet_Update.xml"));
    }
    {
        SCOPED_TRACE("job file cannot be written");
        UpdateShell s(25);
        writeFile(s.home / "Ethernet_Update", "");
        // A directory in place of the job file makes the write fail. The fault text must name the
        // file so the user can find it.
        std::filesystem::create_directories(s.home / "Ethernet_Update.xml" / "inside");
        const auto run = executeUpdate(s.shell.project(),
                                       updateRequest(s.shell.project(), s.shell.dirs(), kLoopback, kAll), counting);
        EXPECT_EQ(run.outcome, UpdaterRun::Outcome::JobNotSaved);
        EXPECT_NE(mosaicor::testing::faultText(run.fault).find("Ethernet_Update.xml"), std::string::npos);
    }
    EXPECT_EQ(calls, 0);
}

// A stand-in updater records its arguments; the wait ends when it exits.
TEST(Updater, OlderUpdaterRunsWithItsCommandLine) {
    // Variant 1 passes its request as command-line arguments. The script writes each argument in
    // brackets, one per line, so a blank inside an argument cannot pass as a split.
    UpdateShell s(1);
    writeScript(s.home / "TCP_201_Update",
                "for a in \"$@\"; do echo \"[$a]\"; done > \"$(dirname \"$0\")/args.txt\"\n");
    const auto request = updateRequest(s.shell.project(), s.shell.dirs(), kLoopback, {false, false, true, false});
    const auto started = std::chrono::steady_clock::now();
    const auto run =
        executeUpdate(s.shell.project(), request,
                      [](const std::filesystem::path& program, const std::vector<std::string>& arguments, bool hidden) {
                          ProgramOptions options;
                          options.hidden = hidden;
                          return startProgram(program, arguments, options);
                      });
    // startProgram waits for the script to exit, which is quick. The ten-second bound fails the
    // test if the wait ran on until some time-out instead.
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(10));
    EXPECT_EQ(run.outcome, UpdaterRun::Outcome::Ended);
    EXPECT_EQ(readFile(s.home / "args.txt"), "[127.0.0.1]\n[2007]\n[NO]\n[NO]\n[PW]\n[NO]\n[" +
                                                 (s.shell.dirs().master / "sim201.sim").string() + "]\n[" +
                                                 (s.shell.activeProjectPath() / "bin" / "bank.bin").string() + "]\n");
    // The command-line variant writes no Ethernet_Update.xml; the arguments carry the whole
    // request.
    EXPECT_FALSE(std::filesystem::exists(s.home / "Ethernet_Update.xml"));
}

// A project name with double quotes and blanks stays inside its one argument: it neither
// splits into more arguments nor leads the updater to another project's files.
TEST(Updater, AQuotedProjectNameIsOneArgument) {
    // createProject must accept this name, since UpdateShell expects no fault from it.
    UpdateShell s(1, "demo\" --evil-flag \"x");
    writeScript(s.home / "TCP_201_Update",
                "for a in \"$@\"; do echo \"[$a]\"; done > \"$(dirname \"$0\")/args.txt\"\n");
    const auto run = executeUpdate(
        s.shell.project(), updateRequest(s.shell.project(), s.shell.dirs(), kLoopback, {false, false, true, false}),
        [](const std::filesystem::path& program, const std::vector<std::string>& arguments, bool) {
            return startProgram(program, arguments);
        });
    EXPECT_EQ(run.outcome, UpdaterRun::Outcome::Ended);
    // Exactly eight arguments are expected. However many quotes and blanks the active project path
    // holds, the bank path must arrive inside one bracket pair.
    EXPECT_EQ(run.arguments.size(), 8u);
    EXPECT_EQ(readFile(s.home / "args.txt"), "[127.0.0.1]\n[2007]\n[NO]\n[NO]\n[PW]\n[NO]\n[" +
                                                 (s.shell.dirs().master / "sim201.sim").string() + "]\n[" +
                                                 (s.shell.activeProjectPath() / "bin" / "bank.bin").string() + "]\n");
}

// The wait gives up after its time-out and leaves the updater running.
TEST(Updater, WaitGivesUpAndLeavesTheUpdaterRunning) {
    // exec replaces the shell with sleep, so the process id written to pid.txt is the one that
    // keeps running.
    UpdateShell s(25);
    writeScript(s.home / "Ethernet_Update", "echo $$ > \"$(dirname \"$0\")/pid.txt\"\nexec sleep 30\n");
    const auto run =
        executeUpdate(s.shell.project(), updateRequest(s.shell.project(), s.shell.dirs(), kLoopback, kAll),
                      [](const std::filesystem::path& program, const std::vector<std::string>& arguments, bool) {
                          ProgramOptions options;
                          // A 300 millisecond wait on a 30 second sleep always ends in TimedOut.
                          options.timeout = std::chrono::milliseconds(300);
                          return startProgram(program, arguments, options);
                      });
    EXPECT_EQ(run.outcome, UpdaterRun::Outcome::TimedOut);
    const pid_t pid = std::stoi(readFile(s.home / "pid.txt"));
    // Signal 0 only tests that the process still exists. The SIGKILL that follows keeps the sleep
    // from outliving the test.
    EXPECT_EQ(::kill(pid, 0), 0) << "the updater was stopped";
    ::kill(pid, SIGKILL);
}

// Blanks around each part are ignored, as "  10. 0 .0.  7 " shows. A part above 255, three or five
// parts, a letter, an empty part, a sign, or an empty string are all rejected. parts are compared
// only for accepted input.
TEST(ValidIp, StoredAddressFillsTheBoxes) {
    struct Case {
        const char* text;
        bool ok;
        std::array<std::string, 4> parts;
    };
    const Case cases[] = {
        {"192.168.2.205", true, {"192", "168", "2", "205"}},
        {"  10. 0 .0.  7 ", true, {"10", "0", "0", "7"}},
        {"0.0.0.0", true, {"0", "0", "0", "0"}},
        {"192.168.2.256", false, {}},
        {"192.168.2", false, {}},
        {"192.168.2.5.1", false, {}},
        {"192.168.x.5", false, {}},
        {"192.168..5", false, {}},
        {"-1.0.0.0", false, {}},
        {"", false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const ValidIpResult result = Valid_IP(c.text);
        EXPECT_EQ(result.ok, c.ok);
        if (c.ok) {
            EXPECT_EQ(result.parts, c.parts);
        }
    }
}

// buildBankFiles must succeed and write bank.bin before openWindow is true. Any fault keeps the
// window closed.
TEST(Updater, BankFilesBeforeTheWindow) {
    {
        SCOPED_TRACE("built and written");
        UpdateShell s(25);
        const BankBuild build = buildBankFiles(s.shell.project());
        EXPECT_FALSE(build.fault.has_value());
        EXPECT_TRUE(build.openWindow);
        EXPECT_TRUE(std::filesystem::exists(s.shell.binDirectory() / "bank.bin"));
    }
    {
        SCOPED_TRACE("refused build keeps the old bank file and the window closed");
        UpdateShell s(25);
        // The earlier content "old" lets the test see that a refused build overwrote nothing.
        writeFile(s.shell.binDirectory() / "bank.bin", "old");
        // A write row holding only Slave_ID is input that buildBankFiles refuses.
        writeFile(s.shell.projectFile(ProjectFile::ModbusMSetAccess),
                  "<ModbusM_SetAccess><Modbus_Read/><Modbus_Write><row Slave_ID=\"1\"/></Modbus_Write>"
                  "</ModbusM_SetAccess>");
        const BankBuild build = buildBankFiles(s.shell.project());
        EXPECT_TRUE(build.fault.has_value());
        EXPECT_FALSE(build.openWindow);
        EXPECT_EQ(readFile(s.shell.binDirectory() / "bank.bin"), "old");
    }
    {
        SCOPED_TRACE("bank file not written");
        UpdateShell s(25);
        std::filesystem::remove_all(s.shell.binDirectory());
        // A plain file where the bin directory should be makes writing bank.bin fail.
        writeFile(s.shell.binDirectory(), "a file in the bin directory's place");
        const BankBuild build = buildBankFiles(s.shell.project());
        EXPECT_TRUE(build.fault.has_value());
        EXPECT_FALSE(build.openWindow);
    }
}
