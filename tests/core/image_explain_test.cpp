/*
 * Checks explainBankFile, which maps each section of a built bank file to named fields with
 * offsets and display values. For checksummed blocks it also reports whether the stored sum
 * matches. Each fixture writes project files, runs buildImage for a variant, collects the outputs
 * through bankFiles, and feeds the bytes back with the variant and a file name. Files are
 * recognised by size and content, so a renamed copy still matches. A file that fits no layout, or
 * fits more than one, yields a failure instead of sections.
 */
#include <gtest/gtest.h>

#include "core/image/bank_explain.h"
#include "core/image/image_compiler.h"
#include "image_test_support.h"

namespace mosaicor {
namespace {

using namespace mosaicor::testing;
using Bytes = std::vector<std::uint8_t>;

// Returns the value of the field with this offset and name. On a miss it returns a "(no field
// ...)" text, so the miss shows in the EXPECT_EQ message instead of aborting the test.
std::string fieldValue(const ExplainedSection& section, std::size_t offset, const std::string& name) {
    for (const ExplainedField& field : section.fields)
        if (field.offset == offset && field.name == name) return field.value;
    return "(no field " + name + ")";
}

class BankExplain : public ImageTest {
protected:
    // Variant 18 places SNMP tables at 0, the parameter block at 24576 and Modbus entries at 26624
    // in bank.bin, with the aux block in bank1.bin. The build must succeed before any test reads
    // the files.
    void SetUp() override {
        project.writeParGen({{"SNMP_MapType", "1"}, {"SNMP_VERSION1", "1"}, {"PROFINET_NAME_STA", "agent"}});
        project.writeAccess({readRow(7, 12)}, {});
        project.writeTrap({{{"Enable", "Y"}, {"Position", "3"}, {"Community_Name", "public"}}}, {});
        ASSERT_FALSE(compiler.buildImage(*Variant::fromCode(18), project.paths()));
        files = bankFiles(compiler);
    }

    std::map<std::string, Bytes> files;
};

TEST_F(BankExplain, NamesTheFieldsOfEachSectionAtTheirFileOffsets) {
    // The trap row's Position and Community_Name appear as read slot 0 at offsets 0 and 12. Unused
    // slots are omitted, which leaves 9 fields.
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
    // Entry_Count is 1 for the single access row, which appears at 26624 as entry 0 with slave 7
    // and position 12.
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
    // One flipped bit inside the block leaves the layout recognisable; only sumMatches turns
    // false.
    bank[24576 + 100] ^= 0x01;
    const BankExplanation changed = explainBankFile(*Variant::fromCode(18), "bank.bin", bank);
    ASSERT_FALSE(changed.failure);
    EXPECT_EQ(changed.sections[1].sumMatches, false);

    // A file five bytes short, or one of 1000 bytes, fits no layout of variant 18.
    bank.resize(bank.size() - 5);
    EXPECT_TRUE(explainBankFile(*Variant::fromCode(18), "bank.bin", bank).failure);
    bank.resize(1000);
    EXPECT_TRUE(explainBankFile(*Variant::fromCode(18), "bank.bin", bank).failure);
    // A block whose sum does not match is recognised under no other name.
    Bytes aux = files.at("bank1.bin");
    aux[100] ^= 0x01;
    EXPECT_TRUE(explainBankFile(*Variant::fromCode(25), "bank1.bin", aux).failure);
    // Variant 18's bank1.bin, a lone aux block, is refused as variant 1's bank.bin.
    EXPECT_TRUE(explainBankFile(*Variant::fromCode(1), "bank.bin", files.at("bank1.bin")).failure);
}

TEST_F(BankExplain, RecognisesABankFileUnderAnyName) {
    const Variant v = *Variant::fromCode(18);
    // Recognition does not rely on the file name, so the renamed copy yields the same sections as
    // the original.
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

    // For a size that fits nothing, the message lists what each file of the variant should hold,
    // including the growth per Modbus entry.
    const BankExplanation odd = explainBankFile(v, "odd.bin", Bytes(1000, 0));
    ASSERT_TRUE(odd.failure);
    const std::string text = describe(*odd.failure);
    EXPECT_NE(text.find("odd.bin holds 1000 bytes, which fits no bank file of device variant 18 (bank.bin "),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("per Modbus entry"), std::string::npos) << text;
}

// A CAN-side project for the families' explanations.
class FieldbusExplain : public ImageTest {
protected:
    // Every file of the build explained, each whole and with matching checksums.
    std::map<std::string, BankExplanation> explainAll(int code) {
        // Builds the variant and explains each output file under its own name, requiring no
        // failure. Every section with an engaged sumMatches must match; sections without a
        // checksum leave it empty and are skipped.
        std::map<std::string, BankExplanation> explained;
        for (const auto& [name, bytes] : build(code)) {
            BankExplanation bank = explainBankFile(*Variant::fromCode(code), name, bytes);
            EXPECT_FALSE(bank.failure) << name << ": " << (bank.failure ? describe(*bank.failure) : "");
            for (const ExplainedSection& section : bank.sections) {
                if (section.sumMatches) {
                    EXPECT_TRUE(*section.sumMatches) << name << " " << section.name;
                }
            }
            explained.emplace(name, std::move(bank));
        }
        return explained;
    }
};

// CAN_BAUDRATE 3 is stored as the bit rate 62500. The 29-bit frame's identifier gains bit 31, so
// 0x18FF0001 reads back as 0x98FF0001. Frame records are 32 bytes long, with the length at 14 and
// B1 at 16. B1 shows 65535 when the row gives no address.
TEST_F(FieldbusExplain, CanFramesAndTheSecondProcessorBlock) {
    project.writeParGen({{"CAN_BAUDRATE", "3"}, {"PROFINET_NAME_STA", "can"}});
    project.writeTable("CAN_Rec_Frames.xml", "PROFINET_to_Receive_CAN",
                       {{"Receive_Frames",
                         {{{"Cob_Id", "0x18FF0001"}, {"Type", "2.0B (29 bits)"}, {"Dimension", "2"}, {"TimeOut", "9"}},
                          {{"Cob_Id", "5"}, {"Type", "2.0A (11 bits)"}, {"Dimension", "1"}, {"TimeOut", "0"}}}}});
    const auto files = explainAll(0);
    ASSERT_EQ(files.size(), 3u);
    const ExplainedSection& block = files.at("bank1.bin").sections.at(0);
    EXPECT_EQ(fieldValue(block, 0, "fieldbus bit rate"), "62500");
    EXPECT_EQ(fieldValue(block, 112, "CAN frames"), "2");
    EXPECT_EQ(fieldValue(block, 680, "name of station"), "\"can\"");
    const ExplainedSection& frames = files.at("bank2.bin").sections.at(0);
    EXPECT_EQ(frames.name, "CAN frames");
    EXPECT_EQ(fieldValue(frames, 0, "frame 0 identifier"), "0x98FF0001");
    EXPECT_EQ(fieldValue(frames, 32 + 14, "frame 1 length"), "1");
    EXPECT_EQ(fieldValue(frames, 32 + 16, "frame 1 B1"), "65535");
    EXPECT_EQ(fieldValue(files.at("bank3.bin").sections.at(0), 200, "CAN frame table address"), "0x00080000");

    // Removing a single byte from bank2.bin makes it fit no layout of variant 0.
    Bytes cut = build(0).at("bank2.bin");
    cut.pop_back();
    EXPECT_TRUE(explainBankFile(*Variant::fromCode(0), "bank2.bin", cut).failure);
}

// J1939_ID 7 is stored as the address at 28. PGN 65265 is 0xFEF1, and with DP 0 and SA 0 the
// identifier is that PGN shifted up eight bits, 0x00FEF100. One frame in use gives 9 listed
// fields.
TEST_F(FieldbusExplain, FrameTablesListTheSlotsInUse) {
    project.writeParGen({{"J1939_ID", "7"}});
    project.writeRows("J1939_Rec_Frames.xml", "Receive_J1939", {{{"DP", "0"}, {"PGN", "65265"}, {"SA", "0"}}});
    project.writeRows("NMEA_Send_Frames.xml", "Receive_NMEA_2000", {{{"Priority", "2"}, {"PGN", "1"}}});
    const auto j1939 = explainAll(32);
    const ExplainedSection& agent = j1939.at("bank1.bin").sections.at(0);
    EXPECT_EQ(fieldValue(agent, 28, "J1939 address"), "7");
    EXPECT_EQ(fieldValue(agent, 204, "receive frame table address"), "0x00058000");
    EXPECT_EQ(fieldValue(agent, 424, "SNMP read table address"), "0x00068800");
    const ExplainedSection& frames = j1939.at("bank2.bin").sections.at(0);
    EXPECT_EQ(fieldValue(frames, 0, "receive 0 identifier"), "0x00FEF100");
    EXPECT_EQ(frames.fields.size(), 9u) << "one frame in use";

    // In variant 7, bank1.bin has a single section, and the NMEA send table starts at 16384 in
    // bank2.bin.
    const auto nmea = explainAll(7);
    EXPECT_EQ(nmea.at("bank1.bin").sections.size(), 1u);
    EXPECT_EQ(fieldValue(nmea.at("bank2.bin").sections.at(0), 16384 + 30, "send 0 flags"), "0x01");
}

TEST_F(FieldbusExplain, CanOpenTablesAndNodeList) {
    project.writeParGen({{"CANopen_Sync_Enable", "1"}});
    const Attributes transmit = {{"COB-ID", "$181"}, {"Dimension", "1"}, {"Address_B1", "4"}, {"Send_Time", "10"}};
    project.writeTable("PDO_CANopen.xml", "EtherNetIP_to_SDO_CANopen",
                       {{"Receive_PDO", {}}, {"Transmit_PDO", {transmit}}});
    project.writeRows("NodeGuard.xml", "Node_Guarding",
                      {{{"NodeID", "3"}, {"GuardTime", "200"}, {"LifeTimeFactor", "2"}}});
    const auto files = explainAll(8);
    ASSERT_EQ(files.size(), 4u);
    const BankExplanation& first = files.at("bank1.bin");
    ASSERT_EQ(first.sections.size(), 2u);
    EXPECT_EQ(fieldValue(first.sections[0], 160, "CANopen flags"), "0x00000004");
    EXPECT_EQ(fieldValue(first.sections[0], 192, "transmit PDO entries"), "1");
    EXPECT_EQ(fieldValue(first.sections[1], 2048 + 2, "node 0 node"), "3");
    EXPECT_EQ(first.sections[1].fields.size(), 3u);
    const BankExplanation& second = files.at("bank4.bin");
    ASSERT_EQ(second.sections.size(), 2u);
    EXPECT_EQ(fieldValue(second.sections[0], 53248, "transmit PDO 0 COB-ID"), "0x00000181");
    EXPECT_EQ(fieldValue(second.sections[0], 53248 + 12, "transmit PDO 0 B1"), "4");
    EXPECT_EQ(fieldValue(second.sections[1], 57344, "node 0 guard time"), "200");
    EXPECT_EQ(fieldValue(files.at("bank3.bin").sections.at(0), 1744, "node list address"), "0x0008E000");
}

// One project holds input for several variants. Each case builds its variant with its own compiler
// and checks a single named field.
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
    // The "None" row takes byte 0 without an entry, so the "9" row is byte 1 of node 4: 4 x 1024 +
    // 1 = 4097. The empty first DMX Row leaves channel 1 at 0, so channel 2 at 2049 holds 200.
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
