#include "cli/build_cmd.h"

#include <ostream>

#include "core/image/image_compiler.h"
#include "core/lang/language_table.h"
#include "core/shell/shell.h"

namespace mosaicor {

int runBuildCommand(Shell& shell, const LanguageTable& texts, const std::vector<std::string>& args, std::ostream& out,
                    std::ostream& err) {
    if (!args.empty()) {
        err << "usage: mosaicor-cli build\n";
        return 2;
    }
    if (!shell.projectOpen()) {
        err << "Error! Project not Valid\n";
        return 1;
    }
    ImageCompiler compiler;
    if (const auto failure = compiler.buildImage(shell.variant(), projectPaths(shell))) {
        err << renderFault(toFault(*failure), texts) << '\n';
        return 1;
    }
    const BankWrite write = compiler.writeBankFiles(shell.binDirectory());
    for (const WrittenFile& file : write.written)
        out << (shell.binDirectory() / file.name).string() << ": " << file.size << " bytes\n";
    if (write.failure) {
        err << renderFault(toFault(*write.failure), texts) << '\n';
        return 1;
    }
    return 0;
}

} // namespace mosaicor
