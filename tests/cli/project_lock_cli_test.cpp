#include <gtest/gtest.h>

#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

#include "cli_runner.h"

namespace mosaicor {
namespace {

class ProjectLockCliTest : public testing::CliTestBase {};

// Two processes changing one project, each setting its own element many times and reading it
// back: with the project locked around each read-change-write, neither process's save puts
// back an older value of the other's element.
TEST_F(ProjectLockCliTest, TwoProcessesChangingOneProjectLoseNothing) {
    ASSERT_EQ(run({"new", "P"}).status, 0);
    constexpr int kRounds = 40;
    const auto changer = [&](const std::string& element) {
        const pid_t child = ::fork();
        if (child != 0) return child;
        const auto cli = [&](std::vector<std::string> args) {
            args.insert(args.begin(), {"--home", home.path().string(), "params"});
            std::ostringstream out, err;
            return runCli(args, 25, out, err) == 0 ? out.str() : std::string("failed");
        };
        for (int round = 1; round <= kRounds; ++round) {
            const std::string value = std::to_string(round);
            if (cli({"set", element + "=" + value}) == "failed") ::_exit(1);
            if (cli({"show"}).find(element + " = " + value + "\n") == std::string::npos) ::_exit(2);
        }
        ::_exit(0);
    };
    const pid_t first = changer("PROFINET_IP3");
    const pid_t second = changer("PROFINET_IP4");
    for (const pid_t child : {first, second}) {
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_NE(WEXITSTATUS(status), 1) << "a change was refused";
        EXPECT_NE(WEXITSTATUS(status), 2) << "a change was lost";
    }
    const testing::CliRun shown = run({"params", "show"});
    EXPECT_NE(shown.out.find("PROFINET_IP3 = " + std::to_string(kRounds) + "\n"), std::string::npos) << shown.out;
    EXPECT_NE(shown.out.find("PROFINET_IP4 = " + std::to_string(kRounds) + "\n"), std::string::npos) << shown.out;
}

} // namespace
} // namespace mosaicor
