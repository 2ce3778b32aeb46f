// An installation of every variant: the variant named at start, each with its own program
// directory, and the manual page naming every command.
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

#include "cli/cli.h"
#include "temp_dir.h"

namespace mosaicor {
namespace fs = std::filesystem;
namespace {

// The exit status and captured output of one run inside this process.
struct ProgramRun {
    int status;
    std::string out, err;
};

// The program as an installed one: its executable lies where it may not keep data, so each
// variant's program directory is $XDG_DATA_HOME/mosaicor/N.
class InstallationTest : public ::testing::Test {
protected:
    void SetUp() override {
        // MOSAICOR_HOME is saved and cleared, so the program directory comes from XDG_DATA_HOME in
        // a temporary folder. TearDown restores it only if it was set.
        if (const char* home = std::getenv("MOSAICOR_HOME")) savedHome_ = home;
        ::unsetenv("MOSAICOR_HOME");
        ::setenv("XDG_DATA_HOME", data.path().c_str(), 1);
    }
    void TearDown() override {
        ::unsetenv("XDG_DATA_HOME");
        if (savedHome_) ::setenv("MOSAICOR_HOME", savedHome_->c_str(), 1);
    }
    // program is the name the program was started as, from which the variant can be taken; build,
    // when set, is the one variant this build serves.
    ProgramRun run(const std::string& program, std::vector<std::string> args, std::optional<int> build = std::nullopt) {
        std::ostringstream out, err;
        const int status = runCliProgram(program, std::move(args), build, "/nonexistent/bin", out, err);
        return {status, out.str(), err.str()};
    }
    testing::TempDir data;

private:
    std::optional<std::string> savedHome_;
};

TEST_F(InstallationTest, ProjectsOfTwoVariantsStayApart) {
    // The variant comes from the "-10" suffix, or from --variant for the plain name, and each
    // variant gets its own mosaicor/N folder.
    ASSERT_EQ(run("/usr/bin/mosaicor-cli-10", {"new", "Meters"}).status, 0);
    ASSERT_EQ(run("/usr/bin/mosaicor-cli", {"--variant", "25", "new", "Line"}).status, 0);
    EXPECT_TRUE(fs::is_directory(data / "mosaicor" / "10" / "PROJECTS" / "Meters"));
    EXPECT_TRUE(fs::is_directory(data / "mosaicor" / "25" / "PROJECTS" / "Line"));
    // A bare program name with no folder works the same way.
    EXPECT_EQ(run("mosaicor-cli-10", {"projects"}).out, "Meters\n");
    // "--variant=25" is accepted as well as "--variant 25".
    EXPECT_EQ(run("mosaicor-cli", {"--variant=25", "projects"}).out, "Line\n");
    const ProgramRun info = run("mosaicor-cli-25", {"info"});
    EXPECT_EQ(info.status, 0);
    EXPECT_NE(info.out.find("code: 25\n"), std::string::npos);
    EXPECT_NE(info.out.find("project files: ModbusM_SetAccess.xml"), std::string::npos);
}

TEST_F(InstallationTest, HomeAndVariantOptionsComeInAnyOrderBeforeTheCommand) {
    testing::TempDir home;
    const ProgramRun first = run("mosaicor-cli", {"--home", home.path().string(), "--variant", "8", "info"});
    EXPECT_EQ(first.status, 0) << first.err;
    EXPECT_NE(first.out.find("code: 8\n"), std::string::npos);
    const ProgramRun second = run("mosaicor-cli", {"--variant", "8", "--home", home.path().string(), "new", "Node"});
    EXPECT_EQ(second.status, 0) << second.err;
    EXPECT_TRUE(fs::is_directory(home / "PROJECTS" / "Node")) << "--home names the program directory itself";
    // --home replaces the XDG-based directory, so nothing is made under data/mosaicor.
    EXPECT_FALSE(fs::exists(data / "mosaicor"));
}

TEST_F(InstallationTest, AStartWithoutAUsableVariantIsRefused) {
    struct Case {
        const char* program;
        std::vector<std::string> args;
        std::optional<int> build;
        const char* message;
    };
    // The "differs from variant 10" case clashes a name suffix with --variant; the last case fixes
    // the build to 25 and asks for 8.
    const Case cases[] = {
        {"mosaicor-cli", {"info"}, {}, "no variant: start it as mosaicor-cli-N or give --variant N"},
        {"mosaicor-cli", {"--variant"}, {}, "--variant needs a variant code"},
        {"mosaicor-cli", {"--variant", "8", "--variant", "8", "info"}, {}, "--variant is given twice"},
        {"mosaicor-cli", {"--variant", "36", "info"}, {}, "--variant \"36\": not a variant code"},
        {"mosaicor-cli-99", {"info"}, {}, "the program name mosaicor-cli-99 names no variant"},
        {"mosaicor-cli-10", {"--variant", "8", "info"}, {}, "differs from variant 10"},
        {"mosaicor-cli", {"--variant", "8", "info"}, 25, "this build serves variant 25 only"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.program);
        const ProgramRun r = run(c.program, c.args, c.build);
        EXPECT_EQ(r.status, 2);
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        EXPECT_EQ(r.out, "");
    }
    // Checked once after all cases.
    EXPECT_FALSE(fs::exists(data / "mosaicor")) << "a refused start creates nothing";
    EXPECT_EQ(run("mosaicor-cli", {"--help"}).status, 0) << "help needs no variant";
}

TEST_F(InstallationTest, OneVariantsBuildKeepsItsVariantWhateverItsName) {
    testing::TempDir home;
    // With the build fixed to 25, the program name's "-10" does not conflict, and --variant 25
    // agrees with the build.
    const ProgramRun r = run("mosaicor-cli-10", {"--home", home.path().string(), "--variant", "25", "info"}, 25);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("code: 25\n"), std::string::npos);
    EXPECT_TRUE(fs::exists(home / "PROJECTS"));
}

// The commands --help lists: the first word of each line indented by two blanks.
std::vector<std::string> helpCommands() {
    std::ostringstream out, err;
    runCli({"--help"}, 25, out, err);
    std::vector<std::string> commands;
    std::istringstream lines(out.str());
    for (std::string line; std::getline(lines, line);)
        if (line.size() > 2 && line.starts_with("  ") && line[2] != ' ')
            commands.push_back(line.substr(2, line.find_first_of(" \n", 2) - 2));
    return commands;
}

TEST(ManualPage, DocumentsEveryCommandOfTheHelp) {
    const auto names = cliCommandNames();
    const std::vector<std::string> listed = helpCommands();
    // The help must list every command, and in the same order as cliCommandNames.
    ASSERT_EQ(listed, std::vector<std::string>(names.begin(), names.end()));

    std::ifstream in(fs::path(MOSAICOR_PACKAGING_DIR) / "man" / "mosaicor-cli.1");
    ASSERT_TRUE(in) << "packaging/man/mosaicor-cli.1";
    std::string line, section;
    std::vector<std::string> documented;
    while (std::getline(in, line)) {
        // Tracks the current .SH section, so only bold lines under COMMANDS count.
        if (line.starts_with(".SH ")) section = line.substr(4);
        // A command's paragraph: ".TP", then its name in bold as the paragraph's tag.
        for (const char* font : {".B ", ".BI "})
            if (section == "COMMANDS" && line.starts_with(font)) {
                // Only the first word after the font macro is taken, so ".B build" gives "build".
                std::istringstream words(line.substr(std::string_view(font).size()));
                std::string word;
                words >> word;
                documented.push_back(word);
            }
    }
    // Every listed command must be documented; extra documented words are allowed.
    for (const std::string& name : listed)
        EXPECT_NE(std::find(documented.begin(), documented.end(), name), documented.end())
            << "packaging/man/mosaicor-cli.1 has no paragraph for \"" << name << "\" under COMMANDS";
}

} // namespace
} // namespace mosaicor
