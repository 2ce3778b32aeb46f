#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace mosaicor {

class LanguageTable;
class Shell;

inline constexpr const char* kParamsUsage = "params show [--choices NAME]|check|set NAME=VALUE ...";

// The communication parameters of the open project: `show` prints every element of the
// variant's ParGen.xml with its value, `set` changes elements by name and saves only when
// the check passes, `check` runs the check on the stored file.
int runParamsCommand(Shell& shell, const LanguageTable& texts, const std::vector<std::string>& args, std::ostream& out,
                     std::ostream& err);

} // namespace mosaicor
