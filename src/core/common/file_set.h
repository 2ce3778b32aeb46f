#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/common/fault.h"

namespace mosaicor {

// Files that are used together, such as a variant's bank files that the converter takes as
// one set and the job file names, are replaced together: every new file is first flushed beside its old one, then a
// journal naming the pairs is put in place, then the files are renamed over the old ones and
// the journal removed. A crash before the journal leaves the old set; after it, the next
// start finishes the swap from the journal.
inline constexpr const char* kFileSetJournal = ".file-set-swap";

// One rename of the swap: 0 or the errno of the failure. Tests substitute a file layer that
// fails, as a crash would stop it, at a chosen rename.
using RenameFile = std::function<int(const std::filesystem::path& from, const std::filesystem::path& to)>;
int renameFile(const std::filesystem::path& from, const std::filesystem::path& to);
// A rename that never replaces what stands at `to` (a plain rename replaces an empty
// directory): 0, EEXIST when the name is taken, or the errno of another failure.
int renameNoReplace(const std::filesystem::path& from, const std::filesystem::path& to);

struct FileSetEntry {
    std::string name;
    std::span<const std::uint8_t> bytes;
};

// Replaces the files in `directory` as a set. A failed rename leaves the journal for
// recoverFileSetSwap; any earlier failure leaves the old set untouched.
std::optional<BuildFailure> writeFileSet(const std::filesystem::path& directory, const std::vector<FileSetEntry>& files,
                                         const RenameFile& rename = renameFile);

// Finishes a swap that a crash interrupted, if the directory holds a journal; nothing otherwise.
void recoverFileSetSwap(const std::filesystem::path& directory, const RenameFile& rename = renameFile);

} // namespace mosaicor
