/*
 * Exercises the gsd and mib commands, which write a PROFIBUS GSD file or an SNMP MIB file from the
 * active project. Argument errors give status 2 and the exact usage line. A missing project, a
 * variant without the step or bad parameters give status 1. On success the written path is printed
 * on stdout. Results are compared byte for byte with golden files under MOSAICOR_TEST_DATA.
 * Several tests also make sure a refused run creates no file and replaces no existing one.
 */
#include <gtest/gtest.h>

#include "cli_runner.h"

namespace mosaicor {
namespace fs = std::filesystem;
namespace {

class DescrCliTest : public testing::CliTestBase {
protected:
    static std::string golden(const std::string& name) {
        // Golden files are read from the test data directory that the build passes in as
        // MOSAICOR_TEST_DATA.
        return testing::readFile(fs::path(MOSAICOR_TEST_DATA) / name);
    }
};

TEST_F(DescrCliTest, RefusesBadArgumentsAMissingProjectAndVariantsWithoutTheStep) {
    for (const auto& [command, usage] : {std::pair<std::string, std::string>{"gsd", "gsd [--out FILE]"},
                                         std::pair<std::string, std::string>{"mib", "mib [--out FILE]"}}) {
        SCOPED_TRACE(command);
        // The bad forms are: --out without a value, a stray positional word, an empty --out, and
        // an extra word after the --out value.
        for (const auto& args : {std::vector<std::string>{command, "--out"},
                                 {command, "x"},
                                 {command, "--out", ""},
                                 {command, "--out", "a", "b"}}) {
            const testing::CliRun r = run(args, 3);
            EXPECT_EQ(r.status, 2);
            EXPECT_EQ(r.err, "usage: mosaicor-cli " + usage + "\n");
        }
        // No project exists yet at this point, so the command is refused before the variant is
        // considered.
        const testing::CliRun r = run({command}, 15);
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.err, "Error! Project not Valid\n");
    }
    ASSERT_EQ(run({"new", "P"}, 25).status, 0);
    testing::CliRun r = run({"gsd"}, 25);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "mosaicor-cli: variant 25 (TX-225) has no PROFIBUS GSD file\n");
    r = run({"mib"}, 23);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "mosaicor-cli: variant 23 (TX-223) has no SNMP MIB file\n");
    // The project holds only bin, so neither refused command left a file in it.
    EXPECT_EQ(std::distance(fs::directory_iterator(project()), fs::directory_iterator()), 1); // bin only
}

TEST_F(DescrCliTest, GsdNeedsTheParametersAndWritesTheStepsFile) {
    ASSERT_EQ(run({"new", "P"}, 3).status, 0);
    // A new project has no ParGen.xml, so the GSD sizes are unset and the command asks for Set
    // Communication first.
    testing::CliRun r = run({"gsd"}, 3);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "Error! Please set the Set Communication Parameter before to create the GSD file\n");
    EXPECT_FALSE(fs::exists(project() / "GX-203.gsd"));

    // 100 input bytes and 0 output bytes, the parameters that the golden file
    // variant3_in100_out0.gsd was made from.
    testing::writeFile(project() / "ParGen.xml", "<Par_Gen><PROFIBUS_SLAVE_NB_IN>100</PROFIBUS_SLAVE_NB_IN>"
                                                 "<PROFIBUS_SLAVE_NB_OUT>0</PROFIBUS_SLAVE_NB_OUT></Par_Gen>");
    r = run({"gsd"}, 3);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, (project() / "GX-203.gsd").string() + "\n");
    EXPECT_EQ(testing::readFile(project() / "GX-203.gsd"), golden("gsd/variant3_in100_out0.gsd"));

    // An --out path without an extension gets .gsd added: "slave" becomes "slave.gsd".
    r = run({"gsd", "--out", (home / "slave").string()}, 3);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, (home / "slave.gsd").string() + "\n");
    EXPECT_TRUE(fs::exists(home / "slave.gsd"));

    // 300 input bytes is above the 0..244 range, so the command fails and the requested file is
    // never created.
    testing::writeFile(project() / "ParGen.xml", "<Par_Gen><PROFIBUS_SLAVE_NB_IN>300</PROFIBUS_SLAVE_NB_IN></Par_Gen>");
    r = run({"gsd", "--out", (home / "big.gsd").string()}, 3);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "Error PROFIBUS Slave!! Number Byte IN must be between 0 and 244\n");
    EXPECT_FALSE(fs::exists(home / "big.gsd"));
}

// Both sizes 0 would give a modular station without a module, which masters refuse to import:
// no file is written and none is replaced, and the parameters check still accepts the sizes.
TEST_F(DescrCliTest, GsdRefusesBothSizesZero) {
    for (int code : {3, 23}) {
        SCOPED_TRACE(code);
        // Removing the project lets each code start from its own new project.
        fs::remove_all(project());
        ASSERT_EQ(run({"new", "P"}, code).status, 0);
        const fs::path parGen = project() / "ParGen.xml";
        testing::writeFile(parGen, "<Par_Gen><PROFIBUS_SLAVE_NB_IN>0</PROFIBUS_SLAVE_NB_IN>"
                                   "<PROFIBUS_SLAVE_NB_OUT>0</PROFIBUS_SLAVE_NB_OUT></Par_Gen>");
        // The parameters check accepts both sizes at 0; only the GSD writer refuses them.
        EXPECT_EQ(run({"params", "check"}, code).status, 0);
        // A file that already exists at the --out path, used to prove a refused run leaves it
        // untouched.
        testing::writeFile(home / "kept.gsd", "an older file");
        // The refusal is the same whether the default path in the project or an explicit --out is
        // used.
        for (const auto& args : {std::vector<std::string>{"gsd"}, {"gsd", "--out", (home / "kept.gsd").string()}}) {
            const testing::CliRun r = run(args, code);
            EXPECT_EQ(r.status, 1);
            EXPECT_EQ(r.out, "");
            EXPECT_EQ(r.err, parGen.string() +
                                 ": PROFIBUS_SLAVE_NB_IN and PROFIBUS_SLAVE_NB_OUT are both 0, and a GSD file needs at "
                                 "least one module: set one of them above 0 in Set Communication\n");
        }
        EXPECT_EQ(testing::readFile(home / "kept.gsd"), "an older file");
        for (const fs::directory_entry& entry : fs::directory_iterator(project()))
            EXPECT_NE(entry.path().extension(), ".gsd") << entry.path();
    }
}

TEST_F(DescrCliTest, MibWritesTheProjectsObjects) {
    // A new variant 15 project has no trap table, and the MIB written from it matches the no_rows
    // golden file.
    ASSERT_EQ(run({"new", "P"}, 15).status, 0);
    testing::CliRun r = run({"mib"}, 15);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, (project() / "GATEWAY.mib").string() + "\n");
    EXPECT_EQ(testing::readFile(project() / "GATEWAY.mib"), golden("mib/no_rows.mib"));

    fs::copy_file(fs::path(MOSAICOR_TEST_DATA) / "mib" / "SNMP_Trap.xml", project() / "SNMP_Trap.xml");
    // The project made under code 15 is read here under code 21 with a prepared trap table.
    // "agent" gains the .mib extension.
    r = run({"mib", "--out", (home / "agent").string()}, 21);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, (home / "agent.mib").string() + "\n");
    EXPECT_EQ(testing::readFile(home / "agent.mib"), golden("mib/variant21.mib"));

    // A truncated trap table makes the command fail, name the file in its error and write no MIB.
    testing::writeFile(project() / "SNMP_Trap.xml", "<SNMP_Trap>");
    r = run({"mib", "--out", (home / "broken.mib").string()}, 15);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("SNMP_Trap.xml"), std::string::npos) << r.err;
    EXPECT_FALSE(fs::exists(home / "broken.mib"));
}

} // namespace
} // namespace mosaicor
