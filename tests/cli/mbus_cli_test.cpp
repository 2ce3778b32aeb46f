/*
 * Exercises the mbus subcommands. It covers decode of hex given on the command line or read from
 * corpus files, the argument checks of scan and read, and scan, read and save against either the
 * simulator program spawned as a child or a UDP peer inside the test that plays the converter.
 * Simulator copies chosen corpus files into a temporary directory and starts the simulator with
 * its stdout on a pipe; waitFor reads that log, so a test can time its interrupts to the requests
 * it sees. SIGINT is raised either in the test process while run executes in a thread, or sent to
 * a forked child. One test holds the project lock to check that a scan's save waits for it.
 */
#include <gtest/gtest.h>

#include "shared_dir.h"

#include <atomic>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "cli_runner.h"
#include "core/mbus/mbus_frame.h"
#include "core/net/udp_socket.h"
#include "core/project/project_lock.h"
#include "json_check.h"

// Passed to posix_spawn, so the simulator inherits the test's environment.
extern char** environ;

namespace mosaicor {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Tests that read this directory call SKIP_WITHOUT_SHARED first.
const fs::path kCorpus = fs::path(MOSAICOR_SHARED_DIR) / "testdata/mbus";

// One record, DIF 04 VIF 13 with 0x3039: 12.345 m3, in a checked frame.
constexpr const char* kVolumeTelegram =
    "68 15 15 68 08 05 72 78 56 34 12 2D 2C 01 04 2A 00 00 00 04 13 39 30 00 00 9B 16";

// Returns, as text, the port the system chose for a loopback UDP socket; on failure the test is
// marked failed and "1" is returned, so the command still gets an argument.
std::string freePort() {
    UdpOpenResult probe = openUdpSocket({{127, 0, 0, 1}, 0, false});
    EXPECT_TRUE(probe.socket);
    return probe.socket ? std::to_string(probe.socket->localPort()) : "1";
}

// Adds nothing to the base fixture apart from a suite name of its own.
class MBusCliTest : public testing::CliTestBase {};

// The real simulator on a free port with meters of the corpus; its log comes through a pipe.
class Simulator {
public:
    explicit Simulator(const std::vector<std::string>& files) {
        // Copies each named corpus file into the temporary meter directory that is passed as
        // --meters.
        for (const std::string& file : files) fs::copy_file(kCorpus / file, meters_ / file);
        // Every datagram logged: the tests wait for the requests they follow.
        std::vector<std::string> args = {MOSAICOR_SIM_PATH,       "--analyzer", "--verbose", "--meters",
                                         meters_.path().string(), "--port",     port};
        std::vector<char*> argv;
        // argv points into the strings held by args, so args must outlive the posix_spawn call
        // below.
        for (auto& arg : args) argv.push_back(arg.data());
        argv.push_back(nullptr);
        int fds[2];
        // O_CLOEXEC keeps both pipe ends out of the child; adddup2 gives the child a new stdout
        // without that flag, so the write end reaches it only as its stdout.
        EXPECT_EQ(::pipe2(fds, O_CLOEXEC), 0);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
        EXPECT_EQ(::posix_spawn(&pid_, MOSAICOR_SIM_PATH, &actions, nullptr, argv.data(), environ), 0);
        posix_spawn_file_actions_destroy(&actions);
        ::close(fds[1]);
        // Because the test's copy of the write end is closed, the log reaches end of file once the
        // child exits, which waitFor reports as false.
        log_ = fds[0];
        // Blocks until the simulator reports that it is listening, so that no command reaches the
        // port before the simulator is ready.
        EXPECT_TRUE(waitFor("analyzer listening"));
    }
    // The child is stopped and reaped before the pipe is closed.
    ~Simulator() {
        ::kill(pid_, SIGTERM);
        int status = 0;
        ::waitpid(pid_, &status, 0);
        ::close(log_);
    }
    Simulator(const Simulator&) = delete;
    Simulator& operator=(const Simulator&) = delete;

    // Reads the log until a line holds `text`; false when the log ends or stays silent for 30 s.
    bool waitFor(std::string_view text) {
        std::string line;
        for (;;) {
            // Waits up to 30000 ms for each byte; reading one byte at a time consumes nothing past
            // the matching line, so a later waitFor still sees those lines.
            pollfd ready{log_, POLLIN, 0};
            char c = 0;
            // Returns false on a timeout, a poll or read error, or end of file.
            if (::poll(&ready, 1, 30000) != 1 || ::read(log_, &c, 1) != 1) return false;
            if (c != '\n') {
                line += c;
            } else if (line.find(text) != std::string::npos) {
                return true;
            } else {
                // Lines that do not match are dropped; only the line being read is kept.
                line.clear();
            }
        }
    }

    // Member initialisers run before the constructor body, so port is already set when the body
    // builds the simulator's arguments.
    const std::string port = freePort();

private:
    testing::TempDir meters_;
    pid_t pid_ = 0;
    int log_ = -1;
};

TEST_F(MBusCliTest, DecodesHexGivenOnTheCommandLine) {
    const testing::CliRun text = run({"mbus", "decode", kVolumeTelegram});
    ASSERT_EQ(text.status, 0) << text.err;
    // The text output holds the header line, the record with its scaled value, and the raw data
    // bytes.
    EXPECT_NE(text.out.find("Secondary Address = 12345678 - Manufacturer = KAM(11309)"), std::string::npos) << text.out;
    EXPECT_NE(text.out.find("1. type 2 vife 0: Volume m3 = 12.345 m3"), std::string::npos) << text.out;
    EXPECT_NE(text.out.find("DATA $39300000"), std::string::npos) << text.out;

    // --json gives the same record as fields; "Istantaneous" is the spelling the decoder prints.
    const testing::CliRun json = run({"mbus", "decode", kVolumeTelegram, "--json"});
    ASSERT_EQ(json.status, 0) << json.err;
    EXPECT_NE(json.out.find(R"("description":"Volume m3","value":12.345,"unit":"m3","storage":0,"tariff":0)"),
              std::string::npos)
        << json.out;
    EXPECT_NE(json.out.find(R"("function":"Istantaneous value")"), std::string::npos) << json.out;
}

TEST_F(MBusCliTest, DecodesACorpusFileWithTimePointsAsText) {
    SKIP_WITHOUT_SHARED("testdata/mbus");
    // A corpus file path instead of hex; its time points come out as text values.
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
    // The last five characters are the byte before the final one, a space and the final byte, so
    // this replaces only that next-to-last byte; the frame then fails and is not taken as a data
    // telegram.
    badChecksum.replace(badChecksum.size() - 5, 2, "9C");
    // Status 1 is for input that cannot be decoded or scanned, 2 for command-line errors; each
    // message is matched as a substring of stderr.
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
    // Nothing listens on a free port, so the scan gets no answer to its analyzer request and fails
    // with status 1.
    const testing::CliRun result = run({"mbus", "scan", "--ip", "127.0.0.1", "--port", freePort()});
    EXPECT_EQ(result.status, 1);
    EXPECT_NE(result.err.find("Error! Device Analyzer not found"), std::string::npos) << result.err;
}

// The real simulator with one meter at primary address 0; Ctrl-C stops the scan after the
// address it is at, and the meters found so far are listed.
TEST_F(MBusCliTest, InterruptStopsAPrimaryScanAgainstTheSimulator) {
    SKIP_WITHOUT_SHARED("testdata/mbus");
    // A single meter file, so the scan finds exactly one meter.
    const Simulator simulator({"tecson.hex"});
    testing::CliRun result{};
    // run executes in a thread so that the main thread can raise SIGINT while the scan is running.
    std::thread scan([&] {
        result = run({"mbus", "scan", "--ip", "127.0.0.1", "--port", simulator.port, "--baud", "38400"});
    });
    // Address 0 takes about a second (two pauses of 500 ms); then Ctrl-C.
    std::this_thread::sleep_for(1500ms);
    // After this interrupt, the scan must end with status 0 and list what it found, as the
    // assertions below require.
    std::raise(SIGINT);
    scan.join();

    ASSERT_EQ(result.status, 0) << result.err;
    // The output starts with the address being asked; "ID = 5" must not appear.
    EXPECT_EQ(result.out.substr(0, 7), "ID = 0\n") << result.out;
    EXPECT_EQ(result.out.find("ID = 5"), std::string::npos) << "stopped after the address it was at";
    EXPECT_NE(result.out.find("Number of Slaves: 1\nPrimary Address = 0 - Secondary Address = 78563412"),
              std::string::npos)
        << result.out;
}

TEST_F(MBusCliTest, DecodesAFixedStructureTelegramAndNamesOtherCiFields) {
    // Water meter 12345678: BCD counters, 1 l now and 135 l stored.
    const testing::CliRun fixed =
        run({"mbus", "decode", "68 13 13 68 08 05 73 78 56 34 12 0A 00 E9 7E 01 00 00 00 35 01 00 00 3C 16"});
    ASSERT_EQ(fixed.status, 0) << fixed.err;
    // Compared whole: the header line, the summary and two records, which differ in their storage
    // number and their data bytes.
    EXPECT_EQ(fixed.out,
              "Primary Address = 5 - Secondary Address = 12345678 - Manufacturer = (0) - Version = 0 - Type = 7 - "
              "Status = 0\n"
              "telegram 1: 2 records, ended by end of data\n"
              "  1. type 2 vife 0: Volume l = 1 l  (U0S0T0, Istantaneous value, 8 Digit BCD)  DATA $01000000\n"
              "  2. type 2 vife 0: Volume l = 135 l  (U0S1T0, Istantaneous value, 8 Digit BCD)  DATA $35010000\n");
    const testing::CliRun json =
        run({"mbus", "decode", "--json", "68 13 13 68 08 05 73 78 56 34 12 0A 00 E9 7E 01 00 00 00 35 01 00 00 3C 16"});
    ASSERT_EQ(json.status, 0) << json.err;
    EXPECT_NE(json.out.find(R"("description":"Volume l","value":135,"unit":"l","storage":1)"), std::string::npos)
        << json.out;
    // Fixed-structure records have no VIF, shown as null in JSON.
    EXPECT_NE(json.out.find(R"("vif":null)"), std::string::npos) << json.out;

    // The expected message names this frame's CI field, 0x7A; the decoder gives 0 records and
    // still ends with status 0.
    const testing::CliRun other =
        run({"mbus", "decode", "68 13 13 68 08 05 7A 78 56 34 12 0A 00 E9 7E 01 00 00 00 35 01 00 00 43 16"});
    ASSERT_EQ(other.status, 0) << other.err;
    EXPECT_NE(other.out.find("telegram 1: 0 records, ended by CI 0x7A not decoded\n"), std::string::npos) << other.out;
}

TEST_F(MBusCliTest, RefusesBadReadAndSaveArguments) {
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string message;
    };
    const std::string ip = "127.0.0.1";
    // Addresses outside 0 to 250 other than 254 are refused, and so are a secondary ID with a
    // letter or nine digits; --save belongs to scan only, and a save path that is a directory or
    // lies in a missing directory fails with status 1.
    const Case cases[] = {
        {{"mbus", "read", "--ip", ip}, 2, "read needs --address N or --secondary ID"},
        {{"mbus", "read", "--address", "5"}, 2, "--ip is required"},
        {{"mbus", "read", "--ip", ip, "--address", "251"}, 2, "--address takes a primary address 0 to 250, or 254"},
        {{"mbus", "read", "--ip", ip, "--address", "253"}, 2, "--address takes a primary address 0 to 250, or 254"},
        {{"mbus", "read", "--ip", ip, "--address", "-1"}, 2, "--address takes a primary address"},
        {{"mbus", "read", "--ip", ip, "--secondary", "1234567F"}, 2, "--secondary takes the meter's identification"},
        {{"mbus", "read", "--ip", ip, "--secondary", "123456789"}, 2, "--secondary takes the meter's identification"},
        {{"mbus", "read", "--ip", ip, "--address", "5", "--secondary", "5"}, 2, "read takes one meter"},
        {{"mbus", "read", "--ip", ip, "--address", "5", "--save", "x.xml"}, 2, "unknown read argument \"--save\""},
        {{"mbus", "scan", "--ip", ip, "--address", "5"}, 2, "unknown scan argument \"--address\""},
        {{"mbus", "scan", "--ip", ip, "--save"}, 2, "--save needs a value"},
        {{"mbus", "scan", "--ip", ip, "--save", home.path().string()}, 1, "is not a regular file"},
        {{"mbus", "scan", "--ip", ip, "--save", (home / "none" / "scan.xml").string()}, 1, "does not exist"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.back());
        const testing::CliRun result = run(c.args);
        EXPECT_EQ(result.status, c.status);
        EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
    }
}

// One meter read through the real simulator: the meter recorded at 253, alone on its line,
// answers 254 and its identification; an address without a meter is an error.
TEST_F(MBusCliTest, ReadsOneMeterThroughTheSimulator) {
    SKIP_WITHOUT_SHARED("testdata/mbus");
    const Simulator simulator({"oms_frame2.hex"});
    const std::vector<std::string> line = {"mbus",   "read",         "--ip",   "127.0.0.1",
                                           "--port", simulator.port, "--baud", "38400"};
    // Prepends the shared connection arguments to the target's own arguments.
    const auto read = [&](std::vector<std::string> target) {
        target.insert(target.begin(), line.begin(), line.end());
        return run(target);
    };
    const testing::CliRun primary = read({"--address", "254"});
    ASSERT_EQ(primary.status, 0) << primary.err;
    // rfind from position 0 tests that the output starts with this text.
    EXPECT_EQ(primary.out.rfind("Primary Address = 253 - Secondary Address = 92752244 - Manufacturer = ", 0), 0u)
        << primary.out;
    EXPECT_NE(primary.out.find("telegram 1: "), std::string::npos);

    // Selects the meter by its secondary ID; --snd-nke is accepted with it, and the JSON output
    // ends with a newline.
    const testing::CliRun secondary = read({"--secondary", "92752244", "--json", "--snd-nke"});
    ASSERT_EQ(secondary.status, 0) << secondary.err;
    EXPECT_EQ(secondary.out.rfind(R"({"slave":{"primaryAddress":253,"secondaryAddress":"92752244",)", 0), 0u)
        << secondary.out;
    EXPECT_EQ(secondary.out.back(), '\n');

    // No meter at 5: status 1, nothing on stdout and exactly one error line.
    const testing::CliRun none = read({"--address", "5"});
    EXPECT_EQ(none.status, 1);
    EXPECT_EQ(none.out, "");
    EXPECT_EQ(none.err, "mosaicor-cli: no answer from the meter at primary address 5\n");
}

// Scan, save, import, build and explain, as a script would: every meter the scan found
// reaches the configuration image. The save waits for the project's lock.
TEST_F(MBusCliTest, ScanSavedFromTheCommandLineReachesTheImage) {
    SKIP_WITHOUT_SHARED("testdata/mbus");
    // The project is made with code 10, which the later commands also use.
    ASSERT_EQ(run({"new", "P"}, 10).status, 0);
    // Addresses 0 and 1; the second meter sends a fixed-structure telegram.
    Simulator simulator({"tecson.hex", "sen_pollusonic_2.hex"});
    const fs::path saved = home / "scan.xml";
    ProjectLock held;
    // acquire is expected to return false here; the lock is then held until the release below.
    ASSERT_FALSE(held.acquire(project()));
    testing::CliRun scan{};
    std::thread scanning([&] {
        scan = run({"mbus", "scan", "--ip", "127.0.0.1", "--port", simulator.port, "--baud", "38400", "--save",
                    saved.string(), "--json"},
                   10);
    });
    // Ctrl-C once address 1 is asked: the scan ends after it.
    const bool asked = simulator.waitFor("REQ_UD2 to 1:");
    std::raise(SIGINT);
    // The scan switches the analyzer mode off, then waits for the lock to save.
    EXPECT_TRUE(simulator.waitFor("analyzer mode disabled"));
    // Half a second for a save that ignored the lock to show up.
    std::this_thread::sleep_for(500ms);
    EXPECT_FALSE(fs::exists(saved)) << "saved while another program held the project";
    // Releasing the lock lets the waiting save go ahead, and the scan ends.
    held.release();
    scanning.join();
    ASSERT_TRUE(asked);
    ASSERT_EQ(scan.status, 0) << scan.err;
    // Standard output is the JSON document alone; the progress and the save go to standard error.
    EXPECT_EQ(scan.out.rfind(R"({"scan":"primary","meters":[{"slave":{"primaryAddress":0,)", 0), 0u) << scan.out;
    EXPECT_NE(scan.out.find(R"(]},{"slave":{"primaryAddress":1,"secondaryAddress":"90919293",)"), std::string::npos)
        << scan.out;
    // The document ends with the closing brackets of the last meter and one newline.
    EXPECT_EQ(scan.out.substr(scan.out.size() - 5), "]}]}\n");
    EXPECT_NE(scan.err.find("ID = 1\n"), std::string::npos) << scan.err;
    EXPECT_NE(scan.err.find(saved.string() + ": 2 meters saved\n"), std::string::npos) << scan.err;

    // The saved scan goes through import-scan, then build, then explain of bank2.bin, all under
    // code 10.
    const testing::CliRun imported = run({"mbus", "import-scan", saved.string()}, 10);
    ASSERT_EQ(imported.status, 0) << imported.err;
    const testing::CliRun built = run({"build"}, 10);
    ASSERT_EQ(built.status, 0) << built.err;
    const testing::CliRun explained = run({"image", "explain", (project() / "bin" / "bank2.bin").string()}, 10);
    ASSERT_EQ(explained.status, 0) << explained.err;
    // tecson: three records; the fixed-structure meter: its kWh and litre counters.
    for (const char* line :
         {"\n  10 node 0 address (most significant first): 00 00 00 00\n", "\n  14 node 0 variables: 3\n",
          "\n  33 node 1 address (most significant first): 00 00 00 01\n", "\n  37 node 1 variables: 2\n",
          "\n  133 variable 3 type: 0\n", "\n  159 variable 4 type: 2\n"})
        EXPECT_NE(explained.out.find(line), std::string::npos) << line << explained.out;
    // Exactly two meters: no third node.
    EXPECT_EQ(explained.out.find("node 2 "), std::string::npos) << explained.out;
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
    // With a converter that answers the switch-off, two interrupts end with status 0 and an empty
    // report; with one that never answers it, three interrupts end with 130.
    const Case cases[] = {{2, true, 0, "Number of Slaves: 0\n"},
                          {3, false, 130, "scan left without switching the analyzer off"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.interrupts);
        // peer plays the converter, and its port is given to the scan.
        UdpOpenResult peer = openUdpSocket({{127, 0, 0, 1}, 0, false});
        ASSERT_TRUE(peer.socket);
        // Forked before the converter's thread starts: a thread holding the allocator's lock at
        // the fork would leave the child waiting for it forever.
        const fs::path output = home / "scan.out";
        // The scan runs in a forked child, so the interrupts, the exit status and the output
        // belong to it alone.
        const pid_t child = ::fork();
        if (child == 0) {
            const testing::CliRun r = run({"mbus", "scan", "--ip", "127.0.0.1", "--port",
                                           std::to_string(peer.socket->localPort()), "--baud", "38400"});
            // Writes stdout and stderr to one file, then leaves with the scan's status without
            // running the parent's exit handlers or test teardown.
            testing::writeFile(output, r.out + r.err);
            ::_exit(r.status);
        }
        // Shared between the main thread and the converter thread.
        std::atomic<bool> serving{true}, polled{false};
        std::atomic<int> disables{0};
        std::thread converter([&] {
            while (serving) {
                // The 20 ms timeout lets the loop notice when serving turns false.
                const UdpReceived got = peer.socket->receive(20ms);
                if (got.status != UdpReceived::Status::Received) continue;
                std::optional<MBusBytes> reply;
                // The converter answers the enable and line-setting requests, and answers the
                // switch-off only when the case says so; every switch-off is counted.
                if (equalsText(got.bytes, kEnableAnalyzer)) reply = textBytes(kAnalyzerEnabled);
                // A line-setting request is the prefix followed by at least one more byte.
                if (got.bytes.size() > kSetLinePrefix.size() &&
                    equalsText(std::span(got.bytes).first(kSetLinePrefix.size()), kSetLinePrefix))
                    reply = textBytes(kLineSet);
                if (equalsText(got.bytes, kDisableAnalyzer)) {
                    ++disables;
                    if (c.answersDisable) reply = textBytes(kAnalyzerDisabled);
                }
                // A datagram whose first byte is 0x10 counts as the scan's poll and gets no reply,
                // so no meter ever answers.
                if (!got.bytes.empty() && got.bytes[0] == 0x10) polled = true;
                if (reply) peer.socket->send(got.from, *reply);
            }
        });
        // One 10 s deadline covers both the wait for the first poll and the wait for the child to
        // end.
        const auto deadline = std::chrono::steady_clock::now() + 10s;
        while (!polled && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(10ms);
        for (int i = 0; i < c.interrupts; ++i) {
            ::kill(child, SIGINT);
            std::this_thread::sleep_for(20ms);
        }
        const auto signalled = std::chrono::steady_clock::now();
        int status = 0;
        // WNOHANG lets the loop give up at the deadline instead of blocking.
        while (::waitpid(child, &status, WNOHANG) == 0 && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(10ms);
        const auto took = std::chrono::steady_clock::now() - signalled;
        // Past the deadline the child is killed and reaped so the test cannot hang; WIFEXITED then
        // fails.
        if (std::chrono::steady_clock::now() >= deadline) {
            ::kill(child, SIGKILL);
            ::waitpid(child, &status, 0);
            ADD_FAILURE() << "the scan did not end";
        }
        // The converter stops only after the child has ended, so every switch-off has been
        // counted.
        serving = false;
        converter.join();
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), c.status);
        EXPECT_NE(testing::readFile(output).find(c.output), std::string::npos) << testing::readFile(output);
        if (c.answersDisable) {
            // An answered switch-off must be sent exactly once.
            EXPECT_EQ(disables, 1) << "switched off once";
        } else {
            // Without an answer, the third interrupt must end the child within 2 s.
            EXPECT_LT(took, 2s) << "left at once";
        }
    }
}

} // namespace
} // namespace mosaicor
