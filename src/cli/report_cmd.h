#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace mosaicor {

class LanguageTable;
class Shell;

inline constexpr const char* kReportUsage = "report [--out FILE.html]";
inline constexpr const char* kDiffUsage = "diff OLD NEW [--json]";

// `mosaicor-cli report [--out FILE.html]`: the commissioning report of the open configuration
// as one HTML file, on standard output or written to FILE. Reads the configuration only.
int runReportCommand(Shell& shell, const LanguageTable& texts, const std::vector<std::string>& args, std::ostream& out,
                     std::ostream& err);

// `mosaicor-cli diff OLD NEW [--json]`: what differs between two configurations (names as
// `open` takes them, or directories) by meaning. Exit status as diff(1): 0 equal, 1 different,
// 2 for anything else (a usage error, a configuration not found, a file that cannot be read).
int runDiffCommand(Shell& shell, const LanguageTable& texts, const std::vector<std::string>& args, std::ostream& out,
                   std::ostream& err);

} // namespace mosaicor
