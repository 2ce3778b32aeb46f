#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace mosaicor {

inline constexpr const char* kMBusUsage =
    "mbus decode FILE|HEX [--json] | mbus scan --ip A.B.C.D [--port P] [--secondary] [--baud B] "
    "[--parity none|even|odd] [--cut-after N] [--reset] [--snd-nke]";

// Decodes recorded telegrams (a file of hex lines, one telegram a line, or the hex itself)
// or scans an M-Bus line through a converter's analyzer mode.
int runMBusCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

} // namespace mosaicor
