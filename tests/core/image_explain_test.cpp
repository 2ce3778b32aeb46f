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
    EXPECT_TRUE(explainBankFile(*Variant::fromCode(0), "bank1.bin", files.at("bank1.bin")).failure);
    // A block whose sum does not match is recognised under no other name.
    Bytes aux = files.at("bank1.bin");
    aux[100] ^= 0x01;
    EXPECT_TRUE(explainBankFile(*Variant::fromCode(25), "bank1.bin", aux).failure);
}

TEST_F(BankExplain, RecognisesABankFileUnderAnyName) {
    const Variant v = *Variant::fromCode(18);
    const BankExplanation renamed = explainBankFile(v, "copy of bank.bin", files.at("bank.bin"));
    ASSERT_FALSE(renamed.failure) << describe(*renamed.failure);
    const BankExplanation named = explainBankFile(v, "bank.bin", files.at("bank.bin"));
    ASSERT_EQ(renamed.sections.size(), named.sections.size());
    EXPECT_EQ(renamed.sections[1].name, named.sections[1].name);
    EXPECT_EQ(fieldValue(renamed.sections[2], 26624 + 8, "entry 0 slave"), "7");

    // A lone 2048-byte block could be either of two files.
    const BankExplanation block = explainBankFile(*Variant::fromCode(4), "block.bin", files.at("bank1.bin"));
    ASSERT_TRUE(block.failure);
    EXPECT_NE(describe(*block.failure).find("fits the layout of bank.bin and bank1.bin"), std::string::npos)
        << describe(*block.failure);

    const BankExplanation odd = explainBankFile(v, "odd.bin", Bytes(1000, 0));
    ASSERT_TRUE(odd.failure);
    const std::string text = describe(*odd.failure);
    EXPECT_NE(text.find("odd.bin holds 1000 bytes, which fits no bank file of device variant 18 (bank.bin "),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("per Modbus entry"), std::string::npos) << text;
}

} // namespace
} // namespace mosaicor
