#pragma once

#include <iosfwd>

namespace mosaicor {

class LanguageTable;
class Shell;

// `mosaicor-cli check`: runs the check of the communication parameters and of every table
// file of the open project that has one, printing per file "OK" or the fault as the window
// shows it. Returns 1 when a check fails or a file cannot be read, 0 otherwise.
int runCheck(Shell& shell, const LanguageTable& texts, std::ostream& out, std::ostream& err);

// The same check before a build: prints the failed lines and a closing note to `err` and
// returns true when the open project is refused.
bool refusedByCheck(const Shell& shell, const LanguageTable& texts, std::ostream& err);

} // namespace mosaicor
