/*
 * Tests the UDP socket opened by openUdpSocket on the loopback address. Datagrams, including empty
 * and maximum-size ones, must arrive whole with the sender's port. receive() must time out when
 * nothing arrives. A busy port must either fail at bind or, when allowed, fall back to another
 * free port.
 */
#include <gtest/gtest.h>

#include "core/net/udp_socket.h"
#include "fault_text.h"

namespace mosaicor {
namespace {

using namespace std::chrono_literals;

const Ipv4Bytes kLoopback{127, 0, 0, 1};

// Port 0 lets the system choose a free port. The EXPECT records a failure with its fault text but
// still returns a possibly null socket, so callers ASSERT on it.
std::unique_ptr<UdpTransport> openLoopback(std::uint16_t port = 0, bool anyPortWhenBusy = false) {
    UdpOpenResult opened = openUdpSocket({kLoopback, port, anyPortWhenBusy});
    EXPECT_TRUE(opened.socket) << testing::faultText(opened.fault);
    return std::move(opened.socket);
}

TEST(UdpSocketTest, WholeDatagramsTravelWithTheirSender) {
    auto a = openLoopback();
    auto b = openLoopback();
    ASSERT_TRUE(a && b);
    ASSERT_NE(a->localPort(), 0);

    // 65507 is the largest UDP payload over IPv4: 65535 minus the 20-byte IP header and the 8-byte
    // UDP header. The i * 7 pattern, cut to a byte, makes a misplaced byte show up.
    std::vector<std::uint8_t> large(65507);
    for (std::size_t i = 0; i < large.size(); ++i) large[i] = static_cast<std::uint8_t>(i * 7);
    for (const std::vector<std::uint8_t>& bytes :
         {std::vector<std::uint8_t>{0xB0}, std::vector<std::uint8_t>{}, large}) {
        SCOPED_TRACE(bytes.size());
        ASSERT_TRUE(a->send({kLoopback, b->localPort()}, bytes));
        const UdpReceived received = b->receive(2s);
        ASSERT_EQ(received.status, UdpReceived::Status::Received) << testing::faultText(received.fault);
        EXPECT_EQ(received.bytes, bytes);
        EXPECT_EQ(received.from, (UdpEndpoint{kLoopback, a->localPort()}));
    }
}

// The 40ms lower bound leaves timer slack under the 50ms wait. A 0ms wait must report TimedOut
// without blocking.
TEST(UdpSocketTest, ReceiveTimesOutWhenNothingArrives) {
    auto socket = openLoopback();
    ASSERT_TRUE(socket);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(socket->receive(50ms).status, UdpReceived::Status::TimedOut);
    EXPECT_GE(std::chrono::steady_clock::now() - start, 40ms);
    EXPECT_EQ(socket->receive(0ms).status, UdpReceived::Status::TimedOut);
}

// Without fallback the second bind to the busy port must fail, with "bind" in the fault. With
// fallback it must get a different, non-zero port.
TEST(UdpSocketTest, BusyPortFailsOrFallsBackToAFreeOne) {
    auto first = openLoopback();
    ASSERT_TRUE(first);
    const std::uint16_t busy = first->localPort();

    const UdpOpenResult strict = openUdpSocket({kLoopback, busy, false});
    EXPECT_FALSE(strict.socket);
    EXPECT_NE(testing::faultText(strict.fault).find("bind"), std::string::npos) << testing::faultText(strict.fault);

    auto fallback = openLoopback(busy, true);
    ASSERT_TRUE(fallback);
    EXPECT_NE(fallback->localPort(), busy);
    EXPECT_NE(fallback->localPort(), 0);
}

} // namespace
} // namespace mosaicor
