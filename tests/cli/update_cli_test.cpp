/*
 * Drives the CLI's job, update and build commands on a fresh project and checks the files they
 * write, what they print and which updater they start. Updaters are shell scripts written into the
 * program directory that log their arguments to ran.txt, or simply exit with a status. The number
 * given to run changes the output: with 7 or 1 an update becomes a command line for a TCP updater,
 * otherwise an Ethernet_Update.xml job file. snapshot lets the dry-run and refusal tests prove
 * that nothing under the program directory changed.
 */
#include <gtest/gtest.h>

#include <map>

#include "cli_runner.h"
#include "core/project/settings.h"

namespace mosaicor {
namespace fs = std::filesystem;
namespace {

class UpdateCliTest : public testing::CliTestBase {
protected:
    // A stand-in updater that records its arguments, one per line.
    void installUpdater(const std::string& name) {
        // The script writes each argument on its own line into ran.txt beside itself, so a test
        // can tell whether and how it was started.
        testing::writeFile(home / name,
                           "#!/bin/sh\nfor a in \"$@\"; do echo \"$a\"; done > \"$(dirname \"$0\")/ran.txt\"\n");
        // owner_all makes the script executable for its owner.
        fs::permissions(home / name, fs::perms::owner_all);
    }
};

TEST_F(UpdateCliTest, JobFileOrCommandLine) {
    ASSERT_EQ(run({"new", "P"}).status, 0);
    // --no-firmware keeps Sim225.sim out of the job and --read-project sets Ope_Read_Back to 1;
    // job prints the path of the file it wrote.
    testing::CliRun r = run({"job", "--ip", "192.168.0.5", "--no-firmware", "--read-project"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, (home / "Ethernet_Update.xml").string() + "\n");
    const std::string job = testing::readFile(home / "Ethernet_Update.xml");
    EXPECT_NE(job.find("<IP_Address_Dev>192.168.0.5</IP_Address_Dev>"), std::string::npos);
    EXPECT_EQ(job.find("Sim225.sim"), std::string::npos);
    EXPECT_NE(job.find("<Ope_Read_Back>1</Ope_Read_Back>"), std::string::npos);

    ASSERT_EQ(run({"new", "Q"}, 7).status, 0);
    // With 7 the job is printed as a command line: updater, address, 2007, four markers, then the
    // quoted sim and bin paths.
    r = run({"job", "--ip", "10.0.0.9"}, 7);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, (home / "TCP_207_Update").string() + " 10.0.0.9 2007 FW FR PW PR \"" +
                         (home / "MASTER" / "sim207.sim").string() + "\" \"" +
                         (home / "PROJECTS" / "Q" / "bin").string() + "\"\n");
}

TEST_F(UpdateCliTest, RefusesWithoutProjectOrWithABadAddress) {
    testing::CliRun r = run({"job", "--ip", "192.168.0.5"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "Error! Project not Valid\n");
    ASSERT_EQ(run({"new", "P"}).status, 0);
    r = run({"update", "--ip", "300.1.1.1"});
    EXPECT_EQ(r.status, 1);
    // An octet of 300 is refused before any job file is written.
    EXPECT_EQ(r.err, "Error!!! Check the Ip Address\n");
    EXPECT_FALSE(fs::exists(home / "Ethernet_Update.xml"));
    EXPECT_EQ(run({"update", "--bogus"}).status, 2);
    // job gets status 2 for --no-ping, an option that update accepts.
    EXPECT_EQ(run({"job", "--no-ping"}).status, 2);
}

TEST_F(UpdateCliTest, UpdatesTheLoopbackDevice) {
    ASSERT_EQ(run({"new", "P"}).status, 0);
    installUpdater("Ethernet_Update");
    const testing::CliRun r = run({"update", "--ip", "127.0.0.1"});
    // The update pings the device first; where no ICMP socket can be opened, the test is skipped
    // rather than failed.
    if (r.err.find("cannot open an ICMP socket") != std::string::npos) GTEST_SKIP() << r.err;
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find((project() / "bin" / "bank.bin").string() + ": "), std::string::npos);
    EXPECT_NE(r.out.find("Device Found!\n"), std::string::npos);
    EXPECT_NE(r.out.find("starting: " + (home / "Ethernet_Update").string() + "\n"), std::string::npos);
    EXPECT_NE(r.out.find("Ethernet_Update ended\n"), std::string::npos);
    EXPECT_TRUE(fs::exists(home / "ran.txt"));
    EXPECT_NE(testing::readFile(home / "Ethernet_Update.xml").find("<IP_Address_Dev>127.0.0.1<"), std::string::npos);
    // A successful update stores the address in the settings file.
    EXPECT_EQ(readSettings(home / "Mosaicor.xml").ipAddress, "127.0.0.1");
}

TEST_F(UpdateCliTest, MissingUpdaterIsReported) {
    ASSERT_EQ(run({"new", "P"}, 1).status, 0);
    // Without "Project" no bank files are built, so this variant's update needs no image.
    testing::CliRun r = run({"update", "--ip", "127.0.0.1", "--no-ping", "--no-project"}, 1);
    EXPECT_EQ(r.status, 1);
    // Both names are tried, and both are listed when neither exists.
    EXPECT_EQ(r.err, "mosaicor-cli: updater program not found; looked for " + (home / "TCP_201_Update").string() + " " +
                         (home / "TCP_201_Update.exe").string() + "\n");

    // A dry run names what it would start and starts nothing.
    installUpdater("TCP_201_Update.exe");
    r = run({"update", "--ip", "127.0.0.1", "--no-ping", "--dry-run", "--no-project", "--no-read-project"}, 1);
    EXPECT_EQ(r.status, 0) << r.err;
    // With --no-project and --no-read-project, the two later markers read NO where the job with 7
    // had PW and PR.
    EXPECT_NE(r.out.find("would start: " + (home / "TCP_201_Update.exe").string() + " 127.0.0.1 2007 FW FR NO NO \""),
              std::string::npos);
    // No ran.txt shows the dry run started nothing.
    EXPECT_FALSE(fs::exists(home / "ran.txt"));
}

TEST_F(UpdateCliTest, UpdaterEndingWithAStatusFails) {
    ASSERT_EQ(run({"new", "P"}).status, 0);
    testing::writeFile(home / "Ethernet_Update", "#!/bin/sh\nexit 3\n");
    fs::permissions(home / "Ethernet_Update", fs::perms::owner_all);
    const testing::CliRun r = run({"update", "--ip", "127.0.0.1", "--no-ping"});
    EXPECT_EQ(r.status, 1);
    // The updater's nonzero exit status is reported and becomes status 1.
    EXPECT_EQ(r.err, "mosaicor-cli: Ethernet_Update ended with status 3\n");
}

// Every file and folder below the program directory with its content.
std::map<std::string, std::string> snapshot(const fs::path& root) {
    // Folders map to "(folder)", so adding or removing an empty directory also changes the
    // snapshot.
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(root))
        files[entry.path().string()] = entry.is_regular_file() ? testing::readFile(entry.path()) : "(folder)";
    return files;
}

TEST_F(UpdateCliTest, DryRunWritesNothingAndNeedsNoUpdater) {
    ASSERT_EQ(run({"new", "P"}).status, 0);
    const auto before = snapshot(home.path());
    const testing::CliRun r = run({"update", "--ip", "10.1.2.3", "--dry-run"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(snapshot(home.path()), before);
    // rfind at 0 checks that the output starts with the bank file line.
    EXPECT_EQ(r.out.rfind("would write " + (project() / "bin" / "bank.bin").string() + ": ", 0), 0u) << r.out;
    const std::size_t job = r.out.find("would write " + (home / "Ethernet_Update.xml").string() + ":\n");
    ASSERT_NE(job, std::string::npos) << r.out;
    EXPECT_NE(r.out.find("<IP_Address_Dev>10.1.2.3</IP_Address_Dev>", job), std::string::npos);
    // The updater path is printed even though no updater was installed.
    EXPECT_NE(r.out.find("\nwould start: " + (home / "Ethernet_Update").string() + "\n"), std::string::npos);
}

TEST_F(UpdateCliTest, BuildAndUpdateRefuseWhatTheCheckRefuses) {
    ASSERT_EQ(run({"new", "P"}).status, 0);
    // This PROFINET_PORT value makes the check fail with the tunneling port error.
    testing::writeFile(project() / "ParGen.xml", "<Par_Gen><PROFINET_PORT>34962</PROFINET_PORT></Par_Gen>");
    const auto before = snapshot(home.path());
    for (const std::vector<std::string>& args : {std::vector<std::string>{"build"},
                                                 {"update", "--ip", "127.0.0.1", "--no-ping"},
                                                 {"update", "--ip", "127.0.0.1", "--dry-run"}}) {
        SCOPED_TRACE(args.size());
        const testing::CliRun r = run(args);
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.err.rfind("ParGen.xml: Error PROFINET!! Tunneling PORT must be different", 0), 0u) << r.err;
        EXPECT_NE(r.err.find("--no-check"), std::string::npos);
        // Refused commands write nothing, not even a partial bank file.
        EXPECT_EQ(snapshot(home.path()), before);
    }
    // --no-check skips the check, so the same project builds and writes bank.bin.
    const testing::CliRun built = run({"build", "--no-check"});
    EXPECT_EQ(built.status, 0) << built.err;
    EXPECT_TRUE(fs::exists(project() / "bin" / "bank.bin"));
    EXPECT_EQ(run({"build", "--bogus"}).status, 2);
}

} // namespace
} // namespace mosaicor
