#include "core/common/atomic_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <pugixml.hpp>
#include <sstream>
#include <unistd.h>

namespace mosaicor {
namespace {

SaveResult failure(const std::filesystem::path& target, const char* what, int error) {
    return {Fault::ofFile(FileFault::of(FileFault::What::NotSaved, target.string(), std::strerror(error), what))};
}

} // namespace

SaveResult writeFileAtomically(const std::filesystem::path& target, std::string_view content) {
    const std::filesystem::path directory = target.has_parent_path() ? target.parent_path() : ".";
    // A hidden sibling of the target, so the rename stays on one file system.
    const std::filesystem::path temp = directory / std::filesystem::path(".").concat(target.filename().native());
    std::string tempName = temp.native() + ".XXXXXX";

    const int fd = ::mkstemp(tempName.data());
    if (fd < 0) return failure(target, "create temporary file", errno);

    const char* data = content.data();
    std::size_t left = content.size();
    while (left > 0) {
        const ssize_t written = ::write(fd, data, left);
        if (written < 0) {
            if (errno == EINTR) continue;
            const int error = errno;
            ::close(fd);
            ::unlink(tempName.c_str());
            return failure(target, "write", error);
        }
        data += written;
        left -= static_cast<std::size_t>(written);
    }
    // mkstemp creates the file 0600; project files are ordinary user files.
    ::fchmod(fd, 0644);
    if (::fsync(fd) != 0 || ::close(fd) != 0) {
        const int error = errno;
        ::unlink(tempName.c_str());
        return failure(target, "flush", error);
    }
    if (std::rename(tempName.c_str(), target.c_str()) != 0) {
        const int error = errno;
        ::unlink(tempName.c_str());
        return failure(target, "replace", error);
    }
    return {};
}

SaveResult saveXmlAtomically(const std::filesystem::path& target, const pugi::xml_document& document) {
    std::ostringstream out;
    document.save(out, "", pugi::format_raw | pugi::format_no_declaration, pugi::encoding_utf8);
    return writeFileAtomically(target, out.str());
}

} // namespace mosaicor
