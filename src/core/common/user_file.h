#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "core/common/fault.h"

namespace mosaicor {

// XML files above this size are refused before they are read.
inline constexpr std::uintmax_t kMaxXmlFileSize = std::uintmax_t{64} << 20;

// A user's file opened for reading, safely: only "no such file" counts as missing; any other
// failure (permission denied, a symlink loop, ...) is a fault with the system's reason.
// Only regular files are opened, never a FIFO or a device, and a file above `limit` bytes is
// refused before anything is read.
class UserFile {
public:
    UserFile(const std::filesystem::path& file, std::uintmax_t limit);
    ~UserFile();
    UserFile(const UserFile&) = delete;
    UserFile& operator=(const UserFile&) = delete;

    bool missing() const { return missing_; }
    // Set when the file is missing or cannot be read.
    const std::optional<FileFault>& fault() const { return fault_; }
    std::size_t size() const { return size_; }
    // Reads the whole file into `into`, which holds size() bytes; a fault when the read fails
    // or the file changed its size.
    std::optional<FileFault> read(char* into);

private:
    std::string path_;
    int fd_ = -1;
    std::size_t size_ = 0;
    bool missing_ = false;
    std::optional<FileFault> fault_;
};

} // namespace mosaicor
