#pragma once

#include <chrono>
#include <optional>
#include <string>

#include "core/net/advanced_codec.h"
#include "core/net/udp_socket.h"

namespace mosaicor {

struct AdvancedExchange {
    enum class Status {
        Sent,     // a command that awaits no reply went out
        Replied,  // the awaited reply arrived
        TimedOut, // no awaited reply within the time allowed
        Failed,   // the socket reported an error
    };
    Status status = Status::Sent;
    std::optional<AdvancedReply> reply; // set when Replied
    std::optional<Fault> fault;         // the system's report when Failed
};

// Sends one command datagram to the converter. For B0, B2 and B4 it then waits up to
// `timeout` for the reply, passing over every datagram that is not it (another address or
// port, the socket's own request, another first byte, a reply beyond the protocol's bounds);
// no request is repeated.
AdvancedExchange exchangeAdvanced(UdpTransport& socket, const UdpEndpoint& converter, const Datagram& command,
                                  std::chrono::milliseconds timeout);

} // namespace mosaicor
