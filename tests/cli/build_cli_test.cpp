/*
 * Drives the CLI's build and image explain commands against a project in a temporary home,
 * checking exit statuses, printed text, bank file sizes and that a failed build leaves no new or
 * changed bank file. Most tests first make project P with "new" through the fixture's run(), and
 * read or write files under project(). Status 2 is expected for wrong arguments, 1 for a refused
 * or failed command, 0 for success.
 */
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "cli_runner.h"

namespace mosaicor {
namespace fs = std::filesystem;
namespace {

// Adds nothing to CliTestBase: run(), project() and home come from there.
class BuildCliTest : public testing::CliTestBase {};

// A file size limit below a bank file's size fails the build with a message; the process is
// not ended by the signal, and the old bank file stays.
TEST_F(BuildCliTest, AFileSizeLimitIsAFailureNotACrash) {
    ASSERT_EQ(run({"new", "P"}).status, 0);
    ASSERT_EQ(run({"build"}).status, 0);
    // Keeps the first build's bank.bin so the check after the failed rebuild can see that its
    // contents were not touched.
    const std::string before = testing::readFile(project() / "bin" / "bank.bin");
    // Forks so that the file size limit applies only to the child, and the test process can still
    // read and write files afterwards.
    const pid_t child = ::fork();
    if (child == 0) {
        // 1024 bytes as both soft and hard limit, below bank.bin's 2080 bytes. Going past
        // RLIMIT_FSIZE raises SIGXFSZ, whose default action ends the process. A write only fails
        // with EFBIG ("File too large") if that signal is ignored or handled.
        const rlimit tiny{1024, 1024};
        ::setrlimit(RLIMIT_FSIZE, &tiny);
        std::ostringstream out, err;
        // Calls runCli directly rather than run(), so it passes --home itself. The child exits 0
        // only for status 1 with the "File too large" text, and 3 otherwise.
        const int status = runCli({"--home", home.path().string(), "build"}, 25, out, err);
        ::_exit(status == 1 && err.str().find("File too large") != std::string::npos ? 0 : 3);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // WIFEXITED is false when the child was ended by a signal, such as SIGXFSZ not being handled.
    EXPECT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0);
    // The refused rebuild must not have replaced or truncated the existing bank file.
    EXPECT_EQ(testing::readFile(project() / "bin" / "bank.bin"), before);
}

// With no project open, build is refused with status 1. An extra argument is a usage error, status
// 2, whether or not a project is open.
TEST_F(BuildCliTest, NeedsAnOpenProject) {
    const testing::CliRun r = run({"build"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "Error! Project not Valid\n");
    EXPECT_EQ(run({"build", "extra"}).status, 2);
}

// Variant 4 with a single read row. 2080 is 2048 + 32, the sizes reported for bank1.bin and
// bank2.bin.
TEST_F(BuildCliTest, WritesAndListsTheBankFiles) {
    ASSERT_EQ(run({"new", "P"}, 4).status, 0);
    testing::writeFile(project() / "ModbusM_SetAccess.xml",
                       "<ModbusM_SetAccess><Modbus_Read><row Slave_ID=\"1\" Type=\"Holding Register\" Address=\"0\" "
                       "NPoint=\"4\" PollTime=\"100\" MaxError=\"1\" Position=\"0\"/></Modbus_Read><Modbus_Write/>"
                       "</ModbusM_SetAccess>");
    const testing::CliRun r = run({"build"}, 4);
    EXPECT_EQ(r.status, 0) << r.err;
    const fs::path bin = project() / "bin";
    // The three files are listed in this order, each with its path and its size in bytes.
    EXPECT_EQ(r.out, (bin / "bank.bin").string() + ": 2080 bytes\n" + (bin / "bank1.bin").string() + ": 2048 bytes\n" +
                         (bin / "bank2.bin").string() + ": 32 bytes\n");
    EXPECT_EQ(fs::file_size(bin / "bank.bin"), 2080u);
    EXPECT_EQ(fs::file_size(bin / "bank2.bin"), 32u);
}

// A write row with only Slave_ID set: the check rejects it, and with --no-check the compiler does.
TEST_F(BuildCliTest, ARefusedBuildWritesNothing) {
    ASSERT_EQ(run({"new", "P"}).status, 0);
    testing::writeFile(project() / "ModbusM_SetAccess.xml",
                       "<ModbusM_SetAccess><Modbus_Read/><Modbus_Write><row Slave_ID=\"1\"/></Modbus_Write>"
                       "</ModbusM_SetAccess>");
    // The check refuses the table first; without it the image compiler refuses the row.
    testing::CliRun r = run({"build"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    // rfind(..., 0) == 0 checks that err starts with this prefix; the rest of the message is not
    // fixed.
    EXPECT_EQ(r.err.rfind("ModbusM_SetAccess.xml: Error row 1!! ", 0), 0u) << r.err;
    // --no-check skips the table check, so the image compiler reports the missing Address
    // attribute instead.
    r = run({"build", "--no-check"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err,
              "Error! ModbusM_SetAccess.xml, section \"Modbus_Write\", row 1: attribute \"Address\" is missing\n");
    // Neither refused run wrote bank.bin.
    EXPECT_FALSE(fs::exists(project() / "bin" / "bank.bin"));
}

} // namespace
} // namespace mosaicor

namespace mosaicor {
namespace {

// explain prints each field as offset, name and value. The Block_Sum sits at offset 2044, the last
// four bytes of the 2048-byte Param_Block.
TEST_F(BuildCliTest, ExplainsABankFile) {
    ASSERT_EQ(run({"new", "P"}).status, 0);
    ASSERT_EQ(run({"build"}).status, 0);
    const fs::path bank = project() / "bin" / "bank.bin";
    const testing::CliRun r = run({"image", "explain", bank.string()});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out.rfind("Param_Block at 0, 2048 bytes, Block_Sum ok\n  0 fieldbus bit rate: 125000\n", 0), 0u);
    EXPECT_NE(r.out.find("\n  52 port: 5000\n"), std::string::npos);
    EXPECT_NE(r.out.find("\n  2044 Block_Sum: "), std::string::npos);

    std::string bytes = testing::readFile(bank);
    // Overwrites byte 10 so the stored Block_Sum no longer fits the data. A mismatch gives status
    // 1 while the dump is still printed.
    bytes[10] = 1;
    testing::writeFile(bank, bytes);
    const testing::CliRun changed = run({"image", "explain", bank.string()});
    EXPECT_EQ(changed.status, 1);
    EXPECT_NE(changed.out.find("Block_Sum DOES NOT MATCH"), std::string::npos);

    // A directory instead of a bank file fails with status 1. "image" without a subcommand is a
    // usage error, status 2.
    EXPECT_EQ(run({"image", "explain", (project() / "bin").string()}).status, 1);
    EXPECT_EQ(run({"image"}).status, 2);
}

} // namespace
} // namespace mosaicor
