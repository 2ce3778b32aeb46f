#include <gtest/gtest.h>

#include "core/image/bank_explain.h"
#include "core/image/image_compiler.h"
#include "image_test_support.h"

namespace mosaicor {
namespace {

using namespace mosaicor::testing;
using Bytes = std::vector<std::uint8_t>;

std::string fieldValue(const ExplainedSection& section, std::size_t offset, const std::string& name) {
    for (const ExplainedField& field : section.fields)
        if (field.offset == offset && field.name == name) return field.value;
    return "(no field " + name + ")";
}

class BankExplain : public ::testing::Test {
protected:
    void SetUp() override {
        project.writeParGen({{"SNMP_MapType", "1"}, {"SNMP_VERSION1", "1"}, {"PROFINET_NAME_STA", "agent"}});
        project.writeAccess({readRow(7, 12)}, {});
        project.writeTrap({{{"Enable", "Y"}, {"Position", "3"}, {"Community_Name", "public"}}}, {});
        ASSERT_FALSE(compiler.buildImage(*Variant::fromCode(18), project.paths()));
        files = bankFiles(compiler);
    }

    ImageProject project;
    ImageCompiler compiler;
    std::map<std::string, Bytes> files;
};

TEST_F(BankExplain, NamesTheFieldsOfEachSectionAtTheirFileOffsets) {
    const BankExplanation bank = explainBankFile(*Variant::fromCode(18), "bank.bin", files.at("bank.bin"));
    ASSERT_FALSE(bank.failure);
    ASSERT_EQ(bank.sections.size(), 3u);
    EXPECT_EQ(bank.sections[0].name, "SNMP tables");
    EXPECT_EQ(fieldValue(bank.sections[0], 0, "SNMP read 0 position"), "3");
    EXPECT_EQ(fieldValue(bank.sections[0], 12, "SNMP read 0 community"), "\"public\"");
    EXPECT_EQ(bank.sections[0].fields.size(), 9u) << "unused slots are left out";
    const ExplainedSection& block = bank.sections[1];
    EXPECT_EQ(block.offset, 24576u);
    EXPECT_EQ(block.sumMatches, true);
    EXPECT_EQ(fieldValue(block, 24576 + 72, "Entry_Count"), "1");
    EXPECT_EQ(fieldValue(block, 24576 + 432, "SNMP flags"), "0x00000001");
    EXPECT_EQ(fieldValue(block, 24576 + 440, "SNMP name of station"), "\"agent\"");
    EXPECT_EQ(fieldValue(block, 24576 + 40, "IP address"), "192.168.0.5");
    EXPECT_EQ(bank.sections[2].offset, 26624u);
    EXPECT_EQ(fieldValue(bank.sections[2], 26624 + 8, "entry 0 slave"), "7");
    EXPECT_EQ(fieldValue(bank.sections[2], 26624, "entry 0 position"), "12");

    const BankExplanation aux = explainBankFile(*Variant::fromCode(18), "bank1.bin", files.at("bank1.bin"));
    ASSERT_FALSE(aux.failure);
    EXPECT_EQ(fieldValue(aux.sections[0], 196, "Aux_Table_Address"), "0x00086000");
}

TEST_F(BankExplain, ReportsChecksumsAndFilesThatDoNotFit) {
    Bytes bank = files.at("bank.bin");
    bank[24576 + 100] ^= 0x01;
    const BankExplanation changed = explainBankFile(*Variant::fromCode(18), "bank.bin", bank);
    ASSERT_FALSE(changed.failure);
    EXPECT_EQ(changed.sections[1].sumMatches, false);

    bank.resize(bank.size() - 5);
    EXPECT_TRUE(explainBankFile(*Variant::fromCode(18), "bank.bin", bank).failure);
    bank.resize(1000);
    EXPECT_TRUE(explainBankFile(*Variant::fromCode(18), "bank.bin", bank).failure);
    EXPECT_TRUE(explainBankFile(*Variant::fromCode(25), "bank1.bin", files.at("bank1.bin")).failure);
    EXPECT_TRUE(explainBankFile(*Variant::fromCode(0), "bank1.bin", files.at("bank1.bin")).failure);
}

TEST(BankExplainOthers, NamesTheFieldsOfTheNewLayouts) {
    ImageProject project;
    project.writeParGen({{"PROFIBUS_SLAVE_ID_DEV", "5"}});
    project.writeTcpAccess({{{"IP_Address", "192.168.0.5"},
                             {"Slave_ID", "1"},
                             {"Type", "Holding Register"},
                             {"Address", "0"},
                             {"NPoint", "1"},
                             {"PollTime", "1"},
                             {"MaxError", "1"},
                             {"Position", "0"}}},
                           {});
    project.writeText("DNETM_Net.xml", "<DNET_Net><row ID=\"4\" NB_IN=\"2\" NB_OUT=\"1\"/></DNET_Net>");
    project.writeText("DNETM_DefOff.xml",
                      "<Define_Offset><Nodo_DNET><ByteIN><row Offset=\"None\"/><row Offset=\"9\"/></ByteIN>"
                      "</Nodo_DNET></Define_Offset>");
    project.writeText("DMX_Default_Values.xml",
                      "<DMX_Default_Values><Row/><Row Default_Value=\"200\"/></DMX_Default_Values>");
    const struct {
        int code;
        const char* file;
        std::size_t section;
        std::size_t offset;
        const char* name;
        const char* value;
    } cases[] = {
        {3, "bank.bin", 0, 58, "PROFIBUS station address", "5"},
        {11, "bank2.bin", 0, 16, "Modbus TCP entry 0 IP address", "192.168.0.5"},
        {11, "bank2.bin", 0, 14, "Modbus TCP entry 0 port", "502"},
        {1, "bank.bin", 0, 4, "node 0 input bytes", "2"},
        {1, "bank.bin", 0, 2048, "input offset 0 node byte (ID x 1024 + byte)", "4097"},
        {1, "bank.bin", 0, 2050, "input offset 0 PROFINET byte", "9"},
        {1, "bank.bin", 1, 14336 + 124, "DeviceNet nodes", "1"},
        {22, "bank.bin", 1, 2049, "channel 2 default value", "200"},
        {31, "bank.bin", 0, 304, "Ethernet IP address", "192.168.0.10"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ImageCompiler compiler;
        ASSERT_FALSE(compiler.buildImage(*Variant::fromCode(c.code), project.paths()));
        const BankExplanation explained =
            explainBankFile(*Variant::fromCode(c.code), c.file, bankFiles(compiler).at(c.file));
        ASSERT_FALSE(explained.failure);
        ASSERT_GT(explained.sections.size(), c.section);
        EXPECT_EQ(fieldValue(explained.sections[c.section], c.offset, c.name), c.value);
    }
}

} // namespace
} // namespace mosaicor
