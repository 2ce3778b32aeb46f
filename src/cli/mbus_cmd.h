#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace mosaicor {

class LanguageTable;

inline constexpr const char* kMBusUsage =
    "mbus decode FILE|HEX [--json] | mbus scan --ip A.B.C.D [--port P] [--secondary] [--baud B] "
    "[--parity none|even|odd] [--cut-after N] [--reset] [--snd-nke]";

// Decodes recorded telegrams (a file of hex lines, one telegram a line, or the hex itself)
// or scans an M-Bus line through a converter's analyzer mode. SIGINT during a scan stops it
// as the window's Stop does; a second SIGINT aborts it.
int runMBusCommand(const LanguageTable& texts, const std::vector<std::string>& args, std::ostream& out,
                   std::ostream& err);

} // namespace mosaicor
