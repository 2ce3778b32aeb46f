/*
 * Checks the DeviceNet bank that variant 1 builds from DNETM_Net.xml, DNETM_DefOff.xml and
 * ParGen.xml. The fixture writes those XML files through the shared project helper, and build()
 * compiles them into a single bank.bin. The tests then read fixed offsets of that file: 16-byte
 * node records from 0, input and output offset tables of 1536 four-byte slots each from 2048, and
 * the checksummed 2048-byte parameter block at 14336. The last test calls buildImage directly so
 * it can inspect the returned failure's kind, file, row, section, count and limit.
 */
#include <gtest/gtest.h>

#include "core/image/blocks.h"
#include "core/image/image_compiler.h"
#include "image_test_support.h"

namespace mosaicor {
namespace {

using namespace mosaicor::testing;
using Bytes = std::vector<std::uint8_t>;

// Builds one DNETM_Net.xml row. Both reset flags default to "N" and Mnemonic is always "m", so a
// test varies only the ID, the byte counts and the resets.
Attributes node(int id, int in, int out, const char* resetDnet = "N", const char* resetPn = "N") {
    return {{"ID", std::to_string(id)},     {"NB_IN", std::to_string(in)}, {"NB_OUT", std::to_string(out)},
            {"Reset_DeviceNet", resetDnet}, {"Reset_PROFINET", resetPn},   {"Mnemonic", "m"}};
}

class DeviceNetImage : public ImageTest {
protected:
    // Writes each attribute as name="value" in the map's iteration order, with no escaping, so
    // values must not contain quotes or angle brackets.
    void writeNetwork(const std::vector<Attributes>& nodes) {
        std::string xml = "<DNET_Net>";
        for (const Attributes& attributes : nodes) {
            xml += "<row";
            for (const auto& [name, value] : attributes) xml += " " + name + "=\"" + value + "\"";
            xml += "/>";
        }
        project.writeText("DNETM_Net.xml", xml + "</DNET_Net>");
    }
    // Offsets per node: input offsets, output offsets.
    void writeOffsets(const std::vector<std::pair<std::vector<std::string>, std::vector<std::string>>>& nodes) {
        // Each pair becomes one Nodo_DNET element. The n-th element pairs with the n-th network
        // row by position, and the n-th row inside ByteIN or ByteOUT stands for byte n of that
        // node.
        std::string xml = "<Define_Offset>";
        for (const auto& [in, out] : nodes) {
            xml += "<Nodo_DNET><ByteIN>";
            for (const std::string& offset : in) xml += "<row Offset=\"" + offset + "\" Mnemonic=\"\"/>";
            xml += "</ByteIN><ByteOUT>";
            for (const std::string& offset : out) xml += "<row Offset=\"" + offset + "\" Mnemonic=\"\"/>";
            xml += "</ByteOUT></Nodo_DNET>";
        }
        project.writeText("DNETM_DefOff.xml", xml + "</Define_Offset>");
    }
};

// Each node record holds the ID (32 bits), NB_IN and NB_OUT (16 bits each), a zero word, and a
// reset word: 1 for a DeviceNet reset given as "y", and 2 for a PROFINET reset given as " Y ". It
// ends with the NB_IN and NB_OUT totals of the nodes before it: node 7 starts at 4 and 1, and node
// 12 at 4+2=6 and 1+0=1.
TEST_F(DeviceNetImage, NodesSumsAndTheFileSize) {
    writeNetwork({node(3, 4, 1, "y", "N"), node(7, 2, 0, "N", " Y "), node(12, 8, 2)});
    const auto files = build(1);
    ASSERT_EQ(files.size(), 1u);
    const Bytes& bank = files.at("bank.bin");
    // The size does not depend on the node count: 2048 bytes of node area, two offset tables of
    // 6144 bytes each, and the 2048-byte parameter block.
    ASSERT_EQ(bank.size(), 16384u);
    EXPECT_EQ(slice(bank, 0, 16), (Bytes{3, 0, 0, 0, 4, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0, 0}));
    EXPECT_EQ(slice(bank, 16, 16), (Bytes{7, 0, 0, 0, 2, 0, 0, 0, 0, 0, 2, 0, 4, 0, 1, 0}));
    EXPECT_EQ(slice(bank, 32, 16), (Bytes{12, 0, 0, 0, 8, 0, 2, 0, 0, 0, 0, 0, 6, 0, 1, 0}));
    EXPECT_EQ(slice(bank, 48, 2048 - 48), Bytes(2048 - 48, 0)) << "unused nodes and the gap are zero";
    // With no DNETM_DefOff.xml every offset slot stays 0xFF, and the input entry count at
    // param+136 is 0.
    EXPECT_EQ(slice(bank, 2048, 12288), Bytes(12288, 0xFF)) << "no offsets";
    const std::size_t param = 14336;
    // param+124 holds the number of network rows.
    EXPECT_EQ(le32(bank, param + 124), 3u);
    EXPECT_EQ(le32(bank, param + 136), 0u);
    EXPECT_EQ(le32(bank, param + 212), 0x65000u);
    EXPECT_EQ(le32(bank, param + 216), 0x66800u);
    EXPECT_EQ(le32(bank, param + 220), 0x64800u);
    EXPECT_EQ(le16(bank, param + 52), 5000u);
    // The stored sum covers bytes 0 to 2043 of the block, so any change to an earlier field
    // changes it too.
    EXPECT_EQ(le32(bank, param + 2044), blockSum(slice(bank, param, 2048)));
}

// An entry is the 16-bit value node ID x 1024 + byte index, followed by the 16-bit PROFINET byte.
// Node 2 byte 0 at 10 gives 0x0800 then 10, and "$20" reads as hex 32. "None", "-1" and "x" write
// no entry but still use up their byte index. Entries pack without gaps, and the first unused slot
// is 0xFF.
TEST_F(DeviceNetImage, OffsetEntriesSkipNoneAndNegativeWithoutGaps) {
    writeNetwork({node(2, 4, 2), node(5, 1, 1)});
    // The third Nodo_DNET has no network row to pair with, so it adds no entries.
    writeOffsets({{{"10", "None", "-1", "$20", "99"}, {"x", "7"}}, {{"0"}, {"3"}}, {{"1"}, {"1"}}});
    const Bytes bank = build(1).at("bank.bin");
    const std::size_t in = 2048;
    // The output table starts after the 1536 four-byte input slots.
    const std::size_t out = in + 1536 * 4;
    // Node 2 byte 0 at 10, node 2 byte 3 at 32 (the fifth row is beyond NB_IN), node 5 byte 0 at 0.
    EXPECT_EQ(slice(bank, in, 16),
              (Bytes{0x00, 0x08, 10, 0, 0x03, 0x08, 32, 0, 0x00, 0x14, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF}));
    EXPECT_EQ(slice(bank, out, 12), (Bytes{0x01, 0x08, 7, 0, 0x00, 0x14, 3, 0, 0xFF, 0xFF, 0xFF, 0xFF}));
    // Counts of written entries: 3 inputs at param+136 and 2 outputs at param+140.
    EXPECT_EQ(le32(bank, 14336 + 136), 3u);
    EXPECT_EQ(le32(bank, 14336 + 140), 2u);
}

// DNETM_BAUDRATE 1 is stored as 250000 at param+0 and the device ID as a byte at +128.
// PROFINET_NB_IN goes to +116 and the diagnostic enable to +300. With no station name given,
// "devicename1" followed by a zero byte fills +680.
TEST_F(DeviceNetImage, ParametersOfVariant1) {
    project.writeParGen({{"DNETM_BAUDRATE", "1"},
                         {"DNETM_ID_DEV", "63"},
                         {"PROFINET_NB_IN", "100"},
                         {"PROFINET_ENABLE_DIAGNOSTIC", "1"},
                         {"PROFINET_DIAGNOSTIC_ADDRESS", "0"}});
    const Bytes bank = build(1).at("bank.bin");
    const std::size_t param = 14336;
    EXPECT_EQ(le32(bank, param), 250000u);
    EXPECT_EQ(bank[param + 128], 63);
    EXPECT_EQ(le32(bank, param + 116), 100u);
    EXPECT_EQ(le32(bank, param + 120), 1438u);
    EXPECT_EQ(le32(bank, param + 300), 1u);
    EXPECT_EQ(textAt(bank, param + 680, 12), std::string("devicename1\0", 12));
}

TEST_F(DeviceNetImage, FaultyFilesStopTheBuild) {
    writeNetwork({node(1, 1, 1), without(node(2, 1, 1), "NB_OUT")});
    auto failure = compiler.buildImage(*Variant::fromCode(1), project.paths());
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->kind, BuildFailure::Kind::MissingAttribute);
    EXPECT_EQ(failure->file, "DNETM_Net.xml");
    // Failure rows count from 1, so the second row reports 2.
    EXPECT_EQ(failure->row, 2);
    EXPECT_EQ(failure->attribute, "NB_OUT");
    EXPECT_EQ(describe(*failure), "Error! DNETM_Net.xml, row 2: attribute \"NB_OUT\" is missing");

    // Sixty-five rows against a limit of 64; the failure reports the full row count.
    writeNetwork(std::vector<Attributes>(65, node(1, 1, 1)));
    failure = compiler.buildImage(*Variant::fromCode(1), project.paths());
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->kind, BuildFailure::Kind::TooManyRows);
    EXPECT_EQ(failure->count, 65u);
    EXPECT_EQ(failure->limit, 64u);

    // Two nodes of 1000 input bytes, every byte mapped: 2000 entries for 1536 slots.
    writeNetwork({node(1, 1000, 0), node(2, 1000, 0)});
    const std::vector<std::string> all(1000, "5");
    writeOffsets({{all, {}}, {all, {}}});
    // The failure counts every mapped entry across both nodes (2000) rather than stopping at slot
    // 1536, and it names the ByteIN section.
    failure = compiler.buildImage(*Variant::fromCode(1), project.paths());
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->kind, BuildFailure::Kind::TooManyRows);
    EXPECT_EQ(failure->section, "ByteIN");
    EXPECT_EQ(failure->count, 2000u);
    EXPECT_EQ(failure->limit, 1536u);
}

} // namespace
} // namespace mosaicor
