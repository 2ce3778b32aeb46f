/*
 * Plays the converter in analyzer mode over UDP. loadSimulatedMeters turns each *.hex file into a
 * SimulatedMeter; serveAnalyzer receives datagrams, passes each to AnalyzerSimulator::handle, logs
 * it and sends any reply back to the sender. handle takes the text commands first and passes
 * frames to request only while analyzer mode is on; request parses M-Bus short and long frames
 * against the meters. Every reply goes through answer, which can drop it or delay it by its wire
 * time. Each meter's next telegram and selected flag persist from one datagram to the next.
 */
#include "core/mbus/analyzer_simulator.h"

#include <algorithm>
#include <fstream>
#include <ostream>
#include <sstream>
#include <thread>

#include "core/common/numbers.h"
#include "core/mbus/mbus_decoder.h"
#include "core/net/advanced_codec.h"
#include "core/net/udp_socket.h"

namespace mosaicor {
namespace {

namespace fs = std::filesystem;

// The receive timeout, so keepRunning() is polled at least this often even on a quiet socket.
constexpr std::chrono::milliseconds kStopCheckInterval{100};
// A recorded meter file holds a few telegrams; anything far larger is not one.
constexpr std::uintmax_t kMaxMeterFile = 1 << 20;
// Used by answer: a 100-byte reply at 2400 baud waits 100 * 11 * 1000 / 2400 = 458 ms, the
// division truncating.
constexpr int kBitsPerCharacter = 11; // start, eight data, parity, stop

// The M-Bus checksum: the byte sum wrapping modulo 256.
bool checksumOk(std::span<const std::uint8_t> bytes, std::uint8_t expected) {
    std::uint8_t sum = 0;
    for (std::uint8_t b : bytes) sum = static_cast<std::uint8_t>(sum + b);
    return sum == expected;
}

// The selection's identification digits, 0xF a wildcard, against the meter's.
bool matchesSelection(const SimulatedMeter& meter, std::span<const std::uint8_t> selection) {
    // Header bytes 11 to 14 of the first telegram are compared with selection bytes 4 to 7: two
    // manufacturer bytes, then version, then medium. Needs a meter with at least one telegram, as
    // loadSimulatedMeter guarantees.
    const MBusBytes& header = meter.telegrams.front();
    for (int i = 0; i < 4; ++i)
        for (int shift : {0, 4}) {
            // Each selection byte holds two digits, low nibble first; byte i is compared with bits
            // 8i to 8i+7 of the identification. A selection byte 0xF2 requires a 2 in the low
            // digit and accepts anything in the high one.
            const std::uint32_t wanted = (selection[i] >> shift) & 0xFu;
            if (wanted != 0xF && wanted != ((meter.identification >> (8 * i + shift)) & 0xF)) return false;
        }
    // The manufacturer is a wildcard only when both of its bytes are 0xFF.
    const bool anyMaker = selection[4] == 0xFF && selection[5] == 0xFF;
    if (!anyMaker && (selection[4] != header[11] || selection[5] != header[12])) return false;
    if (selection[6] != 0xFF && selection[6] != header[13]) return false;
    return selection[7] == 0xFF || selection[7] == header[14];
}

} // namespace

std::variant<SimulatedMeter, std::string> loadSimulatedMeter(const fs::path& file) {
    std::error_code error;
    // On error file_size gives the largest uintmax_t, so a missing file fails the size test too
    // and gets the same message.
    if (fs::file_size(file, error) > kMaxMeterFile || error) return file.string() + ": not a telegram file";
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    // A file that failed to open leaves `in` failed.
    if (!in) return file.string() + ": cannot be read";
    SimulatedMeter meter;
    meter.name = file.filename().string();
    std::string line;
    // Lines count from 1; blank lines are skipped, and the first bad line rejects the whole file.
    for (int number = 1; std::getline(text, line); ++number) {
        auto bytes = parseHexBytes(line);
        if (!bytes) return file.string() + ": line " + std::to_string(number) + " is not hex bytes";
        if (bytes->empty()) continue;
        if (!isDataTelegram(*bytes))
            return file.string() + ": line " + std::to_string(number) + " is not a data telegram";
        meter.telegrams.push_back(std::move(*bytes));
    }
    if (meter.telegrams.empty()) return file.string() + ": no telegram";
    // Byte 5 of the first telegram is the primary address the meter answers to.
    meter.primaryAddress = meter.telegrams.front()[5];
    meter.identification = telegramIdentification(meter.telegrams.front());
    return meter;
}

std::variant<std::vector<SimulatedMeter>, std::string> loadSimulatedMeters(const fs::path& directory) {
    std::error_code error;
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(directory, error))
        if (entry.path().extension() == ".hex") files.push_back(entry.path());
    if (error) return directory.string() + ": " + error.message();
    // Name order makes the meter order, and the order of replies joined on a collision, the same
    // on every run.
    std::sort(files.begin(), files.end());
    std::vector<SimulatedMeter> meters;
    for (const fs::path& file : files) {
        auto meter = loadSimulatedMeter(file);
        // The first bad file ends the load with its message; no partial list is returned.
        if (auto* problem = std::get_if<std::string>(&meter)) return std::move(*problem);
        meters.push_back(std::move(std::get<SimulatedMeter>(meter)));
    }
    return meters;
}

AnalyzerSimulator::AnalyzerSimulator(std::vector<SimulatedMeter> meters, LineOptions options)
    : meters_(std::move(meters)), options_(options) {}

AnalyzerSimulator::Outcome AnalyzerSimulator::answer(MBusBytes reply, std::string note, bool acknowledgement) {
    // answers_ counts only answers that may be lost, so with loseAcksOnly the data replies neither
    // count nor get lost. With loseEvery 3 the 3rd, 6th, 9th counted answer is dropped; the note
    // still says what it was.
    if (options_.loseEvery > 0 && (acknowledgement || !options_.loseAcksOnly) && ++answers_ % options_.loseEvery == 0)
        return {std::nullopt, {}, note + ", answer lost"};
    std::chrono::milliseconds delay{0};
    // handle never stores a baud rate of 0 or less; the test still keeps the division off zero.
    if (options_.slowLine && baudrate_ > 0)
        delay = std::chrono::milliseconds(reply.size() * kBitsPerCharacter * 1000 / baudrate_);
    return {std::move(reply), delay, std::move(note)};
}

std::vector<SimulatedMeter*> AnalyzerSimulator::addressed(std::uint8_t address) {
    std::vector<SimulatedMeter*> reached;
    for (SimulatedMeter& meter : meters_)
        if (address == kAddressSelected     ? meter.selected
            : address == kAddressEveryMeter ? true
                                            : meter.primaryAddress == address)
            reached.push_back(&meter);
    return reached;
}

AnalyzerSimulator::Outcome AnalyzerSimulator::acknowledgeAll(std::uint8_t address, const char* what) {
    // A broadcast restarts and deselects every meter and is never answered.
    if (address == kAddressBroadcast) {
        for (SimulatedMeter& meter : meters_) {
            meter.next = 0;
            meter.selected = false;
        }
        return {std::nullopt, {}, std::string(what) + " to every meter"};
    }
    const auto reached = addressed(address);
    // Each reached meter's cycle of telegrams starts again at its first.
    for (SimulatedMeter* meter : reached) meter->next = 0;
    const std::string note = std::string(what) + " to " + std::to_string(address);
    if (reached.empty()) return {std::nullopt, {}, note + ": no meter"};
    // Several meters answering at once give one ACK byte per meter in a single reply.
    if (reached.size() > 1) return answer(MBusBytes(reached.size(), kAck), note + ": collision", true);
    return answer({kAck}, note + ": " + reached.front()->name, true);
}

AnalyzerSimulator::Outcome AnalyzerSimulator::handle(std::span<const std::uint8_t> datagram) {
    // The enable command is taken in either mode; while the mode is off every other datagram is
    // ignored.
    if (equalsText(datagram, kEnableAnalyzer)) {
        analyzer_ = true;
        return answer(textBytes(kAnalyzerEnabled), "analyzer mode enabled", false);
    }
    if (!analyzer_) return {std::nullopt, {}, "ignored: analyzer mode is off"};
    if (equalsText(datagram, kDisableAnalyzer)) {
        analyzer_ = false;
        for (SimulatedMeter& meter : meters_) meter.selected = false;
        return answer(textBytes(kAnalyzerDisabled), "analyzer mode disabled", false);
    }
    const std::size_t prefix = kSetLinePrefix.size();
    // The set-line command is the prefix, four bytes of baud rate most significant first, a comma
    // and one byte that is not checked: 00 00 25 80 gives 9600. A first byte of 0x80 or more makes
    // the rate negative, which is refused.
    if (datagram.size() == prefix + 6 && equalsText(datagram.first(prefix), kSetLinePrefix) &&
        datagram[prefix + 4] == ',') {
        const std::int32_t baud =
            datagram[prefix] << 24 | datagram[prefix + 1] << 16 | datagram[prefix + 2] << 8 | datagram[prefix + 3];
        if (baud <= 0) return {std::nullopt, {}, "ignored: baud rate 0"};
        baudrate_ = baud;
        return answer(textBytes(kLineSet), "line set to " + std::to_string(baud) + " baud", false);
    }
    return request(datagram);
}

AnalyzerSimulator::Outcome AnalyzerSimulator::request(std::span<const std::uint8_t> frame) {
    const std::size_t size = frame.size();
    // A short frame is 10 C A CS 16, its checksum over C and A only.
    if (size == 5 && frame[0] == 0x10 && frame[4] == 0x16 && checksumOk(frame.subspan(1, 2), frame[3])) {
        const std::uint8_t control = frame[1];
        const std::uint8_t address = frame[2];
        if (control == 0x40) {
            Outcome outcome = acknowledgeAll(address, "SND_NKE");
            // The selected meter lets go of its selection.
            if (address == kAddressSelected)
                for (SimulatedMeter& meter : meters_) meter.selected = false;
            return outcome;
        }
        // Matches 0x5B and 0x7B, whatever the FCB bit 5 holds.
        if ((control & 0xDF) == 0x5B) {
            const auto reached = addressed(address);
            const std::string note = "REQ_UD2 to " + std::to_string(address);
            if (reached.empty()) return {std::nullopt, {}, note + ": no meter"};
            MBusBytes reply;
            for (SimulatedMeter* meter : reached) {
                // Each reached meter gives its next telegram and moves on, wrapping to its first;
                // on a collision the telegrams are joined in meter order.
                const MBusBytes& telegram = meter->telegrams[meter->next];
                meter->next = (meter->next + 1) % meter->telegrams.size();
                reply.insert(reply.end(), telegram.begin(), telegram.end());
            }
            return answer(std::move(reply), note + (reached.size() > 1 ? ": collision" : ": " + reached.front()->name),
                          false);
        }
        return {std::nullopt, {}, "ignored: short frame"};
    }
    // A long frame is 68 L L 68, L bytes from C on, checksum and 16, so size is L + 6; the
    // checksum covers those L bytes. Size 9 is the smallest, with L 3: C, A and CI.
    const bool longFrame = size >= 9 && frame[0] == 0x68 && frame[3] == 0x68 && frame[1] == frame[2] &&
                           size == frame[1] + 6u && frame[size - 1] == 0x16 &&
                           checksumOk(frame.subspan(4, size - 6), frame[size - 2]);
    if (!longFrame) return {std::nullopt, {}, "ignored: not an M-Bus frame"};
    const std::uint8_t address = frame[5];
    const std::uint8_t ci = frame[6];
    // An application reset of L 3 is acknowledged like SND_NKE but keeps any selection.
    if (ci == 0x50 && size == 9) return acknowledgeAll(address, "application reset");
    // Secondary selection to address 253 with L 11: CI and eight selection bytes. Every meter's
    // flag is set anew, so a new selection replaces the last.
    if (ci == 0x52 && address == 0xFD && size == 17) {
        std::size_t matches = 0;
        for (SimulatedMeter& meter : meters_) {
            meter.selected = matchesSelection(meter, frame.subspan(7, 8));
            if (meter.selected) ++matches;
        }
        const std::string note = "selection " + hexBytes(frame.subspan(7, 4));
        // With no match the answer is the no-slave text rather than silence.
        if (matches == 0) return answer(textBytes(kNoSlave), note + ": no meter", false);
        if (matches > 1) return answer(MBusBytes(matches, kAck), note + ": collision", true);
        return answer({kAck}, note + ": one meter", true);
    }
    return {std::nullopt, {}, "ignored: long frame"};
}

std::string serveAnalyzer(UdpTransport& socket, AnalyzerSimulator& analyzer, const std::function<bool()>& keepRunning,
                          std::ostream& log) {
    while (keepRunning()) {
        const UdpReceived received = socket.receive(kStopCheckInterval);
        if (received.status == UdpReceived::Status::TimedOut) continue;
        // A failed receive ends serving with its description; a failed send is only logged.
        if (received.status == UdpReceived::Status::Failed) return describe(received.fault->file);
        const AnalyzerSimulator::Outcome outcome = analyzer.handle(received.bytes);
        log << "in  " << endpointText(received.from) << " [" << received.bytes.size() << "] "
            << hexBytes(received.bytes) << " : " << outcome.note << std::endl;
        if (!outcome.reply) continue;
        // The sleep holds up this loop, so datagrams arriving meanwhile wait.
        if (outcome.delay.count() > 0) std::this_thread::sleep_for(outcome.delay);
        const UdpSendResult sent = socket.send(received.from, *outcome.reply);
        log << "out " << endpointText(received.from) << " [" << outcome.reply->size() << "] "
            << hexBytes(*outcome.reply) << (sent ? "" : " : " + describe(sent.fault->file)) << std::endl;
    }
    return {};
}

std::variant<AnalyzerOptions, std::string> parseAnalyzerOptions(const std::vector<std::string>& args) {
    AnalyzerOptions options;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& option = args[i];
        if (option == "--analyzer") continue;
        if (option == "--help" || option == "-h") {
            options.help = true;
            continue;
        }
        if (option == "--slow-line") {
            options.line.slowLine = true;
            continue;
        }
        if (option == "--acks-only") {
            options.line.loseAcksOnly = true;
            continue;
        }
        // Only these three options take a value, which is the next argument; a value that looks
        // like an option is still taken as one.
        if (option != "--meters" && option != "--port" && option != "--lose")
            return "unknown option \"" + option + "\"";
        if (i + 1 == args.size()) return option + " needs a value";
        const std::string& value = args[++i];
        if (option == "--meters") {
            options.meters = value;
            continue;
        }
        const auto number = parseInt32(value);
        if (option == "--port") {
            // Port 0 is accepted, leaving the choice of port to the socket.
            if (!number || *number < 0 || *number > 65535) return "--port takes a port number 0 to 65535";
            options.port = static_cast<std::uint16_t>(*number);
        } else {
            if (!number || *number < 0) return "--lose takes a count of answers, 0 for none";
            options.line.loseEvery = static_cast<std::uint32_t>(*number);
        }
    }
    if (!options.help && options.meters.empty()) return "--analyzer needs --meters DIR";
    return options;
}

} // namespace mosaicor
