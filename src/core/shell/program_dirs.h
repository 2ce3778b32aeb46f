#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace mosaicor {

struct ProgramDirs {
    std::filesystem::path program;
    std::filesystem::path master;
    std::filesystem::path projects;
    std::filesystem::path language;

    static ProgramDirs under(const std::filesystem::path& programDirectory);
};

// The environment values that decide where the program directory lies.
struct DirectoryEnvironment {
    std::string mosaicorHome; // MOSAICOR_HOME: overrides everything
    std::string xdgDataHome;  // XDG_DATA_HOME
    std::string home;         // HOME

    static DirectoryEnvironment fromProcess();
};

// The executable's directory when it is writable (portable use), else
// $XDG_DATA_HOME/mosaicor (default ~/.local/share/mosaicor); MOSAICOR_HOME overrides both.
// Nothing when it would be that default but HOME is not set.
std::optional<std::filesystem::path> chooseProgramDirectory(const std::filesystem::path& executableDirectory,
                                                            const DirectoryEnvironment& environment);

// Why there is no program directory.
inline constexpr const char* kNoProgramDirectory =
    "no program directory: set MOSAICOR_HOME, XDG_DATA_HOME or HOME (or give --home DIR)";

std::filesystem::path executableDirectory();

// Creates the program directory, MASTER, PROJECTS and LANGUAGE where missing. A failure is
// not an error: the tool still starts, and the step that needs a directory reports it.
void createProgramDirectories(const ProgramDirs& dirs);

} // namespace mosaicor
