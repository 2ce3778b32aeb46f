#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <iosfwd>
#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "core/mbus/mbus_frame.h"

namespace mosaicor {

class UdpTransport;

// A meter on the simulated line: its addresses come from its first telegram's header.
struct SimulatedMeter {
    std::string name;
    std::uint8_t primaryAddress = 0;
    std::uint32_t identification = 0; // BCD digits, as the header holds them
    std::vector<MBusBytes> telegrams; // answered in turn to REQ_UD2
    std::size_t next = 0;
    bool selected = false;
};

// A meter from a file of hex telegrams, one a line; the first must pass the frame check.
std::variant<SimulatedMeter, std::string> loadSimulatedMeter(const std::filesystem::path& file);
// Every *.hex file of a directory, in name order.
std::variant<std::vector<SimulatedMeter>, std::string> loadSimulatedMeters(const std::filesystem::path& directory);

struct LineOptions {
    bool slowLine = false;       // answers take their time on the wire at the set baud rate
    std::uint32_t loseEvery = 0; // every Nth answer is lost (0: none)
    bool loseAcksOnly = false;   // only acknowledgements are lost
};

// The converter in analyzer mode with its M-Bus line: text commands switch the mode and set
// the line, M-Bus requests reach the meters.
class AnalyzerSimulator {
public:
    AnalyzerSimulator(std::vector<SimulatedMeter> meters, LineOptions options = {});

    struct Outcome {
        std::optional<MBusBytes> reply;
        std::chrono::milliseconds delay{0}; // time on the wire before the reply arrives
        std::string note;
    };
    Outcome handle(std::span<const std::uint8_t> datagram);

    bool analyzerMode() const { return analyzer_; }
    std::int32_t baudrate() const { return baudrate_; }
    const std::vector<SimulatedMeter>& meters() const { return meters_; }

private:
    Outcome request(std::span<const std::uint8_t> frame);
    Outcome answer(MBusBytes reply, std::string note, bool acknowledgement);
    // Meters an address reaches: a primary address, 253 for the selected ones, 254 for all.
    std::vector<SimulatedMeter*> addressed(std::uint8_t address);
    Outcome acknowledgeAll(std::uint8_t address, const char* what);

    std::vector<SimulatedMeter> meters_;
    LineOptions options_;
    bool analyzer_ = false;
    std::int32_t baudrate_ = 2400;
    std::uint32_t answers_ = 0;
};

// Answers datagrams on `socket` until keepRunning() turns false, logging every one.
std::string serveAnalyzer(UdpTransport& socket, AnalyzerSimulator& analyzer, const std::function<bool()>& keepRunning,
                          std::ostream& log);

struct AnalyzerOptions {
    std::filesystem::path meters;
    std::uint16_t port = kAnalyzerPort;
    LineOptions line;
    bool help = false;
};
// The options after --analyzer, or why they are wrong.
std::variant<AnalyzerOptions, std::string> parseAnalyzerOptions(const std::vector<std::string>& args);

inline constexpr const char* kAnalyzerUsage =
    "usage: mosaicor-sim --analyzer --meters DIR [--port P] [--slow-line] [--lose N [--acks-only]]\n"
    "  Answers the converter's analyzer commands on 127.0.0.1:P (default 10000; 0 takes a free\n"
    "  port) and relays M-Bus requests to the meters of DIR: one *.hex file per meter, one\n"
    "  recorded telegram of hex bytes a line. --slow-line delays answers by their time on the\n"
    "  wire; --lose N drops every Nth answer (--acks-only: every Nth acknowledgement).\n";

} // namespace mosaicor
