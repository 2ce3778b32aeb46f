/*
 * Runs the checks that the parameter and table windows run on OK and turns each result into a
 * CheckLine. The ParGen.xml line comes first, then the lines of each table type enabled by this
 * project's parameters, in the order enabledTableTypes gives. A fault makes a failed line;
 * warnings, rows left out and absent files make lines that are not failed.
 */
#include "core/report/project_check.h"

#include <optional>

#include "core/lang/language_table.h"
#include "core/params/pargen.h"
#include "core/params/pargen_check.h"
#include "core/tables/poll_counts.h"
#include "core/tables/table_types.h"

namespace mosaicor {

std::vector<CheckLine> checkProject(const Project& project, const LanguageTable& texts) {
    std::vector<CheckLine> lines;
    const auto line = [&](ProjectFile file, std::string text, bool failed) {
        lines.push_back({file, std::move(text), failed});
    };
    const Variant variant = project.variant;
    const std::filesystem::path parGen = project.file(ProjectFile::ParGen);

    // The communication parameters as their window would show and check them.
    const ParGenReadResult parameters = readParGen(parGen, variant);
    std::optional<Fault> parametersFault = parameters.fault;
    // The data check runs only on a file that was read, and it needs the project's poll count.
    if (!parametersFault) parametersFault = Controllo_Dati(parameters.model, variant, countPolls(project));
    if (parametersFault)
        line(ProjectFile::ParGen, renderFault(*parametersFault, texts), true);
    else
        line(ProjectFile::ParGen,
             parameters.status == ParGenStatus::NewProject ? "OK (no file: new-project values)" : "OK", false);

    for (const TableType* type : enabledTableTypes(variant, parGen)) {
        const ProjectFile file = type->file;
        const TableCheck result = type->check(variant, parGen, project.file(file));
        // A table that could not be loaded gets one failed line and nothing else: no check,
        // rows-left-out or warning lines.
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
        // What the window warns of but saves anyway.
        for (const Fault& warning : result.warnings) line(file, renderFault(warning, texts), false);
    }
    return lines;
}

} // namespace mosaicor
