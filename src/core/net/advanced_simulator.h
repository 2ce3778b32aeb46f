#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <iosfwd>
#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "core/net/advanced_codec.h"
#include "core/net/udp_socket.h"

namespace mosaicor {

struct SimulatedPoll {
    std::int32_t slaveId = 0; // Modbus slave the poll addresses (B5)
    bool disabled = false;
    std::int32_t errors = 0;
    friend bool operator==(const SimulatedPoll&, const SimulatedPoll&) = default;
};

// The status port of a converter: the enable state and error counter of its polls and the
// transparent mode, changed and reported by the commands B0 to B6.
class SimulatedConverter {
public:
    // At most kMaxPolls polls are kept.
    explicit SimulatedConverter(std::vector<SimulatedPoll> polls);

    struct Outcome {
        std::optional<Datagram> reply;
        std::string note; // what the datagram did, for the log
    };
    // One datagram in, at most one datagram out. Datagrams of the wrong length, unknown
    // codes and out-of-range values change nothing.
    Outcome handle(std::span<const std::uint8_t> datagram);

    const std::vector<SimulatedPoll>& polls() const { return polls_; }
    bool transparent() const { return transparent_; }

private:
    Outcome writeStatus(std::span<const std::uint8_t> mask);
    Outcome setSlavePolls(std::uint8_t slaveId, std::uint8_t action);
    Outcome setSinglePoll(std::uint8_t poll, std::uint8_t action);

    std::vector<SimulatedPoll> polls_;
    bool transparent_ = false;
};

// Answers datagrams on `socket` until keepRunning() turns false; the answer goes back to
// the sender's address and port. Every datagram in and out is written to `log`, one line each.
// Returns the socket's report when receiving fails, which ends the serving; empty after a stop.
std::string serveSimulatedConverter(UdpTransport& socket, SimulatedConverter& converter,
                                    const std::function<bool()>& keepRunning, std::ostream& log);

// The command line of mosaicor-sim.
struct SimulatorOptions {
    std::uint16_t port = kConverterStatusPort; // 0: any free port
    std::size_t pollCount = 0;                 // --polls N
    std::filesystem::path project;             // --project DIR: the polls of its access table
    std::vector<std::int32_t> slaves;          // --slaves: slave IDs of the first polls
    std::vector<std::int32_t> errors;          // --errors: error counters of the first polls
    bool help = false;
};

// The options, or why they are wrong.
std::variant<SimulatorOptions, std::string> parseSimulatorOptions(const std::vector<std::string>& args);

// The polls the simulator holds: the project's (slave IDs from the cells of its polls, in the
// converter's numbering) when a project was given, else pollCount polls of slave 1; then
// --slaves and --errors over the first polls. A list longer than the polls is refused.
std::variant<std::vector<SimulatedPoll>, std::string> simulatedPolls(const SimulatorOptions& options,
                                                                     const std::vector<std::string>& projectSlaveIds);

inline constexpr const char* kSimulatorUsage =
    "usage: mosaicor-sim (--polls N | --project DIR) [--port P] [--slaves ID,ID,...] [--errors N,N,...]\n"
    "  Answers the converter's status commands B0 to B6 on 127.0.0.1:P (default 5000; 0 takes a\n"
    "  free port). Polls of --polls address slave 1; --slaves and --errors set the slave IDs and\n"
    "  error counters of the first polls. Every datagram is logged; SIGINT or SIGTERM stops it.\n"
    "       mosaicor-sim --analyzer --meters DIR ...: the M-Bus analyzer mode (--analyzer --help).\n";

} // namespace mosaicor
