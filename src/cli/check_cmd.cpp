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
namespace {

// One line of the check's report: the file's name and "OK" or what is wrong with it.
struct CheckLine {
    std::string text;
    bool failed = false;
};

std::vector<CheckLine> checkProject(const Shell& shell, const LanguageTable& texts) {
    std::vector<CheckLine> lines;
    const auto line = [&](ProjectFile file, std::string text, bool failed) {
        lines.push_back({std::string(projectFileName(file)) + ": " + std::move(text), failed});
    };

    // The communication parameters as their window would show and check them.
    const ParGenReadResult parameters = readParGen(shell.projectFile(ProjectFile::ParGen), shell.variant());
    std::optional<Fault> parametersFault = parameters.fault;
    if (!parametersFault)
        parametersFault = Controllo_Dati(parameters.model, shell.variant(), countPolls(shell.project()));
    if (parametersFault)
        line(ProjectFile::ParGen, renderFault(*parametersFault, texts), true);
    else
        line(ProjectFile::ParGen,
             parameters.status == ParGenStatus::NewProject ? "OK (no file: new-project values)" : "OK", false);

    for (const TableType* type : enabledTableTypes(shell.variant(), shell.projectFile(ProjectFile::ParGen))) {
        const ProjectFile file = type->file;
        const TableCheck result =
            type->check(shell.variant(), shell.projectFile(ProjectFile::ParGen), shell.projectFile(file));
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

} // namespace

int runCheck(Shell& shell, const LanguageTable& texts, std::ostream& out, std::ostream& err) {
    if (const auto fault = shell.requireProject()) {
        err << renderFault(*fault, texts) << '\n';
        return 1;
    }
    int status = 0;
    for (const CheckLine& line : checkProject(shell, texts)) {
        out << line.text << '\n';
        if (line.failed) status = 1;
    }
    return status;
}

bool refusedByCheck(const Shell& shell, const LanguageTable& texts, std::ostream& err) {
    bool refused = false;
    for (const CheckLine& line : checkProject(shell, texts))
        if (line.failed) {
            err << line.text << '\n';
            refused = true;
        }
    if (refused)
        err << "mosaicor-cli: the check refuses the configuration; nothing was built (--no-check builds anyway)\n";
    return refused;
}

} // namespace mosaicor
