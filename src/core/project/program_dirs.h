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

// The executable's directory when it is writable and not installed (portable use), else
// $XDG_DATA_HOME/mosaicor (default ~/.local/share/mosaicor); MOSAICOR_HOME overrides both.
// A build for every variant keeps each variant apart in a sub-directory named by its code
// (the executable's directory/N, $XDG_DATA_HOME/mosaicor/N); MOSAICOR_HOME is taken as it is.
// Nothing when it would be the default but HOME is not set.
std::optional<std::filesystem::path> chooseProgramDirectory(const std::filesystem::path& executableDirectory,
                                                            const DirectoryEnvironment& environment,
                                                            std::optional<int> variantSubdirectory = std::nullopt);

// An installed program (one whose prefix holds share/mosaicor/installed) never keeps its data
// beside itself, even where it may write there, as root may in /usr/bin.
bool isInstalledProgram(const std::filesystem::path& executableDirectory);

// Why there is no program directory.
inline constexpr const char* kNoProgramDirectory =
    "no program directory: set MOSAICOR_HOME, XDG_DATA_HOME or HOME (or give --home DIR)";

std::filesystem::path executableDirectory();

// Creates the program directory, MASTER, PROJECTS and LANGUAGE where missing. A failure is
// not an error: the tool still starts, and the step that needs a directory reports it.
void createProgramDirectories(const ProgramDirs& dirs);

} // namespace mosaicor
