/*
 * Opens a user's file for reading in steps that each may stop with a fault: stat checks the path's
 * type before opening, open is non-blocking, fstat checks the opened descriptor's type again, and
 * a size above the limit is refused. The constructor leaves either a fault or the size; read then
 * fills a caller's buffer of size() bytes from the same descriptor, which the destructor closes.
 */
#include "core/common/user_file.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace mosaicor {

UserFile::UserFile(const std::filesystem::path& file, std::uintmax_t limit) : path_(file.string()) {
    using W = FileFault::What;
    struct stat status {};
    // The type is checked before opening: opening a FIFO blocks and a device may act on it.
    if (::stat(file.c_str(), &status) != 0) {
        // Only ENOENT counts as missing, and it carries no system reason; every other stat failure
        // is Unreadable with strerror's text.
        missing_ = errno == ENOENT;
        fault_ = FileFault::of(missing_ ? W::NotFound : W::Unreadable, path_, missing_ ? "" : std::strerror(errno));
        return;
    }
    if (!S_ISREG(status.st_mode)) {
        fault_ = FileFault::of(W::NotAFile, path_);
        return;
    }
    // Non-blocking, in case the file was replaced by a FIFO since: the type is checked again.
    fd_ = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd_ < 0 || ::fstat(fd_, &status) != 0) {
        fault_ = FileFault::of(W::Unreadable, path_, std::strerror(errno));
        return;
    }
    if (!S_ISREG(status.st_mode)) {
        fault_ = FileFault::of(W::NotAFile, path_);
        return;
    }
    if (static_cast<std::uintmax_t>(status.st_size) > limit) {
        // The limit is shown in whole MiB, rounded down: kMaxXmlFileSize, 64 << 20, reads "more
        // than 64 MiB".
        fault_ = FileFault::of(W::TooLarge, path_, "more than " + std::to_string(limit >> 20) + " MiB");
        return;
    }
    size_ = static_cast<std::size_t>(status.st_size);
}

UserFile::~UserFile() {
    if (fd_ >= 0) ::close(fd_);
}

std::optional<FileFault> UserFile::read(char* into) {
    if (fault_) return fault_;
    std::size_t done = 0;
    while (done < size_) {
        const ssize_t got = ::read(fd_, into + done, size_ - done);
        // A read cut off by a signal is retried.
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return FileFault::of(FileFault::What::Unreadable, path_, std::strerror(errno));
        // End of file before size_ bytes means the file shrank since fstat; the check below turns
        // that into a fault.
        if (got == 0) break;
        done += static_cast<std::size_t>(got);
    }
    if (done != size_) return FileFault::of(FileFault::What::Unreadable, path_, "the file changed while it was read");
    return std::nullopt;
}

} // namespace mosaicor
