#pragma once

#include <filesystem>
#include <map>

#include "core/variant/variant.h"

namespace mosaicor {

// The open project as the core's functions see it: the variant, the project directory and
// the path of each of its files as Set_Files derives them.
struct Project {
    explicit Project(Variant v) : variant(v) {}
    // The project in `directory`, with a path for every file the variant has.
    Project(Variant v, const std::filesystem::path& directory);

    Variant variant;
    std::filesystem::path directory; // empty: no project open
    std::map<ProjectFile, std::filesystem::path> files;

    bool isOpen() const { return !directory.empty(); }
    // Empty when the variant has no such file or no project is open.
    std::filesystem::path file(ProjectFile which) const;
    std::filesystem::path binDirectory() const { return isOpen() ? directory / "bin" : std::filesystem::path{}; }
};

} // namespace mosaicor
