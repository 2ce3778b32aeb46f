#include <gtest/gtest.h>

#include "cli_runner.h"
#include <algorithm>

namespace mosaicor {
namespace fs = std::filesystem;
namespace {

class ParamsCliTest : public testing::CliTestBase {
protected:
    fs::path parGen() const { return home / "PROJECTS" / "P" / "ParGen.xml"; }
};

TEST_F(ParamsCliTest, NeedsAnOpenProject) {
    for (const char* action : {"show", "check"}) {
        const testing::CliRun r = run({"params", action});
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.err, "Error! Project not Valid\n");
    }
    EXPECT_EQ(run({"params", "set", "PROFINET_IP1=10"}).err, "Error! Project not Valid\n");
}

TEST_F(ParamsCliTest, ShowListsEveryElementOfTheVariant) {
    ASSERT_EQ(run({"new", "P"}).status, 0);
    const testing::CliRun r = run({"params", "show"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out.rfind("PROFINET_IP1 = 192\nPROFINET_IP2 = 168\n", 0), 0u) << r.out;
    EXPECT_NE(r.out.find("\nPROFINET_NAME_STA = devicename1\nMODBUS_MASTER_NB_IN = 512\n"), std::string::npos);
    EXPECT_NE(r.out.find("\nMODBUS_MASTER_ENABLE_MODE = 0\n"), std::string::npos);
    EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 30); // 15 common, 15 Modbus master
}

TEST_F(ParamsCliTest, SetWritesOnlyWhenTheCheckPasses) {
    ASSERT_EQ(run({"new", "P"}).status, 0);
    const testing::CliRun refused = run({"params", "set", "MODBUS_MASTER_NB_OUT=100", "PROFINET_ENABLE_DIAGNOSTIC=1",
                                         "PROFINET_DIAGNOSTIC_ADDRESS=100"});
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(refused.err, "Error PROFINET!! Diagnosis Address must be between 0 and 99\n");
    EXPECT_FALSE(fs::exists(parGen()));

    const testing::CliRun saved = run({"params", "set", "MODBUS_MASTER_NB_OUT=100", "PROFINET_ENABLE_DIAGNOSTIC=1",
                                       "PROFINET_DIAGNOSTIC_ADDRESS=99", "PROFINET_NAME_STA=line-7"});
    EXPECT_EQ(saved.status, 0) << saved.err;
    const std::string text = testing::readFile(parGen());
    EXPECT_NE(text.find("<PROFINET_NAME_STA>line-7</PROFINET_NAME_STA><MODBUS_MASTER_NB_IN>512</MODBUS_MASTER_NB_IN>"
                        "<MODBUS_MASTER_NB_OUT>100</MODBUS_MASTER_NB_OUT><PROFINET_ENABLE_DIAGNOSTIC>1"
                        "</PROFINET_ENABLE_DIAGNOSTIC><PROFINET_DIAGNOSTIC_ADDRESS>99</PROFINET_DIAGNOSTIC_ADDRESS>"),
              std::string::npos)
        << text;
    EXPECT_NE(run({"params", "show"}).out.find("\nMODBUS_MASTER_NB_OUT = 100\n"), std::string::npos);

    // A refused change leaves the saved file as it was.
    EXPECT_EQ(run({"params", "set", "PROFINET_PORT=34962"}).status, 1);
    EXPECT_EQ(testing::readFile(parGen()), text);
}

TEST_F(ParamsCliTest, SetRefusesUnknownElementsAndMalformedArguments) {
    ASSERT_EQ(run({"new", "P"}).status, 0);
    EXPECT_EQ(run({"params", "set", "CAN_BAUDRATE=1"}).status, 2);
    EXPECT_EQ(run({"params", "set", "PROFINET_IP1"}).status, 2);
    EXPECT_EQ(run({"params", "set"}).status, 2);
    EXPECT_EQ(run({"params", "show", "extra"}).status, 2);
    EXPECT_EQ(run({"params"}).status, 2);
    EXPECT_FALSE(fs::exists(parGen()));
}

TEST_F(ParamsCliTest, CheckRunsOnTheStoredFileWithThePollCount) {
    ASSERT_EQ(run({"new", "P"}).status, 0);
    EXPECT_EQ(run({"params", "check"}).out, "OK\n");

    testing::writeFile(parGen(), "<Par_Gen><PROFINET_PORT>34962</PROFINET_PORT></Par_Gen>");
    testing::CliRun r = run({"params", "check"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "Error PROFINET!! Tunneling PORT must be different to 0 or 34962 or 34963 or 34964 or 10000 or "
                     "10001 or 5000\n");

    std::string rows;
    for (int i = 0; i < 9; ++i) rows += "<row/>";
    testing::writeFile(home / "PROJECTS" / "P" / "ModbusM_SetAccess.xml",
                       "<EtherNetIP_to_Modbus><Modbus_Read>" + rows + "</Modbus_Read></EtherNetIP_to_Modbus>");
    testing::writeFile(parGen(), "<Par_Gen><MODBUS_MASTER_NB_IN>100</MODBUS_MASTER_NB_IN><PROFINET_ENABLE_MODBUS_POLLS>"
                                 "1</PROFINET_ENABLE_MODBUS_POLLS><PROFINET_MODBUS_POLLS_ADDRESS>99"
                                 "</PROFINET_MODBUS_POLLS_ADDRESS></Par_Gen>");
    r = run({"params", "check"});
    EXPECT_EQ(r.err, "Error PROFINET!! Modbus Polls Address must be between 0 and 98\n");

    testing::writeFile(parGen(), "<Par_Gen><PROFINET_PORT>");
    r = run({"params", "show"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err.rfind(parGen().string() + ": ", 0), 0u) << r.err;
    EXPECT_EQ(run({"params", "set", "PROFINET_IP1=10"}).status, 1);
    EXPECT_EQ(testing::readFile(parGen()), "<Par_Gen><PROFINET_PORT>");
}

} // namespace
} // namespace mosaicor
