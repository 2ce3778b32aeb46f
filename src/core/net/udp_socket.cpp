/*
 * Implements UdpTransport over a non-blocking IPv4 datagram socket. openUdpSocket creates and
 * binds the socket, retrying on a system-chosen port when asked to and the requested port is busy.
 * It reads back the bound endpoint with getsockname and hands the descriptor to a PosixUdpSocket,
 * which owns it and closes it. Sending and receiving convert between UdpEndpoint and sockaddr_in
 * in network byte order, and system errors become Faults that carry the strerror text and the name
 * of the failing call.
 */
#include "core/net/udp_socket.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace mosaicor {
namespace {

// Larger than any UDP payload, so no datagram is ever cut.
constexpr std::size_t kReceiveBufferSize = 65536;
// poll takes its timeout as an int of milliseconds; 2^30 fits an int, about twelve days.
constexpr std::chrono::milliseconds::rep kMaxPollTimeoutMs = 1 << 30;

int pollTimeout(std::chrono::milliseconds timeout) {
    // A negative timeout clamps to 0, which makes poll return at once; a timeout of 2^31 ms is cut
    // to 2^30.
    return static_cast<int>(std::clamp<std::chrono::milliseconds::rep>(timeout.count(), 0, kMaxPollTimeoutMs));
}

Fault systemError(const char* what, std::string reason) {
    return Fault::ofFile(FileFault::of(FileFault::What::System, {}, std::move(reason), what));
}
Fault systemError(const char* what, int error) { return systemError(what, std::strerror(error)); }

sockaddr_in socketAddress(const UdpEndpoint& endpoint) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(endpoint.port);
    address.sin_addr.s_addr = htonl(addressAsNumber(endpoint.address));
    return address;
}

UdpEndpoint endpointOf(const sockaddr_in& address) {
    const std::uint32_t number = ntohl(address.sin_addr.s_addr);
    // The host-order number puts the first address byte highest, so 0x7F000001 becomes {127, 0, 0,
    // 1}.
    return {{static_cast<std::uint8_t>(number >> 24), static_cast<std::uint8_t>(number >> 16),
             static_cast<std::uint8_t>(number >> 8), static_cast<std::uint8_t>(number)},
            ntohs(address.sin_port)};
}

class PosixUdpSocket final : public UdpTransport {
public:
    // One buffer is allocated per socket and reused by every receive.
    PosixUdpSocket(int fd, UdpEndpoint local) : fd_(fd), local_(local), buffer_(kReceiveBufferSize) {}
    // Copying is deleted so only one object ever closes the descriptor.
    ~PosixUdpSocket() override { ::close(fd_); }
    PosixUdpSocket(const PosixUdpSocket&) = delete;
    PosixUdpSocket& operator=(const PosixUdpSocket&) = delete;

    std::uint16_t localPort() const override { return local_.port; }
    Ipv4Bytes localAddress() const override { return local_.address; }
    int descriptor() const override { return fd_; }

    UdpSendResult send(const UdpEndpoint& to, std::span<const std::uint8_t> bytes) override {
        const sockaddr_in address = socketAddress(to);
        const ssize_t sent =
            ::sendto(fd_, bytes.data(), bytes.size(), 0, reinterpret_cast<const sockaddr*>(&address), sizeof address);
        if (sent < 0) return {systemError("send", errno)};
        // A datagram sent only in part is reported as a failure, not as success.
        if (static_cast<std::size_t>(sent) != bytes.size()) return {systemError("send", "datagram cut short")};
        return {};
    }

    UdpReceived receive(std::chrono::milliseconds timeout) override {
        UdpReceived result;
        pollfd waiting{fd_, POLLIN, 0};
        const int ready = ::poll(&waiting, 1, pollTimeout(timeout));
        // The result starts as TimedOut, so both a real time-out and a signal return it unchanged.
        if (ready == 0 || (ready < 0 && errno == EINTR)) return result;
        if (ready < 0) {
            result.status = UdpReceived::Status::Failed;
            result.fault = systemError("receive", errno);
            return result;
        }
        sockaddr_in from{};
        socklen_t fromSize = sizeof from;
        const ssize_t size =
            ::recvfrom(fd_, buffer_.data(), buffer_.size(), 0, reinterpret_cast<sockaddr*>(&from), &fromSize);
        if (size < 0) {
            // EAGAIN means the readable event had no datagram behind it; on this non-blocking
            // socket that is a time-out, not a failure.
            if (errno == EINTR || errno == EAGAIN) return result;
            result.status = UdpReceived::Status::Failed;
            result.fault = systemError("receive", errno);
            return result;
        }
        result.status = UdpReceived::Status::Received;
        result.from = endpointOf(from);
        // recvfrom never writes more than the buffer's size, so size stays within buffer_ and a
        // complete datagram always fits.
        result.bytes.assign(buffer_.begin(), buffer_.begin() + size);
        return result;
    }

private:
    int fd_;
    UdpEndpoint local_;
    std::vector<std::uint8_t> buffer_;
};

} // namespace

std::string endpointText(const UdpEndpoint& endpoint) {
    return std::to_string(endpoint.address[0]) + '.' + std::to_string(endpoint.address[1]) + '.' +
           std::to_string(endpoint.address[2]) + '.' + std::to_string(endpoint.address[3]) + ':' +
           std::to_string(endpoint.port);
}

bool isOwnDatagram(const UdpTransport& socket, const UdpEndpoint& from) {
    // The port must match before any address comparison.
    if (from.port != socket.localPort()) return false;
    const Ipv4Bytes local = socket.localAddress();
    return from.address == local || (local == Ipv4Bytes{} && isLoopback(from.address));
}

UdpOpenResult openUdpSocket(const UdpBindRequest& request) {
    // SOCK_NONBLOCK means recvfrom never blocks after poll has returned.
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) return {nullptr, systemError("socket", errno)};
    sockaddr_in address = socketAddress({request.address, request.port});
    int bound = ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
    // The retry happens only on EADDRINUSE, when the caller allows it and a specific port was
    // asked for; a request for port 0 already lets the system choose.
    if (bound < 0 && errno == EADDRINUSE && request.anyPortWhenBusy && request.port != 0) {
        address.sin_port = 0;
        bound = ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
    }
    if (bound < 0) {
        // errno is saved before close, which may overwrite it.
        const int error = errno;
        ::close(fd);
        return {nullptr, systemError("bind", error)};
    }
    // getsockname reports the port actually bound, which is needed after a request for port 0 or
    // after the retry; it reuses address as output.
    socklen_t size = sizeof address;
    if (::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) < 0) {
        const int error = errno;
        ::close(fd);
        return {nullptr, systemError("getsockname", error)};
    }
    return {std::make_unique<PosixUdpSocket>(fd, endpointOf(address)), {}};
}

} // namespace mosaicor
