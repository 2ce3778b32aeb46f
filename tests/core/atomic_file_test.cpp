#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>
#include <unistd.h>

#include "core/common/atomic_file.h"
#include "fault_text.h"
#include "temp_dir.h"

namespace mosaicor {
namespace fs = std::filesystem;
namespace {

using testing::readFile;
using testing::TempDir;

TEST(AtomicFile, ReplacesWholeAndLeavesNoTemporary) {
    TempDir dir;
    testing::writeFile(dir / "f.xml", "old content that is longer");
    ASSERT_TRUE(writeFileAtomically(dir / "f.xml", "new"));
    EXPECT_EQ(readFile(dir / "f.xml"), "new");
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
}

TEST(AtomicFile, FailedWriteKeepsTheOldFileAndSaysWhy) {
    TempDir dir;
    testing::writeFile(dir / "f.xml", "old");
    // The rename cannot replace a directory: the content is written, then refused.
    fs::create_directory(dir / "d");
    const SaveResult intoDirectory = writeFileAtomically(dir / "d", "new");
    EXPECT_TRUE(intoDirectory.fault);
    EXPECT_NE(testing::faultText(intoDirectory.fault).find("d"), std::string::npos);
    EXPECT_TRUE(fs::is_directory(dir / "d"));

    const SaveResult missingDirectory = writeFileAtomically(dir / "no" / "f.xml", "new");
    EXPECT_TRUE(missingDirectory.fault);
    EXPECT_FALSE(testing::faultText(missingDirectory.fault).empty());

    if (::geteuid() != 0) { // root may write anywhere
        fs::permissions(dir.path(), fs::perms::owner_read | fs::perms::owner_exec);
        EXPECT_TRUE(writeFileAtomically(dir / "f.xml", "new").fault);
        fs::permissions(dir.path(), fs::perms::owner_all);
    }
    EXPECT_EQ(readFile(dir / "f.xml"), "old");
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 2);
}

TEST(AtomicFile, WriteErrorMidwayKeepsTheOldFile) {
    TempDir dir;
    testing::writeFile(dir / "f.xml", "old");
    // A file size limit makes the write itself fail part way, as a full disk would.
    rlimit saved{};
    ::getrlimit(RLIMIT_FSIZE, &saved);
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit tiny = saved;
    tiny.rlim_cur = 2;
    ::setrlimit(RLIMIT_FSIZE, &tiny);
    const SaveResult result = writeFileAtomically(dir / "f.xml", "much longer new content");
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);

    EXPECT_TRUE(result.fault);
    EXPECT_NE(testing::faultText(result.fault).find("write"), std::string::npos);
    EXPECT_EQ(readFile(dir / "f.xml"), "old");
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
}

} // namespace
} // namespace mosaicor
