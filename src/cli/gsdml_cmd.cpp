#include "cli/gsdml_cmd.h"

#include <filesystem>
#include <optional>
#include <ostream>

#include "core/descr/gsdml.h"
#include "core/descr/gsdml_file_name.h"
#include "core/lang/language_table.h"
#include "core/shell/shell.h"

namespace mosaicor {

int runGsdmlCommand(Shell& shell, const LanguageTable& texts, const std::vector<std::string>& args, std::ostream& out,
                    std::ostream& err) {
    std::string userPart;
    std::optional<std::filesystem::path> folder;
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
    if (!userPartStaysInFolder(userPart)) {
        err << "mosaicor-cli: " << kUserPartRule << '\n';
        return 2;
    }
    if (const auto fault = shell.requireProject()) {
        err << renderFault(*fault, texts) << '\n';
        return 1;
    }
    const Variant variant = shell.variant();
    if (!gsdmlMember(variant)) {
        err << "mosaicor-cli: variant " << variant.code() << " (" << variant.info().toolCode
            << ") has no PROFINET GSDML file\n";
        return 1;
    }
    const std::string name = gsdmlFileName(gsdmlPrefix(variant), userPart, gsdmlSuffix(programStartDate()));
    const std::filesystem::path target = folder.value_or(shell.activeProjectPath()) / name;
    const GsdmlWrite write = writeGsdml(variant, gsdmlSources(shell.project()), target);
    if (write.fault) {
        err << renderFault(*write.fault, texts) << '\n';
        return 1;
    }
    out << target.string() << '\n';
    return 0;
}

} // namespace mosaicor
