/*
 * Checks how variants 22 and 29 place DMX default values, and how the variant 22 block follows
 * ParGen.xml. Variant 22 appends 512 value bytes after its 2048-byte block in bank.bin. Variant 29
 * writes the block to bank1.bin and the values alone to bank2.bin. Each test rewrites the project
 * files and rebuilds.
 */
#include <gtest/gtest.h>

#include <cstdio>

#include "core/image/blocks.h"
#include "core/image/image_compiler.h"
#include "image_test_support.h"

namespace mosaicor {
namespace {

using namespace mosaicor::testing;
using Bytes = std::vector<std::uint8_t>;

class DmxImage : public ImageTest {
protected:
    // Row i carries Default_Value i+1, so the expected byte at an index is that index plus one,
    // truncated to eight bits. The build is expected to succeed despite the comment after the root
    // element.
    void writeValues(int rows) {
        std::string xml = "<DMX_Default_Values>";
        for (int i = 0; i < rows; ++i) xml += "<Row Default_Value=\"" + std::to_string(i + 1) + "\" Mnemonic=\"\"/>";
        project.writeText("DMX_Default_Values.xml", xml + "</DMX_Default_Values><!--SW_VERSION = 1.002-->");
    }
};

TEST_F(DmxImage, Variant22KeepsTheValuesAfterItsBlock) {
    writeValues(600);
    const auto files = build(22);
    ASSERT_EQ(files.size(), 1u);
    const Bytes& bank = files.at("bank.bin");
    ASSERT_EQ(bank.size(), 2048u + 512);
    // blockSum reads bytes 0 to 2043 only, so the value bytes after 2048 take no part in the
    // stored sum.
    EXPECT_EQ(le32(bank, 2044), blockSum(bank));
    EXPECT_EQ(bank[2048], 1);
    EXPECT_EQ(bank[2048 + 254], 255);
    EXPECT_EQ(bank[2048 + 255], 0) << "256 keeps its low byte";
    EXPECT_EQ(bank[2048 + 511], 0) << "512 keeps its low byte; rows after the 512th are not read";
}

TEST_F(DmxImage, Variant29WritesTheValuesAlone) {
    // A row without Default_Value and the non-numeric "x" both give 0 without failing the build,
    // while "$10" reads as hex 16.
    project.writeText("DMX_Default_Values.xml",
                      "<DMX_Default_Values><Row Default_Value=\"7\"/><Row Mnemonic=\"none\"/>"
                      "<Row Default_Value=\"x\"/><Row Default_Value=\"$10\"/></DMX_Default_Values>");
    const auto files = build(29);
    ASSERT_EQ(files.at("bank1.bin").size(), 2048u);
    Bytes expected(512, 0);
    expected[0] = 7;
    expected[3] = 16;
    EXPECT_EQ(files.at("bank2.bin"), expected);
}

// Each case rewrites ParGen.xml, or deletes it for "no file", rebuilds variant 22 and checks one
// slice. Without DMX_TYPE the direction is OUT: PROFINET_NB_IN goes to 116, 1 to 120, and a copy
// to the 16-bit word at 478. DMX_TYPE 0 gives 1 at 116 and PROFINET_NB_OUT at 120. Without the
// file all eight bytes are zero. The port 0x1388 at 52 is 5000.
TEST_F(DmxImage, ParametersFollowTheDirection) {
    const struct {
        const char* name;
        Attributes elements;
        std::size_t offset;
        Bytes expected;
    } cases[] = {
        {"no file", {}, 116, Bytes(8, 0)},
        {"direction OUT by default", {{"PROFINET_NB_IN", "24"}}, 116, {24, 0, 0, 0, 1, 0, 0, 0}},
        {"direction OUT copy", {{"PROFINET_NB_IN", "24"}}, 476, {0, 0, 24, 0}},
        {"direction IN", {{"DMX_TYPE", "0"}, {"PROFINET_NB_OUT", "3"}}, 116, {1, 0, 0, 0, 3, 0, 0, 0}},
        {"direction IN copy", {{"DMX_TYPE", "0"}}, 476, {1, 0, 0, 0}},
        {"constants", {}, 480, {0, 0x88, 6, 0}},
        {"port", {}, 52, {0x88, 0x13}},
        {"name", {{"PROFINET_NAME_STA", "dmx"}}, 1012, {'d', 'm', 'x', 0}},
        {"address", {{"PROFINET_IP4", "33"}}, 40, {192, 168, 0, 33, 255, 255, 255, 0, 255, 255, 255, 255}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The name test separates "no file" from "constants" and "port", which also have no
        // elements but need a ParGen.xml written.
        if (c.elements.empty() && std::string(c.name) == "no file")
            std::remove(project.path("ParGen.xml").c_str());
        else
            project.writeParGen(c.elements);
        const Bytes bank = build(22).at("bank.bin");
        EXPECT_EQ(slice(bank, c.offset, c.expected.size()), c.expected);
    }
}

} // namespace
} // namespace mosaicor
