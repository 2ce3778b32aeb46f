/*
 * Exercises Shell: the first start, creating projects and rejecting bad names, opening and
 * preselecting projects, listing them, and remembering the last project across starts. It also
 * tests chooseProgramDirectory and ProjectLock. Each fixture test gets a fresh temporary home, and
 * start() builds a Shell for one variant code with its program directories under that home, then
 * runs startUp before returning it.
 */
#include <fstream>
#include <gtest/gtest.h>

#include "core/project/project_lock.h"
#include "core/project/shell.h"
#include "temp_dir.h"

namespace mosaicor {
namespace fs = std::filesystem;
namespace {

using testing::TempDir;

class ShellTest : public ::testing::Test {
protected:
    // Defaults to variant 25 and returns the Shell by value once startUp has run, so every test
    // begins with the directories already created.
    Shell start(int code = 25) {
        Shell shell(*Variant::fromCode(code), ProgramDirs::under(home.path()));
        shell.startUp();
        return shell;
    }
    TempDir home;
};

TEST_F(ShellTest, FirstStartCreatesDirectoriesAndOpensNothing) {
    const Shell shell = start();
    // startUp creates MASTER, PROJECTS and LANGUAGE under the home directory. With no settings
    // file it opens no project, so project file paths stay empty.
    for (const char* dir : {"MASTER", "PROJECTS", "LANGUAGE"}) EXPECT_TRUE(fs::is_directory(home / dir)) << dir;
    EXPECT_FALSE(shell.projectOpen());
    EXPECT_EQ(shell.settings(), Settings{});
    EXPECT_TRUE(shell.projectFile(ProjectFile::ParGen).empty());
}

TEST_F(ShellTest, NewProjectMessagesInOrder) {
    Shell shell = start();
    fs::create_directory(home / "PROJECTS" / "line1");
    testing::writeFile(home / "PROJECTS" / "plainfile", "x");
    struct Case {
        std::string name;
        int entry;
    };
    // The checks run in a fixed order. Invalid names come first: empty, blank, or containing
    // control characters including DEL. Then comes existence, which ignores letter case and also
    // matches plain files. Names that cannot be created as a single child of PROJECTS come last:
    // dot names, separators, an absolute path, and a 300-character name.
    const Case cases[] = {
        {"", kMsgNameInvalid},
        {" \t ", kMsgNameInvalid},
        {"line\x01", kMsgNameInvalid},
        {"a\x7F", kMsgNameInvalid},
        {"line1", kMsgNameExists},
        {"Line1", kMsgNameExists}, // existence ignores letter case on every platform
        {"LINE1", kMsgNameExists},
        {"plainfile", kMsgNameExists},
        {"..", kMsgNameNotCreated},
        {".", kMsgNameNotCreated},
        {"../x", kMsgNameNotCreated},
        {"a/b", kMsgNameNotCreated},
        {"a\\b", kMsgNameNotCreated},
        {(home / "abs").string(), kMsgNameNotCreated},
        {std::string(300, 'n'), kMsgNameNotCreated},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto fault = shell.createProject(c.name);
        // createProject returns a fault carrying a message entry on failure and an empty optional
        // on success. A failure never leaves a project open.
        ASSERT_TRUE(fault);
        EXPECT_EQ(fault->entry, c.entry);
        EXPECT_FALSE(shell.projectOpen());
    }
    // None of the rejected names created anything, either outside PROJECTS or as a partial path
    // inside it.
    EXPECT_FALSE(fs::exists(home / "x"));
    EXPECT_FALSE(fs::exists(home / "abs"));
    EXPECT_FALSE(fs::exists(home / "PROJECTS" / "a"));
}

TEST_F(ShellTest, NewProjectHoldsOnlyAnEmptyBinAndBecomesActive) {
    Shell shell = start(4);
    // The name is kept exactly as given, surrounding spaces included, both as the directory name
    // and as the project name.
    ASSERT_FALSE(shell.createProject(" Line 1 "));
    const fs::path project = home / "PROJECTS" / " Line 1 ";
    EXPECT_EQ(shell.activeProjectPath(), project);
    EXPECT_EQ(shell.projectName(), " Line 1 ");
    EXPECT_TRUE(fs::is_empty(project / "bin"));
    // A new project holds only its empty bin directory. Project files are located but not created.
    EXPECT_EQ(std::distance(fs::directory_iterator(project), fs::directory_iterator()), 1);
    // Variant 4 has the Modbus and SNMP trap files but not MBus, and a file the variant lacks
    // gives an empty path.
    EXPECT_EQ(shell.projectFile(ProjectFile::ModbusMSetAccess), project / "ModbusM_SetAccess.xml");
    EXPECT_EQ(shell.projectFile(ProjectFile::SnmpTrap), project / "SNMP_Trap.xml");
    EXPECT_TRUE(shell.projectFile(ProjectFile::MBus).empty());
}

TEST_F(ShellTest, SetFilesFollowsTheVariant) {
    // Every variant code is tried. openProject sets the file paths from the variant even though
    // the directory P does not exist, and every variant has ParGen and SnmpTrap files.
    for (int code : Variant::allCodes()) {
        SCOPED_TRACE(code);
        Shell shell(*Variant::fromCode(code), ProgramDirs::under(home.path()));
        shell.openProject("P");
        for (ProjectFile file : shell.variant().projectFiles())
            EXPECT_EQ(shell.projectFile(file), home / "PROJECTS" / "P" / projectFileName(file));
        EXPECT_FALSE(shell.projectFile(ProjectFile::ParGen).empty());
        EXPECT_FALSE(shell.projectFile(ProjectFile::SnmpTrap).empty());
    }
}

TEST_F(ShellTest, OpenPreselectsTheActiveProjectIgnoringCase) {
    Shell shell = start();
    // An empty list gives no index, and with no project open the first entry is chosen. Matching
    // ignores case, so "b" selects index 1. An unknown name falls back to 0, and opening "" closes
    // the project and clears its paths.
    EXPECT_EQ(shell.preselect({}), std::nullopt);
    EXPECT_EQ(shell.preselect({"A", "B"}), 0u);
    shell.openProject("b");
    EXPECT_EQ(shell.preselect({"A", "B"}), 1u);
    shell.openProject("c");
    EXPECT_EQ(shell.preselect({"A", "B"}), 0u);
    shell.openProject("");
    EXPECT_FALSE(shell.projectOpen());
    EXPECT_TRUE(shell.projectFile(ProjectFile::ParGen).empty());
}

TEST_F(ShellTest, ListsOnlyDirectories) {
    Shell shell = start();
    fs::create_directory(home / "PROJECTS" / "A");
    fs::create_directory(home / "PROJECTS" / "B");
    testing::writeFile(home / "PROJECTS" / "notes.txt", "");
    // listProjects gives no order, so the names are sorted before comparing.
    auto names = shell.listProjects();
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"A", "B"}));
}

TEST_F(ShellTest, ReopensTheLastProjectAndKeepsAMissingName) {
    {
        Shell shell = start();
        ASSERT_FALSE(shell.createProject("Kept"));
        shell.setDeviceAddress("10.1.1.1");
        ASSERT_TRUE(shell.saveSettings());
    }
    Shell again = start();
    EXPECT_TRUE(again.projectOpen());
    EXPECT_EQ(again.activeProjectPath(), home / "PROJECTS" / "Kept");
    EXPECT_EQ(again.settings().ipAddress, "10.1.1.1");

    // Once the project directory is deleted, the next start opens nothing but still holds the
    // name. Saving writes that name back, so it is not lost.
    fs::remove_all(home / "PROJECTS" / "Kept");
    Shell gone = start();
    EXPECT_FALSE(gone.projectOpen());
    EXPECT_EQ(gone.projectName(), "Kept");
    ASSERT_TRUE(gone.saveSettings());
    EXPECT_EQ(readSettings(gone.settingsFile()).projectName, "Kept");
}

TEST_F(ShellTest, RememberedTraversalNameIsNotOpened) {
    fs::create_directories(home / "outside");
    Settings settings;
    // The remembered name points outside PROJECTS to a directory that exists, yet start() still
    // does not open it.
    settings.projectName = "../outside";
    ASSERT_TRUE(writeSettings(home / "Mosaicor.xml", settings));
    EXPECT_FALSE(start().projectOpen());
}

TEST(ProgramDirectory, ChoosesOverrideThenWritableExecutableDirThenXdg) {
    TempDir exe;
    // The order of choice is as follows. A non-empty override, taken from the first list entry, is
    // used as given even when the executable directory does not exist. Next comes the executable
    // directory if it can be written, then the second entry plus "mosaicor", then the third entry
    // plus ".local/share/mosaicor". If every entry is empty, there is no directory.
    EXPECT_EQ(chooseProgramDirectory(exe.path(), {"/over", "/xdg", "/home/u"}), "/over");
    EXPECT_EQ(chooseProgramDirectory(exe.path(), {"", "/xdg", "/home/u"}), exe.path());
    EXPECT_EQ(chooseProgramDirectory("/nonexistent/bin", {"", "/xdg", "/home/u"}), "/xdg/mosaicor");
    EXPECT_EQ(chooseProgramDirectory("/nonexistent/bin", {"", "", "/home/u"}), "/home/u/.local/share/mosaicor");
    EXPECT_EQ(chooseProgramDirectory("/nonexistent/bin", {"", "", ""}), std::nullopt);
    EXPECT_EQ(chooseProgramDirectory("/nonexistent/bin", {"/over", "", ""}), "/over");
}

TEST(ProgramDirectory, EveryVariantOfOneInstallationKeepsItsOwn) {
    TempDir exe;
    // The optional variant code is appended as a further subdirectory to every choice except the
    // override, which names the program directory itself.
    EXPECT_EQ(chooseProgramDirectory("/nonexistent/bin", {"", "/xdg", "/home/u"}, 10), "/xdg/mosaicor/10");
    EXPECT_EQ(chooseProgramDirectory("/nonexistent/bin", {"", "", "/home/u"}, 1018),
              "/home/u/.local/share/mosaicor/1018");
    EXPECT_EQ(chooseProgramDirectory(exe.path(), {"", "/xdg", "/home/u"}, 0), exe.path() / "0");
    EXPECT_EQ(chooseProgramDirectory(exe.path(), {"/over", "/xdg", "/home/u"}, 10), "/over")
        << "MOSAICOR_HOME names the program directory itself";
}

TEST(ProgramDirectory, AnInstalledProgramNeverUsesItsOwnDirectory) {
    TempDir prefix;
    fs::create_directories(prefix / "bin");
    fs::create_directories(prefix / "share" / "mosaicor");
    // Once share/mosaicor/installed exists beside the bin directory, the program counts as
    // installed and its own directory is skipped in favour of the next choice.
    EXPECT_EQ(chooseProgramDirectory(prefix / "bin", {"", "/xdg", "/home/u"}), prefix / "bin") << "not yet installed";
    std::ofstream(prefix / "share" / "mosaicor" / "installed") << "marker\n";
    EXPECT_EQ(chooseProgramDirectory(prefix / "bin", {"", "/xdg", "/home/u"}), "/xdg/mosaicor");
    EXPECT_EQ(chooseProgramDirectory(prefix / "bin", {"", "/xdg", "/home/u"}, 25), "/xdg/mosaicor/25");
}

TEST(ProjectLockTest, ASecondHolderWaitsThenIsToldTheProjectIsInUse) {
    testing::TempDir dir;
    ProjectLock first;
    // acquire returns an empty optional on success. A second holder keeps trying for the given
    // time, at least 100 ms here, then reports InUse with the directory as the path. After
    // release, the same call succeeds.
    ASSERT_FALSE(first.acquire(dir.path()));
    ProjectLock second;
    const auto start = std::chrono::steady_clock::now();
    const auto busy = second.acquire(dir.path(), std::chrono::milliseconds(100));
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(100));
    ASSERT_TRUE(busy);
    EXPECT_EQ(busy->file.what, FileFault::What::InUse);
    EXPECT_EQ(busy->file.path, dir.path().string());
    first.release();
    EXPECT_FALSE(second.acquire(dir.path(), std::chrono::milliseconds(100)));
}

} // namespace
} // namespace mosaicor
