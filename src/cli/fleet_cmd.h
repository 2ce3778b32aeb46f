#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace mosaicor {

class LanguageTable;
class Shell;

inline constexpr const char* kFleetUsage =
    "fleet TEMPLATE DEVICES.csv [--build] [--gsdml] [--gsd] [--eds] [--mib] [--keep-going] [--json]";

// `mosaicor-cli fleet`: one new configuration per row of DEVICES.csv, made beside the
// configuration TEMPLATE as a copy of its project files. The first column holds the new
// configuration's name; every other column header names a ParGen.xml element or a table cell
// (TABLE.SECTION.COLUMN@ROW, or TABLE.COLUMN@ROW for a table of one section) whose value
// the row sets, an empty field keeping the template's. Each configuration takes its values
// as `params set` and the table import would, passes the check, and with the options gets its
// bank files and description files. Unless --keep-going creates the good ones, a single
// failing row leaves every configuration uncreated. Prints one line per configuration (or
// JSON) and the failures; returns 0 only when every row was created.
int runFleetCommand(Shell& shell, const LanguageTable& texts, const std::vector<std::string>& args, std::ostream& out,
                    std::ostream& err);

} // namespace mosaicor
