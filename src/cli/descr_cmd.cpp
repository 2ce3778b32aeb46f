/*
 * Runs the gsd and mib commands, which differ only in the file they produce. Each parses an
 * optional --out and runs precheck. It then either has writeDescrFile write the file, to the given
 * path or by default, and prints the path through report. Or, for --out -, it renders the text
 * from the project file it needs and sends it to machineOutput, so no file is written.
 */
#include "cli/descr_cmd.h"

#include <filesystem>
#include <optional>
#include <ostream>

#include "cli/cli.h"
#include "cli/descr_files.h"
#include "core/descr/gsd.h"
#include "core/descr/mib.h"
#include "core/lang/language_table.h"
#include "core/project/shell.h"

namespace mosaicor {
namespace {

struct DescrArgs {
    bool ok = true;
    std::optional<std::filesystem::path> out;
};

DescrArgs parseArgs(const std::vector<std::string>& args) {
    // No arguments means the default place; exactly --out with a non-empty value gives that path;
    // anything else, such as --out alone, is a usage error.
    if (args.empty()) return {};
    if (args.size() == 2 && args[0] == "--out" && !args[1].empty()) return {true, args[1]};
    return {false, {}};
}

// Usage, open project and the variant's file, in that order; 0 when the command may go on.
int precheck(const Shell& shell, const DescrArgs& parsed, const char* usage, DescrFile kind, std::ostream& err) {
    if (!parsed.ok) {
        err << "usage: mosaicor-cli " << usage << '\n';
        return 2;
    }
    if (!shell.projectOpen()) {
        err << "Error! Project not Valid\n";
        return 1;
    }
    if (const auto missing = missingDescrFile(shell.variant(), kind)) {
        err << "mosaicor-cli: " << *missing << '\n';
        return 1;
    }
    return 0;
}

// A fault gives status 1 with its rendered text; success prints the path written.
int report(const DescrWrite& write, const LanguageTable& texts, std::ostream& out, std::ostream& err) {
    if (write.fault) {
        err << renderFault(*write.fault, texts) << '\n';
        return 1;
    }
    out << write.target.string() << '\n';
    return 0;
}

} // namespace

int runGsdCommand(Shell& shell, const LanguageTable& texts, const std::vector<std::string>& args, std::ostream& out,
                  std::ostream& err) {
    const DescrArgs parsed = parseArgs(args);
    if (const int status = precheck(shell, parsed, kGsdUsage, DescrFile::Gsd, err)) return status;
    // The optional also compares unequal to - when empty, so both the default and a given path are
    // written to disk.
    if (parsed.out != "-") return report(writeDescrFile(shell.project(), DescrFile::Gsd, parsed.out), texts, out, err);
    const Variant variant = shell.variant();
    const GsdLengthRead read = readGsdLengths(variant, shell.projectFile(ProjectFile::ParGen));
    // A DescrWrite with an empty target and the read's fault lets report handle the error.
    if (read.fault) return report({{}, read.fault}, texts, out, err);
    // The text bypasses the terminal escaping, so the file's bytes reach standard output
    // unchanged.
    machineOutput(out) << gsdText(variant, read.lengths);
    return 0;
}

int runMibCommand(Shell& shell, const LanguageTable& texts, const std::vector<std::string>& args, std::ostream& out,
                  std::ostream& err) {
    const DescrArgs parsed = parseArgs(args);
    if (const int status = precheck(shell, parsed, kMibUsage, DescrFile::Mib, err)) return status;
    if (parsed.out != "-") return report(writeDescrFile(shell.project(), DescrFile::Mib, parsed.out), texts, out, err);
    const MibObjectRead read = loadMibObjects(shell.variant(), shell.projectFile(ProjectFile::SnmpTrap));
    if (read.fault) return report({{}, read.fault}, texts, out, err);
    machineOutput(out) << mibText(read.objects);
    return 0;
}

} // namespace mosaicor
