#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/common/fault.h"
#include "core/variant/variant.h"

namespace mosaicor {

// Bank files are at most a few hundred kilobytes; anything far larger is not one.
inline constexpr std::uintmax_t kMaxBankFileSize = std::uintmax_t{1} << 22;

struct BankFileRead {
    std::vector<std::uint8_t> bytes;
    std::optional<FileFault> fault; // missing, not a regular file, too large or unreadable
};
BankFileRead readBankFile(const std::filesystem::path& file);

// A field of the section descriptions whose bytes differ; a field only one file holds (an
// entry or slot the other leaves unused) has "(none)" on the other side.
struct BankFieldChange {
    std::string section;
    std::size_t offset = 0; // in the first file, or in the second for a field only it holds
    std::string name;
    std::string oldValue;
    std::string newValue;
};

// A run of bytes that no field of either file covers and that differ, in hex; a side the
// section does not reach is empty.
struct BankByteChange {
    std::string section;
    std::size_t offset = 0; // in the first file
    std::size_t size = 0;
    std::string oldBytes;
    std::string newBytes;
};

struct BankDiff {
    std::vector<BankFieldChange> fields;
    std::vector<BankByteChange> bytes;
    // A file the descriptions do not explain, or two files of different layouts.
    std::optional<BuildFailure> failure;

    bool equal() const { return !failure && fields.empty() && bytes.empty(); }
};

// Both files read through the sections `image explain` uses, then compared field by field
// and, where no field covers them, byte by byte.
BankDiff diffBankFiles(const Variant& variant, std::string_view oldName, std::span<const std::uint8_t> oldBytes,
                       std::string_view newName, std::span<const std::uint8_t> newBytes);

} // namespace mosaicor
