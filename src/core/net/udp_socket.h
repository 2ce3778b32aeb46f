#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/common/address.h"
#include "core/common/fault.h"

namespace mosaicor {

struct UdpEndpoint {
    Ipv4Bytes address{};
    std::uint16_t port = 0;
    friend bool operator==(const UdpEndpoint&, const UdpEndpoint&) = default;
};

// "a.b.c.d:port", for logs and messages.
std::string endpointText(const UdpEndpoint& endpoint);

using UdpSendResult = Done;

struct UdpReceived {
    enum class Status { Received, TimedOut, Failed };
    Status status = Status::TimedOut;
    UdpEndpoint from;
    std::vector<std::uint8_t> bytes; // the whole datagram
    std::optional<Fault> fault;      // the system's report when receiving failed
};

// One bound datagram socket. Tests substitute a scripted one.
class UdpTransport {
public:
    virtual ~UdpTransport() = default;
    virtual std::uint16_t localPort() const = 0;
    // The address the socket is bound to; 0.0.0.0 for every interface.
    virtual Ipv4Bytes localAddress() const { return {}; }
    virtual UdpSendResult send(const UdpEndpoint& to, std::span<const std::uint8_t> bytes) = 0;
    // Waits at most `timeout` for one datagram. A signal arriving while waiting ends the
    // wait as a time-out, so loops can look at their stop flag.
    virtual UdpReceived receive(std::chrono::milliseconds timeout) = 0;
    // The descriptor an event loop can watch for incoming datagrams; -1 when there is none.
    virtual int descriptor() const { return -1; }
};

struct UdpBindRequest {
    Ipv4Bytes address{}; // 0.0.0.0: every interface
    std::uint16_t port = 0;
    bool anyPortWhenBusy = false; // take a free port when `port` is in use
};

struct UdpOpenResult {
    std::unique_ptr<UdpTransport> socket; // null when the socket could not be made or bound
    std::optional<Fault> fault;
};

// A POSIX UDP socket bound as requested.
UdpOpenResult openUdpSocket(const UdpBindRequest& request);

inline bool isLoopback(const Ipv4Bytes& address) { return address[0] == 127; }

// Whether a datagram came from the socket itself: a request sent to the socket's own
// address and port comes back to it and is no reply.
bool isOwnDatagram(const UdpTransport& socket, const UdpEndpoint& from);

} // namespace mosaicor
