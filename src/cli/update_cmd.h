#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace mosaicor {

class LanguageTable;
class Shell;

inline constexpr const char* kJobUsage =
    "job [--ip A.B.C.D] [--no-firmware] [--no-project] [--no-read-firmware] [--no-read-project]";
inline constexpr const char* kUpdateUsage =
    "update [--ip A.B.C.D] [--no-firmware] [--no-project] [--no-read-firmware] [--no-read-project] [--no-ping] "
    "[--no-check] [--dry-run]";

// `mosaicor-cli job`: writes the updater job file of the open project into the program
// directory, or prints the command line of the variant's older updater. The address defaults
// to the last device address of the settings; the four boxes start checked, as in the update
// window (--read-firmware and --read-project are still taken and change nothing).
int runJobCommand(Shell& shell, const LanguageTable& texts, const std::vector<std::string>& args, std::ostream& out,
                  std::ostream& err);

// `mosaicor-cli update`: checks the project as `check` does (unless --no-check), builds the
// image and writes the bank files, checks that the device answers echo requests, stores its
// address, writes the job and starts the updater, waiting for it as the update window does
// (up to 150 s). Returns 1 when the updater ends with a status other than 0. --dry-run writes,
// stores and starts nothing and needs no updater: it prints the bank files it would build
// with their sizes, the job file's text and the command line.
int runUpdateCommand(Shell& shell, const LanguageTable& texts, const std::vector<std::string>& args, std::ostream& out,
                     std::ostream& err);

} // namespace mosaicor
