/*
 * Simulates a converter's status port over UDP, holding an enable flag and an error counter for
 * each poll and a transparent-mode flag. Command-line arguments go through parseSimulatorOptions,
 * then simulatedPolls turns those options and the project's slave IDs into the poll list that
 * SimulatedConverter takes. serveSimulatedConverter then loops over receive, handle and send,
 * logging each datagram. handle dispatches on the first byte, checks the exact length for that
 * command, and only then changes state or builds a reply, so a refused datagram leaves the polls
 * and the transparent flag untouched.
 */
#include "core/net/advanced_simulator.h"

#include <ostream>

#include "core/common/numbers.h"

namespace mosaicor {
namespace {

// Turns a command into its byte so it can serve as a case label against the datagram's first byte.
constexpr std::uint8_t code(AdvancedCommand command) { return static_cast<std::uint8_t>(command); }

// How often the serving loop looks at its stop condition while the port is quiet.
constexpr std::chrono::milliseconds kStopCheckInterval{100};

// Appends the value little-endian, lowest byte first. For example, -2 becomes FE FF FF FF and 258
// becomes 02 01 00 00.
void appendInt32(Datagram& datagram, std::int32_t value) {
    const auto raw = static_cast<std::uint32_t>(value);
    for (unsigned shift = 0; shift < 32; shift += 8) datagram.push_back(static_cast<std::uint8_t>(raw >> shift));
}

// Only the two PollAction byte values pass, so any other action byte leaves every poll unchanged.
bool validAction(std::uint8_t action) {
    return action == static_cast<std::uint8_t>(PollAction::Enable) ||
           action == static_cast<std::uint8_t>(PollAction::Disable);
}

// Keyed on 0 alone, so every other byte reads as "disabled"; callers pass only bytes that
// validAction accepted.
const char* actionText(std::uint8_t action) { return action == 0 ? "enabled" : "disabled"; }

// "3,0,7": every item one number.
std::optional<std::vector<std::int32_t>> parseNumberList(const std::string& text) {
    // Any item that parseInt32 refuses, such as one between two adjacent commas, fails the whole
    // list.
    std::vector<std::int32_t> numbers;
    std::size_t start = 0;
    for (;;) {
        const std::size_t comma = text.find(',', start);
        // For the last item comma is npos, and substr clamps the oversized count to the end of the
        // text. With "3,0,7", the third pass reads "7" and returns {3, 0, 7}.
        const auto number = parseInt32(std::string_view(text).substr(start, comma - start));
        if (!number) return std::nullopt;
        numbers.push_back(*number);
        if (comma == std::string::npos) return numbers;
        start = comma + 1;
    }
}

} // namespace

// Polls beyond kMaxPolls are dropped from the end, so a poll's index, as used by SinglePoll and
// the status bit mask, is its position in the given list.
SimulatedConverter::SimulatedConverter(std::vector<SimulatedPoll> polls) : polls_(std::move(polls)) {
    if (polls_.size() > kMaxPolls) polls_.resize(kMaxPolls);
}

// Every return yields a note for the log; only the Read commands and ReadTransparent build a
// reply. Wrong lengths are reported with the length the command needs.
SimulatedConverter::Outcome SimulatedConverter::handle(std::span<const std::uint8_t> datagram) {
    if (datagram.empty()) return {std::nullopt, "ignored: empty datagram"};
    const std::size_t size = datagram.size();
    const auto wrongLength = [](std::size_t expected) {
        return Outcome{std::nullopt, "ignored: length must be " + std::to_string(expected)};
    };
    switch (datagram[0]) {
    case code(AdvancedCommand::ReadStatus): {
        if (size != 1) return wrongLength(1);
        // One code byte, then one bit per poll rounded up to whole bytes. For example, 10 polls
        // give 1 + 2 = 3 bytes, and a disabled poll 9 sets bit 1 of reply[2].
        Datagram reply(1 + (polls_.size() + 7) / 8, 0);
        reply[0] = code(AdvancedCommand::ReadStatus);
        for (std::size_t p = 0; p < polls_.size(); ++p)
            if (polls_[p].disabled) reply[1 + p / 8] |= static_cast<std::uint8_t>(1u << (p % 8));
        return {std::move(reply), "status read"};
    }
    case code(AdvancedCommand::WriteStatus):
        // The mask is read only after this exact-length check, so writeStatus indexes mask bytes
        // without checking bounds itself.
        if (size != 1 + kStatusMaskBytes) return wrongLength(1 + kStatusMaskBytes);
        return writeStatus(datagram.subspan(1));
    case code(AdvancedCommand::ReadErrors): {
        if (size != 1) return wrongLength(1);
        Datagram reply{code(AdvancedCommand::ReadErrors)};
        // The reply holds the code byte, then four bytes per poll in poll order.
        reply.reserve(1 + 4 * polls_.size());
        for (const SimulatedPoll& poll : polls_) appendInt32(reply, poll.errors);
        return {std::move(reply), "errors read"};
    }
    case code(AdvancedCommand::WriteTransparent):
        if (size != 2) return wrongLength(2);
        // Values above 1 are refused rather than taken as true, so transparent_ changes only on 0
        // or 1.
        if (datagram[1] > 1) return {std::nullopt, "ignored: transparent mode must be 0 or 1"};
        transparent_ = datagram[1] == 1;
        return {std::nullopt, transparent_ ? "transparent mode enabled" : "transparent mode disabled"};
    case code(AdvancedCommand::ReadTransparent):
        if (size != 1) return wrongLength(1);
        return {Datagram{code(AdvancedCommand::ReadTransparent), static_cast<std::uint8_t>(transparent_ ? 1 : 0)},
                "transparent mode read"};
    case code(AdvancedCommand::SlavePolls):
        if (size != 3) return wrongLength(3);
        return setSlavePolls(datagram[1], datagram[2]);
    case code(AdvancedCommand::SinglePoll):
        if (size != 3) return wrongLength(3);
        return setSinglePoll(datagram[1], datagram[2]);
    default:
        return {std::nullopt, "ignored: unknown command"};
    }
}

// Poll p takes bit p%8 of mask byte p/8, for example poll 10 from bit 2 of byte 1. Every poll is
// overwritten, so a 0 bit enables it. Bits past the last poll are ignored.
SimulatedConverter::Outcome SimulatedConverter::writeStatus(std::span<const std::uint8_t> mask) {
    std::size_t disabled = 0;
    for (std::size_t p = 0; p < polls_.size(); ++p) {
        polls_[p].disabled = ((mask[p / 8] >> (p % 8)) & 1u) != 0;
        if (polls_[p].disabled) ++disabled;
    }
    return {std::nullopt,
            "status written: " + std::to_string(disabled) + " of " + std::to_string(polls_.size()) + " polls disabled"};
}

// Applies to every poll addressing slaveId. A slave with no polls is still accepted and reported
// as 0 polls changed.
SimulatedConverter::Outcome SimulatedConverter::setSlavePolls(std::uint8_t slaveId, std::uint8_t action) {
    if (!validAction(action)) return {std::nullopt, "ignored: action must be 0 or 1"};
    std::size_t changed = 0;
    for (SimulatedPoll& poll : polls_)
        if (poll.slaveId == slaveId) {
            poll.disabled = action == static_cast<std::uint8_t>(PollAction::Disable);
            ++changed;
        }
    return {std::nullopt,
            "slave " + std::to_string(slaveId) + ": " + std::to_string(changed) + " polls " + actionText(action)};
}

SimulatedConverter::Outcome SimulatedConverter::setSinglePoll(std::uint8_t poll, std::uint8_t action) {
    if (!validAction(action)) return {std::nullopt, "ignored: action must be 0 or 1"};
    // Polls are numbered from 0, so with 3 polls a request for poll 3 is refused.
    if (poll >= polls_.size()) return {std::nullopt, "ignored: no poll " + std::to_string(poll)};
    polls_[poll].disabled = action == static_cast<std::uint8_t>(PollAction::Disable);
    return {std::nullopt, "poll " + std::to_string(poll) + " " + actionText(action)};
}

// The 100 ms receive timeout lets the loop return within about that long after keepRunning turns
// false, even on a quiet port.
std::string serveSimulatedConverter(UdpTransport& socket, SimulatedConverter& converter,
                                    const std::function<bool()>& keepRunning, std::ostream& log) {
    while (keepRunning()) {
        const UdpReceived received = socket.receive(kStopCheckInterval);
        if (received.status == UdpReceived::Status::TimedOut) continue;
        // Only a failed receive ends serving; a failed send below is just logged and the loop goes
        // on.
        if (received.status == UdpReceived::Status::Failed) return describe(received.fault->file);
        const SimulatedConverter::Outcome outcome = converter.handle(received.bytes);
        log << "in  " << endpointText(received.from) << " [" << received.bytes.size() << "] "
            << hexBytes(received.bytes) << " : " << outcome.note << std::endl;
        // Commands that produce no reply, such as writes and refused datagrams, are logged on the
        // "in" line alone.
        if (!outcome.reply) continue;
        const UdpSendResult sent = socket.send(received.from, *outcome.reply);
        log << "out " << endpointText(received.from) << " [" << outcome.reply->size() << "] "
            << hexBytes(*outcome.reply) << (sent ? "" : " : " + describe(sent.fault->file)) << std::endl;
    }
    return {};
}

// Options may appear in any order, and a repeated option overwrites the earlier value. --help may
// appear anywhere and needs no value.
std::variant<SimulatorOptions, std::string> parseSimulatorOptions(const std::vector<std::string>& args) {
    SimulatorOptions options;
    bool pollsGiven = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& option = args[i];
        if (option == "--help" || option == "-h") {
            options.help = true;
            continue;
        }
        if (option != "--port" && option != "--polls" && option != "--project" && option != "--slaves" &&
            option != "--errors")
            return "unknown option \"" + option + "\"";
        // An option that takes a value but is the last argument is refused, so args[++i] below
        // stays in range.
        if (i + 1 == args.size()) return option + " needs a value";
        const std::string& value = args[++i];
        if (option == "--project") {
            options.project = value;
            continue;
        }
        if (option == "--slaves" || option == "--errors") {
            auto list = parseNumberList(value);
            if (!list) return option + " takes numbers separated by commas";
            (option == "--slaves" ? options.slaves : options.errors) = std::move(*list);
            continue;
        }
        const auto number = parseInt32(value);
        if (option == "--port") {
            if (!number || *number < 0 || *number > 65535) return "--port takes a port number 0 to 65535";
            options.port = static_cast<std::uint16_t>(*number);
        } else {
            if (!number || *number < 0 || static_cast<std::size_t>(*number) > kMaxPolls)
                return "--polls takes a count 0 to " + std::to_string(kMaxPolls);
            options.pollCount = static_cast<std::size_t>(*number);
            pollsGiven = true;
        }
    }
    // Unless help was asked for, exactly one of --polls and --project must be set. Both set gives
    // true == true, and neither gives false == false; either way the options are refused. A
    // --project given an empty value counts as not given.
    if (!options.help && pollsGiven == !options.project.empty()) return "give either --polls N or --project DIR";
    return options;
}

std::variant<std::vector<SimulatedPoll>, std::string> simulatedPolls(const SimulatorOptions& options,
                                                                     const std::vector<std::string>& projectSlaveIds) {
    std::vector<SimulatedPoll> polls;
    if (options.project.empty()) {
        // Without a project, every poll starts as slave 1, enabled, with no errors.
        polls.assign(options.pollCount, SimulatedPoll{1, false, 0});
    } else {
        for (const std::string& slaveId : projectSlaveIds) polls.push_back({numericCell(slaveId), false, 0});
    }
    // Only the project path can exceed kMaxPolls here, because --polls is already capped when
    // parsed.
    if (polls.size() > kMaxPolls) return "more than " + std::to_string(kMaxPolls) + " polls";
    if (options.slaves.size() > polls.size() || options.errors.size() > polls.size())
        return "--slaves and --errors may not list more than the " + std::to_string(polls.size()) + " polls";
    // Both lists override from poll 0 onward, so --slaves 5,6 changes polls 0 and 1 and leaves the
    // rest as they were.
    for (std::size_t p = 0; p < options.slaves.size(); ++p) polls[p].slaveId = options.slaves[p];
    for (std::size_t p = 0; p < options.errors.size(); ++p) polls[p].errors = options.errors[p];
    // A Modbus slave address is 1 to 247; the converter has no poll for any other.
    for (std::size_t p = 0; p < polls.size(); ++p)
        if (polls[p].slaveId < 1 || polls[p].slaveId > 247)
            return "poll " + std::to_string(p) + ": slave address " + std::to_string(polls[p].slaveId) +
                   " is outside 1 to 247";
    // The address check runs after the --slaves override, so a listed 0 or 248 is refused as well
    // as a bad project cell.
    return polls;
}

} // namespace mosaicor
