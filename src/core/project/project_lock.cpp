/*
 * Takes an exclusive flock on the project directory itself, retrying every 10 ms until it is free
 * or the patience runs out. The open descriptor is the lock, so release and the destructor end it
 * by closing it.
 */
#include "core/project/project_lock.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <thread>
#include <unistd.h>

#include "core/common/atomic_file.h"

namespace mosaicor {

ProjectLock::~ProjectLock() { release(); }

std::optional<Fault> ProjectLock::acquire(const std::filesystem::path& projectDirectory,
                                          std::chrono::milliseconds patience) {
    // Any lock already held is let go first, so one object never holds two descriptors.
    release();
    const int fd = ::open(projectDirectory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    const auto deadline = std::chrono::steady_clock::now() + patience;
    for (;;) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
            fd_ = fd;
            setLockedProject(projectDirectory);
            return std::nullopt;
        }
        // Anything other than contention (EWOULDBLOCK) or an interrupt stops at once; with zero
        // patience the first busy try ends the wait.
        if ((errno != EWOULDBLOCK && errno != EINTR) || std::chrono::steady_clock::now() >= deadline) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // errno is saved before close, which may change it.
    const int error = errno;
    ::close(fd);
    // A file system without locks does not stop the command.
    if (error != EWOULDBLOCK && error != EINTR) return std::nullopt;
    return Fault::ofFile(FileFault::of(FileFault::What::InUse, projectDirectory.string()));
}

void ProjectLock::release() {
    if (fd_ < 0) return;
    setLockedProject({});
    ::close(fd_); // closing the descriptor releases the lock
    fd_ = -1;
}

} // namespace mosaicor
