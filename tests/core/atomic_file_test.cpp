#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/common/atomic_file.h"
#include "core/common/user_file.h"
#include "core/project/project_lock.h"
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

// Only a regular file is replaced: a FIFO, a device, a directory or a dangling link is
// refused and left as it was; a link to a regular file keeps the link and replaces its target.
TEST(AtomicFile, WritesOnlyRegularFilesAndFollowsLinksToThem) {
    TempDir dir;
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0644), 0);
    fs::create_directory(dir / "folder");
    fs::create_symlink(dir / "missing", dir / "dangling");
    fs::create_symlink(dir / "fifo", dir / "to-fifo");
    struct Case {
        fs::path target;
        const char* message;
    };
    const Case refused[] = {
        {dir / "fifo", ": a FIFO stands there, not a regular file"},
        {"/dev/null", ": a device stands there, not a regular file"},
        {dir / "folder", ": a directory stands there, not a regular file"},
        {dir / "dangling", ": a symbolic link to a missing file"},
        {dir / "to-fifo", ": a symbolic link to a FIFO, not to a regular file"},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.target.string());
        const SaveResult saved = writeFileAtomically(c.target, "x");
        ASSERT_FALSE(saved);
        EXPECT_EQ(testing::faultText(saved.fault), "Cannot save " + c.target.string() + c.message);
    }
    EXPECT_EQ(fs::symlink_status(dir / "fifo").type(), fs::file_type::fifo);
    EXPECT_EQ(fs::status("/dev/null").type(), fs::file_type::character);
    EXPECT_TRUE(fs::is_symlink(dir / "dangling"));
    EXPECT_FALSE(fs::exists(dir / "missing"));

    fs::create_directory(dir / "real");
    testing::writeFile(dir / "real" / "f.xml", "old");
    fs::create_symlink("real/f.xml", dir / "link.xml");
    fs::create_symlink("link.xml", dir / "link2.xml");
    ASSERT_TRUE(writeFileAtomically(dir / "link2.xml", "new"));
    EXPECT_TRUE(fs::is_symlink(dir / "link.xml"));
    EXPECT_TRUE(fs::is_symlink(dir / "link2.xml"));
    EXPECT_EQ(readFile(dir / "real" / "f.xml"), "new");
    for (const auto& entry : fs::directory_iterator(dir / "real")) EXPECT_EQ(entry.path().filename(), "f.xml");
}

// A program holding a project's lock knows that no other save into it runs: the temporary
// files of a killed save go at once, not after 30 s; outside the project the age rule stays.
TEST(AtomicFile, LockHolderRemovesTemporariesOfItsTargetsAtOnce) {
    TempDir dir;
    fs::create_directories(dir / "P" / "bin");
    testing::writeFile(dir / "P" / "bin" / ".bank.bin.Ab12Cd", "killed");
    testing::writeFile(dir / ".bank.bin.Ab12Cd", "killed outside");
    {
        ProjectLock lock;
        ASSERT_FALSE(lock.acquire(dir / "P"));
        ASSERT_TRUE(writeFileAtomically(dir / "P" / "bin" / "bank.bin", "new"));
        EXPECT_FALSE(fs::exists(dir / "P" / "bin" / ".bank.bin.Ab12Cd"));
        ASSERT_TRUE(writeFileAtomically(dir / "bank.bin", "new"));
        EXPECT_TRUE(fs::exists(dir / ".bank.bin.Ab12Cd"));
        testing::writeFile(dir / "P" / ".ParGen.xml.Zz99zz", "killed");
        removeStaleTemporaries(dir / "P"); // as the start-up tidies a project it could lock
        EXPECT_FALSE(fs::exists(dir / "P" / ".ParGen.xml.Zz99zz"));
    }
    testing::writeFile(dir / "P" / "bin" / ".bank.bin.Ef34Gh", "killed");
    ASSERT_TRUE(writeFileAtomically(dir / "P" / "bin" / "bank.bin", "newer")); // the lock is gone
    EXPECT_TRUE(fs::exists(dir / "P" / "bin" / ".bank.bin.Ef34Gh"));
}

// What the XML readers would refuse is not written, and the old file stays.
TEST(AtomicFile, XmlAboveTheReadLimitIsNotWritten) {
    TempDir dir;
    testing::writeFile(dir / "t.xml", "<old/>");
    const SaveResult saved = writeXmlAtomically(dir / "t.xml", std::string(kMaxXmlFileSize + 1, ' '));
    ASSERT_FALSE(saved);
    EXPECT_EQ(testing::faultText(saved.fault), "Cannot save " + (dir / "t.xml").string() +
                                                   ": it would be larger than 64 MiB, more than the tool reads back");
    EXPECT_EQ(readFile(dir / "t.xml"), "<old/>");
}

} // namespace
} // namespace mosaicor
