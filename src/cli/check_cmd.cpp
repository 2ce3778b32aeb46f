#include "cli/check_cmd.h"

#include <optional>
#include <ostream>
#include <vector>

#include "core/lang/language_table.h"
#include "core/params/pargen.h"
#include "core/params/pargen_check.h"
#include "core/shell/shell.h"
#include "core/tables/poll_counts.h"
#include "core/tables/table_types.h"

namespace mosaicor {

std::vector<CheckLine> checkProject(const Project& project, const LanguageTable& texts) {
    const Variant variant = project.variant;
    const std::filesystem::path parGen = project.file(ProjectFile::ParGen);
    std::vector<CheckLine> lines;
    const auto line = [&](ProjectFile file, std::string text, bool failed) {
        lines.push_back({file, std::move(text), failed});
    };

    // The communication parameters as their window would show and check them.
    const ParGenReadResult parameters = readParGen(parGen, variant);
    std::optional<Fault> parametersFault = parameters.fault;
    if (!parametersFault) parametersFault = Controllo_Dati(parameters.model, variant, countPolls(project));
    if (parametersFault)
        line(ProjectFile::ParGen, renderFault(*parametersFault, texts), true);
    else
        line(ProjectFile::ParGen,
             parameters.status == ParGenStatus::NewProject ? "OK (no file: new-project values)" : "OK", false);

    for (const TableType* type : enabledTableTypes(variant, parGen)) {
        const ProjectFile file = type->file;
        const TableCheck result = type->check(variant, parGen, project.file(file));
        if (result.load.failed()) {
            line(file, renderFault(*result.load.fault, texts), true);
            continue;
        }
        if (result.fault)
            line(file, renderFault(*result.fault, texts), true);
        else
            line(file, result.load.status == TableLoad::Status::Missing ? "OK (no file: empty table)" : "OK", false);
        if (const int leftOut = result.load.totalRowsLeftOut(); leftOut > 0)
            line(file,
                 "warning: " + std::to_string(leftOut) +
                     " rows beyond the table's rows were not loaded or checked; saving from the window drops them",
                 false);
        // What the window warns of but saves anyway; it leaves the exit status alone.
        for (const Fault& warning : result.warnings) line(file, renderFault(warning, texts), false);
    }
    return lines;
}

int runCheck(Shell& shell, const LanguageTable& texts, std::ostream& out, std::ostream& err) {
    if (const auto fault = shell.requireProject()) {
        err << renderFault(*fault, texts) << '\n';
        return 1;
    }
    int status = 0;
    for (const CheckLine& line : checkProject(shell.project(), texts)) {
        out << projectFileName(line.file) << ": " << line.text << '\n';
        if (line.failed) status = 1;
    }
    return status;
}

bool refusedByCheck(const Shell& shell, const LanguageTable& texts, std::ostream& err) {
    bool refused = false;
    for (const CheckLine& line : checkProject(shell.project(), texts))
        if (line.failed) {
            err << projectFileName(line.file) << ": " << line.text << '\n';
            refused = true;
        }
    if (refused)
        err << "mosaicor-cli: the check refuses the configuration; nothing was built (--no-check builds anyway)\n";
    return refused;
}

} // namespace mosaicor
