#pragma once

#include "core/mbus/mbus_scan.h"
#include "core/net/udp_socket.h"

namespace mosaicor {

// The scan's way to a real converter: datagrams to its analyzer port; only datagrams from
// that address and port count as answers.
class UdpScanLink final : public ScanLink {
public:
    UdpScanLink(UdpTransport& socket, UdpEndpoint converter) : socket_(socket), converter_(converter) {}

    void send(std::span<const std::uint8_t> datagram) override;
    std::optional<MBusBytes> receive(std::chrono::milliseconds timeout) override;
    // The socket's report of the last failed send or receive; empty when none failed.
    const std::string& failure() const { return failure_; }

private:
    UdpTransport& socket_;
    UdpEndpoint converter_;
    std::string failure_;
};

} // namespace mosaicor
