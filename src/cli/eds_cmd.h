#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace mosaicor {

class LanguageTable;
class Shell;

inline constexpr const char* kEdsUsage = "eds [--out FILE|-]";

// `mosaicor-cli eds`: writes the CANopen EDS file of the open project to FILE (".eds" is
// appended to a name without an extension; default: the file name the EDS gives itself, in
// the project directory), stamped with the local time, replacing any file there, and prints
// its path. Returns 1 when no project is open, the variant is not a CANopen one, a table
// file is unreadable or the file cannot be written.
int runEdsCommand(Shell& shell, const LanguageTable& texts, const std::vector<std::string>& args, std::ostream& out,
                  std::ostream& err);

} // namespace mosaicor
