/*
 * Checks whether an IPv4 host answers ICMP echo. IcmpEchoClient sends requests with a fresh
 * sequence number and, without blocking, drains the socket for a reply matching the latest one. It
 * opens its socket lazily on the first send and shares its sequence and target between send and
 * takeReply. Ping drives any EchoTransport and PingClock, sending one request at a time and
 * polling every 10 ms until a reply or the per-request timeout. It stops after two replies with
 * data or once its overall limit has passed, and pingResultEntry maps the result to a
 * language-table entry.
 */
#include "core/net/icmp_echo.h"

#include <array>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace mosaicor {
namespace {

constexpr std::uint8_t kEchoRequest = 8;
constexpr std::uint8_t kEchoReply = 0;
constexpr std::size_t kIcmpHeader = 8;

// Computes the one's-complement sum of big-endian 16-bit words, padding an odd last byte with a
// zero low byte. Carries are folded back in, so 0x1FFFE becomes 0xFFFF. It must run while bytes 2
// and 3 are still zero, which the freshly zeroed packet in send gives.
std::uint16_t checksum(const std::vector<std::uint8_t>& packet) {
    std::uint32_t sum = 0;
    for (std::size_t i = 0; i + 1 < packet.size(); i += 2) sum += (std::uint32_t{packet[i]} << 8) | packet[i + 1];
    if (packet.size() % 2) sum += std::uint32_t{packet.back()} << 8;
    while (sum >> 16) sum = (sum & 0xFFFF) + (sum >> 16);
    return static_cast<std::uint16_t>(~sum);
}

std::uint16_t readBig16(const std::uint8_t* at) { return static_cast<std::uint16_t>((at[0] << 8) | at[1]); }

// The per-process counter is shifted into the high bits before the XOR with the process ID. Two
// clients in one process therefore differ, for example by 0x0400 between the first and second.
std::uint16_t nextIdentifier() {
    static std::atomic<std::uint16_t> counter{0};
    return static_cast<std::uint16_t>(::getpid() ^ (counter.fetch_add(1) << 10));
}

} // namespace

IcmpEchoClient::IcmpEchoClient() : identifier_(nextIdentifier()) {}

IcmpEchoClient::~IcmpEchoClient() {
    if (fd_ >= 0) ::close(fd_);
}

bool IcmpEchoClient::open(std::string& error) {
    // Repeated calls keep the first socket that opened.
    if (fd_ >= 0) return true;
    // The datagram socket needs no privilege where ping_group_range admits our group.
    fd_ = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, IPPROTO_ICMP);
    raw_ = false;
    if (fd_ < 0) {
        fd_ = ::socket(AF_INET, SOCK_RAW | SOCK_CLOEXEC, IPPROTO_ICMP);
        raw_ = true;
    }
    if (fd_ < 0) {
        error = std::string("cannot open an ICMP socket: ") + std::strerror(errno);
        return false;
    }
    return true;
}

bool IcmpEchoClient::send(const Ipv4Bytes& address, std::string& error) {
    if (!open(error)) return false;
    // A late reply to an earlier request carries its old sequence number and is passed over.
    ++sequence_;
    target_ = address;
    std::vector<std::uint8_t> packet(kIcmpHeader + kEchoPayloadSize);
    packet[0] = kEchoRequest;
    packet[4] = static_cast<std::uint8_t>(identifier_ >> 8);
    packet[5] = static_cast<std::uint8_t>(identifier_);
    packet[6] = static_cast<std::uint8_t>(sequence_ >> 8);
    packet[7] = static_cast<std::uint8_t>(sequence_);
    for (std::size_t i = 0; i < kEchoPayloadSize; ++i)
        packet[kIcmpHeader + i] = static_cast<std::uint8_t>('A' + i % 26);
    const std::uint16_t sum = checksum(packet);
    packet[2] = static_cast<std::uint8_t>(sum >> 8);
    packet[3] = static_cast<std::uint8_t>(sum);

    sockaddr_in to{};
    to.sin_family = AF_INET;
    std::memcpy(&to.sin_addr.s_addr, address.data(), 4);
    const ssize_t sent =
        ::sendto(fd_, packet.data(), packet.size(), 0, reinterpret_cast<const sockaddr*>(&to), sizeof to);
    if (sent < 0) {
        error = std::string("cannot send an echo request: ") + std::strerror(errno);
        return false;
    }
    return true;
}

std::optional<bool> IcmpEchoClient::takeReply() {
    // Returns nothing before a successful open, because no request can have gone out.
    if (fd_ < 0) return std::nullopt;
    std::array<std::uint8_t, 65536> buffer;
    for (;;) {
        sockaddr_in from{};
        socklen_t fromLength = sizeof from;
        // MSG_DONTWAIT makes an empty queue return at once as "no reply yet". Non-matching
        // datagrams are skipped in the loop, so queued strays are drained in one call.
        const ssize_t received = ::recvfrom(fd_, buffer.data(), buffer.size(), MSG_DONTWAIT,
                                            reinterpret_cast<sockaddr*>(&from), &fromLength);
        if (received < 0) {
            if (errno == EINTR) continue;
            return std::nullopt;
        }
        std::size_t at = 0;
        // A raw socket delivers the IP header too, and every ICMP message of the host.
        if (raw_) {
            if (received < 20) continue;
            // The IP header length is the low nibble counted in 4-byte words, so 0x45 gives 20
            // bytes.
            at = static_cast<std::size_t>(buffer[0] & 0x0F) * 4;
        }
        const auto size = static_cast<std::size_t>(received);
        if (size < at + kIcmpHeader) continue;
        const std::uint8_t* icmp = buffer.data() + at;
        if (icmp[0] != kEchoReply || readBig16(icmp + 6) != sequence_) continue;
        // The kernel matches the identifier of a datagram socket itself.
        if (raw_ && readBig16(icmp + 4) != identifier_) continue;
        if (std::memcmp(&from.sin_addr.s_addr, target_.data(), 4) != 0) continue;
        // Any byte past the 8-byte header counts as data; the payload length is not compared with
        // what was sent.
        return size > at + kIcmpHeader;
    }
}

std::chrono::steady_clock::time_point SteadyPingClock::now() { return std::chrono::steady_clock::now(); }

void SteadyPingClock::sleepFor(std::chrono::milliseconds duration) { std::this_thread::sleep_for(duration); }

// Error falls through to the address-check text.
int pingResultEntry(PingResult result) {
    switch (result) {
    case PingResult::Found:
        return kTextDeviceFound;
    case PingResult::NotFound:
        return kTextDeviceNotFound;
    case PingResult::Error:
        break;
    }
    return kTextCheckAddress;
}

PingResult Ping::run(std::string_view address, const std::function<void()>& idle) {
    // Resets all state, so a Ping can be run again and its accessors report only the latest run.
    ping_ = 0;
    requests_ = 0;
    error_.clear();
    Ipv4Bytes bytes{};
    if (!parseDottedAddress(address, bytes)) {
        error_ = "not an IPv4 address: " + std::string(address);
        return PingResult::Error;
    }
    const auto start = clock_.now();
    int successes = 0;
    for (;;) {
        const auto sent = clock_.now();
        ++requests_;
        // A send failure leaves the transport's error text in error_ for error() to report.
        if (!transport_.send(bytes, error_)) return PingResult::Error;
        // At least one step per request, so a host that answers without data is not flooded.
        for (;;) {
            clock_.sleepFor(kStep);
            if (idle) idle();
            if (const auto reply = transport_.takeReply()) {
                ping_ = *reply ? 1 : 2;
                break;
            }
            // The echo client reports a request without a reply in time as a reply without data.
            if (clock_.now() - sent >= kEchoReplyTimeout) {
                ping_ = 2;
                break;
            }
        }
        if (ping_ == 1) ++successes;
        // Both limits are checked only after an echo ends. A silent host thus gets about 26
        // requests of 400 ms each, because after 25 only 10,000 ms have passed.
        if (successes >= kSuccesses || clock_.now() - start >= kLimit) break;
    }
    // Only the last echo decides the result. A reply with data followed by a timeout that reaches
    // the limit gives NotFound.
    return ping_ == 1 ? PingResult::Found : PingResult::NotFound;
}

} // namespace mosaicor
