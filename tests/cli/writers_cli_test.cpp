/*
 * Checks how the CLI writes files: where --out may point, how a table import treats a symbolic
 * link, and which commands wait on the project lock. Each test starts with project P made in
 * SetUp. The first test runs each writing command onto a FIFO, a directory, a dangling link and a
 * link to /dev/null, then compares --out - with a real file. The last test holds the project lock
 * itself. It runs the writing commands side by side to confirm each is refused, and times the
 * reading commands to confirm none waits.
 */
#include <gtest/gtest.h>

#include <future>
#include <sys/stat.h>

#include "cli_runner.h"
#include "core/project/project_lock.h"

namespace mosaicor {
namespace fs = std::filesystem;
namespace {

class WritersCliTest : public testing::CliTestBase {
protected:
    // Every test needs the project; ASSERT stops the test if new fails.
    void SetUp() override { ASSERT_EQ(run({"new", "P"}).status, 0); }
};

// Every --out writes only to a missing name or a regular file: special files and dangling
// links are refused by name and stay what they were; "-" is standard output.
TEST_F(WritersCliTest, OutRefusesSpecialFilesAndDanglingLinks) {
    // Named with an extension, which the commands that add their own keep.
    ASSERT_EQ(::mkfifo((home / "fifo.csv").c_str(), 0644), 0);
    fs::create_directory(home / "folder.csv");
    // The link's target is never created, so writing through it would make missing.csv.
    fs::create_symlink(home / "missing.csv", home / "dangling.csv");
    // The link resolves to a character device, which must be refused though the link itself is
    // valid.
    fs::create_symlink("/dev/null", home / "device.csv");
    struct Target {
        fs::path path;
        const char* refusal;
    };
    const Target targets[] = {
        {home / "fifo.csv", "a FIFO stands there, not a regular file"},
        {home / "device.csv", "a symbolic link to a device, not to a regular file"},
        {home / "folder.csv", "a directory stands there, not a regular file"},
        {home / "dangling.csv", "a symbolic link to a missing file"},
    };
    struct Command {
        std::vector<std::string> args;
        int code;
    };
    for (const Target& target : targets) {
        const std::string out = target.path.string();
        // The number beside each command is passed to run, the same number the later --out -
        // checks use.
        const Command commands[] = {
            {{"table", "export", "ModbusM_SetAccess", "--out", out}, 25},
            {{"mbus", "export", "--out", out}, 10},
            {{"mib", "--out", out}, 15},
            {{"eds", "--out", out}, 8},
        };
        for (const Command& command : commands) {
            SCOPED_TRACE(command.args[0] + " onto " + out);
            const testing::CliRun r = run(command.args, command.code);
            EXPECT_EQ(r.status, 1);
            // The message names the path as given and the reason for that kind of file.
            EXPECT_NE(r.err.find("Cannot save " + out), std::string::npos) << r.err;
            EXPECT_NE(r.err.find(target.refusal), std::string::npos) << r.err;
        }
    }
    // symlink_status looks at the FIFO itself, and status on /dev/null shows the device was left
    // in place.
    EXPECT_EQ(fs::symlink_status(home / "fifo.csv").type(), fs::file_type::fifo);
    EXPECT_TRUE(fs::is_symlink(home / "device.csv"));
    EXPECT_EQ(fs::status("/dev/null").type(), fs::file_type::character);
    EXPECT_TRUE(fs::is_directory(home / "folder.csv"));
    EXPECT_TRUE(fs::is_symlink(home / "dangling.csv"));
    // No missing.csv proves that no command wrote through the dangling link.
    EXPECT_FALSE(fs::exists(home / "missing.csv"));

    const testing::CliRun map = run({"mbus", "export", "--out", "-"}, 10);
    EXPECT_EQ(map.status, 0) << map.err;
    // With "-", the map goes to standard output and begins with its header.
    EXPECT_EQ(map.out.rfind("ID Node; Node Description;", 0), 0u) << map.out;
    for (const auto& [command, code] : {std::pair<std::string, int>{"mib", 15}, {"eds", 8}}) {
        SCOPED_TRACE(command);
        const testing::CliRun shown = run({command, "--out", "-"}, code);
        EXPECT_EQ(shown.status, 0) << shown.err;
        ASSERT_EQ(run({command, "--out", (home / ("f." + command)).string()}, code).status, 0);
        // The EDS carries the time it was made: the same bytes but for that.
        EXPECT_EQ(shown.out.size(), testing::readFile(home / ("f." + command)).size());
        if (command == "mib") {
            EXPECT_EQ(shown.out, testing::readFile(home / "f.mib"));
        }
    }
    const testing::CliRun table = run({"table", "export", "ModbusM_SetAccess", "--out", "-"});
    EXPECT_EQ(table.status, 0) << table.err;
    // --out - gives exactly the output of no --out.
    EXPECT_EQ(table.out, run({"table", "export", "ModbusM_SetAccess"}).out);
}

// A table file kept elsewhere through a symbolic link: the import replaces the file the link
// leads to, and the link stays.
TEST_F(WritersCliTest, TableImportThroughALinkKeepsTheLink) {
    fs::create_directory(home / "kept");
    testing::writeFile(home / "kept" / "table.xml", "<EtherNetIP_to_Modbus/>");
    // ModbusM_SetAccess.xml in the project is a link into kept.
    fs::create_symlink(home / "kept" / "table.xml", project() / "ModbusM_SetAccess.xml");
    testing::writeFile(home / "t.csv", "Section,Enable,Slave_ID,Type,Address,NPoint,PollTime,MaxError,Position,Bit,"
                                       "Swap,Swap_Word,Mnemonic\r\n"
                                       "Modbus_Read,Y,1,Holding Register,0,1,1,0,0,,N,N,m\r\n");
    const testing::CliRun r = run({"table", "import", "ModbusM_SetAccess", (home / "t.csv").string(), "--allow-empty"});
    ASSERT_EQ(r.status, 0) << r.err;
    // The link is neither replaced by a regular file nor removed.
    EXPECT_TRUE(fs::is_symlink(project() / "ModbusM_SetAccess.xml"));
    EXPECT_NE(testing::readFile(home / "kept" / "table.xml").find("Slave_ID=\"1\""), std::string::npos);
}

// While another program holds the project (a window open on it), every command that writes
// waits and is refused, and every command that only reads goes on at once.
TEST_F(WritersCliTest, WritingCommandsWaitForTheProjectLockAndReadingOnesDoNot) {
    testing::writeFile(home / "t.csv", "Section,Enable,Slave_ID,Type,Address,NPoint,PollTime,MaxError,Position,Bit,"
                                       "Swap,Swap_Word,Mnemonic\r\n"
                                       "Modbus_Read,Y,1,Holding Register,0,1,1,0,0,,N,N,m\r\n");
    // Set up while no lock is held, so the readers below find parameters and a table to show.
    ASSERT_EQ(run({"params", "set", "MODBUS_MASTER_NB_IN=64"}).status, 0);
    ASSERT_EQ(run({"table", "import", "ModbusM_SetAccess", (home / "t.csv").string(), "--allow-empty"}).status, 0);
    ProjectLock held;
    // held takes the lock as another program would and keeps it for the rest of the test.
    ASSERT_FALSE(held.acquire(project()));

    const std::vector<std::vector<std::string>> writers = {
        {"params", "set", "MODBUS_MASTER_NB_IN=32"},
        {"table", "import", "ModbusM_SetAccess", (home / "t.csv").string(), "--allow-empty"},
        {"table", "export", "ModbusM_SetAccess", "--out", (home / "out.csv").string()},
        {"mbus", "import-scan", (home / "scan.xml").string()},
        {"mbus", "export", "--out", (home / "map.csv").string()},
        {"build"},
        {"gsdml"},
        {"gsd"},
        {"mib"},
        {"eds"},
        {"job"},
    };
    // Each waits out the lock's patience: run side by side.
    std::vector<std::future<testing::CliRun>> refused;
    for (const auto& args : writers)
        refused.push_back(std::async(std::launch::async, [this, args] { return run(args); }));
    const std::string inUse = "Error! " + project().string() + " is in use by another program";
    for (std::size_t i = 0; i < writers.size(); ++i) {
        SCOPED_TRACE(writers[i][0] + " " + (writers[i].size() > 1 ? writers[i][1] : ""));
        const testing::CliRun r = refused[i].get();
        EXPECT_EQ(r.status, 1);
        // rfind at 0 requires the message to start with the in-use text.
        EXPECT_EQ(r.err.rfind(inUse, 0), 0u) << r.err;
    }

    const std::vector<std::vector<std::string>> readers = {
        {"params", "show"}, {"params", "check"}, {"check"}, {"map"}, {"table", "export", "ModbusM_SetAccess"},
    };
    for (const auto& args : readers) {
        SCOPED_TRACE(args[0] + " " + (args.size() > 1 ? args[1] : ""));
        const auto start = std::chrono::steady_clock::now();
        const testing::CliRun r = run(args);
        EXPECT_EQ(r.status, 0) << r.err;
        // Each reader must finish within half the patience, so one that waited on the lock fails.
        EXPECT_LT(std::chrono::steady_clock::now() - start, ProjectLock::kPatience / 2);
    }
    // The refused exports left no output files.
    EXPECT_FALSE(fs::exists(home / "out.csv"));
    EXPECT_FALSE(fs::exists(home / "map.csv"));
}

} // namespace
} // namespace mosaicor
