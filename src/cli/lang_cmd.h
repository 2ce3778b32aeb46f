#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace mosaicor {

class LanguageTable;
class Shell;

inline constexpr const char* kLangUsage = "lang get N [--language NAME] | dump [--language NAME] [--lng] | check FILE";

// `mosaicor-cli lang`: `get N` prints entry N exactly, `dump` every entry as "N<TAB>text" (with
// --lng a complete language file of the texts that reads back unchanged), both in the language
// in use or the one named; `check FILE` lists every line of a language file that sets nothing
// or whose entry a later line sets again. Returns 1 when a language file cannot be read or the
// check reports a line, 2 on a usage error.
int runLangCommand(Shell& shell, const LanguageTable& texts, const std::vector<std::string>& args, std::ostream& out,
                   std::ostream& err);

} // namespace mosaicor
