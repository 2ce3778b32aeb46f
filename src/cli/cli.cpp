/*
 * Runs one mosaicor-cli invocation. runCliProgram takes --variant out of the leading options and
 * settles the variant. runEscaped wraps both output streams in EscapingBuffer. runCommand reads
 * --home, answers help, picks the kCommands entry by name, and sets up a Shell in the chosen
 * program directory with its language table. It takes the project lock when the entry's writes
 * predicate says the arguments write files, then calls the entry with a Context. Before a command
 * runs, the dispatcher returns 2 for argument mistakes and 1 for failures; after that the
 * command's own status is returned.
 */
#include "cli/cli.h"

#include <algorithm>
#include <functional>
#include <ostream>
#include <span>
#include <streambuf>

#include "cli/build_cmd.h"
#include "cli/check_cmd.h"
#include "cli/descr_cmd.h"
#include "cli/device_cmd.h"
#include "cli/eds_cmd.h"
#include "cli/fleet_cmd.h"
#include "cli/gsdml_cmd.h"
#include "cli/lang_cmd.h"
#include "cli/mbus_cmd.h"
#include "cli/params_cmd.h"
#include "cli/report_cmd.h"
#include "cli/table_cmd.h"
#include "cli/update_cmd.h"
#include "core/common/atomic_file.h"
#include "core/lang/language_file.h"
#include "core/lang/language_table.h"
#include "core/project/project_lock.h"
#include "core/project/shell.h"
#include "core/project/start_variant.h"
#include "core/report/shown_project.h"

namespace mosaicor {
namespace {

// Everything the CLI prints passes through here: names and texts come from files and
// arguments, and a control character among them must not reach the terminal as a command.
// Line ends (LF, CR LF and LF CR) and tabs pass; every other control character, a lone CR
// included, is shown as \xNN. That holds for the C1 controls too, which a terminal may obey
// both as UTF-8 (C2 80 to C2 9F) and as single bytes: so UTF-8 passes whole and any byte
// outside a well-formed sequence is escaped.
class EscapingBuffer final : public std::streambuf {
public:
    // Holds target by reference, so the caller keeps that stream alive for as long as this buffer
    // writes to it.
    explicit EscapingBuffer(std::ostream& target) : target_(target) {}
    std::ostream& target() { return target_; }

protected:
    // No put area is ever set, so each single character written through the stream arrives here.
    // EOF is answered with a non-EOF value so the stream does not report failure.
    int_type overflow(int_type c) override {
        if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
        put(traits_type::to_char_type(c));
        return c;
    }
    // Bulk writes go byte by byte through put, so a UTF-8 sequence or a CR LF split across two
    // writes is still recognised; the full count is always reported as written.
    std::streamsize xsputn(const char* text, std::streamsize count) override {
        for (std::streamsize i = 0; i < count; ++i) put(text[i]);
        return count;
    }
    // A flush ends any held CR or unfinished sequence, which flushHeld shows escaped, so flushing
    // in the middle of a UTF-8 character turns its bytes into \xNN escapes.
    int sync() override {
        flushHeld();
        target_.flush();
        return 0;
    }

private:
    // Four characters with lower-case hex digits: ESC (0x1B) becomes \x1b and 0xFF becomes \xff.
    void escape(unsigned char byte) {
        static constexpr char kDigits[] = "0123456789abcdef";
        const char escaped[] = {'\\', 'x', kDigits[byte >> 4], kDigits[byte & 0xF]};
        target_.write(escaped, sizeof escaped);
    }
    // A sequence cut short, or a CR not followed by LF, is shown escaped.
    void flushHeld() {
        if (carriageReturn_) escape('\r');
        carriageReturn_ = false;
        for (std::size_t i = 0; i < heldCount_; ++i) escape(held_[i]);
        heldCount_ = 0;
        // With needed_ back at 0, put judges the next byte as the start of a new character.
        needed_ = 0;
    }
    void put(char c) {
        const auto byte = static_cast<unsigned char>(c);
        // Inside a sequence, a fitting continuation byte is held. Any other byte ends the
        // sequence, which flushHeld escapes, and is then judged afresh below as the start of a
        // character.
        if (needed_ > 0) {
            if (continues(byte)) {
                held_[heldCount_++] = byte;
                // When whole, E2 82 AC (needed_ 3) is written unchanged, while C2 9B, a C1
                // control, is written as \xc2\x9b.
                if (heldCount_ == needed_) {
                    if (!isC1Control())
                        target_.write(reinterpret_cast<const char*>(held_), static_cast<std::streamsize>(heldCount_));
                    else
                        for (std::size_t i = 0; i < heldCount_; ++i) escape(held_[i]);
                    heldCount_ = 0;
                    needed_ = 0;
                }
                return;
            }
            flushHeld();
        }
        // A held CR followed by LF goes out with it as CR LF. For any other next character
        // carriageReturn_ stays set, and flushHeld below escapes the CR, so a\rb prints as a\x0db.
        if (carriageReturn_ && c == '\n') {
            carriageReturn_ = false;
            target_.put('\r');
        }
        flushHeld();
        // A CR right after LF passes at once as the second half of LF CR; anywhere else it is
        // held. Because last_ starts as LF, a CR as the stream's first character also passes at
        // once. A held CR never updates last_.
        if (c == '\r' && last_ != '\n') {
            carriageReturn_ = true;
            return;
        }
        last_ = c;
        // Lead bytes C2–DF, E0–EF and F0–F4 open sequences of 2, 3 and 4 bytes. C0, C1, F5–FF and
        // stray continuation bytes 80–BF cannot begin a well-formed sequence and are escaped at
        // once.
        if (byte >= 0x80) {
            needed_ = byte >= 0xC2 && byte <= 0xDF   ? 2
                      : byte >= 0xE0 && byte <= 0xEF ? 3
                      : byte >= 0xF0 && byte <= 0xF4 ? 4
                                                     : 0;
            if (needed_ == 0) {
                escape(byte);
                return;
            }
            held_[0] = byte;
            heldCount_ = 1;
            return;
        }
        // Printable ASCII passes; DEL (0x7F) falls through to the escape below.
        if (byte >= 0x20 && byte != 0x7F) {
            target_.put(c);
            return;
        }
        // LF, tab and a CR that follows LF are the only controls written as they are; NUL, BEL,
        // ESC and the rest become \xNN.
        if (c == '\n' || c == '\t' || c == '\r')
            target_.put(c);
        else
            escape(byte);
    }
    // The continuation bytes a lead byte allows next; overlong and surrogate forms do not pass.
    bool continues(unsigned char byte) const {
        // Only the byte right after the lead byte has narrowed ranges; later bytes take 80–BF.
        // After E0 the byte must be A0 or above, after F0 90 or above, after ED at most 9F, and
        // after F4 at most 8F, so nothing above U+10FFFF passes.
        if (heldCount_ == 1) {
            const unsigned char lead = held_[0];
            if (lead == 0xE0) return byte >= 0xA0 && byte <= 0xBF;
            if (lead == 0xED) return byte >= 0x80 && byte <= 0x9F;
            if (lead == 0xF0) return byte >= 0x90 && byte <= 0xBF;
            if (lead == 0xF4) return byte >= 0x80 && byte <= 0x8F;
        }
        return byte >= 0x80 && byte <= 0xBF;
    }
    // U+0080 to U+009F are encoded as C2 80 to C2 9F; continues has already ensured the second
    // byte is at least 80.
    bool isC1Control() const { return heldCount_ == 2 && held_[0] == 0xC2 && held_[1] <= 0x9F; }

    std::ostream& target_;
    bool carriageReturn_ = false; // a CR held back until the next character shows whether it ends a line
    // The last character passed on, used to recognise LF CR; starting as LF makes the stream begin
    // as at a line start.
    char last_ = '\n';
    unsigned char held_[4] = {}; // a UTF-8 sequence until it is whole
    // Bytes of held_ in use; 0 when no sequence is open.
    std::size_t heldCount_ = 0;
    // Length the open sequence will have, taken from its lead byte; 0 outside a sequence, which is
    // what put tests first.
    std::size_t needed_ = 0;
};

// What each command handler gets: shell and texts belong to runCommand's frame, and out and err
// are the escaping streams.
struct Context {
    Shell& shell;
    const LanguageTable& texts;
    std::vector<std::string> args; // the command's own arguments
    std::ostream& out;
    std::ostream& err;

    // Renders the fault through the language table to err and gives exit status 1.
    int fail(const Fault& fault) const {
        err << renderFault(fault, texts) << '\n';
        return 1;
    }
    // Gives exit status 2, the status for every argument mistake.
    int usage(const std::string& text) const {
        err << "usage: mosaicor-cli " << text << '\n';
        return 2;
    }
};

// One command. name is matched exactly against the first word after the options, usage and help
// are what --help prints, and run does the work and returns the exit status.
struct Command {
    const char* name;
    const char* usage;
    const char* help;
    int (*run)(Context&);
    // Whether these arguments make it write files: it then holds the open project's lock, so
    // that a window or another command changing the project does not lose or undo a change.
    // Commands that only read never wait for the lock.
    bool (*writes)(const std::vector<std::string>& args) = nullptr;
};

// The writes predicate for commands that may write files whatever their arguments.
bool always(const std::vector<std::string>&) { return true; }

// Only the first --out counts. The predicate is true only when --out is followed by a value other
// than -, so export x --out a.csv writes, while export x --out - and export x do not.
bool givenOut(const std::vector<std::string>& args) {
    const auto out = std::find(args.begin(), args.end(), "--out");
    return out != args.end() && out + 1 != args.end() && out[1] != "-";
}

// A file is written unless "--out -" asks for standard output.
bool writesUnlessShown(const std::vector<std::string>& args) {
    const auto out = std::find(args.begin(), args.end(), "--out");
    // Unlike givenOut, no --out at all, or --out as the last argument, still counts as writing;
    // only --out - does not.
    return out == args.end() || out + 1 == args.end() || out[1] != "-";
}

// Only the set subcommand writes; any other first word, or none, reads.
bool paramsWrites(const std::vector<std::string>& args) { return !args.empty() && args[0] == "set"; }

// import always writes and export writes only with a --out path; anything else, or no arguments,
// does not.
bool tableWrites(const std::vector<std::string>& args) {
    return !args.empty() && (args[0] == "import" || (args[0] == "export" && givenOut(args)));
}

// import-scan, and export with a --out path, write; any other subcommand does not.
bool mbusWrites(const std::vector<std::string>& args) {
    return !args.empty() && (args[0] == "import-scan" || (args[0] == "export" && givenOut(args)));
}

// Prints the shell's variant, not the open project, so it takes no arguments.
int runInfo(Context& c) {
    if (!c.args.empty()) return c.usage("info");
    const Variant v = c.shell.variant();
    const VariantInfo& info = v.info();
    c.out << "code: " << info.code << '\n'
          << "title: \"" << info.title << "\"\n"
          << "tool code: " << info.toolCode << '\n'
          << "description: " << info.description << '\n'
          << "version: " << info.version << '\n'
          << "device code: " << info.deviceCode << '\n'
          << "manual code: " << (info.manualCode.empty() ? "(none)" : info.manualCode) << '\n'
          << "product number: " << info.productNumber << '\n'
          << "steps:\n";
    // Steps are numbered from 1, and a step with a right-hand button prints both captions joined
    // by a bar.
    const auto steps = v.steps();
    for (std::size_t i = 0; i < steps.size(); ++i) {
        c.out << "  " << i + 1 << ": " << stepCaption(steps[i].left, c.texts);
        if (steps[i].right) c.out << " | " << stepCaption(*steps[i].right, c.texts);
        c.out << '\n';
    }
    if (v.hasScanDecode()) c.out << "  (top right): " << stepCaption(StepButton::ScanDecode, c.texts) << '\n';
    c.out << "web label: ";
    // A web label step of 0 or below means the variant shows no web label.
    if (v.webLabelStep() > 0)
        c.out << "step " << v.webLabelStep() << '\n';
    else
        c.out << "hidden\n";
    c.out << "project files:";
    for (ProjectFile file : v.projectFiles()) c.out << ' ' << projectFileName(file);
    c.out << '\n';
    return 0;
}

// Refused with 1 when the variant cannot create configurations; otherwise the new project's path
// is printed before the settings are saved.
int runNew(Context& c) {
    if (c.args.size() != 1) return c.usage("new NAME");
    if (!c.shell.variant().hasNewConfiguration()) {
        c.err << "mosaicor-cli: this build opens existing configurations only\n";
        return 1;
    }
    if (auto fault = c.shell.createProject(c.args[0])) return c.fail(*fault);
    c.out << c.shell.activeProjectPath().string() << '\n';
    // The project exists, but the next run would not find it active.
    if (auto saved = c.shell.saveSettings(); !saved) return c.fail(*saved.fault);
    return 0;
}

// findProject returns the name to open, or nothing when no configuration matches. Saving the
// settings is what keeps the project active for later runs, and the path is printed only after
// that succeeds.
int runOpen(Context& c) {
    if (c.args.size() != 1) return c.usage("open NAME");
    const std::optional<std::string> chosen = c.shell.findProject(c.args[0]);
    if (!chosen) {
        c.err << "mosaicor-cli: no configuration named \"" << c.args[0] << "\" in " << c.shell.dirs().projects.string()
              << '\n';
        return 1;
    }
    c.shell.openProject(*chosen);
    if (auto saved = c.shell.saveSettings(); !saved) return c.fail(*saved.fault);
    c.out << c.shell.activeProjectPath().string() << '\n';
    return 0;
}

int runProjects(Context& c) {
    if (!c.args.empty()) return c.usage("projects");
    // The error_code overload keeps a missing or unreadable folder from throwing; such a folder is
    // reported as an error rather than listed as empty.
    if (std::error_code error; !std::filesystem::is_directory(c.shell.dirs().projects, error)) {
        c.err << "mosaicor-cli: the configuration folder " << c.shell.dirs().projects.string() << " does not exist\n";
        return 1;
    }
    for (const auto& name : c.shell.listProjects()) c.out << name << '\n';
    return 0;
}

// These handlers pass the context's parts on to the command modules; all but runImage pass the
// language table too.
int runDevice(Context& c) { return runDeviceCommand(c.shell, c.texts, c.args, c.out, c.err); }

int runParams(Context& c) { return runParamsCommand(c.shell, c.texts, c.args, c.out, c.err); }

int runBuild(Context& c) { return runBuildCommand(c.shell, c.texts, c.args, c.out, c.err); }

int runGsdml(Context& c) { return runGsdmlCommand(c.shell, c.texts, c.args, c.out, c.err); }

int runGsd(Context& c) { return runGsdCommand(c.shell, c.texts, c.args, c.out, c.err); }

int runMib(Context& c) { return runMibCommand(c.shell, c.texts, c.args, c.out, c.err); }

int runEds(Context& c) { return runEdsCommand(c.shell, c.texts, c.args, c.out, c.err); }

int runFleet(Context& c) { return runFleetCommand(c.shell, c.texts, c.args, c.out, c.err); }

int runImage(Context& c) { return runImageCommand(c.shell, c.args, c.out, c.err); }

// check takes no arguments of its own, and runCheck gets none.
int runCheckCommand(Context& c) {
    if (!c.args.empty()) return c.usage("check");
    return runCheck(c.shell, c.texts, c.out, c.err);
}

int runMap(Context& c) { return runMapCommand(c.shell, c.texts, c.args, c.out, c.err); }

int runTable(Context& c) { return runTableCommand(c.shell, c.texts, c.args, c.out, c.err); }

int runMBus(Context& c) { return runMBusCommand(c.shell, c.texts, c.args, c.out, c.err); }

int runJob(Context& c) { return runJobCommand(c.shell, c.texts, c.args, c.out, c.err); }

int runLang(Context& c) { return runLangCommand(c.shell, c.texts, c.args, c.out, c.err); }

int runReport(Context& c) { return runReportCommand(c.shell, c.texts, c.args, c.out, c.err); }

int runDiff(Context& c) { return runDiffCommand(c.shell, c.texts, c.args, c.out, c.err); }

int runUpdate(Context& c) { return runUpdateCommand(c.shell, c.texts, c.args, c.out, c.err); }

// The order here is the order of --help and of cliCommandNames. Entries without a fifth member
// leave writes null and never take the lock. always makes build, gsdml, job and update take it
// whenever a project is open.
constexpr Command kCommands[] = {
    {"info", "info", "Print the build's variant: codes, title, version, steps and project files.", runInfo},
    {"new", "new NAME", "Create the configuration NAME below PROJECTS and make it the active one.", runNew},
    {"open", "open NAME", "Make the existing configuration NAME the active one.", runOpen},
    {"projects", "projects", "List the configurations below PROJECTS.", runProjects},
    {"check", "check", "Check every table file of the open configuration as its window's OK would.", runCheckCommand},
    {"map", kMapUsage,
     "Print which bytes and bits of the exchange areas every enabled table row occupies, then the overlaps and the "
     "rows running past their area (--csv: as CSV; --strict: exit 1 when there is one).",
     runMap},
    {"table", kTableUsage,
     "Export a table file of the open configuration as CSV (NAME: the file name without extension), or import a "
     "CSV into it: the table's check runs first and the file is written only when it passes.",
     runTable, tableWrites},
    {"device", kDeviceUsage,
     "Talk to a converter: read or write the enable state of its Modbus polls, read their error "
     "counters, read or write its transparent mode.",
     runDevice},
    {"params", kParamsUsage,
     "Show the communication parameters of the open configuration, check them, or set elements of "
     "ParGen.xml by name (saved only when the check passes).",
     runParams, paramsWrites},
    {"build", kBuildUsage,
     "Check the open configuration as `check` does and, unless it is refused (or with --no-check), build its "
     "configuration image and write its bank files into its bin directory.",
     runBuild, always},
    {"gsdml", kGsdmlUsage,
     "Write the PROFINET GSDML file of the open configuration under its built name into DIR (default: the "
     "configuration's directory) and print its path.",
     runGsdml, always},
    {"gsd", kGsdUsage,
     "Write the PROFIBUS GSD file of the open configuration to FILE (default: the device code + \".gsd\" in the "
     "configuration's directory) and print its path.",
     runGsd, writesUnlessShown},
    {"mib", kMibUsage,
     "Write the SNMP MIB module of the open configuration to FILE (default: GATEWAY.mib in the configuration's "
     "directory) and print its path.",
     runMib, writesUnlessShown},
    {"eds", kEdsUsage,
     "Write the CANopen EDS file of the open configuration to FILE (default: the name the EDS gives itself in the "
     "configuration's directory) and print its path.",
     runEds, writesUnlessShown},
    {"fleet", kFleetUsage,
     "Create one configuration per row of DEVICES.csv beside TEMPLATE, as copies of it: the first column names "
     "each, the others name a ParGen.xml element or a table cell (TABLE.SECTION.COLUMN@ROW, TABLE.COLUMN@ROW for a "
     "table of one section) and hold its value, an empty field keeping the template's. Every row is checked as "
     "`params set`, the table import and `check` would; --build and the description-file options also write those "
     "files. A refused row leaves every configuration uncreated unless --keep-going creates the others. Prints "
     "per configuration what differs from the template and its bank files' CRC-32 (--json: as JSON).",
     runFleet},
    {"image", kImageUsage,
     "Print the sections and fields of a bank file of this build's variant, with their checksums, or compare two "
     "bank files of one layout field by field, then the bytes no field covers (exit 0 equal, 1 different, 2 "
     "trouble).",
     runImage},
    {"report", kReportUsage,
     "Write the commissioning report of the open configuration as one self-contained HTML file: variant, "
     "parameters, enabled table rows, the exchange areas as a picture, the warnings of check and map, the meters "
     "and the bank files (default: to standard output).",
     runReport},
    {"diff", kDiffUsage,
     "Compare two configurations (names as open takes them, or directories) by meaning: parameters, table rows, "
     "meters and variables (exit 0 equal, 1 different, 2 trouble).",
     runDiff},
    {"mbus", kMBusUsage,
     "Decode recorded M-Bus telegrams (a file with one telegram of hex bytes a line, or the bytes "
     "themselves), scan an M-Bus line through a converter's analyzer mode (--save: every meter found, as the scan "
     "window exports it, for import-scan), or read one meter now; Ctrl-C stops a scan or read.",
     runMBus, mbusWrites},
    {"job", kJobUsage,
     "Write the updater job file of the open configuration into the program directory, or print the "
     "command line of this variant's updater.",
     runJob, always},
    {"update", kUpdateUsage,
     "Build the bank files (unless --no-project), check that the device answers, write the job and start the "
     "updater, waiting for it up to 150 s.",
     runUpdate, always},
    {"lang", kLangUsage,
     "Print one entry or all entries of the language table (of the language in use, or of NAME), write them as a "
     "language file (--lng), or list the lines of a language file that set nothing or are set again.",
     runLang},
};

// Each command is shown as its usage line, with its help text indented below it.
void printHelp(std::ostream& out) {
    out << "usage: mosaicor-cli [--home DIR] [--variant N] COMMAND [ARGS]\n\n"
           "DIR is the program directory (default: MOSAICOR_HOME, else the executable's\n"
           "directory when writable and not installed, else $XDG_DATA_HOME/mosaicor).\n"
           "N is the converter variant: an installation of every variant takes it from\n"
           "--variant or from the program's name (mosaicor-cli-N) and keeps each variant's\n"
           "program directory apart ($XDG_DATA_HOME/mosaicor/N); one variant's build serves\n"
           "its own only.\n\ncommands:\n";
    for (const Command& command : kCommands) out << "  " << command.usage << "\n      " << command.help << '\n';
}

// variant: nothing when an installation of every variant was started without naming one,
// which only --help accepts. perVariantDirectory: that installation's program directories.
int runCommand(const std::vector<std::string>& args, const std::optional<Variant>& variant, bool perVariantDirectory,
               const std::filesystem::path& executableDir, std::ostream& out, std::ostream& err) {
    // --home is recognised only as the very first argument, before the command word.
    std::span<const std::string> rest(args);
    std::string home;
    if (!rest.empty() && rest[0] == "--home") {
        if (rest.size() < 2 || rest[1].empty()) {
            err << "usage: mosaicor-cli --home DIR COMMAND [ARGS]: DIR must not be empty\n";
            err << "mosaicor-cli: --home needs a directory\nusage: mosaicor-cli [--home DIR] COMMAND [ARGS]\n";
            return 2;
        }
        home = rest[1];
        rest = rest.subspan(2);
    }
    // Help is answered before the variant check, so it works in a build for every variant started
    // without one. With no arguments at all, the help goes to err with status 2 instead of to out
    // with 0.
    if (rest.empty() || rest[0] == "--help" || rest[0] == "-h" || rest[0] == "help") {
        printHelp(rest.empty() ? err : out);
        return rest.empty() ? 2 : 0;
    }
    if (!variant) {
        err << "mosaicor-cli: no variant: start it as mosaicor-cli-N or give --variant N (N: 0 to 35, 1018 or "
               "2004)\n";
        return 2;
    }
    const Command* command = nullptr;
    // The names are distinct, so at most one entry matches.
    for (const Command& candidate : kCommands)
        if (rest[0] == candidate.name) command = &candidate;
    if (!command) {
        err << "mosaicor-cli: unknown command \"" << rest[0] << "\" (see --help)\n";
        return 2;
    }
    ignoreFileSizeSignal();
    std::vector<std::string> commandArgs(rest.begin() + 1, rest.end());
    // --help or -h anywhere among the command's arguments prints that command's usage and help
    // with status 0, before any program directory is chosen or project loaded.
    for (const auto& arg : commandArgs)
        if (arg == "--help" || arg == "-h") {
            out << "usage: mosaicor-cli " << command->usage << "\n  " << command->help << '\n';
            return 0;
        }

    DirectoryEnvironment environment = DirectoryEnvironment::fromProcess();
    // --home overrides the environment's program-directory setting before the directory is chosen.
    if (!home.empty()) environment.mosaicorHome = home;
    // The variant's code is passed only for an installation of every variant, so each variant
    // there gets a directory of its own.
    const auto programDirectory = chooseProgramDirectory(
        executableDir, environment, perVariantDirectory ? std::optional(variant->code()) : std::nullopt);
    if (!programDirectory) {
        err << "mosaicor-cli: " << kNoProgramDirectory << '\n';
        return 1;
    }
    Shell shell(*variant, ProgramDirs::under(*programDirectory));
    shell.startUp();
    LanguageTable texts;
    // The language named in the shell's settings is loaded from its language directory into texts,
    // which every command uses to render faults.
    shell.setLanguage(loadLanguage(texts, shell.dirs().language, shell.settings().language));
    Context context{shell, texts, std::move(commandArgs), out, err};
    // Declared here so it stays in scope while the command runs. It is taken only when the
    // arguments write and a project is open; failing to take it ends the run with status 1 before
    // the command starts.
    ProjectLock lock;
    if (command->writes && command->writes(context.args) && shell.projectOpen())
        if (const auto fault = lock.acquire(shell.activeProjectPath())) return context.fail(*fault);
    return command->run(context);
}

} // namespace

// A stream whose buffer is not an EscapingBuffer is returned as it is. Otherwise the flush,
// through sync, first passes on all escaped text so far, including a held CR or partial sequence,
// and then the raw target is handed back.
std::ostream& machineOutput(std::ostream& out) {
    auto* escaping = dynamic_cast<EscapingBuffer*>(out.rdbuf());
    if (!escaping) return out;
    out.flush(); // what went before keeps its place
    return escaping->target();
}

namespace {

// Both buffers and their streams are locals, so no escaped stream outlives this call. The final
// flushes push out any held CR or unfinished sequence, escaped.
int runEscaped(const std::vector<std::string>& args, const std::optional<Variant>& variant, bool perVariantDirectory,
               const std::filesystem::path& executableDir, std::ostream& out, std::ostream& err) {
    EscapingBuffer outBuffer(out);
    EscapingBuffer errBuffer(err);
    std::ostream escapedOut(&outBuffer);
    std::ostream escapedErr(&errBuffer);
    const int status = runCommand(args, variant, perVariantDirectory, executableDir, escapedOut, escapedErr);
    escapedOut.flush();
    escapedErr.flush();
    return status;
}

} // namespace

// For a fixed variant code: an unknown code gives status 2, and the program directory is never
// kept per variant.
int runCli(const std::vector<std::string>& args, int variantCode, std::ostream& out, std::ostream& err) {
    const auto variant = Variant::fromCode(variantCode);
    if (!variant) {
        err << "mosaicor-cli: unknown variant " << variantCode << '\n';
        return 2;
    }
    return runEscaped(args, variant, false, executableDirectory(), out, err);
}

int runCliProgram(std::string_view programPath, std::vector<std::string> args, std::optional<int> buildVariant,
                  const std::filesystem::path& executableDir, std::ostream& out, std::ostream& err) {
    // --variant stands among the options before the command, beside --home.
    std::optional<std::string> option;
    // Scans only the leading options. --home is stepped over with its value, each --variant N or
    // --variant=N is erased from args, and the first other word stops the scan; for example,
    // --home /x --variant 7 info leaves --home /x info with option 7.
    for (std::size_t i = 0; i < args.size();) {
        if (args[i] == "--home") {
            i += 2;
            continue;
        }
        std::optional<std::string> value;
        std::size_t taken = 1;
        if (args[i] == "--variant") {
            if (i + 1 < args.size()) value = args[i + 1];
            taken = 2;
        } else if (args[i].starts_with("--variant=")) {
            value = args[i].substr(std::string_view("--variant=").size());
        } else {
            break;
        }
        // A --variant with nothing after it, or a second --variant, is a usage error with status
        // 2; the duplicate message wins when both apply.
        if (!value || option) {
            err << "mosaicor-cli: " << (option ? "--variant is given twice" : "--variant needs a variant code")
                << "\nusage: mosaicor-cli [--home DIR] [--variant N] COMMAND [ARGS]\n";
            return 2;
        }
        option = value;
        args.erase(args.begin() + static_cast<std::ptrdiff_t>(i),
                   args.begin() + static_cast<std::ptrdiff_t>(i + taken));
    }
    // startVariant settles the code from the build's variant, the program's name and the option; a
    // non-empty fault ends the run with status 2.
    const StartVariant start = startVariant(buildVariant, programPath, "mosaicor-cli", option);
    if (!start.fault.empty()) {
        EscapingBuffer errBuffer(err); // the fault quotes what was typed
        std::ostream(&errBuffer) << "mosaicor-cli: " << start.fault << '\n' << std::flush;
        return 2;
    }
    // Without a code the variant stays empty, which runCommand accepts only for help.
    const auto variant = start.code ? Variant::fromCode(*start.code) : std::nullopt;
    // A build for every variant, where buildVariant is empty, keeps one program directory per
    // variant.
    return runEscaped(args, variant, !buildVariant, executableDir, out, err);
}

// The names come in kCommands order; the completion generator builds its command word list from
// them.
std::vector<std::string_view> cliCommandNames() {
    std::vector<std::string_view> names;
    for (const Command& command : kCommands) names.emplace_back(command.name);
    return names;
}

} // namespace mosaicor
