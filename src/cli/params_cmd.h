#pragma once

#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "core/common/fault.h"
#include "core/variant/variant.h"

namespace mosaicor {

class LanguageTable;
class Shell;
struct ParGen;
struct ParGenRefusal;
struct Project;

inline constexpr const char* kParamsUsage = "params show [--choices NAME]|check|set NAME=VALUE ...";

// The communication parameters of the open project: `show` prints every element of the
// variant's ParGen.xml with its value, `set` changes elements by name and saves only when
// the check passes, `check` runs the check on the stored file.
int runParamsCommand(Shell& shell, const LanguageTable& texts, const std::vector<std::string>& args, std::ostream& out,
                     std::ostream& err);

// The window's check before the values are saved, with the poll counts and the M-Bus byte
// count that the window takes from the project's other files when it is shown (the byte
// count is filled into the model as the window fills its field).
std::optional<Fault> checkParGenToSave(ParGen& model, const Project& project);

// Why `params set` did not take a value, as it says so (without the program's name).
std::string refusalText(const ParGenRefusal& refused, Variant v, const LanguageTable& texts);

} // namespace mosaicor
