#pragma once

#include <chrono>
#include <filesystem>
#include <optional>

#include "core/common/fault.h"

namespace mosaicor {

// An advisory lock on a project directory, held by a command that reads, changes and writes
// the project's files, so that two programs changing one project do not lose a change.
class ProjectLock {
public:
    static constexpr std::chrono::milliseconds kPatience{3000};

    ProjectLock() = default;
    ~ProjectLock();
    ProjectLock(const ProjectLock&) = delete;
    ProjectLock& operator=(const ProjectLock&) = delete;

    // Waits up to `patience` while another program holds the project; then the project is in
    // use. A directory that cannot be opened is not locked: the command reports its own faults.
    std::optional<Fault> acquire(const std::filesystem::path& projectDirectory,
                                 std::chrono::milliseconds patience = kPatience);
    void release();

private:
    int fd_ = -1;
};

} // namespace mosaicor
