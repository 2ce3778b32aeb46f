/*
 * Tests the M-Bus analyzer simulator. Its meters are loaded from hex telegram files and answer
 * only after the analyzer mode is switched on. The tests cover primary and secondary addressing
 * with wildcards, deliberate loss of answers, line-rate checks and the delay an answer spends on
 * the wire. handle returns an Outcome with an optional reply, a delay and a note, and
 * serveAnalyzer runs handle on a socket until its predicate returns false. The corpus tests skip
 * when the shared test data is absent. Two tests serve on a thread over loopback to check that a
 * slow answer blocks no other sender, and to check the per-second log summary.
 */
#include <gtest/gtest.h>

#include "shared_dir.h"

#include <atomic>
#include <fstream>
#include <sstream>
#include <thread>

#include "core/mbus/analyzer_simulator.h"
#include "core/net/udp_socket.h"
#include "temp_dir.h"

namespace mosaicor {
namespace {

namespace fs = std::filesystem;

// Telegram files shared by the corpus tests, found under MOSAICOR_SHARED_DIR.
const fs::path kCorpus = fs::path(MOSAICOR_SHARED_DIR) / "testdata/mbus";

std::string fileText(const fs::path& file) {
    std::ifstream in(file);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void write(const fs::path& file, const std::string& text) { std::ofstream(file) << text; }

// Turns "no reply" into empty bytes so tests can check .empty().
MBusBytes reply(AnalyzerSimulator& analyzer, const MBusBytes& request) {
    return analyzer.handle(request).reply.value_or(MBusBytes{});
}

TEST(AnalyzerSimulator, MeterFileGivesAddressesAndTelegramsInTurn) {
    SKIP_WITHOUT_SHARED("testdata/mbus");
    const testing::TempDir dir;
    // The Elvaco meter (primary 11, secondary 24011561) with a second telegram from another meter.
    const std::string first = fileText(kCorpus / "ELV-Elvaco-CMa10.hex");
    const std::string second = fileText(kCorpus / "tecson.hex");
    // One file holding two telegrams separated by blank lines loads as a single meter with both
    // telegrams.
    write(dir / "meter.hex", first + "\n\n" + second + "\n");
    auto meters = loadSimulatedMeters(dir.path());
    ASSERT_TRUE(std::holds_alternative<std::vector<SimulatedMeter>>(meters)) << std::get<std::string>(meters);
    auto& list = std::get<std::vector<SimulatedMeter>>(meters);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].primaryAddress, 11);
    EXPECT_EQ(list[0].identification, 0x24011561u);
    ASSERT_EQ(list[0].telegrams.size(), 2u);

    AnalyzerSimulator analyzer(std::move(list));
    // Before kEnableAnalyzer, a REQ_UD2 gets no answer.
    EXPECT_TRUE(reply(analyzer, reqUd2Frame(0x7B, 11)).empty()) << "no relaying before the analyzer mode";
    EXPECT_EQ(reply(analyzer, textBytes(kEnableAnalyzer)), textBytes(kAnalyzerEnabled));
    // Successive REQ_UD2 requests return the meter's telegrams in turn, whichever of the two
    // control bytes is used.
    const MBusBytes a = reply(analyzer, reqUd2Frame(0x7B, 11));
    const MBusBytes b = reply(analyzer, reqUd2Frame(0x5B, 11));
    EXPECT_EQ(a, *parseHexBytes(first));
    EXPECT_EQ(b, *parseHexBytes(second));
    // SND_NKE is answered with one acknowledgement byte and makes the next REQ_UD2 return the
    // first telegram again.
    EXPECT_EQ(reply(analyzer, sndNkeFrame(11)), MBusBytes{kAck});
    EXPECT_EQ(reply(analyzer, reqUd2Frame(0x7B, 11)), a) << "SND_NKE starts the meter over";
    EXPECT_TRUE(reply(analyzer, reqUd2Frame(0x7B, 12)).empty()) << "nobody at 12";
    EXPECT_EQ(reply(analyzer, textBytes(kDisableAnalyzer)), textBytes(kAnalyzerDisabled));
}

TEST(AnalyzerSimulator, SelectionWithWildcards) {
    SKIP_WITHOUT_SHARED("testdata/mbus");
    std::vector<SimulatedMeter> meters;
    for (const char* file : {"kamstrup_382_005.hex", "engelmann_sensostar2c.hex"})
        meters.push_back(std::get<SimulatedMeter>(loadSimulatedMeter(kCorpus / file)));
    AnalyzerSimulator analyzer(std::move(meters));
    reply(analyzer, textBytes(kEnableAnalyzer));
    // A -1 digit is a wildcard. A first digit of 1 matches both meters, so both acknowledge and
    // the reply is two ack bytes.
    EXPECT_EQ(reply(analyzer, secondarySelectionFrame(0x73, {1, -1, -1, -1, -1, -1, -1, -1})), (MBusBytes{kAck, kAck}))
        << "both answer: a collision";
    EXPECT_EQ(reply(analyzer, secondarySelectionFrame(0x73, {1, 4, -1, -1, -1, -1, -1, -1})), MBusBytes{kAck});
    EXPECT_EQ(reply(analyzer, reqUd2Frame(0x7B, kAddressSelected))[7], 0x20) << "the Kamstrup meter answers";
    // A selection that matches nobody answers kNoSlave and clears the earlier selection.
    EXPECT_EQ(reply(analyzer, secondarySelectionFrame(0x73, {9, -1, -1, -1, -1, -1, -1, -1})), textBytes(kNoSlave));
    EXPECT_TRUE(reply(analyzer, reqUd2Frame(0x7B, kAddressSelected)).empty()) << "nobody selected any more";
}

TEST(AnalyzerSimulator, LosesEveryNthAnswerAndDelaysOnASlowLine) {
    SKIP_WITHOUT_SHARED("testdata/mbus");
    // Loss of every second answer applies only to acknowledgements here. The text reply to
    // kEnableAnalyzer is kept, and of three SND_NKE acks the second is lost.
    AnalyzerSimulator analyzer({std::get<SimulatedMeter>(loadSimulatedMeter(kCorpus / "tecson.hex"))}, {true, 2, true});
    EXPECT_TRUE(analyzer.handle(textBytes(kEnableAnalyzer)).reply) << "only acknowledgements are lost";
    EXPECT_TRUE(analyzer.handle(sndNkeFrame(0)).reply);
    EXPECT_FALSE(analyzer.handle(sndNkeFrame(0)).reply);
    EXPECT_TRUE(analyzer.handle(sndNkeFrame(0)).reply);
    const AnalyzerSimulator::Outcome telegram = analyzer.handle(reqUd2Frame(0x7B, 0));
    ASSERT_TRUE(telegram.reply);
    // On the slow line the delay is 11 bits per byte at the default 2400 baud, in whole
    // milliseconds.
    EXPECT_EQ(telegram.delay.count(), static_cast<long>(telegram.reply->size() * 11 * 1000 / 2400));
}

TEST(AnalyzerSimulator, RefusesFilesThatHoldNoTelegram) {
    const testing::TempDir dir;
    struct Case {
        const char* text;
        const char* message;
    };
    const Case cases[] = {{"68 1X", "line 1 is not hex bytes"},
                          {"\n68 03 03 68 73 05 50 C8 16\n", "line 2 is not a data telegram"},
                          {"\n\n", "no telegram"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        write(dir / "m.hex", c.text);
        const auto loaded = loadSimulatedMeter(dir / "m.hex");
        ASSERT_TRUE(std::holds_alternative<std::string>(loaded));
        EXPECT_NE(std::get<std::string>(loaded).find(c.message), std::string::npos) << std::get<std::string>(loaded);
    }
}

TEST(AnalyzerSimulator, Options) {
    // The port defaults to kAnalyzerPort. The refused cases are: no meters, a port above 65535, a
    // negative loss count, --meters with no value, and the converter's --polls option.
    const auto parsed = parseAnalyzerOptions(
        {"--analyzer", "--meters", "m", "--port", "0", "--slow-line", "--lose", "3", "--acks-only", "--verbose"});
    ASSERT_TRUE(std::holds_alternative<AnalyzerOptions>(parsed));
    const AnalyzerOptions& o = std::get<AnalyzerOptions>(parsed);
    EXPECT_EQ(o.meters, "m");
    EXPECT_EQ(o.port, 0);
    EXPECT_TRUE(o.line.slowLine && o.line.loseAcksOnly && o.verbose);
    EXPECT_EQ(o.line.loseEvery, 3u);
    EXPECT_EQ(std::get<AnalyzerOptions>(parseAnalyzerOptions({"--analyzer", "--meters", "m"})).port, kAnalyzerPort);
    for (const std::vector<std::string>& wrong : {std::vector<std::string>{"--analyzer"},
                                                  {"--analyzer", "--meters", "m", "--port", "70000"},
                                                  {"--analyzer", "--meters", "m", "--lose", "-1"},
                                                  {"--analyzer", "--meters"},
                                                  {"--analyzer", "--polls", "3"}})
        EXPECT_TRUE(std::holds_alternative<std::string>(parseAnalyzerOptions(wrong))) << wrong.back();
}

// A meter that answers REQ_UD2 with `bytes` bytes at primary address 1.
SimulatedMeter meterOf(std::size_t bytes) {
    // The telegram is only measured by these tests, so every byte is 0x68.
    SimulatedMeter meter;
    meter.name = "m" + std::to_string(bytes);
    meter.primaryAddress = 1;
    meter.telegrams = {MBusBytes(bytes, 0x68)};
    return meter;
}

// Only the converter's line rates are taken, and no answer is on the wire longer than the
// longest frame at the slowest of them, so no local sender can stall the line.
TEST(AnalyzerSimulator, RefusesOtherLineRatesAndBoundsTheTimeOnTheWire) {
    // Twelve identical meters at address 1 on a slow line with no loss. Rates outside the
    // converter's set are refused with a note, and the rate stays at 2400.
    AnalyzerSimulator analyzer(std::vector<SimulatedMeter>(12, meterOf(261)), {true, 0, false});
    reply(analyzer, textBytes(kEnableAnalyzer));
    for (const std::int32_t baud : {1, 0, -300, 299, 57600, 115200}) {
        const AnalyzerSimulator::Outcome refused = analyzer.handle(setLineCommand(baud, 2));
        EXPECT_FALSE(refused.reply) << baud;
        EXPECT_EQ(refused.note, "refused: " + std::to_string(baud) + " baud is not a line rate");
        EXPECT_EQ(analyzer.baudrate(), 2400);
    }
    EXPECT_EQ(reply(analyzer, setLineCommand(300, 2)), textBytes(kLineSet));
    const AnalyzerSimulator::Outcome collision = analyzer.handle(reqUd2Frame(0x7B, 1));
    ASSERT_TRUE(collision.reply);
    // All twelve meters answer, so the reply is 12 * 261 = 3132 bytes.
    EXPECT_EQ(collision.reply->size(), 12 * 261u);
    // The delay covers one 261-byte frame at 300 baud: 261 * 11 * 1000 / 300 = 9570 ms. It does
    // not cover the whole collision.
    EXPECT_EQ(collision.delay, std::chrono::milliseconds(261 * 11 * 1000 / 300));
}

// Served on loopback: a slow answer to one sender does not hold up the answer to another.
TEST(AnalyzerSimulator, SlowAnswerHoldsUpNoOtherSender) {
    using Clock = std::chrono::steady_clock;
    // Port 0 lets the system pick a free port for each socket.
    UdpOpenResult server = openUdpSocket({{127, 0, 0, 1}, 0, false});
    UdpOpenResult slow = openUdpSocket({{127, 0, 0, 1}, 0, false});
    UdpOpenResult other = openUdpSocket({{127, 0, 0, 1}, 0, false});
    ASSERT_TRUE(server.socket && slow.socket && other.socket);
    AnalyzerSimulator analyzer({meterOf(80)}, {true, 0, false});
    std::atomic<bool> serving{true};
    std::ostringstream log;
    // The server runs on its own thread until serving is cleared, so both senders can wait on it
    // concurrently.
    std::thread thread([&] {
        serveAnalyzer(
            *server.socket, analyzer, [&] { return serving.load(); }, log);
    });
    const UdpEndpoint to{{127, 0, 0, 1}, server.socket->localPort()};
    const auto ask = [&](UdpTransport& socket, const MBusBytes& request) {
        EXPECT_TRUE(socket.send(to, request));
        return socket.receive(std::chrono::seconds(10)).bytes;
    };
    ask(*slow.socket, textBytes(kEnableAnalyzer));
    // The line is set to 300 baud before the timed part. The other sender's 27-byte answer takes
    // 27 * 11 * 1000 / 300 = 990 ms on the wire.
    EXPECT_EQ(ask(*slow.socket, setLineCommand(300, 2)), textBytes(kLineSet));
    // 80 bytes at 300 baud take 2933 ms on the wire; the other sender's 27 bytes 990 ms.
    const Clock::time_point start = Clock::now();
    ASSERT_TRUE(slow.socket->send(to, reqUd2Frame(0x7B, 1)));
    EXPECT_EQ(ask(*other.socket, textBytes(kEnableAnalyzer)), textBytes(kAnalyzerEnabled));
    const auto otherTook = Clock::now() - start;
    EXPECT_EQ(slow.socket->receive(std::chrono::seconds(10)).bytes.size(), 80u);
    const auto slowTook = Clock::now() - start;
    serving = false;
    thread.join();
    // Under 2000 ms means the other answer did not wait behind the 2933 ms slow one.
    EXPECT_LT(otherTook, std::chrono::milliseconds(2000));
    EXPECT_GE(slowTook, std::chrono::milliseconds(2900));
}

// A busy line logs a line a second, not a line a datagram, unless asked to.
TEST(AnalyzerSimulator, LogsASummaryPerSecondUnlessVerbose) {
    // Each mode gets a fresh server, client and log.
    for (const bool verbose : {false, true}) {
        SCOPED_TRACE(verbose);
        UdpOpenResult server = openUdpSocket({{127, 0, 0, 1}, 0, false});
        UdpOpenResult client = openUdpSocket({{127, 0, 0, 1}, 0, false});
        ASSERT_TRUE(server.socket && client.socket);
        AnalyzerSimulator analyzer({});
        std::atomic<bool> serving{true};
        std::ostringstream log;
        std::thread thread([&] {
            serveAnalyzer(
                *server.socket, analyzer, [&] { return serving.load(); }, log, verbose);
        });
        const UdpEndpoint to{{127, 0, 0, 1}, server.socket->localPort()};
        for (int i = 0; i < 20; ++i) {
            ASSERT_TRUE(client.socket->send(to, textBytes(kEnableAnalyzer)));
            ASSERT_EQ(client.socket->receive(std::chrono::seconds(5)).status, UdpReceived::Status::Received);
        }
        // A lone 0x10 byte is not an M-Bus frame, so it gets no answer.
        ASSERT_TRUE(client.socket->send(to, MBusBytes{0x10}));
        // Waiting past one second lets the summary for the busy second be written before the
        // server stops.
        std::this_thread::sleep_for(std::chrono::milliseconds(1300));
        serving = false;
        thread.join();
        const std::string text = log.str();
        if (verbose) {
            // Verbose mode writes one line per datagram and per answer: 21 in, plus 20 out, makes
            // 41.
            EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 41) << text;
            EXPECT_NE(text.find(" : ignored: not an M-Bus frame\n"), std::string::npos) << text;
        } else {
            EXPECT_EQ(text, "last second: 21 datagrams in, 20 answers out, 1 without answer\n");
        }
    }
}

} // namespace
} // namespace mosaicor
