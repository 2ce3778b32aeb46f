#include <gtest/gtest.h>

#include "core/net/http_get.h"
#include "loopback_http_server.h"

namespace mosaicor {
namespace {

using namespace std::chrono_literals;
using testing::LoopbackHttpServer;

HttpRequest loopback(const LoopbackHttpServer& server, std::string target) {
    return {"127.0.0.1", server.port(), std::move(target)};
}

TEST(HttpGetTest, OnlyTheBodyOfAWhole200AnswerIsTaken) {
    const std::string large = "HTTP/1.0 200 OK\r\n\r\n" + std::string(kHttpMaxAnswer, 'x');
    // A body comes only from a status line with exactly the code 200, set off by single spaces,
    // and headers closed by a blank line. The head "HTTP/1.0 200 OK\r\n\r\n" is 19 bytes. An
    // answer of exactly kHttpMaxAnswer bytes therefore gives kHttpMaxAnswer - 19 body bytes, and
    // the full large answer, 19 bytes over, is rejected.
    const struct {
        std::string answer;
        std::optional<std::string> body;
    } cases[] = {
        {"HTTP/1.0 200 OK\r\nContent-Type: text/plain\r\n\r\nVER. 1.004\r\n", "VER. 1.004\r\n"},
        {"HTTP/1.1 200 OK\r\n\r\n", ""},
        {"HTTP/1.0 404 Not Found\r\n\r\nVER. 9.999", std::nullopt},
        {"HTTP/1.0 2000 OK\r\n\r\nVER. 9.999", std::nullopt},
        {"HTTP/1.0  200 OK\r\n\r\nVER. 9.999", std::nullopt},
        {"HTTP/1.0 200 OK\r\nVER. 9.999", std::nullopt}, // the headers never end
        {"", std::nullopt},                              // closed without a word
        {large.substr(0, kHttpMaxAnswer), std::string(kHttpMaxAnswer - 19, 'x')},
        {large, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer.substr(0, 40));
        const LoopbackHttpServer server(c.answer);
        ASSERT_NE(server.port(), 0);
        EXPECT_EQ(httpGet(loopback(server, "/v?nomesw=TX-225")), c.body);
    }
}

TEST(HttpGetTest, AsksForThePathAndQueryOfTheHost) {
    for (const auto& [target, line] :
         {std::pair{"/home/GetversionSW.asp?nomesw=TX-225", "GET /home/GetversionSW.asp?nomesw=TX-225"},
          std::pair{"", "GET /"}}) {
        const LoopbackHttpServer server("HTTP/1.0 200 OK\r\n\r\n");
        ASSERT_TRUE(httpGet(loopback(server, target)));
        // An empty target is sent as /, and the HTTP/1.0 request carries only a Host header.
        EXPECT_EQ(server.request(), std::string(line) + " HTTP/1.0\r\nHost: 127.0.0.1\r\n\r\n");
    }
}

TEST(HttpGetTest, AServerThatNeverAnswersEndsAtTheDeadlineWithTheCallerKeptAlive) {
    const LoopbackHttpServer server(std::nullopt);
    int idles = 0;
    const auto start = std::chrono::steady_clock::now();
    // With a 300 ms deadline and 10 ms polls, idle can run about 30 times. The test needs at least
    // 10 calls and an end between 300 ms and 3 s.
    EXPECT_EQ(httpGet(loopback(server, "/"), {.timeout = 300ms, .poll = 10ms, .idle = [&] { ++idles; }}), std::nullopt);
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_GE(took, 300ms);
    EXPECT_LT(took, 3s);
    EXPECT_GE(idles, 10);
    EXPECT_EQ(server.request(), "GET / HTTP/1.0\r\nHost: 127.0.0.1\r\n\r\n");
}

TEST(HttpGetTest, RefusedConnectionsAndUnknownHostsGiveNothing) {
    // A port that is bound but not listening refuses the connection at once.
    const int bound = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    ASSERT_EQ(::bind(bound, reinterpret_cast<sockaddr*>(&address), size), 0);
    // The port was left at 0, so the system picked one; getsockname reads it back for the request.
    ASSERT_EQ(::getsockname(bound, reinterpret_cast<sockaddr*>(&address), &size), 0);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(httpGet({"127.0.0.1", ntohs(address.sin_port), "/"}), std::nullopt);
    EXPECT_LT(std::chrono::steady_clock::now() - start, 2s);
    ::close(bound);

    HttpGetOptions shortWait;
    shortWait.timeout = 1s;
    // The .invalid top-level name never resolves, and an empty host must fail as well; both run
    // with a 1 s timeout.
    EXPECT_EQ(httpGet({"no-such-host.invalid", 80, "/"}, shortWait), std::nullopt);
    EXPECT_EQ(httpGet({"", 80, "/"}, shortWait), std::nullopt);
}

} // namespace
} // namespace mosaicor
