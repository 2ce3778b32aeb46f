/*
 * Builds M-Bus projects from generated ParGen.xml and M_Bus.xml files and checks, byte by byte,
 * the bank files the compiler produces. Each test writes the project files through the fixture and
 * calls build for a variant. It then takes a named bank with file and reads little-endian fields
 * with le16 and le32. In bank2.bin the map section is a marker byte and two header words, then a
 * node table of 23-byte entries from offset 9 and a variable table of 26-byte entries after it.
 * The header word at 5 gives the parameter area's offset. A refused build must leave
 * compiler.bankFiles() empty.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <string>

#include "core/image/bank_explain.h"
#include "core/image/blocks.h"
#include "core/image/image_compiler.h"
#include "core/image/mbus_image.h"
#include "image_test_support.h"

namespace mosaicor {
namespace {

using testing::Attributes;
using testing::ImageTest;
using testing::le16;
using testing::le32;

// Both variants come from dereferencing fromCode, so codes 10 and 21 must be known to Variant. In
// these tests kAgent is the variant whose build fills bank3.bin with SNMP entries.
const Variant kPlain = *Variant::fromCode(10);
const Variant kAgent = *Variant::fromCode(21);

// One Nodo element: its own attributes and the attribute sets of its Variabile children, which
// writeMeters writes in this order.
struct Meter {
    Attributes node;
    std::vector<Attributes> variables;
};

// Holds the three serial elements that every test needs. Extra elements are appended after them,
// so a repeated name appears twice in the list rather than replacing the default.
Attributes parGen(Attributes extra = {}) {
    Attributes elements = {{"Meter_Baud", "5"}, {"Meter_Par", "1"}, {"Meter_Req_Delay", "100"}};
    elements.insert(elements.end(), extra.begin(), extra.end());
    return elements;
}

// Creates an enabled node with the given primary address and secondary ID 1. Each extra attribute
// goes through testing::with, which replaces a default: NodeEntryAndParameterArea passes
// ID_Secondary 12345678 and finds that value in the node entry.
Meter meter(int primary, Attributes extra = {}) {
    Meter m{{{"Enable_Node", "1"}, {"ID_Primary", std::to_string(primary)}, {"ID_Secondary", "1"}}, {}};
    for (const auto& [name, text] : extra) m.node = testing::with(m.node, name, text);
    return m;
}

// An enabled variable of the given "Dimension" position.
Attributes variable(const std::string& dimension, Attributes extra = {}) {
    Attributes v = {{"Enable", "1"}, {"Desc", "v"}, {"Type", "2"}, {"Fun_Field", "0"}, {"Dim", dimension}};
    for (const auto& [name, text] : extra) v = testing::with(v, name, text);
    return v;
}

class MBusImageTest : public ImageTest {
protected:
    // Attribute values are written inside double quotes without escaping, so test values must not
    // contain quotes, ampersands or angle brackets. The trailing comment after the closing tag is
    // part of every generated file.
    void writeMeters(const std::vector<Meter>& meters) {
        std::ofstream out(project.path("M_Bus.xml"));
        out << "<M-Bus_Network>";
        for (const Meter& m : meters) {
            out << "<Nodo";
            for (const auto& [name, text] : m.node) out << ' ' << name << "=\"" << text << '"';
            out << '>';
            for (const Attributes& v : m.variables) {
                out << "<Variabile";
                for (const auto& [name, text] : v) out << ' ' << name << "=\"" << text << '"';
                out << "/>";
            }
            out << "</Nodo>";
        }
        out << "</M-Bus_Network><!--SW_VERSION = 1.310-->";
    }

    // All three paths are always passed, even when a file was never written;
    // WithoutProjectFilesTheDefaultsAreBuilt depends on the compiler filling in defaults then. An
    // empty optional means success, which is why the tests wrap the call in ASSERT_FALSE.
    std::optional<BuildFailure> build(const Variant& variant) {
        ProjectPaths paths = {{ProjectFile::ParGen, project.path("ParGen.xml")},
                              {ProjectFile::MBus, project.path("M_Bus.xml")},
                              {ProjectFile::SnmpTrap, project.path("SNMP_Trap.xml")}};
        return compiler.buildImage(variant, paths);
    }

    // When no bank has that name, the test gets a non-fatal failure and an empty span and keeps
    // running.
    std::span<const std::uint8_t> file(const char* name) const {
        for (const BankContent& content : compiler.bankFiles())
            if (content.name == name) return content.bytes;
        ADD_FAILURE() << name << " was not built";
        return {};
    }

    // The node and variable tables of bank2.bin, whose map section starts at 1.
    std::uint32_t nodeField16(std::size_t node, std::size_t offset) const {
        // Node entries are 23 bytes each and start right after the 9-byte header. For example,
        // field 14 of node 1 is at 9 + 23 + 14 = 46.
        return le16(file("bank2.bin"), 9 + 23 * node + offset);
    }
    // The variable table starts where the node table ends. With two nodes that is 9 + 46 = 55.
    std::size_t variableTable(std::size_t nodes) const { return 9 + 23 * nodes; }
};

// Exchange addresses are given out in order. The node state takes 1 byte, the identification
// number 4, the Dim 2 value 4 and the scale byte 1, so the second node starts at start + 10.
// Single slave mode moves every address up by 4.
TEST_F(MBusImageTest, ExchangeAddressesFollowTheMappedValues) {
    const Attributes mapped = {{"Node_State", "1"}, {"Ident_Num", "1"}};
    const Meter first{meter(5, mapped).node, {variable("2", {{"Scale", "1"}})}};
    const Meter second{meter(6, mapped).node, {variable("2")}};
    struct Case {
        const char* name;
        Attributes parameters;
        std::uint32_t start;
    } cases[] = {{"normal mode", {}, 0}, {"single slave mode", {{"Working_mode", "1"}}, 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        project.writeParGen(parGen(c.parameters));
        writeMeters({first, second});
        ASSERT_FALSE(build(kPlain));
        const auto bank2 = file("bank2.bin");
        EXPECT_EQ(nodeField16(0, 14), c.start + 0); // node state
        EXPECT_EQ(nodeField16(0, 17), c.start + 1); // identification number
        const std::size_t v0 = variableTable(2);
        EXPECT_EQ(le16(bank2, v0 + 3), c.start + 5); // value
        // Scale on the first variable sets this flag and adds a scale byte right after the 4-byte
        // value. That is why the second node starts at 10 and not at 9.
        EXPECT_EQ(bank2[v0 + 5], 1);                 // scale flag
        EXPECT_EQ(le16(bank2, v0 + 6), c.start + 9); // scale byte
        EXPECT_EQ(nodeField16(1, 14), c.start + 10);
    }
}

TEST_F(MBusImageTest, BanksStartWithTheirBlocksAndMarkers) {
    project.writeParGen(parGen({{"PROFINET_NAME_STA", "a-station-name-longer-than-sixteen"}}));
    writeMeters({{meter(5).node, {variable("0")}}});
    ASSERT_FALSE(build(kPlain));
    const auto bank = file("bank.bin");
    ASSERT_GT(bank.size(), 2057u);
    EXPECT_EQ(le32(bank, kBlockSumOffset), blockSum(bank.first(kBlockSize)));
    // The map section follows the parameter block at 2048. Its first header word holds the
    // absolute offset of the node table, 2048 + 9 = 2057, while the copy in bank2.bin holds 9.
    EXPECT_EQ(bank[2048], 0xC0);
    EXPECT_EQ(le32(bank, 2049), 2057u);
    // The station name is cut to its field; the next field keeps its value.
    EXPECT_EQ(testing::textAt(bank, 80, 16), "a-station-name-l");
    EXPECT_EQ(bank[96], 0xC0);
    const auto bank2 = file("bank2.bin");
    EXPECT_EQ(bank2[0], 0xC0);
    EXPECT_EQ(le32(bank2, 1), 9u);
    // Both map sections hold the same tables, shifted by 2048.
    EXPECT_EQ(bank.size(), bank2.size() + 2048);
    // In the plain variant, bank1.bin is a single block and bank3.bin is built but empty.
    EXPECT_EQ(file("bank1.bin").size(), kBlockSize);
    EXPECT_TRUE(file("bank3.bin").empty());
}

// The first meter uses secondary addressing, and 12345678 is stored big-endian at 10..13 as
// 0x00BC614E. The second meter's only variable is disabled, so it gets no entry at all.
TEST_F(MBusImageTest, NodeEntryAndParameterArea) {
    project.writeParGen(parGen({{"PROFINET_IP1", "10"}, {"PROFINET_NB_OUT", "300"}, {"Meter_NS_Error_Code", "7"}}));
    Meter secondary = meter(1, {{"Node_ID_Type", "1"}, {"ID_Secondary", "12345678"}, {"Cut_After", "4"}});
    secondary.variables = {variable("1"), variable("1", {{"Enable", "0"}})};
    const Meter silent{meter(9).node, {variable("1", {{"Enable", "0"}})}};
    writeMeters({secondary, silent});
    ASSERT_FALSE(build(kPlain));
    const auto bank2 = file("bank2.bin");
    EXPECT_EQ(bank2[9], 1);
    EXPECT_EQ(testing::slice(bank2, 10, 4), (std::vector<std::uint8_t>{0x00, 0xBC, 0x61, 0x4E}));
    EXPECT_EQ(le16(bank2, 14), 1u);               // one variable taken
    EXPECT_EQ(le32(bank2, 16), variableTable(1)); // the node without taken variables is left out
    EXPECT_EQ(bank2[9 + 22], 5);                  // frames = Cut_After + 1
    // The area follows the single variable entry: 32 + 26 = 58. It is 26 bytes long and ends the
    // file.
    const std::size_t area = le32(bank2, 5);
    EXPECT_EQ(area, variableTable(1) + 26);
    ASSERT_EQ(bank2.size(), area + 26);
    EXPECT_EQ(bank2[area], 10);
    EXPECT_EQ(le16(bank2, area + 13), 34964u);
    EXPECT_EQ(le16(bank2, area + 15), 300u);
    EXPECT_EQ(bank2[area + 17], 5);
    EXPECT_EQ(bank2[area + 18], 1);
    EXPECT_EQ(le32(bank2, area + 19), 100u);
    EXPECT_EQ(bank2[area + 23], 1); // nodes in the table
    EXPECT_EQ(bank2[area + 25], 7);
    const auto bank = file("bank.bin");
    EXPECT_EQ(le32(bank, 12), 9600u); // position 5
    EXPECT_EQ(le16(bank, 18), 2u);    // EVEN
    EXPECT_EQ(le32(bank, 120), 300u);
}

// The output size is clamped. 0 becomes 1, while 2000 and a non-number both become 1439. The agent
// variant stores 1024 for 50. bank.bin at 120 and bank1.bin at 364 both carry the result.
TEST_F(MBusImageTest, OutputSizeIsKeptWithinTheArea) {
    struct Case {
        const Variant& variant;
        const char* nbOut;
        std::uint32_t size;
    } cases[] = {{kPlain, "0", 1}, {kPlain, "2000", 1439}, {kPlain, "abc", 1439}, {kAgent, "50", 1024}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nbOut);
        project.writeParGen(parGen({{"PROFINET_NB_OUT", c.nbOut}}));
        ASSERT_FALSE(build(c.variant));
        EXPECT_EQ(le32(file("bank.bin"), 120), c.size);
        EXPECT_EQ(le32(file("bank1.bin"), 364), c.size);
    }
}

// Variable addresses add up. A Type 20 time point with TP_Mod_Regs takes 6 bytes (0 to 6), the Dim
// 0 value 1 byte, the 12-byte variable-length value 12 bytes (7 to 19), and ForceInteger32 4 bytes
// (19 to 23).
TEST_F(MBusImageTest, VariableSizesAndUnitText) {
    project.writeParGen(parGen());
    Meter m = meter(3);
    m.variables = {
        variable("2", {{"Type", "20"}, {"TP_Mod_Regs", "1"}}), // a time point of six bytes
        variable("0", {{"Type", "2"}, {"TP_Mod_Regs", "1"}}),  // the flag changes nothing here
        variable("7", {{"Length", "12"}}),                     // variable length
        variable("1", {{"ForceInteger32", "1"}}),              // four bytes
        variable("3", {{"Type", "21"}, {"VIF_ASCII", "kWh"}, {"Fun_Field", "1"}}),
    };
    writeMeters({m});
    ASSERT_FALSE(build(kPlain));
    const auto bank2 = file("bank2.bin");
    const std::size_t v = variableTable(1);
    const std::uint32_t expected[] = {0, 6, 7, 19, 23};
    for (std::size_t i = 0; i < 5; ++i) EXPECT_EQ(le16(bank2, v + 26 * i + 3), expected[i]) << "variable " << i;
    EXPECT_EQ(bank2[v + 26 * 2 + 2], 13); // "Variable Length"
    EXPECT_EQ(bank2[v + 26 * 2 + 19], 12);
    const std::size_t ascii = v + 26 * 4;
    EXPECT_EQ(bank2[ascii + 1], 2); // minimum value has the telegram's code 2
    EXPECT_EQ(bank2[ascii + 2], 7); // 64 bits
    EXPECT_EQ(bank2[ascii + 20], 3);
    // The unit text is stored right after the last variable entry, with its characters reversed.
    // Its length, 3, is at +20 of the entry and its offset at +21.
    const std::size_t text = le32(bank2, ascii + 21);
    EXPECT_EQ(text, v + 26 * 5);
    EXPECT_EQ(testing::textAt(bank2, text, 3), "hWk");
}

// In the agent variant the node state takes 3 bytes and identification 8, so the variable lands at
// 11. bank3.bin gets one 48-byte SNMP entry for each of the three, holding these addresses and the
// bit widths 24, 64 and 160.
TEST_F(MBusImageTest, AgentWithFixedMapGivesSnmpEntries) {
    project.writeParGen(parGen({{"SNMP_MAP", "Fixed"}, {"SNMP_Contact", "ops"}}));
    Meter m = meter(4, {{"Node_State", "1"},
                        {"Ident_Num", "1"},
                        {"NS_OnTimer", "1"},
                        {"NS_Timer", "500"},
                        {"NS_Community_Name", "public"},
                        {"IN_IP_Add", "10.1.2.3"}});
    m.variables = {variable("2", {{"Var_Desc", "flow"}, {"Post_Operation", "3"}})};
    writeMeters({m});
    ASSERT_FALSE(build(kAgent));
    const auto bank2 = file("bank2.bin");
    EXPECT_EQ(nodeField16(0, 17), 3u);                 // node state takes 3
    EXPECT_EQ(le16(bank2, variableTable(1) + 3), 11u); // identification takes 8
    EXPECT_EQ(bank2[variableTable(1) + 26], 3);        // post operation of the agent
    const auto bank3 = file("bank3.bin");
    ASSERT_EQ(bank3.size(), 3u * 48);
    const std::uint32_t bits[] = {24, 64, 160};
    const std::uint32_t addresses[] = {0, 3, 11};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(le16(bank3, 48 * i + 4), bits[i]);
        EXPECT_EQ(le16(bank3, 48 * i), addresses[i]);
    }
    EXPECT_EQ(bank3[7], 0x04);
    EXPECT_EQ(le32(bank3, 8), 500u);
    EXPECT_EQ(testing::textAt(bank3, 12, 6), "public");
    EXPECT_EQ(testing::slice(bank3, 48 + 44, 4), (std::vector<std::uint8_t>{3, 2, 1, 10}));
    EXPECT_EQ(testing::textAt(bank3, 96 + 28, 4), "flow");
    const auto aux = file("bank1.bin");
    EXPECT_EQ(le32(aux, 760), 3u);
    EXPECT_EQ(le32(aux, 768), 0x80000u);
    EXPECT_EQ(testing::textAt(aux, 832, 3), "ops");
    EXPECT_EQ(aux[59], 0xE0);
}

// The spaced, lower-case map value still selects the variable map, which always writes a
// 24576-byte bank3.bin and counts the single trap row at 760 of bank1.bin.
TEST_F(MBusImageTest, AgentWithVariableMapGivesTheSnmpTables) {
    project.writeParGen(parGen({{"SNMP_MAP", " variable "}}));
    project.writeTrap({{{"Enable", "Y"},
                        {"Community_Name", "public"},
                        {"Type", "Int"},
                        {"Position", "0"},
                        {"Bit", "0"},
                        {"NumBits", "8"},
                        {"Description", "t"}}},
                      {});
    writeMeters({{meter(2).node, {variable("2", {{"Conv_Float", "1"}})}}});
    ASSERT_FALSE(build(kAgent));
    EXPECT_EQ(file("bank3.bin").size(), 24576u);
    const auto aux = file("bank1.bin");
    EXPECT_EQ(le32(aux, 760), 1u);
    EXPECT_EQ(aux[876], 1);
    EXPECT_EQ(file("bank2.bin")[variableTable(1) + 18], 0x10); // convert to float
}

// Each case must fail with this exact message, which names the file and, for M_Bus.xml, the node
// section and the row. A non-numeric Dim is reported together with its text.
TEST_F(MBusImageTest, RequiredValuesStopTheBuild) {
    struct Case {
        const char* name;
        Attributes parameters;
        Attributes variable;
        const char* message;
    } cases[] = {
        {"variable without Type", parGen(), testing::without(variable("2"), "Type"),
         "Error! M_Bus.xml, section \"Nodo 1\", row 1: attribute \"Type\" is missing"},
        {"Dim not a number", parGen(), variable("x"),
         "Error! M_Bus.xml, section \"Nodo 1\", row 1: \"x\" in attribute \"Dim\" is not a valid integer value"},
        {"no Meter_Baud",
         {{"Meter_Par", "0"}, {"Meter_Req_Delay", "1"}},
         variable("2"),
         "Error! ParGen.xml: attribute \"Meter_Baud\" is missing"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        project.writeParGen(c.parameters);
        writeMeters({{meter(1).node, {c.variable}}});
        const auto failure = build(kPlain);
        ASSERT_TRUE(failure);
        EXPECT_EQ(describe(*failure), c.message);
        // A refused build leaves no bank files that could be written out.
        EXPECT_TRUE(compiler.bankFiles().empty());
    }
}

TEST_F(MBusImageTest, WithoutProjectFilesTheDefaultsAreBuilt) {
    ASSERT_FALSE(build(kPlain));
    const auto bank2 = file("bank2.bin");
    ASSERT_EQ(bank2.size(), 9u); // marker, two header words, nothing else
    // The area offset equals the file length, so the parameter area is empty.
    EXPECT_EQ(le32(bank2, 5), 9u);
    const auto bank = file("bank.bin");
    EXPECT_EQ(le32(bank, 0), 125000u);
    EXPECT_EQ(le32(bank, 60), 2400u);
}

// Each variant is built twice from the same files and every bank is compared byte for byte. Each
// bank is then passed to explainBankFile, which must parse it and, for sections that carry a sum,
// find that sum matching.
TEST_F(MBusImageTest, TwoBuildsAreIdenticalAndEveryFileIsExplained) {
    project.writeParGen(parGen({{"SNMP_MAP", "Fixed"}}));
    Meter m = meter(4, {{"Node_State", "1"}});
    m.variables = {variable("2"), variable("3", {{"Type", "21"}, {"VIF_ASCII", "m3"}})};
    writeMeters({m, meter(8, {{"Ident_Num", "1"}})});
    for (const Variant& variant : {kPlain, kAgent}) {
        SCOPED_TRACE(variant.code());
        ASSERT_FALSE(build(variant));
        std::map<std::string, std::vector<std::uint8_t>> first;
        for (const BankContent& content : compiler.bankFiles())
            first[std::string(content.name)].assign(content.bytes.begin(), content.bytes.end());
        ASSERT_FALSE(build(variant));
        for (const BankContent& content : compiler.bankFiles()) {
            const std::string name(content.name);
            EXPECT_EQ(first[name], std::vector<std::uint8_t>(content.bytes.begin(), content.bytes.end())) << name;
            const BankExplanation explained = explainBankFile(variant, name, content.bytes);
            EXPECT_FALSE(explained.failure) << name << ": " << (explained.failure ? describe(*explained.failure) : "");
            // sumMatches is empty for sections without a sum, so only sections that have one are
            // checked.
            for (const ExplainedSection& section : explained.sections)
                if (section.sumMatches) {
                    EXPECT_TRUE(*section.sumMatches) << name << " " << section.name;
                }
        }
    }
}

// The header's area offset of 200 points past the end of the 9-byte file, so the explanation is
// refused.
TEST(MBusBankExplain, RefusesAMapSectionThatDoesNotMatchItsLength) {
    std::vector<std::uint8_t> bytes = {0xC0, 9, 0, 0, 0, 200, 0, 0, 0};
    const BankExplanation explained = explainBankFile(kPlain, "bank2.bin", bytes);
    ASSERT_TRUE(explained.failure);
    EXPECT_NE(describe(*explained.failure).find("does not match"), std::string::npos);
}

} // namespace
} // namespace mosaicor
