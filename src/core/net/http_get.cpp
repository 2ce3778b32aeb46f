#include "core/net/http_get.h"

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace mosaicor {
namespace {

using Clock = std::chrono::steady_clock;

class Exchange {
public:
    explicit Exchange(const HttpGetOptions& options) : options_(options), deadline_(Clock::now() + options.timeout) {}

    // The time left, at most one poll interval when the caller waits to be called between.
    std::optional<std::chrono::milliseconds> slice() const {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline_ - Clock::now());
        if (left.count() <= 0) return std::nullopt;
        return options_.idle ? std::min(left, options_.poll) : left;
    }
    void idle() const {
        if (options_.idle) options_.idle();
    }
    // Whether `events` came on the socket (or an error or hang-up did) before the deadline.
    bool waitFor(int fd, short events) const {
        for (;;) {
            const std::optional<std::chrono::milliseconds> wait = slice();
            if (!wait) return false;
            pollfd watched{fd, events, 0};
            const int ready = ::poll(&watched, 1, static_cast<int>(wait->count()));
            if (ready > 0) return true;
            if (ready < 0 && errno != EINTR) return false;
            idle();
        }
    }

private:
    const HttpGetOptions& options_;
    Clock::time_point deadline_;
};

// getaddrinfo cannot be given a deadline: it runs in a thread of its own, which the caller
// leaves behind when the time runs out; the results are freed by whichever side ends last.
struct Lookup {
    std::mutex mutex;
    std::condition_variable finished;
    bool done = false;
    addrinfo* addresses = nullptr;
    ~Lookup() {
        if (addresses) ::freeaddrinfo(addresses);
    }
};

std::shared_ptr<Lookup> lookUp(const HttpRequest& request, const Exchange& exchange) {
    auto lookup = std::make_shared<Lookup>();
    std::thread([lookup, host = request.host, port = std::to_string(request.port)] {
        addrinfo hints{};
        hints.ai_family = AF_UNSPEC;
        hints.ai_socktype = SOCK_STREAM;
        addrinfo* addresses = nullptr;
        if (::getaddrinfo(host.c_str(), port.c_str(), &hints, &addresses) != 0) addresses = nullptr;
        const std::lock_guard lock(lookup->mutex);
        lookup->addresses = addresses;
        lookup->done = true;
        lookup->finished.notify_one();
    }).detach();
    for (;;) {
        {
            std::unique_lock lock(lookup->mutex);
            const std::optional<std::chrono::milliseconds> wait = exchange.slice();
            if (!wait) return nullptr;
            if (lookup->finished.wait_for(lock, *wait, [&] { return lookup->done; }))
                return lookup->addresses ? lookup : nullptr;
        }
        exchange.idle();
    }
}

class Socket {
public:
    explicit Socket(int fd) : fd_(fd) {}
    ~Socket() {
        if (fd_ >= 0) ::close(fd_);
    }
    Socket(const Socket&) = delete;
    Socket& operator=(const Socket&) = delete;
    int fd() const { return fd_; }

private:
    int fd_;
};

// A socket connected to the first of the addresses that takes the connection in time.
std::unique_ptr<Socket> connectTo(const addrinfo* addresses, const Exchange& exchange) {
    for (const addrinfo* a = addresses; a; a = a->ai_next) {
        auto socket = std::make_unique<Socket>(
            ::socket(a->ai_family, a->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, a->ai_protocol));
        if (socket->fd() < 0) continue;
        if (::connect(socket->fd(), a->ai_addr, a->ai_addrlen) != 0) {
            if (errno != EINPROGRESS || !exchange.waitFor(socket->fd(), POLLOUT)) continue;
            int error = 0;
            socklen_t size = sizeof error;
            if (::getsockopt(socket->fd(), SOL_SOCKET, SO_ERROR, &error, &size) != 0 || error != 0) continue;
        }
        return socket;
    }
    return nullptr;
}

bool sendAll(const Socket& socket, const std::string& bytes, const Exchange& exchange) {
    for (std::size_t sent = 0; sent < bytes.size();) {
        if (!exchange.waitFor(socket.fd(), POLLOUT)) return false;
        const ssize_t n = ::send(socket.fd(), bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n >= 0) {
            sent += static_cast<std::size_t>(n);
        } else if (errno != EAGAIN && errno != EINTR) {
            return false;
        }
    }
    return true;
}

// The answer up to the server's end of the connection (or its reset); nothing when it grows
// above the limit or the time runs out first.
std::optional<std::string> receiveAll(const Socket& socket, const Exchange& exchange) {
    std::string answer;
    char buffer[4096];
    for (;;) {
        if (!exchange.waitFor(socket.fd(), POLLIN)) return std::nullopt;
        const ssize_t n = ::recv(socket.fd(), buffer, sizeof buffer, 0);
        if (n == 0) return answer;
        if (n < 0) {
            if (errno == EAGAIN || errno == EINTR) continue;
            return answer;
        }
        answer.append(buffer, static_cast<std::size_t>(n));
        if (answer.size() > kHttpMaxAnswer) return std::nullopt;
    }
}

// The body when the status line's second word is "200".
std::optional<std::string> bodyOf200(const std::string& answer) {
    const std::size_t headerEnd = answer.find("\r\n\r\n");
    if (headerEnd == std::string::npos) return std::nullopt;
    const std::string_view statusLine = std::string_view(answer).substr(0, answer.find("\r\n"));
    const std::size_t first = statusLine.find(' ');
    if (first == std::string_view::npos) return std::nullopt;
    if (statusLine.substr(first + 1, statusLine.find(' ', first + 1) - first - 1) != "200") return std::nullopt;
    return answer.substr(headerEnd + 4);
}

} // namespace

std::optional<std::string> httpGet(const HttpRequest& request, const HttpGetOptions& options) {
    const Exchange exchange(options);
    const std::shared_ptr<Lookup> lookup = lookUp(request, exchange);
    if (!lookup) return std::nullopt;
    const std::unique_ptr<Socket> socket = connectTo(lookup->addresses, exchange);
    if (!socket) return std::nullopt;
    const std::string get = "GET " + (request.target.empty() ? std::string("/") : request.target) +
                            " HTTP/1.0\r\nHost: " + request.host + "\r\n\r\n";
    if (!sendAll(*socket, get, exchange)) return std::nullopt;
    const std::optional<std::string> answer = receiveAll(*socket, exchange);
    return answer ? bodyOf200(*answer) : std::nullopt;
}

} // namespace mosaicor
