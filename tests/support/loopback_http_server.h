#pragma once

#include <arpa/inet.h>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <netinet/in.h>
#include <optional>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace mosaicor::testing {

// A TCP server on 127.0.0.1, on a port the system picks, served by a thread of its own. Each
// connection's request is read up to its blank line and kept; then the server writes `answer`
// and closes, or, without an answer, holds the connection open and sends nothing.
class LoopbackHttpServer {
public:
    explicit LoopbackHttpServer(std::optional<std::string> answer) : answer_(std::move(answer)) {
        listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof address;
        if (::bind(listener_, reinterpret_cast<sockaddr*>(&address), size) == 0 && ::listen(listener_, 4) == 0 &&
            ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &size) == 0)
            port_ = ntohs(address.sin_port);
        thread_ = std::thread([this] { serve(); });
    }
    ~LoopbackHttpServer() {
        stop_ = true;
        thread_.join();
        for (const int fd : held_) ::close(fd);
        ::close(listener_);
    }
    LoopbackHttpServer(const LoopbackHttpServer&) = delete;
    LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

    std::uint16_t port() const { return port_; } // 0 when the server could not listen
    std::string request() const {
        const std::lock_guard lock(mutex_);
        return request_;
    }

private:
    bool readable(int fd) const {
        pollfd watched{fd, POLLIN, 0};
        return ::poll(&watched, 1, 20) > 0;
    }
    void serve() {
        while (!stop_) {
            if (!readable(listener_)) continue;
            const int client = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
            if (client < 0) continue;
            std::string request;
            char buffer[1024];
            while (!stop_ && request.find("\r\n\r\n") == std::string::npos) {
                if (!readable(client)) continue;
                const ssize_t n = ::recv(client, buffer, sizeof buffer, 0);
                if (n <= 0) break;
                request.append(buffer, static_cast<std::size_t>(n));
            }
            {
                const std::lock_guard lock(mutex_);
                request_ = request;
            }
            if (!answer_) {
                held_.push_back(client);
                continue;
            }
            for (std::size_t sent = 0; sent < answer_->size();) {
                const ssize_t n = ::send(client, answer_->data() + sent, answer_->size() - sent, MSG_NOSIGNAL);
                if (n <= 0) break;
                sent += static_cast<std::size_t>(n);
            }
            ::close(client);
        }
    }

    std::optional<std::string> answer_;
    int listener_ = -1;
    std::uint16_t port_ = 0;
    std::atomic<bool> stop_ = false;
    mutable std::mutex mutex_;
    std::string request_;
    std::vector<int> held_; // the connections left unanswered, closed at the end
    std::thread thread_;
};

} // namespace mosaicor::testing
