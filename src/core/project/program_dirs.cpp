/*
 * Decides where the program keeps its data and lays out the directories below it. fromProcess
 * gathers the three environment values, and chooseProgramDirectory picks a base from them and from
 * the executable's directory, which executableDirectory reads from /proc. under derives the
 * MASTER, PROJECTS and LANGUAGE paths from that base, and createProgramDirectories makes them,
 * ignoring every failure.
 */
#include "core/project/program_dirs.h"

#include <cstdlib>
#include <unistd.h>

namespace mosaicor {
namespace fs = std::filesystem;

ProgramDirs ProgramDirs::under(const fs::path& programDirectory) {
    return {programDirectory, programDirectory / "MASTER", programDirectory / "PROJECTS",
            programDirectory / "LANGUAGE"};
}

DirectoryEnvironment DirectoryEnvironment::fromProcess() {
    // An unset variable becomes an empty string, so it is treated the same as one set to nothing.
    const auto get = [](const char* name) {
        const char* value = std::getenv(name);
        return std::string(value ? value : "");
    };
    return {get("MOSAICOR_HOME"), get("XDG_DATA_HOME"), get("HOME")};
}

std::optional<fs::path> chooseProgramDirectory(const fs::path& executableDirectory,
                                               const DirectoryEnvironment& environment,
                                               std::optional<int> variantSubdirectory) {
    // MOSAICOR_HOME is used as given, with no variant sub-directory appended.
    if (!environment.mosaicorHome.empty()) return fs::path(environment.mosaicorHome);
    const auto perVariant = [&](const fs::path& base) {
        return variantSubdirectory ? base / std::to_string(*variantSubdirectory) : base;
    };
    // An empty executable directory, which executableDirectory returns when /proc cannot be read,
    // skips the portable choice.
    if (!executableDirectory.empty() && ::access(executableDirectory.c_str(), W_OK) == 0 &&
        !isInstalledProgram(executableDirectory))
        return perVariant(executableDirectory);
    if (!environment.xdgDataHome.empty()) return perVariant(fs::path(environment.xdgDataHome) / "mosaicor");
    // Without HOME the default would be a relative path below whatever the current directory is.
    if (environment.home.empty()) return std::nullopt;
    return perVariant(fs::path(environment.home) / ".local" / "share" / "mosaicor");
}

bool isInstalledProgram(const fs::path& executableDirectory) {
    std::error_code ignored;
    return fs::exists(executableDirectory.parent_path() / "share" / "mosaicor" / "installed", ignored);
}

fs::path executableDirectory() {
    std::error_code error;
    // On failure the empty path makes chooseProgramDirectory fall through to the environment-based
    // choices.
    const fs::path executable = fs::read_symlink("/proc/self/exe", error);
    return error ? fs::path{} : executable.parent_path();
}

void createProgramDirectories(const ProgramDirs& dirs) {
    std::error_code ignored;
    fs::create_directories(dirs.program, ignored);
    // Only one level is created for each sub-directory, after the program directory and its
    // parents; if that first step failed, these fail too, silently.
    for (const auto* dir : {&dirs.master, &dirs.projects, &dirs.language}) fs::create_directory(*dir, ignored);
}

} // namespace mosaicor
