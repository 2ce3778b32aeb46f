/*
 * Checks two file helpers: renameNoReplace returns an errno-style code (0 on success, EEXIST when
 * anything already stands at the target, ENOENT for a missing source) and must leave both sides
 * untouched when it refuses; crc32 is checked against the well-known CRC-32 check values.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <string_view>

#include "core/common/checksum.h"
#include "core/common/file_set.h"
#include "temp_dir.h"

namespace mosaicor {
namespace fs = std::filesystem;
namespace {

// A plain rename would put the new directory in the place of an empty one of that name.
TEST(RenameNoReplace, NeverReplacesWhatStandsThere) {
    testing::TempDir dir;
    fs::create_directories(dir / "new" / "bin");
    fs::create_directory(dir / "empty");
    testing::writeFile(dir / "file", "kept");
    // An empty directory and a plain file must each block the move, and after each refusal the
    // source tree must still be in place.
    for (const char* taken : {"empty", "file"}) {
        SCOPED_TRACE(taken);
        EXPECT_EQ(renameNoReplace(dir / "new", dir / taken), EEXIST);
        EXPECT_TRUE(fs::is_directory(dir / "new" / "bin"));
    }
    EXPECT_TRUE(fs::is_empty(dir / "empty"));
    EXPECT_EQ(testing::readFile(dir / "file"), "kept");
    EXPECT_EQ(renameNoReplace(dir / "new", dir / "moved"), 0);
    EXPECT_TRUE(fs::is_directory(dir / "moved" / "bin"));
    EXPECT_EQ(renameNoReplace(dir / "gone", dir / "other"), ENOENT);
}

TEST(Crc32, MatchesTheCommonCheckValues) {
    const auto crcOf = [](std::string_view text) {
        // crc32 takes bytes, so the text's characters are viewed as uint8 values over the same
        // storage.
        return crc32(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
    };
    EXPECT_EQ(crcOf(""), 0u);
    EXPECT_EQ(crcOf("123456789"), 0xCBF43926u);
    EXPECT_EQ(crcOf("The quick brown fox jumps over the lazy dog"), 0x414FA339u);
}

} // namespace
} // namespace mosaicor
