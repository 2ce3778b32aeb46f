#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace mosaicor {

class LanguageTable;
class Shell;

inline constexpr const char* kJobUsage =
    "job [--ip A.B.C.D] [--no-firmware] [--no-project] [--read-firmware] [--read-project]";
inline constexpr const char* kUpdateUsage = "update [--ip A.B.C.D] [--no-firmware] [--no-project] [--read-firmware] "
                                            "[--read-project] [--no-ping] [--dry-run]";

// `mosaicor-cli job`: writes the updater job file of the open project into the program
// directory, or prints the command line of the variant's older updater. The address defaults
// to the last device address of the settings.
int runJobCommand(Shell& shell, const LanguageTable& texts, const std::vector<std::string>& args, std::ostream& out,
                  std::ostream& err);

// `mosaicor-cli update`: builds the image and writes the bank files, checks that the device
// answers echo requests, stores its address, writes the job and starts the updater, waiting
// for it as the update window does (up to 150 s). --dry-run does all but the start.
int runUpdateCommand(Shell& shell, const LanguageTable& texts, const std::vector<std::string>& args, std::ostream& out,
                     std::ostream& err);

} // namespace mosaicor
