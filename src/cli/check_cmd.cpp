#include "cli/check_cmd.h"

#include <optional>
#include <ostream>
#include <vector>

#include "core/lang/language_table.h"
#include "core/params/pargen.h"
#include "core/params/pargen_check.h"
#include "core/shell/shell.h"
#include "core/tables/table_types.h"

namespace mosaicor {
int runCheck(Shell& shell, const LanguageTable& texts, std::ostream& out, std::ostream& err) {
    if (const auto fault = shell.requireProject()) {
        err << renderFault(*fault, texts) << '\n';
        return 1;
    }
    int status = 0;

    // The communication parameters as their window would show and check them.
    const ParGenReadResult parameters = readParGen(shell.projectFile(ProjectFile::ParGen), shell.variant());
    out << projectFileName(ProjectFile::ParGen) << ": ";
    std::optional<Fault> parametersFault = parameters.fault;
    if (!parametersFault)
        parametersFault = Controllo_Dati(parameters.model, shell.variant(), countPolls(shell.project()));
    if (parametersFault) {
        out << renderFault(*parametersFault, texts) << '\n';
        status = 1;
    } else {
        out << (parameters.status == ParGenStatus::NewProject ? "OK (no file: new-project values)" : "OK") << '\n';
    }

    for (const TableType* type : enabledTableTypes(shell.variant(), shell.projectFile(ProjectFile::ParGen))) {
        const ProjectFile file = type->file;
        const TableCheck result =
            type->check(shell.variant(), shell.projectFile(ProjectFile::ParGen), shell.projectFile(file));
        out << projectFileName(file) << ": ";
        if (result.load.failed()) {
            out << renderFault(*result.load.fault, texts) << '\n';
            status = 1;
            continue;
        }
        if (result.fault) {
            out << renderFault(*result.fault, texts) << '\n';
            status = 1;
        } else {
            out << (result.load.status == TableLoad::Status::Missing ? "OK (no file: empty table)" : "OK") << '\n';
        }
        if (const int leftOut = result.load.totalRowsLeftOut(); leftOut > 0)
            out << projectFileName(file) << ": warning: " << leftOut
                << " rows beyond the table's rows were not loaded or checked; saving from the window drops them\n";
    }
    return status;
}

} // namespace mosaicor
