/*
 * Implements the mbus export and mbus import-scan subcommands on the open project's M-Bus meter
 * file. Both commands first pass through meterProject, which needs an open project whose variant
 * names an M-Bus file. Export parses that file and writes its address map to standard output or
 * atomically to a .csv file. Import parses the given file only to refuse a bad one and to count
 * its meters, then copies its bytes unchanged over the project's file. Exit code 2 means a wrong
 * command line, 1 any other failure and 0 success.
 */
#include "cli/meter_cmd.h"

#include <fstream>
#include <ostream>
#include <sstream>

#include "cli/cli.h"
#include "core/common/atomic_file.h"
#include "core/common/text.h"
#include "core/lang/language_table.h"
#include "core/mbus/meter_config.h"
#include "core/project/shell.h"

namespace mosaicor {
namespace {

constexpr const char* kExportUsage = "mbus export --out FILE|-";
constexpr const char* kImportUsage = "mbus import-scan FILE [--replace]";
// Language-table message shown when an import would replace an existing meter file and --replace
// was not given.
constexpr int kMsgOverwriteNetwork = 799;

int usage(std::ostream& err, const char* text) {
    err << "usage: mosaicor-cli " << text << '\n';
    return 2;
}

// An empty M-Bus path from projectFile marks a variant without meters; each failure is reported to
// err here, so callers only return 1.
bool meterProject(const Shell& shell, const LanguageTable& texts, std::ostream& err) {
    if (const auto fault = shell.requireProject()) {
        err << renderFault(*fault, texts) << '\n';
        return false;
    }
    if (shell.projectFile(ProjectFile::MBus).empty()) {
        err << "mosaicor-cli: device variant " << shell.variant().code() << " has no M-Bus meters\n";
        return false;
    }
    return true;
}

} // namespace

int runMeterExport(const Shell& shell, const LanguageTable& texts, const std::vector<std::string>& args,
                   std::ostream& out, std::ostream& err) {
    // Needs exactly "--out TARGET" with a non-empty target; a target of "-" is taken further down
    // as standard output.
    if (args.size() != 2 || args[0] != "--out" || args[1].empty()) return usage(err, kExportUsage);
    if (!meterProject(shell, texts, err)) return 1;
    const MeterConfigRead read = readMeterConfig(shell.projectFile(ProjectFile::MBus), shell.variant());
    if (read.fault) {
        err << renderFault(*read.fault, texts) << '\n';
        return 1;
    }
    if (args[1] == "-") {
        machineOutput(out) << addressMapText(read.config);
        return 0;
    }
    std::filesystem::path target = args[1];
    // As the window's save dialog: ".csv" is added unless the name holds it in any case.
    if (upperCase(target.filename().string()).find(".CSV") == std::string::npos) target += ".csv";
    if (const SaveResult saved = writeFileAtomically(target, addressMapText(read.config)); !saved) {
        err << renderFault(*saved.fault, texts) << '\n';
        return 1;
    }
    out << target.string() << '\n';
    return 0;
}

int runMeterImport(const Shell& shell, const LanguageTable& texts, const std::vector<std::string>& args,
                   std::ostream& out, std::ostream& err) {
    // Accepts "FILE" or "FILE --replace"; --replace is only recognised in second place.
    if (args.empty() || args.size() > 2 || (args.size() == 2 && args[1] != "--replace"))
        return usage(err, kImportUsage);
    if (!meterProject(shell, texts, err)) return 1;
    const std::filesystem::path source = args[0];
    // The source is parsed for the open variant, so a file this variant cannot read is refused
    // before anything is copied.
    const MeterConfigRead read = readMeterConfig(source, shell.variant());
    if (!read.exists || read.fault) {
        // A source that does not exist but carries no fault still gets a NotFound file fault
        // naming it.
        const Fault fault =
            read.fault ? *read.fault : Fault::ofFile(FileFault::of(FileFault::What::NotFound, source.string()));
        err << renderFault(fault, texts) << '\n';
        return 1;
    }
    const std::filesystem::path target = shell.projectFile(ProjectFile::MBus);
    std::error_code error;
    // With the error_code form, an error while checking counts as no file, and the import goes on.
    if (std::filesystem::exists(target, error) && args.size() == 1) {
        err << texts.text(kMsgOverwriteNetwork) << " (add --replace)\n";
        return 1;
    }
    // The window copies the file unchanged.
    std::ifstream in(source, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    if (const SaveResult saved = writeFileAtomically(target, bytes.str()); !saved) {
        err << renderFault(*saved.fault, texts) << '\n';
        return 1;
    }
    // The count comes from the parsed source, which holds the same bytes that were just copied.
    out << target.string() << ": " << read.config.Nodi_List.size() << " meters\n";
    return 0;
}

} // namespace mosaicor
