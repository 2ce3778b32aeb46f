/*
 * Implements the `job` and `update` commands around one UpdateSession. Both entry points first
 * call prepare, which parses the flags into UpdateArgs, requires an open project, falls back to
 * the stored device address, validates it and builds the UpdateRequest. job() or update() must run
 * after it, since both read request_. update() builds the bank files, pings the device, stores its
 * address, then hands the request to executeUpdate with a callback that starts the program, and
 * report maps the outcome to a status. Status 2 means an argument error and 1 any other failure.
 */
#include "cli/update_cmd.h"

#include <ostream>

#include "cli/build_cmd.h"
#include "core/lang/language_table.h"
#include "core/net/icmp_echo.h"
#include "core/project/shell.h"
#include "core/update/updater.h"
#include "core/update/valid_ip.h"

namespace mosaicor {
namespace {

// Defaults: ping and check on, no dry run, empty address. An empty address is replaced in prepare
// by the settings address.
struct UpdateArgs {
    std::string address;
    UpdateChoices choices; // all four boxes, as the update window opens
    bool ping = true;
    bool dryRun = false;
    bool check = true;
};

// Fills `parsed`, or returns the complaint.
std::string parseArgs(const std::vector<std::string>& args, bool updateOptions, UpdateArgs& parsed) {
    // Flags apply in order, so the later of a pair wins: "--read-firmware --no-read-firmware"
    // leaves readFirmware false.
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--ip") {
            // The value after --ip is taken as it is, even when it begins with "--".
            if (i + 1 == args.size()) return "--ip needs a value";
            parsed.address = args[++i];
        } else if (arg == "--no-firmware") {
            parsed.choices.firmware = false;
        } else if (arg == "--no-project") {
            parsed.choices.project = false;
        } else if (arg == "--read-firmware") {
            parsed.choices.readFirmware = true;
        } else if (arg == "--read-project") {
            parsed.choices.readProject = true;
        } else if (arg == "--no-read-firmware") {
            parsed.choices.readFirmware = false;
        } else if (arg == "--no-read-project") {
            parsed.choices.readProject = false;
        } else if (updateOptions && arg == "--no-check") {
            parsed.check = false;
        } else if (updateOptions && arg == "--no-ping") {
            parsed.ping = false;
        } else if (updateOptions && arg == "--dry-run") {
            parsed.dryRun = true;
        } else {
            return "unknown argument \"" + arg + "\"";
        }
    }
    // An empty string means no complaint; prepare tests exactly that.
    return {};
}

class UpdateSession {
public:
    UpdateSession(Shell& shell, const LanguageTable& texts, std::ostream& out, std::ostream& err)
        : shell_(shell), texts_(texts), out_(out), err_(err) {}

    // Parses the arguments and the address; false (with `status` set) when the command cannot go on.
    bool prepare(const std::vector<std::string>& args, bool updateOptions, const char* usage) {
        // Only argument errors give status 2, and they are followed by the usage line.
        if (const std::string problem = parseArgs(args, updateOptions, args_); !problem.empty()) {
            err_ << "mosaicor-cli: " << problem << "\nusage: mosaicor-cli " << usage << '\n';
            status = 2;
            return false;
        }
        if (const auto fault = shell_.requireProject()) {
            err_ << renderFault(*fault, texts_) << '\n';
            status = 1;
            return false;
        }
        if (args_.address.empty()) args_.address = shell_.settings().ipAddress;
        // Valid_IP checks the address, whether it came from --ip or from the settings; a bad one
        // gives status 1.
        const ValidIpResult address = Valid_IP(args_.address);
        if (!address.ok) {
            err_ << texts_.text(kTextCheckAddress) << '\n';
            status = 1;
            return false;
        }
        request_ = updateRequest(shell_.project(), shell_.dirs(), address.parts, args_.choices);
        return true;
    }

    int job() {
        const Variant variant = shell_.variant();
        if (updateJob(variant) == UpdateJob::CommandLine) {
            const std::string name = updaterProgramName(variant);
            // When no updater is found, the first candidate path is printed instead, so the line
            // appears even without an installed updater.
            const auto program = resolveUpdater(shell_.dirs().program, name)
                                     .value_or(updaterCandidates(shell_.dirs().program, name).front());
            out_ << program.string() << ' ' << updaterCommandLine(variant, request_) << '\n';
            return 0;
        }
        // Job-file variants: the file is written and its path in the program directory printed.
        if (const SaveResult saved = writeUpdateJob(shell_.project(), request_); !saved) {
            err_ << renderFault(*saved.fault, texts_) << '\n';
            return 1;
        }
        out_ << (shell_.dirs().program / kJobFileName).string() << '\n';
        return 0;
    }

    int update() {
        if (args_.dryRun) return dryRun();
        // The bank files are built only when they are sent.
        if (args_.choices.project)
            if (const int built = buildProject(shell_, texts_, {args_.check, true}, out_, err_); built != 0)
                return built;
        if (args_.ping && !reachable()) return 1;
        shell_.setDeviceAddress(joinedAddress(request_.address));
        // A failed settings save is only reported; the update continues.
        if (const SaveResult saved = shell_.saveSettings(); !saved) err_ << renderFault(*saved.fault, texts_) << '\n';

        // startProgram fills exitStatus through options.exitStatus, and report reads it after
        // executeUpdate returns, so it must live in this scope.
        int exitStatus = 0;
        const UpdaterRun run =
            executeUpdate(shell_.project(), request_,
                          [this, &exitStatus](const std::filesystem::path& program,
                                              const std::vector<std::string>& arguments, bool hidden) {
                              if (updateJob(shell_.variant()) != UpdateJob::CommandLine)
                                  out_ << (shell_.dirs().program / kJobFileName).string() << '\n';
                              out_ << "starting: " << program.string();
                              if (!arguments.empty()) out_ << ' ' << updaterCommandLine(shell_.variant(), request_);
                              // std::endl flushes, so the start line appears before the updater
                              // writes any output.
                              out_ << std::endl;
                              ProgramOptions options;
                              options.hidden = hidden;
                              options.exitStatus = &exitStatus;
                              return startProgram(program, arguments, options);
                          });
        return report(run, exitStatus);
    }

    // Read by the entry points only after prepare has returned false.
    int status = 0;

private:
    // Everything the update would write and start, with nothing written, started or stored.
    int dryRun() {
        // Same check-and-build call as update() except its second flag. There is no ping and no
        // settings save here.
        if (args_.choices.project)
            if (const int built = buildProject(shell_, texts_, {args_.check, false}, out_, err_); built != 0)
                return built;
        const Variant variant = shell_.variant();
        const std::string name = updaterProgramName(variant);
        const auto program = resolveUpdater(shell_.dirs().program, name)
                                 .value_or(updaterCandidates(shell_.dirs().program, name).front());
        std::string parameters;
        if (updateJob(variant) == UpdateJob::CommandLine) {
            parameters = updaterCommandLine(variant, request_);
        } else {
            std::string text = updateJobText(shell_.project(), request_);
            // The newline keeps "would start" on its own line when the job text lacks a final one.
            if (!text.empty() && text.back() != '\n') text += '\n';
            out_ << "would write " << (shell_.dirs().program / kJobFileName).string() << ":\n" << text;
        }
        out_ << "would start: " << program.string();
        if (!parameters.empty()) out_ << ' ' << parameters;
        out_ << '\n';
        return 0;
    }

    // "Device found" goes to out. Any other result goes to err, with ping's error detail in
    // parentheses when it has one.
    bool reachable() {
        IcmpEchoClient client;
        SteadyPingClock clock;
        Ping ping(client, clock);
        const PingResult result = ping.run(joinedAddress(request_.address));
        if (result == PingResult::Found) {
            out_ << texts_.text(kTextDeviceFound) << '\n';
            return true;
        }
        err_ << texts_.text(pingResultEntry(result));
        if (!ping.error().empty()) err_ << " (" << ping.error() << ')';
        err_ << '\n';
        return false;
    }

    int report(const UpdaterRun& run, int exitStatus) {
        using Outcome = UpdaterRun::Outcome;
        // Only Ended with status 0 returns 0. A negative status is reported as an end by a signal.
        switch (run.outcome) {
        case Outcome::JobNotSaved:
            err_ << renderFault(*run.fault, texts_) << '\n';
            return 1;
        case Outcome::Missing: {
            err_ << "mosaicor-cli: updater program not found; looked for";
            const auto candidates = updaterCandidates(shell_.dirs().program, updaterProgramName(shell_.variant()));
            for (const auto& candidate : candidates) err_ << ' ' << candidate.string();
            err_ << '\n';
            return 1;
        }
        case Outcome::NotStarted:
            err_ << "mosaicor-cli: cannot start " << run.program.string() << '\n';
            return 1;
        case Outcome::TimedOut:
            err_ << "mosaicor-cli: " << run.program.filename().string()
                 << " still runs after 150 s; it is left running and no longer waited for\n";
            return 1;
        case Outcome::Ended:
            if (exitStatus == 0) {
                out_ << run.program.filename().string() << " ended\n";
                return 0;
            }
            err_ << "mosaicor-cli: " << run.program.filename().string()
                 << (exitStatus < 0 ? " was ended by a signal" : " ended with status " + std::to_string(exitStatus))
                 << '\n';
            return 1;
        }
        // Reached only for an outcome value outside the listed cases.
        return 1;
    }

    Shell& shell_;
    const LanguageTable& texts_;
    std::ostream& out_;
    std::ostream& err_;
    UpdateArgs args_;
    UpdateRequest request_;
};

} // namespace

int runJobCommand(Shell& shell, const LanguageTable& texts, const std::vector<std::string>& args, std::ostream& out,
                  std::ostream& err) {
    UpdateSession session(shell, texts, out, err);
    // `job` passes false, so the update-only flags are refused.
    if (!session.prepare(args, false, kJobUsage)) return session.status;
    return session.job();
}

int runUpdateCommand(Shell& shell, const LanguageTable& texts, const std::vector<std::string>& args, std::ostream& out,
                     std::ostream& err) {
    UpdateSession session(shell, texts, out, err);
    if (!session.prepare(args, true, kUpdateUsage)) return session.status;
    return session.update();
}

} // namespace mosaicor
