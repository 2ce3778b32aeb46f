#include "cli/check_cmd.h"

#include <functional>
#include <optional>
#include <ostream>
#include <vector>

#include "core/lang/language_table.h"
#include "core/params/pargen.h"
#include "core/params/pargen_check.h"
#include "core/shell/shell.h"
#include "core/shell/snmp_steps.h"
#include "core/tables/modbus_master_table.h"
#include "core/tables/snmp_trap_table.h"

namespace mosaicor {
namespace {

// What checking one project file found.
struct FileCheck {
    TableLoad load;
    std::optional<Fault> fault;
};

// A table as its window shows it (limits from ParGen.xml), then its OK check.
template <class Access>
FileCheck checkTable(const Shell& shell, ProjectFile file) {
    Access access(shell.variant());
    FileCheck result;
    result.load = access.show(shell.projectFile(ProjectFile::ParGen), shell.projectFile(file));
    if (!result.load.failed()) result.fault = access.check();
    return result;
}

struct FileChecker {
    ProjectFile file;
    std::function<FileCheck(const Shell&)> check;
};

// One row per table file whose check exists.
const FileChecker kCheckers[] = {
    {ProjectFile::ModbusMSetAccess,
     [](const Shell& shell) { return checkTable<ModbusMasterAccess>(shell, ProjectFile::ModbusMSetAccess); }},
    {ProjectFile::SnmpTrap, [](const Shell& shell) { return checkTable<SnmpTrapAccess>(shell, ProjectFile::SnmpTrap); }},
};

// The table files, and SNMP_Trap.xml while its step is on (the map type or mode can turn it off).
std::vector<ProjectFile> checkedFiles(const Shell& shell) {
    std::vector<ProjectFile> files = shell.variant().tableFiles();
    if (shell.variant().hasSnmpSteps() && snmpStepsEnabled(shell.variant(), shell.projectFile(ProjectFile::ParGen)))
        files.push_back(ProjectFile::SnmpTrap);
    return files;
}

} // namespace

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
    if (!parametersFault) parametersFault = Controllo_Dati(parameters.model, shell.variant(), countPolls(shell));
    if (parametersFault) {
        out << renderFault(*parametersFault, texts) << '\n';
        status = 1;
    } else {
        out << (parameters.status == ParGenStatus::NewProject ? "OK (no file: new-project values)" : "OK") << '\n';
    }

    for (ProjectFile file : checkedFiles(shell)) {
        for (const FileChecker& checker : kCheckers) {
            if (checker.file != file) continue;
            const FileCheck result = checker.check(shell);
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
    }
    return status;
}

} // namespace mosaicor
