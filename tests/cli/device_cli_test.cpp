/*
 * Exercises the CLI's device command over UDP on loopback. Most tests use a SimulatedConverter
 * served by serveSimulatedConverter on a background thread. Others use a ScriptedPeer that answers
 * with made-up datagrams, or a socket that never answers. The fixture opens the socket, starts the
 * server thread in SetUp and stops it in TearDown. The tests cover the command bytes reported as
 * sent (b6, b3), the poll states, error counters and transparent mode read back, range checks that
 * send nothing, timeouts, and replies refused for their size, sender or content.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <sstream>
#include <thread>

#include "cli/cli.h"
#include "core/net/advanced_simulator.h"
#include "core/tables/modbus_master_table.h"
#include "fault_text.h"
#include "temp_dir.h"

namespace mosaicor {
namespace {

struct CliRun {
    int status;
    std::string out;
    std::string err;
};

// A simulated converter answering on a free loopback port on its own thread.
class DeviceCliTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Port 0 lets the system pick a free port; localPort then gives the real number handed to
        // the CLI.
        UdpOpenResult opened = openUdpSocket({{127, 0, 0, 1}, 0, false});
        ASSERT_TRUE(opened.socket) << testing::faultText(opened.fault);
        socket_ = std::move(opened.socket);
        port_ = std::to_string(socket_->localPort());
        // The first field of each poll matches the slave that "slave 1 off" disables (polls 0 and
        // 2). The third field matches the counters that "errors" prints (3, 0, 7, 0, 0).
        converter_ = std::make_unique<SimulatedConverter>(
            std::vector<SimulatedPoll>{{1, false, 3}, {2, false, 0}, {1, false, 7}, {2, false, 0}, {3, false, 0}});
        server_ = std::thread([this] {
            // The server loop keeps going while the predicate returns true, so setting stop_ ends
            // it. The server thread writes log_ while it runs.
            serveSimulatedConverter(
                *socket_, *converter_, [this] { return !stop_; }, log_);
        });
    }
    void TearDown() override { stopServer(); }

    // Safe to call twice: TearDown calls it again after a test has already stopped the server, and
    // the joinable check skips the second join.
    void stopServer() {
        stop_ = true;
        if (server_.joinable()) server_.join();
    }

    CliRun run(std::vector<std::string> args) {
        // Every run uses the temporary home and the device command, and always runs under code 25.
        args.insert(args.begin(), {"--home", home.path().string(), "device"});
        std::ostringstream out, err;
        const int status = runCli(args, 25, out, err);
        return {status, out.str(), err.str()};
    }
    // The command against the simulator.
    CliRun device(std::vector<std::string> args) {
        // The simulator's address and port go after the test's own arguments.
        args.insert(args.end(), {"--ip", "127.0.0.1", "--port", port_});
        return run(std::move(args));
    }

    testing::TempDir home;
    std::string port_;
    std::ostringstream log_; // read only after stopServer()

private:
    std::unique_ptr<UdpTransport> socket_;
    std::unique_ptr<SimulatedConverter> converter_;
    // Atomic because the server thread reads it while the test thread sets it.
    std::atomic<bool> stop_{false};
    std::thread server_;
};

TEST_F(DeviceCliTest, DisabledPollsAreReadBack) {
    const CliRun off = device({"poll", "3", "off"});
    EXPECT_EQ(off.status, 0) << off.err;
    // Disabling poll 3 reports one b6 datagram sent to the simulator's address.
    EXPECT_EQ(off.out, "sent b6 to 127.0.0.1:" + port_ + "\n");

    // The reply's one state byte covers eight polls.
    const CliRun status = device({"status"});
    EXPECT_EQ(status.status, 0) << status.err;
    // Only poll 3 shows as disabled, and eight lines are printed even though the simulator has
    // five polls.
    EXPECT_EQ(status.out, "0: Enabled\n1: Enabled\n2: Enabled\n3: Disabled\n4: Enabled\n"
                          "5: Enabled\n6: Enabled\n7: Enabled\n");

    // Disabling slave 1 turns off polls 0 and 2, which both use that slave. Turning poll 3 back on
    // clears its earlier off state.
    EXPECT_EQ(device({"slave", "1", "off"}).status, 0);
    EXPECT_EQ(device({"poll", "3", "on"}).status, 0);
    EXPECT_EQ(device({"status"}).out, "0: Disabled\n1: Enabled\n2: Disabled\n3: Enabled\n4: Enabled\n"
                                      "5: Enabled\n6: Enabled\n7: Enabled\n");
}

TEST_F(DeviceCliTest, ErrorCountersAndTransparentModeAreRead) {
    const CliRun errors = device({"errors"});
    EXPECT_EQ(errors.status, 0) << errors.err;
    // One line per simulated poll, each with that poll's counter.
    EXPECT_EQ(errors.out, "0: 3\n1: 0\n2: 7\n3: 0\n4: 0\n");

    EXPECT_EQ(device({"transparent"}).out, "Transparent Mode Disable\n");
    const CliRun on = device({"transparent", "on"});
    EXPECT_EQ(on.status, 0) << on.err;
    // Switching transparent mode on reports the b3 send, then prints the state read back
    // afterwards.
    EXPECT_EQ(on.out, "sent b3 to 127.0.0.1:" + port_ + "\nTransparent Mode Enable\n");
    EXPECT_EQ(device({"transparent"}).out, "Transparent Mode Enable\n");
}

TEST_F(DeviceCliTest, OutOfRangeSlaveOrPollSendsNothing) {
    struct Case {
        std::vector<std::string> args;
        const char* message;
    };
    // Slave IDs 0 and 248 lie just outside 1..247. Poll 256 lies just above 255, and a non-number
    // gets the same message as an out-of-range poll.
    const Case cases[] = {
        {{"slave", "0", "off"}, "Error !! Command B5 - Slave ID must be between 1 and 247\n"},
        {{"slave", "248", "on"}, "Error !! Command B5 - Slave ID must be between 1 and 247\n"},
        {{"poll", "256", "off"}, "Error !! Command B6 - Number Poll must be between 0 and 255\n"},
        {{"poll", "x", "off"}, "Error !! Command B6 - Number Poll must be between 0 and 255\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.args));
        const CliRun r = device(c.args);
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.err, c.message);
        EXPECT_EQ(r.out, "");
    }
    // The server is joined first so that log_ can be read; it is expected to stay empty after all
    // the refused cases.
    stopServer();
    EXPECT_EQ(log_.str(), "");
}

TEST_F(DeviceCliTest, PollsOfTheActiveProjectAreDescribed) {
    std::ostringstream ignored;
    ASSERT_EQ(runCli({"--home", home.path().string(), "new", "Line"}, 25, ignored, ignored), 0);
    // Only the project's polls are listed: none before its table is saved.
    const CliRun none = device({"status"});
    EXPECT_EQ(none.status, 0) << none.err;
    EXPECT_EQ(none.out, "");
    EXPECT_EQ(none.err, "mosaicor-cli: the configuration lists no polls\n");

    // Builds the variant 25 Modbus master table and resets it. It then fills row 1 of the read
    // grid and row 1 of the write grid and saves the table where the project's
    // ModbusM_SetAccess.xml belongs.
    GridTable table(modbusMasterTableSpec(*Variant::fromCode(25)));
    table.reset();
    Grid& read = table.grid(kModbusReadGrid);
    read.setCell(1, modbus_read::SlaveId, "1");
    read.setCell(1, modbus_read::Type, "Coil Status");
    read.setCell(1, modbus_read::Address, "0");
    read.setCell(1, modbus_read::NPoint, "8");
    read.setCell(1, modbus_read::Mnemonic, "Valve");
    Grid& write = table.grid(kModbusWriteGrid);
    write.setCell(1, modbus_write::SlaveId, "2");
    write.setCell(1, modbus_write::Type, "Holding Register");
    write.setCell(1, modbus_write::Address, "40");
    write.setCell(1, modbus_write::NPoint, "2");
    write.setCell(1, modbus_write::Mnemonic, "Speed");
    ASSERT_TRUE(table.save(home / "PROJECTS" / "Line" / "ModbusM_SetAccess.xml"));

    // Only the project's two polls are listed.
    const CliRun status = device({"errors"});
    EXPECT_EQ(status.status, 0) << status.err;
    // The counters 3 and 0 come from the simulator's first two polls. Each is followed by the
    // description of the matching configured row, read before write.
    EXPECT_EQ(status.out,
              "0: 3  Read; Slave ID = 1; Type = Coil Status; Address = 0; NPoint = 8; Mnemonic = Valve; \n"
              "1: 0  Write; Slave ID = 2; Type = Holding Register; Address = 40; NPoint = 2; Mnemonic = Speed; \n");
}

TEST_F(DeviceCliTest, SilentConverterTimesOut) {
    // A bound port that never answers.
    UdpOpenResult quiet = openUdpSocket({{127, 0, 0, 1}, 0, false});
    ASSERT_TRUE(quiet.socket);
    const std::string port = std::to_string(quiet.socket->localPort());
    // Each of these actions waits for a reply, so each must end in a timeout.
    for (const char* action : {"status", "errors", "transparent"}) {
        SCOPED_TRACE(action);
        const auto start = std::chrono::steady_clock::now();
        const CliRun r = run({action, "--ip", "127.0.0.1", "--port", port, "--timeout", "150"});
        // 140 ms instead of 150 allows for clock granularity while still showing the wait was not
        // cut short.
        EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(140));
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.out, "");
        EXPECT_TRUE(r.err.starts_with("mosaicor-cli: no reply from 127.0.0.1:" + port + " within 150 ms (local port "))
            << r.err;
        // The request did reach the quiet socket, so the failure is the missing reply and not a
        // failed send.
        EXPECT_EQ(quiet.socket->receive(std::chrono::seconds(2)).status, UdpReceived::Status::Received);
    }
}

// A peer that answers every request with what `answer` makes of it, from the socket the
// request reached or from another one.
class ScriptedPeer {
public:
    // listening_ receives the requests. other_ is a second socket whose different port sends the
    // answer when fromAnotherPort is set.
    ScriptedPeer(std::function<Datagram(const Datagram&)> answer, bool fromAnotherPort)
        : listening_(openUdpSocket({{127, 0, 0, 1}, 0, false}).socket),
          other_(openUdpSocket({{127, 0, 0, 1}, 0, false}).socket), thread_([this, answer, fromAnotherPort] {
              while (!stop_) {
                  // The 20 ms receive limit makes the loop re-check stop_ often, so the
                  // destructor's join returns quickly.
                  const UdpReceived request = listening_->receive(std::chrono::milliseconds(20));
                  if (request.status != UdpReceived::Status::Received) continue;
                  (fromAnotherPort ? *other_ : *listening_).send(request.from, answer(request.bytes));
              }
          }) {}
    ~ScriptedPeer() {
        stop_ = true;
        thread_.join();
    }
    std::string port() const { return std::to_string(listening_->localPort()); }

private:
    std::unique_ptr<UdpTransport> listening_;
    std::unique_ptr<UdpTransport> other_;
    std::atomic<bool> stop_{false};
    // Declared after the sockets and stop_, so those are initialised before the thread that uses
    // them starts.
    std::thread thread_;
};

// Only a datagram from the converter's address and port, within the protocol's bounds, is
// a reading; anything else ends as no reply.
TEST_F(DeviceCliTest, BadOrForeignRepliesAreNoReading) {
    // Builds a B2 reply with the given number of zero counters at four bytes each. For example, 2
    // counters make a 9-byte reply.
    const auto errorsOf = [](std::size_t counters) {
        return [counters](const Datagram&) {
            Datagram reply(1 + 4 * counters, 0);
            reply[0] = 0xB2;
            return reply;
        };
    };
    struct Case {
        const char* what;
        std::vector<std::string> command;
        std::function<Datagram(const Datagram&)> answer;
        bool fromAnotherPort;
    };
    // The cases are: a reply with B2 and no counters, a good-sized reply from the wrong port,
    // 16376 counters (far more than the bound used below), and a transparent-mode state of 2 after
    // B4.
    const Case cases[] = {
        {"an echo: B2 without counters", {"errors"}, [](const Datagram& request) { return request; }, false},
        {"another port", {"errors"}, errorsOf(2), true},
        {"16376 counters", {"errors"}, errorsOf(16376), false},
        {"transparent mode 2",
         {"transparent"},
         [](const Datagram&) {
             return Datagram{0xB4, 2};
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScriptedPeer peer(c.answer, c.fromAnotherPort);
        std::vector<std::string> args = c.command;
        args.insert(args.end(), {"--ip", "127.0.0.1", "--port", peer.port(), "--timeout", "150"});
        const CliRun r = run(args);
        EXPECT_EQ(r.status, 1) << r.out;
        EXPECT_EQ(r.out, "");
        EXPECT_TRUE(r.err.starts_with("mosaicor-cli: no reply from ")) << r.err;
    }
    // The same peer with a reply in bounds is read.
    ScriptedPeer good(errorsOf(kMaxReplyPolls), false);
    const CliRun r = run({"errors", "--ip", "127.0.0.1", "--port", good.port(), "--timeout", "1000"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(r.out.ends_with("1031: 0\n"));
}

TEST_F(DeviceCliTest, WrongArgumentsAreUsageErrors) {
    // Cases include: no --ip, an octet of 256, --ip without a value, port 0, timeout 0, an unknown
    // option, no action, an unknown action, an extra word, a bad transparent value, a poll without
    // on/off, and a slave given "disable".
    const std::vector<std::string> cases[] = {
        {"status"},
        {"status", "--ip", "127.0.0.256"},
        {"status", "--ip"},
        {"status", "--ip", "127.0.0.1", "--port", "0"},
        {"status", "--ip", "127.0.0.1", "--timeout", "0"},
        {"status", "--ip", "127.0.0.1", "--verbose"},
        {"--ip", "127.0.0.1"},
        {"reboot", "--ip", "127.0.0.1"},
        {"status", "now", "--ip", "127.0.0.1"},
        {"transparent", "maybe", "--ip", "127.0.0.1"},
        {"poll", "3", "--ip", "127.0.0.1"},
        {"slave", "3", "disable", "--ip", "127.0.0.1"},
    };
    for (const auto& args : cases) {
        SCOPED_TRACE(::testing::PrintToString(args));
        const CliRun r = run(args);
        EXPECT_EQ(r.status, 2);
        EXPECT_NE(r.err.find("usage: mosaicor-cli device "), std::string::npos) << r.err;
    }
}

} // namespace
} // namespace mosaicor
