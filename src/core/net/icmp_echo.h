#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "core/common/address.h"

namespace mosaicor {

inline constexpr std::size_t kEchoPayloadSize = 1024;
inline constexpr std::chrono::milliseconds kEchoReplyTimeout{400};

// Sends echo requests one at a time and reports the reply to the latest one.
class EchoTransport {
public:
    virtual ~EchoTransport() = default;
    // Sends one request; false with `error` set when the address cannot be used.
    virtual bool send(const Ipv4Bytes& address, std::string& error) = 0;
    // The reply to the latest request if it has come, without waiting: true when it carried data.
    virtual std::optional<bool> takeReply() = 0;
};

// IPv4 ICMP echo with a 1024-byte payload. Uses an unprivileged ICMP datagram socket where
// the system allows one, else a raw socket (which needs the right to open one).
class IcmpEchoClient : public EchoTransport {
public:
    IcmpEchoClient();
    ~IcmpEchoClient() override;
    IcmpEchoClient(const IcmpEchoClient&) = delete;
    IcmpEchoClient& operator=(const IcmpEchoClient&) = delete;

    bool send(const Ipv4Bytes& address, std::string& error) override;
    std::optional<bool> takeReply() override;

    // Whether the open socket is a raw one (for tests and diagnostics).
    bool usesRawSocket() const { return raw_; }

private:
    bool open(std::string& error);

    int fd_ = -1;
    bool raw_ = false;
    std::uint16_t identifier_;
    std::uint16_t sequence_ = 0;
    Ipv4Bytes target_{};
};

class PingClock {
public:
    virtual ~PingClock() = default;
    virtual std::chrono::steady_clock::time_point now() = 0;
    virtual void sleepFor(std::chrono::milliseconds duration) = 0;
};

class SteadyPingClock : public PingClock {
public:
    std::chrono::steady_clock::time_point now() override;
    void sleepFor(std::chrono::milliseconds duration) override;
};

enum class PingResult {
    Found,    // the latest reply carried data
    NotFound, // no reply, or the latest one carried none
    Error,    // the address could not be used
};

// The language-table entries of the result texts.
inline constexpr int kTextDeviceFound = 82;
inline constexpr int kTextDeviceNotFound = 83;
inline constexpr int kTextCheckAddress = 84;
inline constexpr int kMsgDeviceNotInNetwork = 85;
int pingResultEntry(PingResult result);

// The reachability check of the update window. `ping_` is the state of the current echo:
// 0 no reply yet, 1 a reply with data, 2 a reply without data.
class Ping {
public:
    static constexpr std::chrono::milliseconds kLimit{10001};
    static constexpr std::chrono::milliseconds kStep{10};
    static constexpr int kSuccesses = 2;

    Ping(EchoTransport& transport, PingClock& clock) : transport_(transport), clock_(clock) {}

    // Echo requests to the dotted address until two replies with data or 10,001 ms since the
    // start. `idle` runs at every 10 ms step so the caller can keep its window painted.
    PingResult run(std::string_view address, const std::function<void()>& idle = {});

    int pingState() const { return ping_; }
    int requests() const { return requests_; }
    const std::string& error() const { return error_; }

private:
    EchoTransport& transport_;
    PingClock& clock_;
    int ping_ = 0;
    int requests_ = 0;
    std::string error_;
};

} // namespace mosaicor
