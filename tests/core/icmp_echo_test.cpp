/*
 * Drives Ping through a scripted transport and a fake clock, so each outcome, request count and
 * elapsed time can be checked exactly. It then makes one real echo to the loopback address.
 * FakeClock moves only when Ping sleeps, so the elapsed time the tests compare is the sum of the
 * loop's waits. ScriptedTransport picks one Answer for each request it sends and hands it back
 * through takeReply. There, true means a reply with data, false a reply without data, and no value
 * means nothing has arrived yet.
 */
#include <gtest/gtest.h>

#include <deque>

#include "core/net/icmp_echo.h"

using namespace mosaicor;
using namespace std::chrono_literals;

namespace {

// A clock that moves only when the loop sleeps.
class FakeClock : public PingClock {
public:
    std::chrono::steady_clock::time_point now() override { return now_; }
    void sleepFor(std::chrono::milliseconds duration) override { now_ += duration; }
    // Measured from the clock's zero time point, which is the start value of now_, so it equals
    // the total of all sleepFor calls.
    std::chrono::milliseconds elapsed() const {
        return std::chrono::duration_cast<std::chrono::milliseconds>(now_ - std::chrono::steady_clock::time_point{});
    }

private:
    std::chrono::steady_clock::time_point now_{};
};

// What the device does with each request, in turn; the last entry repeats.
enum class Answer { Data, Empty, Silent, Late };

class ScriptedTransport : public EchoTransport {
public:
    // The script must hold at least one entry, because send indexes it by its size minus one.
    ScriptedTransport(FakeClock& clock, std::vector<Answer> script) : clock_(clock), script_(std::move(script)) {}

    bool send(const Ipv4Bytes& address, std::string& error) override {
        sentTo = address;
        // A refused send counts nothing and keeps the previous answer, so sent stays 0 when every
        // send is refused.
        if (refuse) {
            error = "refused";
            return false;
        }
        // Requests past the end of the script reuse its last entry: with {Data, Silent}, every
        // request after the first is silent.
        current_ = script_[std::min(sent, script_.size() - 1)];
        ++sent;
        sentAt_ = clock_.now();
        return true;
    }
    std::optional<bool> takeReply() override {
        // A late reply comes only after the request's time-out.
        if (current_ == Answer::Late && clock_.now() - sentAt_ >= 450ms) return true;
        // Data and Empty are answered once, then the request turns silent, so a second takeReply
        // for the same request returns no value.
        if (current_ == Answer::Data || current_ == Answer::Empty) {
            const bool data = current_ == Answer::Data;
            current_ = Answer::Silent;
            return data;
        }
        return std::nullopt;
    }

    std::size_t sent = 0;
    bool refuse = false;
    Ipv4Bytes sentTo{};

private:
    FakeClock& clock_;
    std::vector<Answer> script_;
    Answer current_ = Answer::Silent;
    std::chrono::steady_clock::time_point sentAt_{};
};

} // namespace

TEST(Ping, OutcomeFollowsTheLatestReply) {
    struct Case {
        const char* name;
        std::vector<Answer> script;
        PingResult result;
        int state;
        std::size_t requests;
        std::chrono::milliseconds elapsed;
    };
    // A silent request costs 400 ms, an answered one a 10 ms step: the limit of 10,001 ms is
    // passed after the 26th silent request.
    std::vector<Answer> lastOnly(25, Answer::Silent);
    // Only the 26th request answers. The 25 silent ones cost 10,000 ms, still below the limit, and
    // its 10 ms step brings the run to 10,010 ms with a data reply as the latest.
    lastOnly.push_back(Answer::Data);
    // Traced with the costs above. "answers at once" ends after two data replies at 2 × 10 ms.
    // "every other time" ends after 400 + 10 + 400 + 10 = 820 ms. "without data" runs 1001 × 10 ms
    // = 10,010 ms. A late reply, reported only at 450 ms, comes after each 400 ms wait and so
    // counts as silence. State 1 goes with Found and state 2 with NotFound.
    const Case cases[] = {
        {"answers at once", {Answer::Data}, PingResult::Found, 1, 2, 20ms},
        {"silent", {Answer::Silent}, PingResult::NotFound, 2, 26, 10400ms},
        {"answers without data", {Answer::Empty}, PingResult::NotFound, 2, 1001, 10010ms},
        {"answers once, then falls silent", {Answer::Data, Answer::Silent}, PingResult::NotFound, 2, 26, 10010ms},
        {"answers every other time",
         {Answer::Silent, Answer::Data, Answer::Silent, Answer::Data},
         PingResult::Found,
         1,
         4,
         820ms},
        {"answers after the time-out", {Answer::Late}, PingResult::NotFound, 2, 26, 10400ms},
        {"answers on the last request", lastOnly, PingResult::Found, 1, 26, 10010ms},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeClock clock;
        ScriptedTransport transport(clock, c.script);
        Ping ping(transport, clock);
        EXPECT_EQ(ping.run("10.1.2.3"), c.result);
        EXPECT_EQ(ping.pingState(), c.state);
        EXPECT_EQ(transport.sent, c.requests);
        EXPECT_EQ(ping.requests(), static_cast<int>(c.requests));
        EXPECT_EQ(clock.elapsed(), c.elapsed);
        // In every case the transport must have been given the parsed address as four bytes in
        // dotted order.
        EXPECT_EQ(transport.sentTo, (Ipv4Bytes{10, 1, 2, 3}));
    }
}

TEST(Ping, UnusableAddressIsAnErrorWithoutRequests) {
    // An octet out of range, too few parts, non-digits and the empty string must each fail before
    // any request goes out.
    for (const char* address : {"300.1.1.1", "1.2.3", "a.b.c.d", ""}) {
        SCOPED_TRACE(address);
        FakeClock clock;
        ScriptedTransport transport(clock, {Answer::Data});
        Ping ping(transport, clock);
        EXPECT_EQ(ping.run(address), PingResult::Error);
        EXPECT_EQ(transport.sent, 0u);
        EXPECT_FALSE(ping.error().empty());
    }
    FakeClock clock;
    ScriptedTransport transport(clock, {Answer::Data});
    // A transport that refuses its send makes run fail, and the transport's own error text comes
    // back unchanged through error().
    transport.refuse = true;
    Ping ping(transport, clock);
    EXPECT_EQ(ping.run("10.1.2.3"), PingResult::Error);
    EXPECT_EQ(ping.error(), "refused");
}

TEST(Ping, IdleRunsWhileWaiting) {
    FakeClock clock;
    ScriptedTransport transport(clock, {Answer::Silent, Answer::Data, Answer::Data});
    Ping ping(transport, clock);
    int idles = 0;
    EXPECT_EQ(ping.run("10.1.2.3", [&] { ++idles; }), PingResult::Found);
    EXPECT_EQ(idles, 42); // 40 steps of the silent request's 400 ms, one for each answered one
}

TEST(Ping, ResultTexts) {
    // Each result maps to its own entry number; pinning all three values means any change to the
    // mapping is noticed.
    EXPECT_EQ(pingResultEntry(PingResult::Found), 82);
    EXPECT_EQ(pingResultEntry(PingResult::NotFound), 83);
    EXPECT_EQ(pingResultEntry(PingResult::Error), 84);
}

// The one real echo: the loopback address answers at once.
TEST(IcmpEchoClient, LoopbackAnswers) {
    IcmpEchoClient client;
    SteadyPingClock clock;
    Ping ping(client, clock);
    const auto started = std::chrono::steady_clock::now();
    const PingResult result = ping.run("127.0.0.1");
    // Only an error whose text contains "cannot open" skips the test; any other error still fails
    // at the next check.
    if (result == PingResult::Error && ping.error().find("cannot open") != std::string::npos)
        GTEST_SKIP() << "this system allows no ICMP socket: " << ping.error();
    EXPECT_EQ(result, PingResult::Found) << ping.error();
    // Two requests, the same count as the scripted "answers at once" case, and far below the 10 s
    // limit in time.
    EXPECT_EQ(ping.requests(), 2);
    EXPECT_LT(std::chrono::steady_clock::now() - started, 2s);
}
