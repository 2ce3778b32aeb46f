#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace mosaicor {

class LanguageTable;
class Shell;

inline constexpr const char* kMapUsage = "map [--csv] [--strict]";
inline constexpr const char* kTableUsage = "table export NAME [--out FILE|-] | table import NAME FILE [--allow-empty]";

// `mosaicor-cli map`: the bytes and bits of the exchange areas that every enabled row of the
// open project's tables occupies, then the overlaps and the rows running past their area.
// Overlaps are warnings: the status is 0 unless --strict is given and there is one (or a
// table could not be read).
int runMapCommand(Shell& shell, const LanguageTable& texts, const std::vector<std::string>& args, std::ostream& out,
                  std::ostream& err);

// `mosaicor-cli table export|import`: a table file as CSV, and back. The import runs the
// table's own check and writes the file only when it passes.
int runTableCommand(Shell& shell, const LanguageTable& texts, const std::vector<std::string>& args, std::ostream& out,
                    std::ostream& err);

} // namespace mosaicor
