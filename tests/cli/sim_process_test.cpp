/*
 * Starts the simulator program as a child process on a loopback port picked in SetUp, then drives
 * it through the CLI's device commands. TearDown stops the child with SIGTERM and reaps it. The
 * simulator starts with five polls and error counts 3, 0 and 7 for the first three. The test reads
 * these back after turning poll 3 off.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>

#include "cli_runner.h"
#include "core/net/udp_socket.h"
#include "fault_text.h"

extern char** environ;

namespace mosaicor {
namespace {

using namespace std::chrono_literals;

// The real mosaicor-sim program on a free loopback port, driven through the CLI.
class SimProcessTest : public testing::CliTestBase {
protected:
    void SetUp() override {
        // A free port: bound once by us, released, then handed to the simulator.
        {
            UdpOpenResult probe = openUdpSocket({{127, 0, 0, 1}, 0, false});
            ASSERT_TRUE(probe.socket) << testing::faultText(probe.fault);
            port_ = std::to_string(probe.socket->localPort());
        }
        // --polls 5 and --errors 3,0,7 fix what the test expects: five status and error lines,
        // with counts only for polls 0 to 2.
        std::vector<std::string> args = {MOSAICOR_SIM_PATH, "--polls", "5", "--errors", "3,0,7", "--port", port_};
        std::vector<char*> argv;
        // The char pointers point into args, which lives until after posix_spawn returns.
        for (auto& arg : args) argv.push_back(arg.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // The simulator's standard output goes to /dev/null, opened write-only in the child.
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        ASSERT_EQ(::posix_spawn(&pid_, MOSAICOR_SIM_PATH, &actions, nullptr, argv.data(), environ), 0);
        posix_spawn_file_actions_destroy(&actions);
    }
    void TearDown() override {
        // pid_ stays 0 when SetUp failed before the spawn set it, so there is no child to stop.
        if (pid_ <= 0) return;
        ::kill(pid_, SIGTERM);
        int status = 0;
        ::waitpid(pid_, &status, 0);
        // WIFEXITED fails if the simulator died from the signal instead of handling it and
        // exiting.
        EXPECT_TRUE(WIFEXITED(status)) << "the simulator stops cleanly on SIGTERM";
    }
    // Prepends the device command and appends the loopback address, this fixture's port and a 300
    // timeout, so each test names only the subcommand.
    testing::CliRun device(std::vector<std::string> args) {
        args.insert(args.begin(), "device");
        args.insert(args.end(), {"--ip", "127.0.0.1", "--port", port_, "--timeout", "300"});
        return run(std::move(args));
    }

    std::string port_;
    pid_t pid_ = 0;
};

TEST_F(SimProcessTest, DisablesAPollAndReadsStatusAndErrorsBack) {
    // The simulator needs a moment to bind; ask until it answers, for at most five seconds.
    testing::CliRun first = device({"status"});
    // The first ask plus up to 15 more make 16 tries with timeout 300 each, 4800 in all.
    for (int attempt = 0; first.status != 0 && attempt < 15; ++attempt) first = device({"status"});
    ASSERT_EQ(first.status, 0) << first.err;
    // The 24 characters cover the first two lines, 11 each, and "2:", so polls 0 and 1 start
    // enabled.
    EXPECT_EQ(first.out.substr(0, 24), "0: Enabled\n1: Enabled\n2:");

    EXPECT_EQ(device({"poll", "3", "off"}).status, 0);
    const testing::CliRun status = device({"status"});
    EXPECT_EQ(status.status, 0) << status.err;
    EXPECT_NE(status.out.find("3: Disabled\n"), std::string::npos) << status.out;
    // Poll 2 staying enabled shows that only the named poll changed.
    EXPECT_NE(status.out.find("2: Enabled\n"), std::string::npos) << status.out;

    const testing::CliRun errors = device({"errors"});
    EXPECT_EQ(errors.status, 0) << errors.err;
    // Polls 3 and 4 got no count from --errors and read 0.
    EXPECT_EQ(errors.out, "0: 3\n1: 0\n2: 7\n3: 0\n4: 0\n");
}

} // namespace
} // namespace mosaicor
