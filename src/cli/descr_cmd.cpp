#include "cli/descr_cmd.h"

#include <filesystem>
#include <optional>
#include <ostream>

#include "cli/cli.h"
#include "core/descr/gsd.h"
#include "core/descr/mib.h"
#include "core/lang/language_table.h"
#include "core/shell/shell.h"

namespace mosaicor {
namespace {

struct DescrArgs {
    bool ok = true;
    std::optional<std::filesystem::path> out;
};

DescrArgs parseArgs(const std::vector<std::string>& args) {
    if (args.empty()) return {};
    if (args.size() == 2 && args[0] == "--out" && !args[1].empty()) return {true, args[1]};
    return {false, {}};
}

// Usage, open project and the variant's step, in that order; 0 when the command may go on.
int precheck(const Shell& shell, const DescrArgs& parsed, const char* usage, bool hasStep, const char* fileKind,
             std::ostream& err) {
    if (!parsed.ok) {
        err << "usage: mosaicor-cli " << usage << '\n';
        return 2;
    }
    if (!shell.projectOpen()) {
        err << "Error! Project not Valid\n";
        return 1;
    }
    if (!hasStep) {
        const Variant variant = shell.variant();
        err << "mosaicor-cli: variant " << variant.code() << " (" << variant.info().toolCode << ") has no " << fileKind
            << " file\n";
        return 1;
    }
    return 0;
}

int report(const std::optional<Fault>& fault, const std::filesystem::path& target, const LanguageTable& texts,
           std::ostream& out, std::ostream& err) {
    if (fault) {
        err << renderFault(*fault, texts) << '\n';
        return 1;
    }
    out << target.string() << '\n';
    return 0;
}

} // namespace

int runGsdCommand(Shell& shell, const LanguageTable& texts, const std::vector<std::string>& args, std::ostream& out,
                  std::ostream& err) {
    const DescrArgs parsed = parseArgs(args);
    const Variant variant = shell.variant();
    if (const int status = precheck(shell, parsed, kGsdUsage, hasGsdStep(variant), "PROFIBUS GSD", err)) return status;
    const GsdLengthRead read = readGsdLengths(variant, shell.projectFile(ProjectFile::ParGen));
    if (read.fault) return report(read.fault, {}, texts, out, err);
    if (parsed.out == "-") {
        machineOutput(out) << gsdText(variant, read.lengths);
        return 0;
    }
    const std::filesystem::path target =
        gsdTarget(parsed.out.value_or(shell.activeProjectPath() / std::string(variant.info().deviceCode)));
    return report(writeGsd(variant, read.lengths, target), target, texts, out, err);
}

int runMibCommand(Shell& shell, const LanguageTable& texts, const std::vector<std::string>& args, std::ostream& out,
                  std::ostream& err) {
    const DescrArgs parsed = parseArgs(args);
    const Variant variant = shell.variant();
    if (const int status = precheck(shell, parsed, kMibUsage, variant.hasSnmpSteps(), "SNMP MIB", err)) return status;
    if (parsed.out == "-") {
        const MibObjectRead read = loadMibObjects(variant, shell.projectFile(ProjectFile::SnmpTrap));
        if (read.fault) return report(read.fault, {}, texts, out, err);
        machineOutput(out) << mibText(read.objects);
        return 0;
    }
    const std::filesystem::path target = mibTarget(parsed.out.value_or(shell.activeProjectPath() / "GATEWAY"));
    return report(writeMib(variant, shell.projectFile(ProjectFile::SnmpTrap), target), target, texts, out, err);
}

} // namespace mosaicor
