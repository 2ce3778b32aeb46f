#include "core/common/atomic_file.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <mutex>
#include <pugixml.hpp>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>
#include <variant>

#include "core/common/user_file.h"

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

std::mutex lockedMutex;
fs::path lockedDirectory; // of the project whose lock this program holds; empty: none

bool isStale(const fs::directory_entry& entry, bool anyAge) {
    std::error_code error;
    if (!entry.is_regular_file(error)) return false;
    const auto written = entry.last_write_time(error);
    return !error && (anyAge || fs::file_time_type::clock::now() - written > kStaleAge);
}

// A directory inside the project whose lock this program holds: no other save into it runs.
bool insideLockedProject(const fs::path& directory) {
    const std::lock_guard guard(lockedMutex);
    if (lockedDirectory.empty()) return false;
    std::error_code error;
    const fs::path inside = fs::weakly_canonical(directory, error);
    if (error) return false;
    const auto [end, at] = std::mismatch(lockedDirectory.begin(), lockedDirectory.end(), inside.begin(), inside.end());
    return end == lockedDirectory.end();
}

// What stands at a name that is not a regular file, for the refusal.
const char* kindOf(mode_t mode) {
    if (S_ISDIR(mode)) return "a directory";
    if (S_ISFIFO(mode)) return "a FIFO";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
    if (S_ISSOCK(mode)) return "a socket";
    return "not a regular file";
}

// The file a save replaces: a missing name or a regular file, or the regular file a symbolic
// link leads to (the link stays). Anything else is refused: a FIFO, a device or a directory
// would be replaced by a plain file, a dangling link points nowhere the user meant.
std::variant<fs::path, std::string> savedFile(const fs::path& target) {
    struct stat status {};
    if (::lstat(target.c_str(), &status) != 0) return target; // missing; its directory decides
    if (S_ISREG(status.st_mode)) return target;
    if (!S_ISLNK(status.st_mode)) return std::string(kindOf(status.st_mode)) + " stands there, not a regular file";
    char* resolved = ::realpath(target.c_str(), nullptr);
    if (!resolved) return std::string("a symbolic link to a missing file");
    const fs::path file(resolved);
    std::free(resolved);
    if (::stat(file.c_str(), &status) != 0 || !S_ISREG(status.st_mode))
        return "a symbolic link to " + std::string(kindOf(status.st_mode)) + ", not to a regular file";
    return file;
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
    const bool anyAge = insideLockedProject(directory);
    const std::string prefix = tempPrefix(target);
    std::error_code error;
    for (fs::directory_iterator it(directory, error), end; !error && it != end; it.increment(error)) {
        const std::string name = it->path().filename().native();
        if (name.size() == prefix.size() + kRandomSuffix && name.rfind(prefix, 0) == 0 && isTemporaryName(name) &&
            isStale(*it, anyAge)) {
            std::error_code ignored;
            fs::remove(it->path(), ignored);
        }
    }
}

} // namespace

PreparedFile prepareFile(const fs::path& named, std::string_view content) {
    PreparedFile prepared{{}, named, std::nullopt};
    auto saved = savedFile(named);
    if (const auto* refusal = std::get_if<std::string>(&saved)) {
        prepared.fault = Fault::ofFile(FileFault::of(FileFault::What::NotSaved, named.string(), *refusal));
        return prepared;
    }
    const fs::path target = std::get<fs::path>(std::move(saved));
    prepared.target = target;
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
    return writeXmlAtomically(target, out.str());
}

SaveResult writeXmlAtomically(const fs::path& target, std::string_view text) {
    // Written, it could not be read back: the old file stays.
    if (text.size() > kMaxXmlFileSize)
        return {Fault::ofFile(FileFault::of(FileFault::What::NotSaved, target.string(),
                                            "it would be larger than " + std::to_string(kMaxXmlFileSize >> 20) +
                                                " MiB, more than the tool reads back"))};
    return writeFileAtomically(target, text);
}

void syncDirectory(const fs::path& directory) {
    const int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

void removeStaleTemporaries(const fs::path& directory) {
    const bool anyAge = insideLockedProject(directory);
    std::error_code error;
    for (fs::directory_iterator it(directory, error), end; !error && it != end; it.increment(error)) {
        if (!isTemporaryName(it->path().filename().native()) || !isStale(*it, anyAge)) continue;
        std::error_code ignored;
        fs::remove(it->path(), ignored);
    }
}

void setLockedProject(const fs::path& directory) {
    std::error_code error;
    fs::path canonical = directory.empty() ? fs::path() : fs::weakly_canonical(directory, error);
    const std::lock_guard guard(lockedMutex);
    lockedDirectory = error ? fs::path() : std::move(canonical);
}

void ignoreFileSizeSignal() { std::signal(SIGXFSZ, SIG_IGN); }

} // namespace mosaicor
