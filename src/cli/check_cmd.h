#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include "core/variant/variant.h"

namespace mosaicor {

class LanguageTable;
class Shell;
struct Project;

// One line of the check's report: the file and "OK" or what is wrong with it.
struct CheckLine {
    ProjectFile file;
    std::string text; // without the file's name
    bool failed = false;
};

// The check of the communication parameters and of every table file of the project that has
// one, as their windows' OK would run it: one line per file, and the warnings.
std::vector<CheckLine> checkProject(const Project& project, const LanguageTable& texts);

// `mosaicor-cli check`: runs the check of the communication parameters and of every table
// file of the open project that has one, printing per file "OK" or the fault as the window
// shows it. Returns 1 when a check fails or a file cannot be read, 0 otherwise.
int runCheck(Shell& shell, const LanguageTable& texts, std::ostream& out, std::ostream& err);

// The same check before a build: prints the failed lines and a closing note to `err` and
// returns true when the open project is refused.
bool refusedByCheck(const Shell& shell, const LanguageTable& texts, std::ostream& err);

} // namespace mosaicor
