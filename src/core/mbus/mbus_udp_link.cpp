/*
 * Carries the scan's datagrams over a UDP transport to one converter endpoint and waits for its
 * answers, keeping the socket's description of any failure in failure_ instead of stopping the
 * scan.
 */
#include "core/mbus/mbus_udp_link.h"

namespace mosaicor {

void UdpScanLink::send(std::span<const std::uint8_t> datagram) {
    // A failed send shows as a time-out to the scan, as a lost datagram would.
    if (const UdpSendResult sent = socket_.send(converter_, datagram); !sent) failure_ = describe(sent.fault->file);
}

std::optional<MBusBytes> UdpScanLink::receive(std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        UdpReceived received = socket_.receive(std::max(left, std::chrono::milliseconds(0)));
        // Datagrams from any other sender are dropped and the wait starts again with whatever time
        // is left. A timed-out or failed receive, or a stray datagram after the deadline, ends the
        // wait with nothing.
        if (received.status == UdpReceived::Status::Received && received.from == converter_)
            return std::move(received.bytes);
        if (received.status == UdpReceived::Status::Failed) failure_ = describe(received.fault->file);
        if (received.status != UdpReceived::Status::Received || left.count() <= 0) return std::nullopt;
    }
}

} // namespace mosaicor
