#include "cli/eds_cmd.h"

#include <filesystem>
#include <ostream>

#include "cli/cli.h"
#include "core/descr/eds.h"
#include "core/lang/language_table.h"
#include "core/shell/shell.h"

namespace mosaicor {

int runEdsCommand(Shell& shell, const LanguageTable& texts, const std::vector<std::string>& args, std::ostream& out,
                  std::ostream& err) {
    std::filesystem::path chosen;
    if (args.size() == 2 && args[0] == "--out" && !args[1].empty()) {
        chosen = args[1];
    } else if (!args.empty()) {
        err << "usage: mosaicor-cli " << kEdsUsage << '\n';
        return 2;
    }
    if (!shell.projectOpen()) {
        err << "Error! Project not Valid\n";
        return 1;
    }
    const Variant variant = shell.variant();
    if (!variant.is(Family::CanOpen)) {
        err << "mosaicor-cli: variant " << variant.code() << " (" << variant.info().toolCode
            << ") has no CANopen EDS file\n";
        return 1;
    }
    if (chosen == "-") {
        const EdsContentRead read = loadEdsContent(shell.projectFile(ProjectFile::PdoCanOpen),
                                                   shell.projectFile(ProjectFile::SdoServerCanOpen));
        if (read.fault) {
            err << renderFault(*read.fault, texts) << '\n';
            return 1;
        }
        machineOutput(out) << edsText(variant, read.content, localEdsStamp());
        return 0;
    }
    const std::filesystem::path target =
        edsTarget(chosen.empty() ? shell.activeProjectPath() / std::string(edsFileName(variant)) : chosen);
    if (const auto fault = writeEds(variant, shell.projectFile(ProjectFile::PdoCanOpen),
                                    shell.projectFile(ProjectFile::SdoServerCanOpen), target, localEdsStamp)) {
        err << renderFault(*fault, texts) << '\n';
        return 1;
    }
    out << target.string() << '\n';
    return 0;
}

} // namespace mosaicor
