#include <gtest/gtest.h>

#include "shared_dir.h"

#include <atomic>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>

#include "cli_runner.h"
#include "core/mbus/mbus_frame.h"
#include "core/net/udp_socket.h"
#include "json_check.h"

extern char** environ;

namespace mosaicor {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

const fs::path kCorpus = fs::path(MOSAICOR_SHARED_DIR) / "testdata/mbus";

// One record, DIF 04 VIF 13 with 0x3039: 12.345 m3, in a checked frame.
constexpr const char* kVolumeTelegram =
    "68 15 15 68 08 05 72 78 56 34 12 2D 2C 01 04 2A 00 00 00 04 13 39 30 00 00 9B 16";

std::string freePort() {
    UdpOpenResult probe = openUdpSocket({{127, 0, 0, 1}, 0, false});
    EXPECT_TRUE(probe.socket);
    return probe.socket ? std::to_string(probe.socket->localPort()) : "1";
}

class MBusCliTest : public testing::CliTestBase {};

TEST_F(MBusCliTest, DecodesHexGivenOnTheCommandLine) {
    const testing::CliRun text = run({"mbus", "decode", kVolumeTelegram});
    ASSERT_EQ(text.status, 0) << text.err;
    EXPECT_NE(text.out.find("Secondary Address = 12345678 - Manufacturer = KAM(11309)"), std::string::npos) << text.out;
    EXPECT_NE(text.out.find("1. type 2 vife 0: Volume m3 = 12.345 m3"), std::string::npos) << text.out;
    EXPECT_NE(text.out.find("DATA $39300000"), std::string::npos) << text.out;

    const testing::CliRun json = run({"mbus", "decode", kVolumeTelegram, "--json"});
    ASSERT_EQ(json.status, 0) << json.err;
    EXPECT_NE(json.out.find(R"("description":"Volume m3","value":12.345,"unit":"m3","storage":0,"tariff":0)"),
              std::string::npos)
        << json.out;
    EXPECT_NE(json.out.find(R"("function":"Istantaneous value")"), std::string::npos) << json.out;
}

TEST_F(MBusCliTest, DecodesACorpusFileWithTimePointsAsText) {
    SKIP_WITHOUT_SHARED("testdata/mbus");
    const testing::CliRun json = run({"mbus", "decode", "--json", (kCorpus / "els_falcon.hex").string()});
    ASSERT_EQ(json.status, 0) << json.err;
    EXPECT_NE(json.out.find(R"("value":"06/02/07 13:58")"), std::string::npos) << json.out;
    EXPECT_NE(json.out.find(R"("value":1234.567,"unit":"m3")"), std::string::npos) << json.out;
    EXPECT_NE(json.out.find(R"("end":"manufacturer specific data","moreFollows":false)"), std::string::npos);
}

TEST_F(MBusCliTest, RefusesWhatIsNotATelegram) {
    SKIP_WITHOUT_SHARED("testdata/mbus");
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string message;
    };
    std::string badChecksum = kVolumeTelegram;
    badChecksum.replace(badChecksum.size() - 5, 2, "9C");
    const Case cases[] = {
        {{"mbus", "decode", "68 1G"}, 1, "\"68 1G\" is neither a telegram file nor hex bytes"},
        {{"mbus", "decode", (kCorpus / "LICENSE").string()}, 1, "LICENSE: line 1 is not hex bytes"},
        {{"mbus", "decode", badChecksum}, 1, "telegram 1 is not a data telegram"},
        {{"mbus", "decode"}, 2, "decode needs a file or hex bytes"},
        {{"mbus", "decode", kVolumeTelegram, "--xml"}, 2, "unknown option \"--xml\""},
        {{"mbus", "scan", "--port", "10000"}, 2, "--ip is required"},
        {{"mbus", "scan", "--ip", "127.0.0.1", "--baud", "2401"}, 2, "--baud takes 300"},
        {{"mbus", "scan", "--ip", "127.0.0.1", "--parity", "mark"}, 2, "--parity takes none, even or odd"},
        {{"mbus", "scan", "--ip", "127.0.0.1", "--cut-after", "0"}, 2, "--cut-after takes a telegram count"},
        {{"mbus", "listen"}, 2, "unknown mbus action"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.back());
        const testing::CliRun result = run(c.args);
        EXPECT_EQ(result.status, c.status);
        EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
    }
}

TEST_F(MBusCliTest, ScanWithoutAnalyzerSaysSo) {
    const testing::CliRun result = run({"mbus", "scan", "--ip", "127.0.0.1", "--port", freePort()});
    EXPECT_EQ(result.status, 1);
    EXPECT_NE(result.err.find("Error! Device Analyzer not found"), std::string::npos) << result.err;
}

// The real simulator with one meter at primary address 0; Ctrl-C stops the scan after the
// address it is at, and the meters found so far are listed.
TEST_F(MBusCliTest, InterruptStopsAPrimaryScanAgainstTheSimulator) {
    SKIP_WITHOUT_SHARED("testdata/mbus");
    const testing::TempDir meters;
    fs::copy_file(kCorpus / "tecson.hex", meters / "tecson.hex");
    const std::string port = freePort();
    std::vector<std::string> args = {MOSAICOR_SIM_PATH,      "--analyzer", "--meters",
                                     meters.path().string(), "--port",     port};
    std::vector<char*> argv;
    for (auto& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    ASSERT_EQ(::posix_spawn(&pid, MOSAICOR_SIM_PATH, &actions, nullptr, argv.data(), environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    std::this_thread::sleep_for(300ms); // the simulator binds its port

    testing::CliRun result{};
    std::thread scan([&] { result = run({"mbus", "scan", "--ip", "127.0.0.1", "--port", port, "--baud", "38400"}); });
    // Address 0 takes about a second (two pauses of 500 ms); then Ctrl-C.
    std::this_thread::sleep_for(1500ms);
    std::raise(SIGINT);
    scan.join();
    ::kill(pid, SIGTERM);
    int status = 0;
    ::waitpid(pid, &status, 0);

    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out.substr(0, 7), "ID = 0\n") << result.out;
    EXPECT_EQ(result.out.find("ID = 5"), std::string::npos) << "stopped after the address it was at";
    EXPECT_NE(result.out.find("Number of Slaves: 1\nPrimary Address = 0 - Secondary Address = 78563412"),
              std::string::npos)
        << result.out;
}

// The decode of a text record whose bytes hold a C1 control: the JSON escapes it by its own
// rules and the terminal escaper does not touch the JSON.
TEST_F(MBusCliTest, DecodeJsonAlwaysParses) {
    const testing::CliRun r = run(
        {"mbus", "decode", "68 14 14 68 08 01 72 12 34 56 78 01 04 01 07 2A 00 00 00 0D 13 02 94 C2 3E 16", "--json"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(testing::JsonCheck::valid(r.out)) << r.out;
    EXPECT_NE(r.out.find(R"("value":"\u0094")"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("\\x"), std::string::npos) << r.out;
}

// A converter whose meters never answer; Ctrl-C comes twice, 20 ms apart, as `timeout`
// sends it. The second switches the analyzer off at once and the scan reports; a third
// leaves at once even while the converter ignores the switching off.
TEST_F(MBusCliTest, SecondInterruptEndsTheScanAndAThirdLeavesAtOnce) {
    struct Case {
        int interrupts;
        bool answersDisable;
        int status;
        const char* output;
    };
    const Case cases[] = {{2, true, 0, "Number of Slaves: 0\n"},
                          {3, false, 130, "scan left without switching the analyzer off"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.interrupts);
        UdpOpenResult peer = openUdpSocket({{127, 0, 0, 1}, 0, false});
        ASSERT_TRUE(peer.socket);
        std::atomic<bool> serving{true}, polled{false};
        std::atomic<int> disables{0};
        std::thread converter([&] {
            while (serving) {
                const UdpReceived got = peer.socket->receive(20ms);
                if (got.status != UdpReceived::Status::Received) continue;
                std::optional<MBusBytes> reply;
                if (equalsText(got.bytes, kEnableAnalyzer)) reply = textBytes(kAnalyzerEnabled);
                if (got.bytes.size() > kSetLinePrefix.size() &&
                    equalsText(std::span(got.bytes).first(kSetLinePrefix.size()), kSetLinePrefix))
                    reply = textBytes(kLineSet);
                if (equalsText(got.bytes, kDisableAnalyzer)) {
                    ++disables;
                    if (c.answersDisable) reply = textBytes(kAnalyzerDisabled);
                }
                if (!got.bytes.empty() && got.bytes[0] == 0x10) polled = true;
                if (reply) peer.socket->send(got.from, *reply);
            }
        });
        const fs::path output = home / "scan.out";
        const pid_t child = ::fork();
        if (child == 0) {
            const testing::CliRun r = run({"mbus", "scan", "--ip", "127.0.0.1", "--port",
                                           std::to_string(peer.socket->localPort()), "--baud", "38400"});
            testing::writeFile(output, r.out + r.err);
            ::_exit(r.status);
        }
        const auto deadline = std::chrono::steady_clock::now() + 10s;
        while (!polled && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(10ms);
        for (int i = 0; i < c.interrupts; ++i) {
            ::kill(child, SIGINT);
            std::this_thread::sleep_for(20ms);
        }
        const auto signalled = std::chrono::steady_clock::now();
        int status = 0;
        while (::waitpid(child, &status, WNOHANG) == 0 && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(10ms);
        const auto took = std::chrono::steady_clock::now() - signalled;
        if (std::chrono::steady_clock::now() >= deadline) {
            ::kill(child, SIGKILL);
            ::waitpid(child, &status, 0);
            ADD_FAILURE() << "the scan did not end";
        }
        serving = false;
        converter.join();
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), c.status);
        EXPECT_NE(testing::readFile(output).find(c.output), std::string::npos) << testing::readFile(output);
        if (c.answersDisable) {
            EXPECT_EQ(disables, 1) << "switched off once";
        } else {
            EXPECT_LT(took, 2s) << "left at once";
        }
    }
}

} // namespace
} // namespace mosaicor
