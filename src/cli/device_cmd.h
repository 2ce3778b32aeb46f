#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace mosaicor {

class LanguageTable;
class Shell;

inline constexpr const char* kDeviceUsage =
    "device status|errors|transparent [on|off]|slave ID on|off|poll N on|off --ip A.B.C.D [--port P] "
    "[--timeout MS]";

// Talks to a converter's status port: reads or writes the enable state of its Modbus polls,
// reads their error counters, reads or writes the transparent mode. Polls are described
// from the active project's access table when there is one.
int runDeviceCommand(const Shell& shell, const LanguageTable& texts, const std::vector<std::string>& args,
                     std::ostream& out, std::ostream& err);

} // namespace mosaicor
