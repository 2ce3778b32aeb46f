/*
 * Tests the simulated converter, which answers the advanced commands from a list of SimulatedPoll
 * entries and keeps a transparent mode flag. Requests are built with the real codec encoders, and
 * replies are read back with interpretReply, so encoder, simulator and decoder are checked against
 * one another. handle returns an outcome holding an optional reply and a note. Writes and
 * malformed input get no reply. ScriptedSocket replays queued receive results and records what is
 * sent, so serveSimulatedConverter's loop and log can be checked without a network. The option
 * parser and simulatedPolls are tested for how they build the poll list from a count or a project.
 */
#include <gtest/gtest.h>

#include <deque>
#include <random>
#include <sstream>

#include "core/net/advanced_codec.h"
#include "core/net/advanced_simulator.h"

namespace mosaicor {
namespace {

// Keeps only the reply and drops the outcome's note.
std::optional<Datagram> send(SimulatedConverter& converter, const Datagram& datagram) {
    return converter.handle(datagram).reply;
}

// Collects each poll's disabled flag in poll order, in the same shape that encodeWriteStatus
// takes.
std::vector<bool> disabledPolls(const SimulatedConverter& converter) {
    std::vector<bool> disabled;
    for (const SimulatedPoll& poll : converter.polls()) disabled.push_back(poll.disabled);
    return disabled;
}

TEST(SimulatedConverterTest, StatusWrittenWithB1IsReadBackWithB0) {
    // Ten polls need ceil(10 / 8) = 2 state bytes, so the reply is B0 plus two bytes.
    SimulatedConverter converter(std::vector<SimulatedPoll>(10));
    EXPECT_EQ(send(converter, encodeReadStatus()), (Datagram{0xB0, 0x00, 0x00}));

    std::vector<bool> disabled(10, false);
    disabled[0] = disabled[2] = disabled[9] = true;
    EXPECT_FALSE(send(converter, encodeWriteStatus(disabled)));
    EXPECT_EQ(disabledPolls(converter), disabled);
    // Polls 0 and 2 give 0x05 in the first byte. Poll 9 is bit 1 of the second byte, giving 0x02.
    EXPECT_EQ(send(converter, encodeReadStatus()), (Datagram{0xB0, 0x05, 0x02}));

    // Bits past the polls change nothing and are not reported.
    Datagram all(130, 0xFF);
    all[0] = 0xB1;
    send(converter, all);
    EXPECT_EQ(send(converter, encodeReadStatus()), (Datagram{0xB0, 0xFF, 0x03}));
}

TEST(SimulatedConverterTest, ErrorCountersAreSignedLittleEndian) {
    // The third value of each poll is its error counter. -2 is sent as FE FF FF FF.
    SimulatedConverter converter({{1, false, 3}, {1, false, 0}, {1, false, -2}});
    const auto reply = send(converter, encodeReadErrors());
    ASSERT_TRUE(reply);
    EXPECT_EQ(*reply, (Datagram{0xB2, 3, 0, 0, 0, 0, 0, 0, 0, 0xFE, 0xFF, 0xFF, 0xFF}));
    // Empty addresses are passed for both the converter and the sender. They are equal, so the
    // sender check passes.
    const auto read = interpretReply(ExpectedReply::Errors, {}, {}, *reply);
    ASSERT_TRUE(read);
    EXPECT_EQ(std::get<ErrorsReply>(*read).counts, (std::vector<std::int32_t>{3, 0, -2}));
}

TEST(SimulatedConverterTest, TransparentModeIsWrittenAndRead) {
    // With no polls, transparent mode starts off.
    SimulatedConverter converter({});
    EXPECT_EQ(send(converter, encodeReadTransparent()), (Datagram{0xB4, 0}));
    send(converter, encodeWriteTransparent(true));
    EXPECT_TRUE(converter.transparent());
    EXPECT_EQ(send(converter, encodeReadTransparent()), (Datagram{0xB4, 1}));
    // Mode 7 is neither on nor off, so it is ignored and the mode stays on.
    send(converter, {0xB3, 7}); // no such mode
    EXPECT_TRUE(converter.transparent());
    send(converter, encodeWriteTransparent(false));
    EXPECT_EQ(send(converter, encodeReadTransparent()), (Datagram{0xB4, 0}));
}

TEST(SimulatedConverterTest, SlaveAndSinglePollCommandsChangeTheirPolls) {
    // Polls 0 and 2 share slave 1. B5 disables both, then B6 disables poll 3 and enables poll 0,
    // giving false, false, true, true.
    SimulatedConverter converter({{1}, {2}, {1}, {3}});
    EXPECT_FALSE(send(converter, {0xB5, 1, 1}));
    EXPECT_EQ(disabledPolls(converter), (std::vector<bool>{true, false, true, false}));
    send(converter, {0xB6, 3, 1});
    send(converter, {0xB6, 0, 0});
    EXPECT_EQ(disabledPolls(converter), (std::vector<bool>{false, false, true, true}));
    // Each invalid poll number, action or slave leaves every flag as it was.
    send(converter, {0xB6, 4, 1});  // no poll 4
    send(converter, {0xB5, 2, 2});  // no action 2
    send(converter, {0xB6, 1, 5});  // no action 5
    send(converter, {0xB5, 99, 1}); // no such slave
    EXPECT_EQ(disabledPolls(converter), (std::vector<bool>{false, false, true, true}));
}

TEST(SimulatedConverterTest, MalformedDatagramsChangeNothingAndGetNoReply) {
    // Lengths are exact: reads take only their code byte, B3 takes one operand, B5 and B6 take
    // two, and B1 takes 129.
    const Datagram cases[] = {
        {},
        {0xB0, 0x00}, // read with a stray byte
        {0xB2, 0x00},
        {0xB4, 0x01},
        {0xB3},              // write without its mode
        {0xB5, 1},           // without its action
        {0xB6, 0, 1, 0},     // one byte too many
        Datagram(129, 0xFF), // B1 one mask byte short (first byte set below)
        {0xA0},
        {0x00, 0x01},
    };
    for (Datagram datagram : cases) {
        // The array fills this case with 0xFF, so its code byte is set to B1 here.
        if (datagram.size() == 129) datagram[0] = 0xB1;
        SCOPED_TRACE(hexBytes(datagram));
        // A fresh converter per case keeps a change from one case from masking another.
        SimulatedConverter converter({{1}, {1}});
        const auto outcome = converter.handle(datagram);
        EXPECT_FALSE(outcome.reply);
        EXPECT_FALSE(outcome.note.empty());
        EXPECT_EQ(disabledPolls(converter), (std::vector<bool>{false, false}));
        EXPECT_FALSE(converter.transparent());
    }
}

TEST(SimulatedConverterTest, RandomDatagramsAreHandledSafely) {
    std::mt19937 random(7);
    // kMaxPolls polls and 2000 datagrams of 0 to 199 random bytes. Every other datagram gets a
    // code from B0 to B6 so the command parsers are reached. Any reply must be non-empty, and the
    // poll count must not change.
    SimulatedConverter converter{std::vector<SimulatedPoll>(kMaxPolls)};
    for (int i = 0; i < 2000; ++i) {
        Datagram datagram(random() % 200);
        for (auto& byte : datagram) byte = static_cast<std::uint8_t>(random());
        if (!datagram.empty() && i % 2 == 0) datagram[0] = static_cast<std::uint8_t>(0xB0 + random() % 7);
        const auto outcome = converter.handle(datagram);
        if (outcome.reply) {
            ASSERT_FALSE(outcome.reply->empty());
        }
    }
    EXPECT_EQ(converter.polls().size(), kMaxPolls);
}

// Scripted datagrams in; what the server sends is kept.
class ScriptedSocket final : public UdpTransport {
public:
    // A fixed port is enough because the server only reads it.
    std::uint16_t localPort() const override { return 5000; }
    UdpSendResult send(const UdpEndpoint& to, std::span<const std::uint8_t> bytes) override {
        sent.push_back({to, Datagram(bytes.begin(), bytes.end())});
        // Every send succeeds, and the bytes are copied so they outlive the span.
        return {};
    }
    // Once the queue is empty, receive fails with "closed". That is how serveSimulatedConverter
    // stops in these tests, returning "receive: closed".
    UdpReceived receive(std::chrono::milliseconds) override {
        if (incoming.empty())
            return {UdpReceived::Status::Failed,
                    {},
                    {},
                    Fault::ofFile(FileFault::of(FileFault::What::System, {}, "closed", "receive"))};
        UdpReceived next = std::move(incoming.front());
        incoming.pop_front();
        return next;
    }
    std::deque<UdpReceived> incoming;
    std::vector<std::pair<UdpEndpoint, Datagram>> sent;
};

TEST(SimulatedConverterTest, ServerAnswersTheSenderAndLogsEveryDatagram) {
    const UdpEndpoint client{{127, 0, 0, 1}, 40000};
    ScriptedSocket socket;
    socket.incoming.push_back({UdpReceived::Status::Received, client, {0xB6, 1, 1}, {}});
    // A default UdpReceived stands for a receive with nothing arriving. The expected log shows it
    // writes no line.
    socket.incoming.push_back({}); // a quiet interval
    socket.incoming.push_back({UdpReceived::Status::Received, client, {0xB0}, {}});
    socket.incoming.push_back({UdpReceived::Status::Received, client, {0x42}, {}});
    SimulatedConverter converter({{1}, {1}});
    std::ostringstream log;

    // The predicate always returns true, so only the failed receive ends the loop. The returned
    // text is that failure.
    EXPECT_EQ(serveSimulatedConverter(
                  socket, converter, [] { return true; }, log),
              "receive: closed");
    ASSERT_EQ(socket.sent.size(), 1u);
    EXPECT_EQ(socket.sent[0].first, client);
    // Only the B0 read is answered. Poll 1 was disabled by the preceding B6, so the state byte is
    // 0x02.
    EXPECT_EQ(socket.sent[0].second, (Datagram{0xB0, 0x02}));
    // Each line gives the direction, the peer, the byte count in brackets and the bytes in hex.
    // Incoming lines add the handler's note.
    EXPECT_EQ(log.str(), "in  127.0.0.1:40000 [3] b6 01 01 : poll 1 disabled\n"
                         "in  127.0.0.1:40000 [1] b0 : status read\n"
                         "out 127.0.0.1:40000 [2] b0 02\n"
                         "in  127.0.0.1:40000 [1] 42 : ignored: unknown command\n");

    ScriptedSocket untouched;
    untouched.incoming.push_back({UdpReceived::Status::Received, client, {0xB0}, {}});
    // With the predicate false, the loop returns an empty string without receiving, and the queued
    // datagram stays unread.
    EXPECT_EQ(serveSimulatedConverter(
                  untouched, converter, [] { return false; }, log),
              "");
    EXPECT_EQ(untouched.incoming.size(), 1u);
}

TEST(SimulatorOptionsTest, ParsesTheCommandLine) {
    struct Case {
        std::vector<std::string> args;
        const char* problem; // nullptr: accepted
    };
    // Exactly one of --polls or --project is needed, though --help stands alone. --polls takes 0
    // to 1024 and --port takes 0 to 65535. --errors takes a comma list of decimal, hex or negative
    // numbers with no empty items.
    const Case cases[] = {
        {{"--polls", "5"}, nullptr},
        {{"--project", "/tmp/p", "--port", "0"}, nullptr},
        {{"--polls", "3", "--slaves", "1,2,3", "--errors", "0x10,-1"}, nullptr},
        {{"--help"}, nullptr},
        {{}, "give either --polls N or --project DIR"},
        {{"--polls", "2", "--project", "x"}, "give either --polls N or --project DIR"},
        {{"--polls", "1025"}, "--polls takes a count 0 to 1024"},
        {{"--polls", "-1"}, "--polls takes a count 0 to 1024"},
        {{"--polls", "2", "--port", "65536"}, "--port takes a port number 0 to 65535"},
        {{"--polls", "2", "--port"}, "--port needs a value"},
        {{"--polls", "2", "--errors", "1,,2"}, "--errors takes numbers separated by commas"},
        {{"--polls", "2", "--errors", ""}, "--errors takes numbers separated by commas"},
        {{"--polls", "2", "--verbose"}, "unknown option \"--verbose\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.args));
        const auto parsed = parseSimulatorOptions(c.args);
        if (c.problem)
            EXPECT_EQ(std::get<std::string>(parsed), c.problem);
        else
            EXPECT_TRUE(std::holds_alternative<SimulatorOptions>(parsed));
    }
    const auto options = std::get<SimulatorOptions>(
        parseSimulatorOptions({"--polls", "3", "--port", "5001", "--slaves", "4,5", "--errors", "0x10,-1"}));
    EXPECT_EQ(options.port, 5001);
    EXPECT_EQ(options.pollCount, 3u);
    EXPECT_EQ(options.slaves, (std::vector<std::int32_t>{4, 5}));
    EXPECT_EQ(options.errors, (std::vector<std::int32_t>{16, -1}));
}

TEST(SimulatorOptionsTest, PollsComeFromTheCountOrTheProject) {
    // With a count, the --slaves and --errors lists fill the first polls in order. The rest get
    // slave 1 and zero errors.
    SimulatorOptions byCount;
    byCount.pollCount = 3;
    byCount.slaves = {7};
    byCount.errors = {1, 2};
    EXPECT_EQ(std::get<std::vector<SimulatedPoll>>(simulatedPolls(byCount, {})),
              (std::vector<SimulatedPoll>{{7, false, 1}, {1, false, 2}, {1, false, 0}}));

    SimulatorOptions byProject;
    byProject.project = "P";
    byProject.errors = {9};
    // With a project, each text gives one poll's slave, and errors still come from the options.
    std::vector<std::string> project{"12", "247"};
    EXPECT_EQ(std::get<std::vector<SimulatedPoll>>(simulatedPolls(byProject, project)),
              (std::vector<SimulatedPoll>{{12, false, 9}, {247, false, 0}}));

    // Slave addresses outside 1 to 247, from the project or from --slaves, are refused.
    for (const char* slave : {"abc", "0", "248"}) {
        SCOPED_TRACE(slave);
        // Replacing the second entry is reported as "poll 1", so the messages count polls from 0.
        project[1] = slave;
        const auto refused = simulatedPolls(byProject, project);
        ASSERT_TRUE(std::holds_alternative<std::string>(refused));
        EXPECT_NE(std::get<std::string>(refused).find("poll 1: slave address"), std::string::npos);
    }
    byCount.errors = {};
    byCount.slaves = {1, 248};
    EXPECT_EQ(std::get<std::string>(simulatedPolls(byCount, {})), "poll 1: slave address 248 is outside 1 to 247");

    byCount.slaves = {};
    // Four error values for three polls are refused.
    byCount.errors = {1, 2, 3, 4};
    EXPECT_TRUE(std::holds_alternative<std::string>(simulatedPolls(byCount, {})));
}

} // namespace
} // namespace mosaicor
