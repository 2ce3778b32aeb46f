/*
 * Runs `mosaicor-cli eds`: it accepts no arguments or "--out FILE", then requires an open project
 * whose variant has an EDS file. With "-" the EDS text is built from the two CANopen tables and
 * written to machine output, and no file is created. Otherwise writeDescrFile writes the file and
 * its path is printed.
 */
#include "cli/eds_cmd.h"

#include <filesystem>
#include <ostream>

#include "cli/cli.h"
#include "cli/descr_files.h"
#include "core/descr/eds.h"
#include "core/lang/language_table.h"
#include "core/project/shell.h"

namespace mosaicor {

int runEdsCommand(Shell& shell, const LanguageTable& texts, const std::vector<std::string>& args, std::ostream& out,
                  std::ostream& err) {
    std::filesystem::path chosen;
    // Only exactly "--out" followed by a non-empty value is accepted; any other arguments give the
    // usage text and exit code 2.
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
    if (const auto missing = missingDescrFile(variant, DescrFile::Eds)) {
        err << "mosaicor-cli: " << *missing << '\n';
        return 1;
    }
    // "-" is tested before writeDescrFile, so it never becomes a file named "-".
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
    const DescrWrite write =
        writeDescrFile(shell.project(), DescrFile::Eds, chosen.empty() ? std::nullopt : std::optional(chosen));
    if (write.fault) {
        err << renderFault(*write.fault, texts) << '\n';
        return 1;
    }
    out << write.target.string() << '\n';
    return 0;
}

} // namespace mosaicor
