/*
 * Implements the mbus actions. decode reads hex telegrams from a file or the arguments and decodes
 * them all into one slave. scan and read parse shared options into ScanArgs, open a UDP socket to
 * the converter, drive an MBusScan step by step under a SIGINT counter, and print text or JSON.
 * scan can then save an export under the project lock. A terminal status line is drawn through the
 * file-level stream set by setScanStatusStream; export and import-scan go to the meter command.
 */
#include "cli/mbus_cmd.h"

#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iomanip>
#include <ostream>
#include <sstream>

#include "cli/cli.h"
#include "cli/meter_cmd.h"
#include "core/common/address.h"
#include "core/common/numbers.h"
#include "core/lang/language_table.h"
#include "core/mbus/decode_json.h"
#include "core/mbus/mbus_decoder.h"
#include "core/mbus/mbus_frame.h"
#include "core/mbus/mbus_scan.h"
#include "core/mbus/mbus_udp_link.h"
#include "core/mbus/scan_export.h"
#include "core/project/project_lock.h"
#include "core/project/shell.h"

namespace mosaicor {
namespace {

namespace fs = std::filesystem;

// Stays null unless main found both standard output and standard error to be terminals; while it
// is null, showStatus draws nothing.
std::ostream* statusStream = nullptr; // see setScanStatusStream

// Entry numbers in the LanguageTable for the scan texts shown to the user.
constexpr int kTextNumberOfSlaves = 1219;
constexpr int kTextStartSecondary = 1227;
constexpr int kTextFinishSecondary = 1228;
constexpr int kTextAnalyzerNotFound = 1229;
// Telegram count used as Cut_After when --cut-after is not given.
constexpr std::int32_t kDefaultCutAfter = 3;

// Written only by the signal handler and reset when an InterruptCounter is built; volatile
// sig_atomic_t lets the scan loop read it between steps.
volatile std::sig_atomic_t interrupts = 0;

extern "C" void countInterrupt(int) { interrupts = interrupts + 1; }

// SIGINT counted while a scan runs; the previous handling comes back afterwards.
class InterruptCounter {
public:
    // The handler is installed with an empty mask and no flags, and the old action is kept in
    // previous_ for the destructor.
    InterruptCounter() {
        interrupts = 0;
        struct sigaction action {};
        action.sa_handler = countInterrupt;
        sigemptyset(&action.sa_mask);
        sigaction(SIGINT, &action, &previous_);
    }
    // Restores the earlier handling on every way out of the scope, including the early return in
    // runToEnd.
    ~InterruptCounter() { sigaction(SIGINT, &previous_, nullptr); }
    InterruptCounter(const InterruptCounter&) = delete;
    InterruptCounter& operator=(const InterruptCounter&) = delete;

private:
    struct sigaction previous_ {};
};

// A telegram file is a few hundred bytes; anything far larger is not one.
constexpr std::uintmax_t kMaxTelegramFile = 1 << 20;

// Every usage complaint states the problem first and exits with 2.
int usage(std::ostream& err, const std::string& problem) {
    err << "mosaicor-cli: " << problem << "\nusage: mosaicor-cli " << kMBusUsage << '\n';
    return 2;
}

// The telegrams of a file (one a line) or of the argument itself; empty with `problem` set.
std::vector<MBusBytes> readTelegrams(const std::string& source, std::string& problem) {
    std::string text = source;
    std::error_code error;
    // A source that is a regular file is read line by line; otherwise the argument text itself is
    // parsed as the lines.
    const bool isFile = fs::is_regular_file(source, error);
    if (isFile) {
        // Size is checked before reading, so a huge file is never loaded; on an error file_size
        // reports uintmax_t(-1), which also fails this test.
        if (fs::file_size(source, error) > kMaxTelegramFile) {
            problem = source + ": too large for a telegram file";
            return {};
        }
        std::ifstream in(source, std::ios::binary);
        std::stringstream content;
        content << in.rdbuf();
        // Checked after the copy, so a stream that failed to open or read reports "cannot be
        // read".
        if (!in) {
            problem = source + ": cannot be read";
            return {};
        }
        text = content.str();
    }
    std::vector<MBusBytes> telegrams;
    std::istringstream lines(text);
    std::string line;
    for (int number = 1; std::getline(lines, line); ++number) {
        auto bytes = parseHexBytes(line);
        if (!bytes) {
            problem = isFile ? source + ": line " + std::to_string(number) + " is not hex bytes"
                             : "\"" + source + "\" is neither a telegram file nor hex bytes";
            return {};
        }
        // A line that parses to no bytes is skipped, so blank lines between telegrams are allowed.
        if (!bytes->empty()) telegrams.push_back(std::move(*bytes));
    }
    // An empty vector is the failure signal, so input holding no telegram at all must also set a
    // problem.
    if (telegrams.empty()) problem = "no telegram given";
    return telegrams;
}

void printSlaveHeader(std::ostream& out, const TSlave_MBus& slave) {
    out << "Primary Address = " << slave.Primary_Addresss << " - Secondary Address = " << slave.Secondary_Addresss
        << " - Manufacturer = " << slave.descManufacture << "(" << slave.Manufacture
        << ") - Version = " << slave.Version << " - Type = " << slave.Medium << " - Status = " << slave.Status << '\n';
}

void printText(std::ostream& out, const TSlave_MBus& slave, const std::vector<MBusTelegramDecode>& decodes) {
    printSlaveHeader(out, slave);
    // Records of successive telegrams are taken as consecutive entries of List_Var. `index`
    // therefore runs on across telegrams, while `r` restarts at zero for each.
    std::size_t index = 0;
    for (std::size_t t = 0; t < decodes.size(); ++t) {
        const MBusTelegramDecode& d = decodes[t];
        out << "telegram " << t + 1 << ": " << d.records << " records, ended by " << decodeEndText(d)
            << (d.moreFollows ? ", more records follow" : "") << '\n';
        for (std::size_t r = 0; r < d.records; ++r, ++index) {
            const TVariable_MBus& v = slave.List_Var[index];
            // A type equal to kNoTypeData prints as -1.
            out << "  " << index + 1 << ". type " << (v.type_data == kNoTypeData ? -1 : int(v.type_data)) << " vife "
                << v.Type_Data_Vife << ": " << slave.text(v.Desc_Type_Data) << " = " << slave.text(v.ValueStr);
            if (v.unit.length) out << ' ' << slave.text(v.unit);
            out << "  (U" << v.device << "S" << v.storage_number << "T" << v.tarif << ", " << FunctionFieldStr(v)
                << ", " << slave.text(v.DataFieldStr) << ")";
            // Coding bytes are shown only for records not marked fixed. VIF is written as two
            // uppercase hex digits, for example 0x13 as $13.
            if (!v.fixed) {
                out << "  DIF " << slave.text(v.DIF);
                if (v.DIFE.length) out << " DIFE " << slave.text(v.DIFE);
                out << " VIF $"
                    << "0123456789ABCDEF"[v.VIF >> 4] << "0123456789ABCDEF"[v.VIF & 0xF];
                if (v.VIFE.length) out << " VIFE " << slave.text(v.VIFE);
            }
            if (v.VIF_ASCII.length) out << " VIF_ASCII \"" << slave.text(v.VIF_ASCII) << '"';
            out << (v.fixed ? "  " : " ") << "DATA $" << slave.text(v.totdati) << '\n';
        }
    }
}

int runDecode(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    bool json = false;
    std::vector<std::string> sources;
    for (const std::string& arg : args) {
        if (arg == "--json")
            json = true;
        else if (arg.starts_with("--"))
            return usage(err, "unknown option \"" + arg + "\"");
        else
            sources.push_back(arg);
    }
    // Hex given on the command line may be split into several arguments.
    std::string source;
    // Joining with single spaces makes hex split over several arguments, such as "01" "02", the
    // same source as one argument "01 02".
    for (const std::string& part : sources) source += (source.empty() ? "" : " ") + part;
    if (source.empty()) return usage(err, "decode needs a file or hex bytes");
    std::string problem;
    const std::vector<MBusBytes> telegrams = readTelegrams(source, problem);
    if (telegrams.empty()) {
        err << "mosaicor-cli: " << problem << '\n';
        return 1;
    }
    TSlave_MBus slave;
    std::vector<MBusTelegramDecode> decodes;
    for (std::size_t t = 0; t < telegrams.size(); ++t) {
        // Every telegram is validated before anything is printed, so one bad telegram gives exit 1
        // and no decode output.
        if (!isDataTelegram(telegrams[t])) {
            err << "mosaicor-cli: telegram " << t + 1
                << " is not a data telegram (long frame, length bytes, checksum, stop byte, more than 21 bytes)\n";
            return 1;
        }
        // All telegrams decode into the same slave, with true passed only for the first one.
        decodes.push_back(decodeTelegram(telegrams[t], slave, t == 0));
    }
    if (json)
        machineOutput(out) << decodeJson(slave, decodes) << '\n';
    else
        printText(out, slave, decodes);
    return 0;
}

// Options shared by scan and read. The converter starts on kAnalyzerPort with an empty address,
// which --ip must fill.
struct ScanArgs {
    ScanSettings settings;
    UdpEndpoint converter{{}, kAnalyzerPort};
    bool json = false;
    fs::path save;                     // scan: the export file
    std::optional<MeterTarget> target; // read: the meter
    std::string targetText;            // read: the address or identification as typed
};

// The identification as the scan shows it: up to eight hex digits, F excepted (a wildcard
// in a selection).
std::optional<std::uint32_t> parseIdentification(const std::string& text) {
    // At most eight hex digits fit in 32 bits, and the digit filter keeps stoul from throwing.
    // Example: "1234ABCD" gives 0x1234ABCD, while "1234ABCF" is refused.
    if (text.empty() || text.size() > 8 || text.find_first_not_of("0123456789ABCDEabcde") != std::string::npos)
        return std::nullopt;
    return static_cast<std::uint32_t>(std::stoul(text, nullptr, 16));
}

// Fills `parsed` for a scan or, with `read`, for one meter's read; or returns the complaint.
std::string parseScanArgs(const std::vector<std::string>& args, bool read, ScanArgs& parsed) {
    ScanSettings& s = parsed.settings;
    // Set before the loop so that an explicit --cut-after overrides it.
    s.Cut_After = kDefaultCutAfter;
    bool addressGiven = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // A bare --secondary selects a secondary scan only for scan; for read the same flag takes
        // an identification value further down.
        if (arg == "--secondary" && !read) {
            s.scanType = ScanType::saSecondaryAddress;
            continue;
        }
        if (arg == "--reset" || arg == "--snd-nke") {
            (arg == "--reset" ? s.App_Reset : s.SND_NKE) = true;
            continue;
        }
        if (arg == "--json") {
            parsed.json = true;
            continue;
        }
        // Only flags that take a value pass this test: --save only for scan, --address and
        // --secondary only for read. Anything else is an unknown argument.
        const bool readValue = read && (arg == "--address" || arg == "--secondary");
        if (arg != "--ip" && arg != "--port" && arg != "--baud" && arg != "--parity" && arg != "--cut-after" &&
            !readValue && (read || arg != "--save"))
            return "unknown " + std::string(read ? "read" : "scan") + " argument \"" + arg + "\"";
        // The value is consumed here for every remaining flag, so a flag given as the last
        // argument is refused instead of reading past the end.
        if (i + 1 == args.size()) return arg + " needs a value";
        const std::string& value = args[++i];
        if (arg == "--ip") {
            // A repeated --ip keeps the last address; any valid one marks the required address as
            // given.
            if (!parseDottedAddress(value, parsed.converter.address)) return "\"" + value + "\" is not an IPv4 address";
            addressGiven = true;
            continue;
        }
        if (arg == "--save") {
            if (value.empty()) return "--save needs a file name";
            parsed.save = value;
            continue;
        }
        // A second --address or --secondary is refused for read, whichever of the two came first.
        if (readValue && parsed.target) return "read takes one meter: --address or --secondary, once";
        if (arg == "--secondary") {
            const auto identification = parseIdentification(value);
            if (!identification)
                return "--secondary takes the meter's identification: up to 8 digits 0 to 9 (or A to E where the "
                       "meter shows them)";
            parsed.target = MeterTarget{true, 0, identificationDigits(*identification)};
            parsed.targetText = "with secondary address " + value;
            continue;
        }
        if (arg == "--parity") {
            constexpr const char* names[] = {"none", "even", "odd"};
            const auto* found = std::find(std::begin(names), std::end(names), value);
            if (found == std::end(names)) return "--parity takes none, even or odd";
            // The stored parity is the index in `names`: none 0, even 1, odd 2.
            s.Parity = static_cast<std::int32_t>(found - std::begin(names));
            continue;
        }
        // Parsed once for all numeric flags. The final else can only be --cut-after, since every
        // other accepted flag has been handled by then.
        const auto number = parseInt32(value);
        if (arg == "--address") {
            // Accepted are 0 to kMaxPrimaryAddress or exactly kAddressEveryMeter; the target then
            // carries that address and no identification.
            if (!number || ((*number < 0 || *number > kMaxPrimaryAddress) && *number != kAddressEveryMeter))
                return "--address takes a primary address 0 to 250, or 254 for a meter alone on its line";
            parsed.target = MeterTarget{false, static_cast<std::uint8_t>(*number), {}};
            parsed.targetText = "at primary address " + std::to_string(*number);
        } else if (arg == "--port") {
            if (!number || *number < 1 || *number > 65535) return "--port takes a port number 1 to 65535";
            parsed.converter.port = static_cast<std::uint16_t>(*number);
        } else if (arg == "--baud") {
            if (!number ||
                std::find(std::begin(kMBusBaudRates), std::end(kMBusBaudRates), *number) == std::end(kMBusBaudRates))
                return "--baud takes 300, 600, 1200, 2400, 4800, 9600, 19200 or 38400";
            s.Baudrate = *number;
        } else {
            if (!number || *number < 1 || *number > 250) return "--cut-after takes a telegram count 1 to 250";
            s.Cut_After = *number;
        }
    }
    if (!addressGiven) return "--ip is required";
    if (read && !parsed.target) return "read needs --address N or --secondary ID";
    return {};
}

void printNote(std::ostream& err, const ScanNote& note) {
    err << "warning: ";
    if (note.polledAddress >= 0) err << "address " << note.polledAddress << ": ";
    // The identification is printed as eight uppercase zero-padded hex digits, then the stream is
    // put back to decimal and space fill for later output.
    err << "an answer from address " << int(note.answerAddress) << ", identification " << std::hex << std::uppercase
        << std::setw(8) << std::setfill('0') << note.answerIdentification << std::dec << std::setfill(' ');
    switch (note.kind) {
    case ScanNote::Kind::OtherAddress:
        err << ", not the address polled (a collision or a misconfigured meter): not listed\n";
        break;
    case ScanNote::Kind::OtherIdentification:
        err << ", not the meter selected: not listed\n";
        break;
    case ScanNote::Kind::AlreadyListed:
        err << ", a meter already listed: not listed again\n";
        break;
    }
}

// Runs a scan or a read started on `scan` to its end, then tells the answers it did not believe.
// The first Ctrl-C stops after the current address, the second switches the analyzer off at
// once; either way what was found is kept. The third leaves at once: false.
bool runToEnd(MBusScan& scan, std::ostream& err, const std::function<void()>& afterStep = {}) {
    {
        // Scoped to the stepping loop, so the previous SIGINT handling is back before the notes
        // are printed.
        const InterruptCounter counter;
        int handled = 0;
        // Each new count is acted on once: 1 stops after the current address and 2 aborts. If two
        // presses arrive within one step, the count jumps from 0 to 2 and Abort_Scan is called
        // directly.
        while (scan.inScan()) {
            const int count = interrupts;
            if (count > 2) {
                err << "mosaicor-cli: scan left without switching the analyzer off\n";
                return false;
            }
            if (count != handled) {
                handled = count;
                if (count == 1)
                    scan.Stop_Scan();
                else
                    scan.Abort_Scan();
            }
            // Each pass of the loop is one Scan_Decode step, followed by the optional hook;
            // runScan uses the hook to follow a secondary search.
            scan.Scan_Decode();
            if (afterStep) afterStep();
        }
    }
    for (const ScanNote& note : scan.notes()) printNote(err, note);
    return true;
}

// The socket towards the converter: a loopback converter is reached from loopback only, a
// real one from every interface.
std::optional<UdpOpenResult> openConverterSocket(const ScanArgs& parsed, std::ostream& err) {
    const Ipv4Bytes local = isLoopback(parsed.converter.address) ? Ipv4Bytes{127, 0, 0, 1} : Ipv4Bytes{};
    UdpOpenResult opened = openUdpSocket({local, 0, false});
    if (!opened.socket) {
        err << "mosaicor-cli: cannot open a UDP socket: " << describe(opened.fault->file) << '\n';
        return std::nullopt;
    }
    return opened;
}

// The export file must be a file the atomic save may replace, in a folder that exists: a
// scan takes minutes, so this is known before it starts.
std::string checkSaveTarget(const fs::path& file) {
    std::error_code error;
    // symlink_status does not follow links, so a symbolic link at the path is refused as not a
    // regular file, while a missing file passes.
    const fs::file_status status = fs::symlink_status(file, error);
    if (fs::exists(status) && !fs::is_regular_file(status))
        return "--save: " + file.string() + " is not a regular file";
    // A bare file name is checked against the current directory.
    const fs::path folder = file.has_parent_path() ? file.parent_path() : fs::path(".");
    if (!fs::is_directory(folder, error)) return "--save: the folder " + folder.string() + " does not exist";
    return {};
}

// "Save Conf." of the scan window: every meter found and every record ticked.
int saveScan(const Shell& shell, const LanguageTable& texts, const ScanArgs& parsed, const MBusScan& scan,
             std::ostream& out, std::ostream& err) {
    // A scan that found no meter writes nothing and fails with 1, even though the scan itself
    // ended normally.
    if (scan.slaves().empty()) {
        err << "mosaicor-cli: no meter found: " << parsed.save.string() << " not written\n";
        return 1;
    }
    ProjectLock lock;
    // The lock is taken only when a project is open, and the lock object lives until the export is
    // written and the function returns.
    if (shell.projectOpen())
        if (const auto fault = lock.acquire(shell.activeProjectPath())) {
            err << renderFault(*fault, texts) << '\n';
            return 1;
        }
    // The export is given the scan type, SND_NKE, reset and Cut_After settings this scan ran with.
    ScanExportOptions options;
    options.scanType = parsed.settings.scanType;
    options.sendSndNke = parsed.settings.SND_NKE;
    options.appReset = parsed.settings.App_Reset;
    options.cutAfter = parsed.settings.Cut_After;
    if (const SaveResult saved = saveScanExport(parsed.save, shell.variant(), false, scan.slaves(), {}, options);
        !saved) {
        err << renderFault(*saved.fault, texts) << '\n';
        return 1;
    }
    // In JSON mode standard output holds the document alone.
    (parsed.json ? err : out) << parsed.save.string() << ": " << scan.slaves().size() << " meters saved\n";
    return 0;
}

int runScan(const Shell& shell, const LanguageTable& texts, const std::vector<std::string>& args, std::ostream& out,
            std::ostream& err) {
    ScanArgs parsed;
    // All arguments and the save target are checked before the socket opens, because a scan takes
    // minutes.
    if (const std::string problem = parseScanArgs(args, false, parsed); !problem.empty()) return usage(err, problem);
    if (!parsed.save.empty())
        if (const std::string problem = checkSaveTarget(parsed.save); !problem.empty()) {
            err << "mosaicor-cli: " << problem << '\n';
            return 1;
        }
    std::optional<UdpOpenResult> opened = openConverterSocket(parsed, err);
    if (!opened) return 1;
    UdpScanLink link(*opened->socket, parsed.converter);
    MBusScan scan(systemScanClock(), link);
    // In JSON mode the progress goes to standard error, so that standard output is the
    // document alone.
    std::ostream& progressOut = parsed.json ? err : out;
    // Prints the user-visible lines. Kind 2 uses the secondary start and finish texts and a hex
    // ID; kind 1 prints a decimal ID, with "[NOT FOUND]" when `found` is false.
    const auto report = [&](int code, std::uint32_t value, bool found, int kind) {
        if (code == kScanStarted && kind == 2) progressOut << texts.text(kTextStartSecondary) << std::endl;
        if (code == kScanFinished && kind == 2) progressOut << texts.text(kTextFinishSecondary) << std::endl;
        if (code != kScanAddressDone) return;
        if (kind == 1)
            progressOut << "ID = " << value << (found ? "" : "\t[NOT FOUND]") << std::endl;
        else
            progressOut << "ID = " << std::hex << std::uppercase << std::setw(8) << std::setfill('0') << value
                        << std::dec << std::setfill(' ') << std::endl;
    };
    // The status line is cleared before each report line and after the scan.
    bool statusShown = false;
    int metersFound = 0;
    const auto clearStatus = [&] {
        // "\r\x1b[K" returns to the line start and erases to its end. It is written only when
        // statusShown, which showStatus sets only with a status stream present.
        if (statusShown) *statusStream << "\r\x1b[K" << std::flush;
        statusShown = false;
    };
    std::string shownStatus;
    const auto showStatus = [&](const std::string& status) {
        if (!statusStream || status.empty()) return;
        // Flushing the progress stream first keeps the report lines ahead of the status when both
        // reach the same terminal.
        progressOut << std::flush;
        if (statusShown) *statusStream << "\r\x1b[K";
        *statusStream << status << std::flush;
        statusShown = true;
        shownStatus = status;
    };
    // Each callback clears the status, counts a kind-2 address as a meter found, prints the
    // report, then redraws the status from the updated count.
    const auto progress = [&](int code, std::uint32_t value, bool found, int kind) {
        clearStatus();
        if (code == kScanAddressDone && kind == 2) ++metersFound;
        report(code, value, found, kind);
        showStatus(scanProgressStatus(code, value, kind, metersFound, scan.selection()));
    };
    scan.Start_Scan(parsed.settings, progress);
    // A secondary search reports only the meters it finds: between them the status line
    // follows the digits it selects.
    const auto followSearch = [&] {
        // Redrawn only when the text changes, so an identical line is not rewritten on every step.
        if (const std::string status = secondarySearchStatus(scan.selection(), metersFound);
            scan.inScan() && status != shownStatus)
            showStatus(status);
    };
    const bool secondary = parsed.settings.scanType == ScanType::saSecondaryAddress;
    // Only a secondary scan gets the per-step hook; a primary scan updates its status through the
    // progress callback alone.
    const bool ended = runToEnd(scan, err, secondary ? std::function<void()>(followSearch) : nullptr);
    clearStatus();
    // 130 is the usual exit status of a run ended by SIGINT; nothing is printed or saved after the
    // third Ctrl-C.
    if (!ended) return 130;
    // A link failure is reported but does not by itself change the exit status.
    if (!link.failure().empty()) err << "mosaicor-cli: " << link.failure() << '\n';
    if (scan.result() == kScanAnalyzerNotFound) {
        err << texts.text(kTextAnalyzerNotFound) << '\n';
        return 1;
    }
    if (parsed.json) {
        std::ostream& machine = machineOutput(out);
        // The document has the shape {"scan":"primary"|"secondary","meters":[...]}, with one
        // decodeJson object per meter built from its own telegrams.
        machine << "{\"scan\":\""
                << (parsed.settings.scanType == ScanType::saSecondaryAddress ? "secondary" : "primary")
                << "\",\"meters\":[";
        for (std::size_t i = 0; i < scan.slaves().size(); ++i) {
            if (i) machine << ',';
            machine << decodeJson(scan.slaves()[i], scan.telegrams(i));
        }
        machine << "]}\n";
    } else {
        out << texts.text(kTextNumberOfSlaves) << ": " << scan.slaves().size() << '\n';
        for (const TSlave_MBus& slave : scan.slaves()) {
            printSlaveHeader(out, slave);
            out << "  " << slave.List_Var.size() << " records\n";
        }
    }
    // The export is written after the listing, and its result decides the exit status.
    return parsed.save.empty() ? 0 : saveScan(shell, texts, parsed, scan, out, err);
}

int runRead(const LanguageTable& texts, const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    ScanArgs parsed;
    if (const std::string problem = parseScanArgs(args, true, parsed); !problem.empty()) return usage(err, problem);
    std::optional<UdpOpenResult> opened = openConverterSocket(parsed, err);
    if (!opened) return 1;
    UdpScanLink link(*opened->socket, parsed.converter);
    MBusScan scan(systemScanClock(), link);
    // Polls the single meter chosen by --address or --secondary, using the same settings a scan
    // uses.
    scan.Start_Read(parsed.settings, *parsed.target);
    if (!runToEnd(scan, err)) return 130;
    if (!link.failure().empty()) err << "mosaicor-cli: " << link.failure() << '\n';
    if (scan.result() == kScanAnalyzerNotFound) {
        err << texts.text(kTextAnalyzerNotFound) << '\n';
        return 1;
    }
    // When no slave was found, the message names the meter as the user typed it, from targetText.
    if (scan.slaves().empty()) {
        err << "mosaicor-cli: no answer from the meter " << parsed.targetText << '\n';
        return 1;
    }
    if (parsed.json) {
        std::ostream& machine = machineOutput(out);
        // Only the first slave and its telegrams are reported.
        machine << decodeJson(scan.slaves().front(), scan.telegrams(0)) << '\n';
    } else {
        printText(out, scan.slaves().front(), scan.telegrams(0));
    }
    return 0;
}

} // namespace

// main calls this before any command; with null, scans run without a status line.
void setScanStatusStream(std::ostream* terminal) { statusStream = terminal; }

int runMBusCommand(const Shell& shell, const LanguageTable& texts, const std::vector<std::string>& args,
                   std::ostream& out, std::ostream& err) {
    if (args.empty()) return usage(err, "which mbus action?");
    // Each action receives only the arguments after its name.
    const std::vector<std::string> rest(args.begin() + 1, args.end());
    if (args[0] == "decode") return runDecode(rest, out, err);
    if (args[0] == "scan") return runScan(shell, texts, rest, out, err);
    if (args[0] == "read") return runRead(texts, rest, out, err);
    if (args[0] == "export") return runMeterExport(shell, texts, rest, out, err);
    if (args[0] == "import-scan") return runMeterImport(shell, texts, rest, out, err);
    return usage(err, "unknown mbus action \"" + args[0] + "\"");
}

} // namespace mosaicor
