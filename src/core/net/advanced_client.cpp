/*
 * Sends one command datagram to the converter, then waits for a reply only when the command's
 * first byte makes interpretReply able to accept one. The wait reads datagrams until the deadline
 * and skips any datagram that is not the converter's awaited reply.
 */
#include "core/net/advanced_client.h"

namespace mosaicor {

AdvancedExchange exchangeAdvanced(UdpTransport& socket, const UdpEndpoint& converter, const Datagram& command,
                                  std::chrono::milliseconds timeout) {
    using Clock = std::chrono::steady_clock;
    AdvancedExchange result;
    // An empty command sends nothing and comes back as Sent with neither reply nor fault.
    if (command.empty()) return result;
    if (auto sent = socket.send(converter, command); !sent) {
        result.status = AdvancedExchange::Status::Failed;
        result.fault = sent.fault;
        return result;
    }
    // Starting from None, the write commands keep None. B5 and B6 set expectations that
    // interpretReply never accepts, so only the three read commands wait.
    const ExpectedReply expected = expectationAfter(static_cast<AdvancedCommand>(command[0]), ExpectedReply::None);
    if (expected != ExpectedReply::Status && expected != ExpectedReply::Errors &&
        expected != ExpectedReply::Transparent)
        return result;

    const Clock::time_point deadline = Clock::now() + timeout;
    for (;;) {
        // The remaining time is rounded up to whole milliseconds so that a fraction is not cut to
        // zero early. It is recomputed on each pass, so skipped datagrams do not stretch the wait
        // past the deadline.
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0) break;
        UdpReceived received = socket.receive(left);
        if (received.status == UdpReceived::Status::TimedOut) break;
        if (received.status == UdpReceived::Status::Failed) {
            result.status = AdvancedExchange::Status::Failed;
            result.fault = std::move(received.fault);
            return result;
        }
        // Only the converter's own address and port answer; the socket's own request is no reply.
        if (received.from != converter || isOwnDatagram(socket, received.from)) continue;
        if (auto reply = interpretReply(expected, converter.address, received.from.address, received.bytes)) {
            result.status = AdvancedExchange::Status::Replied;
            result.reply = std::move(reply);
            return result;
        }
    }
    result.status = AdvancedExchange::Status::TimedOut;
    return result;
}

} // namespace mosaicor
