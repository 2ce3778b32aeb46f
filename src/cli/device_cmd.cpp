/*
 * Runs the `device` command against a converter's status port over UDP. parseArgs fills DeviceArgs
 * from --ip, --port, --timeout and the action words, and a DeviceSession then sends one datagram
 * per action. Reads go through `request`, which waits up to the timeout for a reply. Writes go
 * through `send`, which checks only that the datagram left; transparent on/off follows its write
 * with a read. Poll lines are labelled from the active project's Modbus master access table when
 * it can be read. Exit codes are 0 on success, 1 on a socket, exchange or encoding failure, and 2
 * on bad usage.
 */
#include "cli/device_cmd.h"

#include <chrono>
#include <ostream>

#include "core/common/numbers.h"
#include "core/lang/language_table.h"
#include "core/net/advanced_client.h"
#include "core/project/shell.h"
#include "core/tables/advanced_polls.h"
#include "core/tables/modbus_master_table.h"

namespace mosaicor {
namespace {

// Used when --timeout is not given.
constexpr std::chrono::milliseconds kDefaultTimeout{2000};

// `converter` starts with an empty address and the status port; --ip must fill the address, and
// --port may replace the port.
struct DeviceArgs {
    std::vector<std::string> words; // the action and its operands
    UdpEndpoint converter{{}, kConverterStatusPort};
    std::chrono::milliseconds timeout = kDefaultTimeout;
};

// Returns 2, the exit code for a malformed command line, after printing the problem and the usage
// text.
int usage(std::ostream& err, const std::string& problem) {
    err << "mosaicor-cli: " << problem << "\nusage: mosaicor-cli " << kDeviceUsage << '\n';
    return 2;
}

// Fills `parsed`, or returns the complaint.
std::string parseArgs(const std::vector<std::string>& args, DeviceArgs& parsed) {
    // --ip is tracked separately because the default address counts as not given.
    bool addressGiven = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // Any argument other than the three options is a word unless it starts with "--", so
        // "--verbose" is refused but "-v" becomes a word.
        if (arg != "--ip" && arg != "--port" && arg != "--timeout") {
            if (arg.starts_with("--")) return "unknown option \"" + arg + "\"";
            parsed.words.push_back(arg);
            continue;
        }
        // An option given as the last argument has no value to take.
        if (i + 1 == args.size()) return arg + " needs a value";
        // The pre-increment consumes the value, so it is not also read as a word.
        const std::string& value = args[++i];
        if (arg == "--ip") {
            if (!parseDottedAddress(value, parsed.converter.address)) return "\"" + value + "\" is not an IPv4 address";
            addressGiven = true;
            continue;
        }
        // --port and --timeout share this parse: "--port 70000" parses but fails the range check,
        // and "--port x" fails the parse.
        const auto number = parseInt32(value);
        if (arg == "--port") {
            if (!number || *number < 1 || *number > 65535) return "--port takes a port number 1 to 65535";
            parsed.converter.port = static_cast<std::uint16_t>(*number);
        } else {
            // Zero and negative timeouts are refused.
            if (!number || *number < 1) return "--timeout takes milliseconds above 0";
            parsed.timeout = std::chrono::milliseconds(*number);
        }
    }
    // Checked after the loop, so --ip may appear anywhere; an empty string means the arguments
    // were accepted.
    if (!addressGiven) return "--ip is required";
    return {};
}

// Only the exact lower-case words are accepted, so "ON" fails.
std::optional<PollAction> parseAction(const std::string& word) {
    if (word == "on") return PollAction::Enable;
    if (word == "off") return PollAction::Disable;
    return std::nullopt;
}

// The active project's polls, to describe the lines; nothing without an open project that
// has an access table.
std::optional<PollListRead> projectPolls(const Shell& shell) {
    // Without a Modbus master table in the variant, or without a path for the access file, no
    // descriptions are given; a read failure comes back inside PollListRead.
    if (!hasModbusMasterTable(shell.variant())) return std::nullopt;
    const auto file = shell.projectFile(ProjectFile::ModbusMSetAccess);
    if (file.empty()) return std::nullopt;
    return readPollList(file);
}

class DeviceSession {
public:
    DeviceSession(const Shell& shell, const LanguageTable& texts, const DeviceArgs& args, std::ostream& out,
                  std::ostream& err)
        : shell_(shell), texts_(texts), args_(args), out_(out), err_(err) {}

    // Dispatches on the action and the exact word count, so "status extra" or "slave 3" falls
    // through to "unknown device action".
    int run() {
        const auto& w = args_.words;
        if (w.empty()) return usage(err_, "which device action?");
        const std::string& action = w[0];
        if (action == "status" && w.size() == 1) return readStatus();
        if (action == "errors" && w.size() == 1) return readErrors();
        if (action == "transparent" && w.size() == 1) return readTransparent();
        if (action == "transparent" && w.size() == 2) {
            const auto mode = parseAction(w[1]);
            if (!mode) return usage(err_, "transparent takes on or off");
            // The state is read back, so that what is printed is what the converter holds.
            if (const int sent = send(encodeWriteTransparent(*mode == PollAction::Enable)); sent != 0) return sent;
            return readTransparent();
        }
        if ((action == "slave" || action == "poll") && w.size() == 3) {
            const auto mode = parseAction(w[2]);
            if (!mode) return usage(err_, action + " takes on or off");
            // The encoders may refuse the ID or poll number; that fault is printed through the
            // language table and the command exits with 1.
            CommandOrFault command = action == "slave" ? encodeSlavePolls(w[1], *mode) : encodeSinglePoll(w[1], *mode);
            if (const auto* fault = std::get_if<Fault>(&command)) {
                err_ << renderFault(*fault, texts_) << '\n';
                return 1;
            }
            // Slave and poll writes are not read back; success prints only the sent byte.
            return send(std::get<Datagram>(command));
        }
        return usage(err_, "unknown device action");
    }

private:
    int readStatus() {
        const auto reply = request(encodeReadStatus());
        if (!reply) return 1;
        const auto& disabled = std::get<StatusReply>(*reply).disabled;
        // A true entry prints "Disabled"; the index is the poll number from 0.
        printPolls(disabled.size(), [&](std::size_t p) { return disabled[p] ? "Disabled" : "Enabled"; });
        return 0;
    }

    int readErrors() {
        const auto reply = request(encodeReadErrors());
        if (!reply) return 1;
        const auto& counts = std::get<ErrorsReply>(*reply).counts;
        printPolls(counts.size(), [&](std::size_t p) { return std::to_string(counts[p]); });
        return 0;
    }

    int readTransparent() {
        const auto reply = request(encodeReadTransparent());
        if (!reply) return 1;
        out_ << texts_.text(std::get<TransparentReply>(*reply).enabled ? kTextTransparentEnabled
                                                                       : kTextTransparentDisabled)
             << '\n';
        return 0;
    }

    // One line per poll the reply covers: its number and value, then its description when
    // the active project lists it. With a project, only its polls are listed.
    template <class Value> void printPolls(std::size_t covered, Value value) {
        const std::optional<PollListRead> project = projectPolls(shell_);
        // A failed read is reported, but the lines are still printed, limited only by `covered`.
        if (project && project->failure)
            err_ << "mosaicor-cli: polls not described: " << renderFault(*project->failure, texts_) << '\n';
        const bool listed = project && !project->failure;
        const PollList polls = project ? project->polls : PollList{};
        if (listed && polls.empty()) err_ << "mosaicor-cli: the configuration lists no polls\n";
        // Example: a reply covering 32 polls with a project listing 10 prints 10 lines, and a
        // project listing none prints none after the warning.
        const std::size_t shown = listed ? std::min(covered, polls.size()) : covered;
        for (std::size_t p = 0; p < shown; ++p) {
            out_ << p << ": " << value(p);
            if (p < polls.size()) out_ << "  " << pollDescription(polls[p], texts_);
            out_ << '\n';
        }
    }

    // Each call opens a fresh socket bound to the status port; a later call replaces the earlier
    // one.
    bool openSocket() {
        // A loopback converter is reached from loopback only; a real one from every interface.
        const Ipv4Bytes local = isLoopback(args_.converter.address) ? Ipv4Bytes{127, 0, 0, 1} : Ipv4Bytes{};
        UdpOpenResult opened = openUdpSocket({local, kConverterStatusPort, true});
        if (!opened.socket) {
            err_ << "mosaicor-cli: cannot open a UDP socket: " << renderFault(*opened.fault, texts_) << '\n';
            return false;
        }
        // The socket stays open until the session ends, so `request` and `send` can use it after
        // returning from here.
        socket_ = std::move(opened.socket);
        return true;
    }

    // Only a Replied exchange yields a value; every other outcome is printed to err_ and gives
    // nothing, so the callers return 1.
    std::optional<AdvancedReply> request(const Datagram& command) {
        if (!openSocket()) return std::nullopt;
        AdvancedExchange exchange = exchangeAdvanced(*socket_, args_.converter, command, args_.timeout);
        switch (exchange.status) {
        case AdvancedExchange::Status::Replied:
            return exchange.reply;
        case AdvancedExchange::Status::TimedOut:
            err_ << "mosaicor-cli: no reply from " << endpointText(args_.converter) << " within "
                 << args_.timeout.count() << " ms (local port " << socket_->localPort() << ")\n";
            return std::nullopt;
        case AdvancedExchange::Status::Failed:
        // Any status other than Replied or TimedOut, including Sent, is reported with the
        // exchange's fault when there is one.
        case AdvancedExchange::Status::Sent:
            break;
        }
        err_ << "mosaicor-cli: " << endpointText(args_.converter) << ": "
             << (exchange.fault ? renderFault(*exchange.fault, texts_) : "") << '\n';
        return std::nullopt;
    }

    // For writes, Sent is the only success; no reply is waited for or expected.
    int send(const Datagram& command) {
        if (!openSocket()) return 1;
        const AdvancedExchange exchange = exchangeAdvanced(*socket_, args_.converter, command, args_.timeout);
        if (exchange.status != AdvancedExchange::Status::Sent) {
            err_ << "mosaicor-cli: " << endpointText(args_.converter) << ": "
                 << (exchange.fault ? renderFault(*exchange.fault, texts_) : "") << '\n';
            return 1;
        }
        // Only the command's first byte is echoed in hex.
        out_ << "sent " << hexBytes(std::span(command).first(1)) << " to " << endpointText(args_.converter) << '\n';
        return 0;
    }

    const Shell& shell_;
    const LanguageTable& texts_;
    const DeviceArgs& args_;
    std::ostream& out_;
    std::ostream& err_;
    std::unique_ptr<UdpTransport> socket_;
};

} // namespace

// Argument problems exit with 2 before any socket is opened.
int runDeviceCommand(const Shell& shell, const LanguageTable& texts, const std::vector<std::string>& args,
                     std::ostream& out, std::ostream& err) {
    DeviceArgs parsed;
    if (const std::string problem = parseArgs(args, parsed); !problem.empty()) return usage(err, problem);
    return DeviceSession(shell, texts, parsed, out, err).run();
}

} // namespace mosaicor
