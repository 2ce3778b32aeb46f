#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/common/fault.h"
#include "core/net/process.h"
#include "core/update/job_file.h"
#include "core/variant/variant.h"

namespace mosaicor {

struct Project;
struct ProgramDirs;

// Update_Device before the update window: the image of the active project is built and its
// bank files written. A fault is to be shown; the window opens only when `openWindow` is set:
// after a success, or when this version builds no image for the variant (the firmware can
// still be written). A refused build or a bank file not written keeps it closed, so that old
// bank files are not written to the device as this project's.
struct BankBuild {
    std::optional<Fault> fault;
    bool openWindow = true;
};
BankBuild buildBankFiles(const Project& project);

// The updater program of the variant, by its documented name (e.g. "Ethernet_Update.exe").
std::string updaterProgramName(const Variant& variant);

// Where the updater is looked for in the program directory: on this system the name without
// ".exe" first, then the name as documented.
std::vector<std::filesystem::path> updaterCandidates(const std::filesystem::path& programDirectory,
                                                     const std::string& programName);
// The first candidate that exists as a file; none when the updater is not installed.
std::optional<std::filesystem::path> resolveUpdater(const std::filesystem::path& programDirectory,
                                                    const std::string& programName);

// The request of the update window for the project, with the program's directories.
UpdateRequest updateRequest(const Project& project, const ProgramDirs& dirs, const std::array<std::string, 4>& address,
                            const UpdateChoices& choices);

// Writes the job file of the project's variant into the program directory, with the SNMP map
// type read from the project just before, for the variants whose firmware file depends on it.
SaveResult writeUpdateJob(const Project& project, const UpdateRequest& request);
// The text writeUpdateJob would write.
std::string updateJobText(const Project& project, const UpdateRequest& request);

// How the updater is started and waited for: Start_Program of the main window, or a stand-in.
using ProgramStarter = std::function<ProgramWait(const std::filesystem::path& program,
                                                 const std::vector<std::string>& arguments, bool hidden)>;

struct UpdaterRun {
    enum class Outcome {
        JobNotSaved, // the job file could not be written; the updater was not started
        Missing,     // no updater program in the program directory
        NotStarted,  // the program exists but could not be started
        Ended,       // it ended within the wait
        TimedOut,    // it still runs; the wait gave up and left it running
    };
    Outcome outcome = Outcome::Missing;
    std::filesystem::path program;      // the program started, or the first name looked for when missing
    std::string parameters;             // the command line, as shown
    std::vector<std::string> arguments; // the same as the arguments given to it
    std::optional<Fault> fault;         // why the job file could not be written
};

// "Execute update firmware": writes the job file (or builds the command line) and starts
// the updater of the variant, waiting for it through `start`.
UpdaterRun executeUpdate(const Project& project, const UpdateRequest& request, const ProgramStarter& start);

} // namespace mosaicor
