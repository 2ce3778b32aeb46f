#include "core/common/atomic_file.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <pugixml.hpp>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace mosaicor {
namespace fs = std::filesystem;
namespace {

constexpr std::size_t kNameMax = 255;
constexpr std::size_t kRandomSuffix = 6; // mkstemp's XXXXXX
// A save takes milliseconds; a temporary file this old belongs to no running save.
constexpr auto kStaleAge = std::chrono::seconds(30);

Fault failure(const fs::path& target, const char* what, int error) {
    return Fault::ofFile(FileFault::of(FileFault::What::NotSaved, target.string(), std::strerror(error), what));
}

// ".name." before the random suffix, the name shortened so that a legal file name keeps a
// legal temporary name.
std::string tempPrefix(const fs::path& target) {
    std::string name = target.filename().native();
    const std::size_t room = kNameMax - 2 - kRandomSuffix;
    if (name.size() > room) name.resize(room);
    return "." + name + ".";
}

bool isTemporaryName(const std::string& name) {
    if (name.size() < 3 + kRandomSuffix || name[0] != '.' || name[name.size() - kRandomSuffix - 1] != '.') return false;
    for (std::size_t i = name.size() - kRandomSuffix; i < name.size(); ++i)
        if (!std::isalnum(static_cast<unsigned char>(name[i]))) return false;
    return true;
}

bool isStale(const fs::directory_entry& entry) {
    std::error_code error;
    if (!entry.is_regular_file(error)) return false;
    const auto written = entry.last_write_time(error);
    return !error && fs::file_time_type::clock::now() - written > kStaleAge;
}

// The umask without changing it: the kernel reports it since Linux 4.7.
mode_t currentUmask() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("Umask:", 0) == 0) return static_cast<mode_t>(std::strtoul(line.c_str() + 6, nullptr, 8));
    const mode_t mask = ::umask(022);
    ::umask(mask);
    return mask;
}

void removeStaleTemporariesOf(const fs::path& target) {
    const fs::path directory = target.has_parent_path() ? target.parent_path() : ".";
    const std::string prefix = tempPrefix(target);
    std::error_code error;
    for (fs::directory_iterator it(directory, error), end; !error && it != end; it.increment(error)) {
        const std::string name = it->path().filename().native();
        if (name.size() == prefix.size() + kRandomSuffix && name.rfind(prefix, 0) == 0 && isTemporaryName(name) &&
            isStale(*it)) {
            std::error_code ignored;
            fs::remove(it->path(), ignored);
        }
    }
}

} // namespace

PreparedFile prepareFile(const fs::path& target, std::string_view content) {
    PreparedFile prepared{{}, target, std::nullopt};
    struct stat existing {};
    const bool exists = ::stat(target.c_str(), &existing) == 0 && S_ISREG(existing.st_mode);
    // A file without write permission is the user's way of keeping it; root passes access().
    if (exists && ((existing.st_mode & 0222) == 0 || ::access(target.c_str(), W_OK) != 0)) {
        prepared.fault = Fault::ofFile(FileFault::of(FileFault::What::ReadOnly, target.string()));
        return prepared;
    }
    const mode_t mode = exists ? (existing.st_mode & 07777) : (0666 & ~currentUmask());
    removeStaleTemporariesOf(target);

    const fs::path directory = target.has_parent_path() ? target.parent_path() : ".";
    std::string tempName = (directory / tempPrefix(target)).native() + std::string(kRandomSuffix, 'X');
    const int fd = ::mkstemp(tempName.data());
    if (fd < 0) {
        prepared.fault = failure(target, "create temporary file", errno);
        return prepared;
    }
    const auto fail = [&](const char* what, int error) {
        ::close(fd);
        ::unlink(tempName.c_str());
        prepared.fault = failure(target, what, error);
        return prepared;
    };
    const char* data = content.data();
    std::size_t left = content.size();
    while (left > 0) {
        const ssize_t written = ::write(fd, data, left);
        if (written < 0) {
            if (errno == EINTR) continue;
            return fail("write", errno);
        }
        data += written;
        left -= static_cast<std::size_t>(written);
    }
    // mkstemp made the file 0600; where the file system keeps no modes it stays as it is.
    (void)::fchmod(fd, mode);
    // Only root can give the file back to its owner; for anyone else it is theirs already.
    if (exists && ::geteuid() == 0) (void)::fchown(fd, existing.st_uid, existing.st_gid);
    if (::fsync(fd) != 0) return fail("flush", errno);
    if (::close(fd) != 0) {
        const int error = errno;
        ::unlink(tempName.c_str());
        prepared.fault = failure(target, "flush", error);
        return prepared;
    }
    prepared.temp = tempName;
    return prepared;
}

SaveResult replaceWithPrepared(const PreparedFile& prepared) {
    if (prepared.fault) return {prepared.fault};
    if (std::rename(prepared.temp.c_str(), prepared.target.c_str()) != 0) {
        const int error = errno;
        ::unlink(prepared.temp.c_str());
        return {failure(prepared.target, "replace", error)};
    }
    syncDirectory(prepared.target.has_parent_path() ? prepared.target.parent_path() : ".");
    return {};
}

SaveResult writeFileAtomically(const fs::path& target, std::string_view content) {
    return replaceWithPrepared(prepareFile(target, content));
}

SaveResult saveXmlAtomically(const fs::path& target, const pugi::xml_document& document) {
    std::ostringstream out;
    document.save(out, "", pugi::format_raw | pugi::format_no_declaration, pugi::encoding_utf8);
    return writeFileAtomically(target, out.str());
}

void syncDirectory(const fs::path& directory) {
    const int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

void removeStaleTemporaries(const fs::path& directory) {
    std::error_code error;
    for (fs::directory_iterator it(directory, error), end; !error && it != end; it.increment(error)) {
        if (!isTemporaryName(it->path().filename().native()) || !isStale(*it)) continue;
        std::error_code ignored;
        fs::remove(it->path(), ignored);
    }
}

void ignoreFileSizeSignal() { std::signal(SIGXFSZ, SIG_IGN); }

} // namespace mosaicor
