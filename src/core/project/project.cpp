/*
 * Derives each project file's path once at construction and looks it up by kind.
 */
#include "core/project/project.h"

namespace mosaicor {

Project::Project(Variant v, const std::filesystem::path& dir) : variant(v), directory(dir) {
    // Without a directory the map stays empty, so every lookup gives an empty path.
    if (directory.empty()) return;
    for (ProjectFile which : variant.projectFiles()) files[which] = directory / projectFileName(which);
}

std::filesystem::path Project::file(ProjectFile which) const {
    const auto it = files.find(which);
    return it == files.end() ? std::filesystem::path{} : it->second;
}

} // namespace mosaicor
