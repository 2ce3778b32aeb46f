#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace mosaicor {

class LanguageTable;
class Shell;

// "mbus export --out FILE": the address map of the open configuration's meters.
int runMeterExport(const Shell& shell, const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
// "mbus import-scan FILE [--replace]": a configuration exported by a scan becomes M_Bus.xml.
int runMeterImport(const Shell& shell, const LanguageTable& texts, const std::vector<std::string>& args,
                   std::ostream& out, std::ostream& err);

} // namespace mosaicor
