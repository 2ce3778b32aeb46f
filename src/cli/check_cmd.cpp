/*
 * Runs the project check for the command line. runCheck prints every line checkProject yields and
 * returns 1 if any failed; refusedByCheck prints only failed lines to err, with a closing note, so
 * the build can stop.
 */
#include "cli/check_cmd.h"

#include <ostream>

#include "core/lang/language_table.h"
#include "core/project/shell.h"
#include "core/report/project_check.h"

namespace mosaicor {

int runCheck(Shell& shell, const LanguageTable& texts, std::ostream& out, std::ostream& err) {
    if (const auto fault = shell.requireProject()) {
        err << renderFault(*fault, texts) << '\n';
        return 1;
    }
    int status = 0;
    for (const CheckLine& line : checkProject(shell.project(), texts)) {
        out << line.shown() << '\n';
        if (line.failed) status = 1;
    }
    return status;
}

// Calls shell.project() without requireProject, so a project must already be open, as buildProject
// ensures first.
bool refusedByCheck(const Shell& shell, const LanguageTable& texts, std::ostream& err) {
    bool refused = false;
    // Every failed line is printed, not only the first.
    for (const CheckLine& line : checkProject(shell.project(), texts))
        if (line.failed) {
            err << line.shown() << '\n';
            refused = true;
        }
    if (refused)
        err << "mosaicor-cli: the check refuses the configuration; nothing was built (--no-check builds anyway)\n";
    return refused;
}

} // namespace mosaicor
