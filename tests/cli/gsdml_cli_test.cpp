/*
 * Tests the gsdml command. It needs an open project and rejects stray arguments with its usage
 * line. It writes a GSDML file named from fixed text, an optional user part and a date suffix, and
 * prints its path. On any failure it writes nothing. suffix() rebuilds that date part, so the
 * expected paths match the command's.
 */
#include <gtest/gtest.h>

#include <pugixml.hpp>

#include "cli_runner.h"
#include "core/descr/gsdml_file_name.h"

namespace mosaicor {
namespace fs = std::filesystem;
namespace {

class GsdmlCliTest : public testing::CliTestBase {
protected:
    // The date part is the program's start, which this process shares with the command.
    static std::string suffix() { return gsdmlSuffix(programStartDate()); }
};

TEST_F(GsdmlCliTest, NeedsAnOpenProjectAndItsOwnArguments) {
    // With no project open, the command fails with status 1 before its arguments are looked at.
    testing::CliRun r = run({"gsdml"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "Error! Project not Valid\n");
    // "--out" with no value, the unknown "--name", and a bare word all give status 2 and the usage
    // line.
    for (const auto& args : {std::vector<std::string>{"gsdml", "--out"}, {"gsdml", "--name", "x"}, {"gsdml", "x"}}) {
        r = run(args);
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.err, "usage: mosaicor-cli gsdml [--user-part TEXT] [--out DIR]\n");
    }
}

TEST_F(GsdmlCliTest, WritesTheProjectsFileUnderItsBuiltName) {
    ASSERT_EQ(run({"new", "P"}).status, 0);
    // The station name is expected back as DNS_CompatibleName, and MODBUS_MASTER_NB_OUT's 200 as
    // the Input DataItem length.
    testing::writeFile(project() / "ParGen.xml", "<Par_Gen><PROFINET_NAME_STA>cli-gw</PROFINET_NAME_STA>"
                                                 "<MODBUS_MASTER_NB_IN>100</MODBUS_MASTER_NB_IN>"
                                                 "<MODBUS_MASTER_NB_OUT>200</MODBUS_MASTER_NB_OUT></Par_Gen>");
    testing::CliRun r = run({"gsdml"});
    ASSERT_EQ(r.status, 0) << r.err;
    // Without --out, the file is written into the project folder.
    const fs::path written = project() / ("GSDML-V2.31-Zorvex-GX225" + suffix());
    EXPECT_EQ(r.out, written.string() + "\n");
    pugi::xml_document document;
    ASSERT_TRUE(document.load_file(written.c_str()));
    EXPECT_EQ(
        std::string(document.select_node("//DeviceAccessPointItem").node().attribute("DNS_CompatibleName").value()),
        "cli-gw");
    EXPECT_EQ(document.select_node("//Input/DataItem").node().attribute("Length").as_int(), 200);

    const fs::path out = home / "out";
    fs::create_directory(out);
    // "--user-part" is added after an '_', and its blank is kept in the file name.
    r = run({"gsdml", "--out", out.string(), "--user-part", "line 3"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, (out / ("GSDML-V2.31-Zorvex-GX225_line 3" + suffix())).string() + "\n");
    EXPECT_TRUE(fs::exists(out / ("GSDML-V2.31-Zorvex-GX225_line 3" + suffix())));
}

TEST_F(GsdmlCliTest, FailuresWriteNothing) {
    ASSERT_EQ(run({"new", "P"}, 15).status, 0);
    testing::CliRun r = run({"gsdml"}, 15);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "mosaicor-cli: variant 15 (TX-215) has no PROFINET GSDML file\n");

    // A truncated ParGen.xml makes the command fail and name that file.
    testing::writeFile(project() / "ParGen.xml", "<Par_Gen><PROFINET_NB_IN>");
    r = run({"gsdml"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("ParGen.xml: "), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "");

    fs::remove(project() / "ParGen.xml");
    // A --out folder that does not exist fails; the loop below checks that no GSDML file was left
    // in the project either.
    r = run({"gsdml", "--out", (home / "no-such-dir").string()}, 25);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err, "");
    EXPECT_EQ(r.out, "");
    for (const auto& entry : fs::directory_iterator(project()))
        EXPECT_EQ(entry.path().filename().string().rfind("GSDML", 0), std::string::npos) << entry.path();
}

} // namespace
} // namespace mosaicor
