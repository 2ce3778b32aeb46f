#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace mosaicor {

class LanguageTable;
class Shell;

inline constexpr const char* kMBusUsage =
    "mbus decode FILE|HEX [--json] | mbus scan --ip A.B.C.D [--port P] [--secondary] [--baud B] "
    "[--parity none|even|odd] [--cut-after N] [--reset] [--snd-nke] [--save FILE] [--json] | "
    "mbus read --ip A.B.C.D --address N|--secondary ID [--port P] [--baud B] [--parity none|even|odd] "
    "[--cut-after N] [--reset] [--snd-nke] [--json] | mbus export --out FILE | mbus import-scan FILE [--replace]";

// Decodes recorded telegrams (a file of hex lines, one telegram a line, or the hex itself),
// scans an M-Bus line through a converter's analyzer mode (saving what it found as the scan
// window's export does), reads one meter now, or exports and imports the open configuration's
// meters. SIGINT during a scan or read stops it as the window's Stop does; a second SIGINT
// aborts it.
int runMBusCommand(const Shell& shell, const LanguageTable& texts, const std::vector<std::string>& args,
                   std::ostream& out, std::ostream& err);

} // namespace mosaicor
