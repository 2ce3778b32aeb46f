/*
 * Implements the gsdml subcommand. It parses option pairs and checks the user part. It then
 * requires an open project whose variant has a GSDML file, passes the write to writeDescrFile and
 * prints the target path it reports.
 */
#include "cli/gsdml_cmd.h"

#include <filesystem>
#include <optional>
#include <ostream>

#include "cli/descr_files.h"
#include "core/descr/gsdml_file_name.h"
#include "core/lang/language_table.h"
#include "core/project/shell.h"

namespace mosaicor {

int runGsdmlCommand(Shell& shell, const LanguageTable& texts, const std::vector<std::string>& args, std::ostream& out,
                    std::ostream& err) {
    std::string userPart;
    std::optional<std::filesystem::path> folder;
    // Arguments are read strictly as flag/value pairs. An odd count or any other flag gives the
    // usage exit 2, and a repeated flag keeps its last value.
    for (std::size_t i = 0; i < args.size(); i += 2) {
        if (i + 1 >= args.size() || (args[i] != "--user-part" && args[i] != "--out")) {
            err << "usage: mosaicor-cli " << kGsdmlUsage << '\n';
            return 2;
        }
        if (args[i] == "--user-part")
            userPart = args[i + 1];
        else
            folder = args[i + 1];
    }
    // Checked before the project, so a bad user part is refused even when no project is open.
    if (!userPartStaysInFolder(userPart)) {
        err << "mosaicor-cli: " << kUserPartRule << '\n';
        return 2;
    }
    if (const auto fault = shell.requireProject()) {
        err << renderFault(*fault, texts) << '\n';
        return 1;
    }
    if (const auto missing = missingDescrFile(shell.variant(), DescrFile::Gsdml)) {
        err << "mosaicor-cli: " << *missing << '\n';
        return 1;
    }
    const DescrWrite write = writeDescrFile(shell.project(), DescrFile::Gsdml, folder, userPart);
    if (write.fault) {
        err << renderFault(*write.fault, texts) << '\n';
        return 1;
    }
    out << write.target.string() << '\n';
    return 0;
}

} // namespace mosaicor
