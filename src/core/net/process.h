#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace mosaicor {

// Splits a parameter text into arguments the way a command line does: blanks separate,
// double quotes group (and are removed).
std::vector<std::string> splitParameters(std::string_view parameters);

enum class ProgramWait {
    NotStarted, // the program could not be started
    Ended,      // it ended within the time
    TimedOut,   // it still runs; it is left running
};

struct ProgramOptions {
    bool hidden = false; // the updater's console is not shown (no effect where there is none)
    std::chrono::milliseconds timeout{150000};
    std::chrono::milliseconds poll{10};
    // Called at every poll so the caller can repaint while it takes no user input.
    std::function<void()> idle;
    // When set, receives the exit status of a program that ended (-1: ended by a signal).
    int* exitStatus = nullptr;
};

// Starts the program with the arguments, each handed over as it stands, and waits for its
// end as `Start_Program` does.
ProgramWait startProgram(const std::filesystem::path& program, const std::vector<std::string>& arguments,
                         const ProgramOptions& options = {});
// The same with a parameter text split as splitParameters does.
ProgramWait startProgram(const std::filesystem::path& program, std::string_view parameters,
                         const ProgramOptions& options = {});

} // namespace mosaicor
