#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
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

fs::perms modeOf(const fs::path& file) { return fs::status(file).permissions(); }

TEST(AtomicFile, KeepsTheModeOfAnExistingFileAndRefusesAReadOnlyOne) {
    TempDir dir;
    testing::writeFile(dir / "ParGen.xml", "old");
    fs::permissions(dir / "ParGen.xml", fs::perms(0600));
    ASSERT_TRUE(writeFileAtomically(dir / "ParGen.xml", "new"));
    EXPECT_EQ(modeOf(dir / "ParGen.xml"), fs::perms(0600)) << "pass phrases stay private";

    const mode_t previous = ::umask(027);
    const SaveResult fresh = writeFileAtomically(dir / "new.xml", "x");
    ::umask(previous);
    ASSERT_TRUE(fresh);
    EXPECT_EQ(modeOf(dir / "new.xml"), fs::perms(0640)) << "0666 less the umask";

    testing::writeFile(dir / "locked.xml", "kept");
    fs::permissions(dir / "locked.xml", fs::perms(0444));
    const SaveResult locked = writeFileAtomically(dir / "locked.xml", "new");
    EXPECT_EQ(testing::faultText(locked.fault),
              "Cannot save " + (dir / "locked.xml").string() + ": the file is read-only");
    EXPECT_EQ(readFile(dir / "locked.xml"), "kept");
}

TEST(AtomicFile, CrashedSavesLeaveNoTemporariesBehindAndLongNamesFit) {
    TempDir dir;
    const auto aged = [](const fs::path& file) {
        testing::writeFile(file, "half");
        fs::last_write_time(file, fs::file_time_type::clock::now() - std::chrono::minutes(5));
    };
    aged(dir / ".f.xml.Ab12Cd");     // a save of f.xml killed before its rename
    aged(dir / ".other.xml.Zz99zz"); // another file's: left for its save or the start-up
    testing::writeFile(dir / ".f.xml.Running", "a save that runs now"); // too young to be stale
    testing::writeFile(dir / ".f.xml.keep", "not a temporary name");
    ASSERT_TRUE(writeFileAtomically(dir / "f.xml", "new"));
    EXPECT_FALSE(fs::exists(dir / ".f.xml.Ab12Cd"));
    EXPECT_TRUE(fs::exists(dir / ".other.xml.Zz99zz"));
    EXPECT_TRUE(fs::exists(dir / ".f.xml.Running"));

    removeStaleTemporaries(dir.path()); // at start-up
    EXPECT_FALSE(fs::exists(dir / ".other.xml.Zz99zz"));
    EXPECT_TRUE(fs::exists(dir / ".f.xml.Running"));
    EXPECT_TRUE(fs::exists(dir / ".f.xml.keep"));

    const std::string longName = std::string(246, 'n') + ".xml"; // 250 bytes: legal
    EXPECT_TRUE(writeFileAtomically(dir / longName, "x"));
    EXPECT_EQ(readFile(dir / longName), "x");
}

} // namespace
} // namespace mosaicor
