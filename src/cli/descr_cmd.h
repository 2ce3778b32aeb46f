#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace mosaicor {

class LanguageTable;
class Shell;

inline constexpr const char* kGsdUsage = "gsd [--out FILE|-]";
inline constexpr const char* kMibUsage = "mib [--out FILE|-]";

// `mosaicor-cli gsd`: writes the PROFIBUS GSD file of the open project to FILE (".gsd" is
// appended unless it ends so; default: the device code + ".gsd" in the project directory),
// replacing any file there, and prints its path. Returns 1 when no project is open, the
// variant has no GSD step, ParGen.xml is missing or unreadable, or the file cannot be written.
int runGsdCommand(Shell& shell, const LanguageTable& texts, const std::vector<std::string>& args, std::ostream& out,
                  std::ostream& err);

// `mosaicor-cli mib`: the same for the SNMP MIB module (".mib" appended to a name without an
// extension; default: GATEWAY.mib, the module's own name, in the project directory).
int runMibCommand(Shell& shell, const LanguageTable& texts, const std::vector<std::string>& args, std::ostream& out,
                  std::ostream& err);

} // namespace mosaicor
