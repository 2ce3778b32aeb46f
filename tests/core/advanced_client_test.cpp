/*
 * Tests exchangeAdvanced, which sends one encoded command to a converter endpoint. For read
 * commands it then receives until a matching reply arrives or the socket yields nothing.
 * ScriptedSocket implements UdpTransport with a queue of datagrams to hand out; it records every
 * send and counts receive calls, so tests can check what went out and how much was read. Send
 * failures, receive failures and timeouts come back as statuses, with a Fault whose text is step
 * and reason.
 */
#include <gtest/gtest.h>

#include <deque>

#include "core/net/advanced_client.h"
#include "fault_text.h"

namespace mosaicor {
namespace {

using namespace std::chrono_literals;

const UdpEndpoint kConverter{{192, 168, 0, 5}, 5000};

// Builds a System file fault from reason and step; faultText shows it as "step: reason".
Fault systemFault(const char* step, std::string reason) {
    return Fault::ofFile(FileFault::of(FileFault::What::System, {}, std::move(reason), step));
}

// A socket whose incoming datagrams are scripted; once they are used up it times out.
class ScriptedSocket final : public UdpTransport {
public:
    // Fixed at port 5000, the same as kConverter's, which the loopback test relies on.
    std::uint16_t localPort() const override { return 5000; }
    UdpSendResult send(const UdpEndpoint& to, std::span<const std::uint8_t> bytes) override {
        sent.push_back({to, Datagram(bytes.begin(), bytes.end())});
        // The datagram is recorded even when the send reports failure.
        if (!sendError.empty()) return {systemFault("send", sendError)};
        return {};
    }
    UdpReceived receive(std::chrono::milliseconds) override {
        ++receives;
        // The client treats a default UdpReceived as a timeout once the script runs out.
        if (incoming.empty()) return {};
        UdpReceived next = std::move(incoming.front());
        incoming.pop_front();
        return next;
    }
    void arrive(const UdpEndpoint& from, Datagram bytes) {
        // Status Received with no fault.
        incoming.push_back({UdpReceived::Status::Received, from, std::move(bytes), {}});
    }

    std::vector<std::pair<UdpEndpoint, Datagram>> sent;
    std::deque<UdpReceived> incoming;
    std::string sendError;
    int receives = 0;
};

TEST(AdvancedClientTest, WaitsPastForeignDatagramsForTheReply) {
    ScriptedSocket socket;
    // Each datagram before the reply differs in one way: sender address, first byte, length or
    // port.
    socket.arrive({{192, 168, 0, 6}, 5000}, {0xB0, 0xFF}); // another device
    socket.arrive(kConverter, {0xB2, 1, 0, 0, 0});         // another command's reply
    socket.arrive(kConverter, {0xB0});                     // no state bytes
    socket.arrive({{192, 168, 0, 5}, 6000}, {0xB0, 0xFF}); // the converter's address, another port
    socket.arrive(kConverter, Datagram(200, 0xB0));        // more state bytes than polls
    socket.arrive(kConverter, {0xB0, 0x05});               // the reply
    socket.arrive(kConverter, {0xB0, 0xFF});               // never read

    // exchangeAdvanced must pass over the five datagrams ahead and stop at the sixth.
    const AdvancedExchange exchange = exchangeAdvanced(socket, kConverter, encodeReadStatus(), 1s);
    ASSERT_EQ(exchange.status, AdvancedExchange::Status::Replied);
    EXPECT_EQ(std::get<StatusReply>(*exchange.reply).disabled[0], true);
    // 0x05 has bit 0 set and bit 1 clear, matching these two flags.
    EXPECT_EQ(std::get<StatusReply>(*exchange.reply).disabled[1], false);
    ASSERT_EQ(socket.sent.size(), 1u);
    EXPECT_EQ(socket.sent[0].first, kConverter);
    EXPECT_EQ(socket.sent[0].second, Datagram{0xB0});
    // The last datagram is still queued, so the client stops receiving once it has the reply.
    EXPECT_EQ(socket.incoming.size(), 1u);
}

// A converter address on loopback with the socket bound to the converter's own port: the
// request comes back to the socket itself and is not taken for the reply.
TEST(AdvancedClientTest, TheSocketsOwnRequestIsNoReply) {
    ScriptedSocket socket; // bound to port 5000 on every interface
    const UdpEndpoint loopbackConverter{{127, 0, 0, 1}, 5000};
    socket.arrive(loopbackConverter, {0xB2, 0, 0, 0, 0});
    const AdvancedExchange exchange = exchangeAdvanced(socket, loopbackConverter, encodeReadErrors(), 1s);
    EXPECT_EQ(exchange.status, AdvancedExchange::Status::TimedOut);
}

TEST(AdvancedClientTest, NoReplyIsATimeOutWithoutRepeatingTheRequest) {
    ScriptedSocket socket;
    socket.arrive(kConverter, {0xB4, 1}); // not the awaited errors reply
    const AdvancedExchange exchange = exchangeAdvanced(socket, kConverter, encodeReadErrors(), 1s);
    EXPECT_EQ(exchange.status, AdvancedExchange::Status::TimedOut);
    EXPECT_FALSE(exchange.reply);
    // Only one send: a timeout does not resend.
    EXPECT_EQ(socket.sent.size(), 1u);
}

TEST(AdvancedClientTest, WriteCommandsAwaitNoReply) {
    for (const Datagram& command : {encodeWriteStatus({true}), encodeWriteTransparent(true),
                                    std::get<Datagram>(encodeSlavePolls("3", PollAction::Disable)),
                                    std::get<Datagram>(encodeSinglePoll("7", PollAction::Enable))}) {
        SCOPED_TRACE(hexBytes(command));
        ScriptedSocket socket;
        socket.arrive(kConverter, {0xB0, 0x01});
        const AdvancedExchange exchange = exchangeAdvanced(socket, kConverter, command, 1s);
        EXPECT_EQ(exchange.status, AdvancedExchange::Status::Sent);
        // No receive happens, so the queued datagram is never looked at.
        EXPECT_EQ(socket.receives, 0);
        ASSERT_EQ(socket.sent.size(), 1u);
        EXPECT_EQ(socket.sent[0].second, command);
    }
}

TEST(AdvancedClientTest, SocketFailuresAreReported) {
    ScriptedSocket refusing;
    refusing.sendError = "Network is unreachable";
    const AdvancedExchange unsent = exchangeAdvanced(refusing, kConverter, encodeReadStatus(), 1s);
    EXPECT_EQ(unsent.status, AdvancedExchange::Status::Failed);
    EXPECT_EQ(testing::faultText(unsent.fault), "send: Network is unreachable");
    // A failed send ends the exchange before any receive.
    EXPECT_EQ(refusing.receives, 0);

    ScriptedSocket broken;
    // A queued Failed result stands for a receive error.
    broken.incoming.push_back({UdpReceived::Status::Failed, {}, {}, systemFault("receive", "Bad file descriptor")});
    const AdvancedExchange lost = exchangeAdvanced(broken, kConverter, encodeReadTransparent(), 1s);
    EXPECT_EQ(lost.status, AdvancedExchange::Status::Failed);
    EXPECT_EQ(testing::faultText(lost.fault), "receive: Bad file descriptor");
}

} // namespace
} // namespace mosaicor
