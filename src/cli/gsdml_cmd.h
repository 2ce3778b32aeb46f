#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace mosaicor {

class LanguageTable;
class Shell;

inline constexpr const char* kGsdmlUsage = "gsdml [--user-part TEXT] [--out DIR]";

// `mosaicor-cli gsdml`: writes the PROFINET GSDML file of the open project under the name
// the file-name window would build (DIR defaults to the project directory; an existing
// file is replaced) and prints its path. Returns 1 when no project is open, the variant
// has no GSDML file, an input file is unreadable or the file cannot be written.
int runGsdmlCommand(Shell& shell, const LanguageTable& texts, const std::vector<std::string>& args, std::ostream& out,
                    std::ostream& err);

} // namespace mosaicor
