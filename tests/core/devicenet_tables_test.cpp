/*
 * Tests the DeviceNet tables on files in a temporary directory: DeviceNetNetwork validates and
 * saves the slave list of ID and input and output byte counts, and DeviceNetOffsets builds
 * per-slave input and output offset lists from the network file and saves them as nested XML. The
 * fixture writes network files by hand, opens each table through show, and renders any fault from
 * check through a LanguageTable so tests compare exact message text. Offsets follow slaves by
 * position, and malformed counts must not break the offsets window.
 */
#include <gtest/gtest.h>

#include "core/lang/language_table.h"
#include "core/tables/devicenet_tables.h"
#include "temp_dir.h"

namespace mosaicor {
namespace {

namespace col = dnet_column;

Variant variant1() { return *Variant::fromCode(1); }

class DeviceNetTest : public ::testing::Test {
protected:
    std::filesystem::path net() const { return dir / "DNETM_Net.xml"; }
    std::filesystem::path off() const { return dir / "DNETM_DefOff.xml"; }
    std::filesystem::path parGen() const { return dir / "ParGen.xml"; }
    // A network file with these (ID, NB_IN, NB_OUT) slaves.
    void writeNetwork(const std::vector<std::array<int, 3>>& slaves) {
        std::string xml = "<DNET_Net>";
        for (const auto& [id, in, out] : slaves)
            xml += "<row ID=\"" + std::to_string(id) + "\" NB_IN=\"" + std::to_string(in) + "\" NB_OUT=\"" +
                   std::to_string(out) + "\" Reset_DeviceNet=\"N\" Reset_PROFINET=\"N\" Mnemonic=\"s\"/>";
        testing::writeFile(net(), xml + "</DNET_Net>");
    }
    DeviceNetOffsets showOffsets() {
        DeviceNetOffsets offsets(variant1());
        offsets.show(parGen(), net(), off());
        return offsets;
    }
    // No fault renders as an empty string, so the case tables can use "" for a check that passes.
    std::string message(const std::optional<Fault>& fault) { return fault ? renderFault(*fault, texts) : ""; }

    testing::TempDir dir;
    LanguageTable texts;
};

TEST_F(DeviceNetTest, NetworkCheckAndAFullNetwork) {
    const struct {
        int column;
        const char* text;
        const char* message;
    } cases[] = {
        {col::Id, "63", ""},
        {col::Id, "64", "Error in row 64!! ID must be 0 or 63"},
        {col::Id, "-1", "Error in row 64!! ID must be 0 or 63"},
        {col::NbIn, "65536", "Error in row 64!! Number Byte IN must be 0 or 65535"},
        {col::NbOut, "x", "Error in row 64!! Number Byte OUT must be 0 or 65535"},
        {col::NbOut, "65535", ""},
    };
    // Each case starts from a fresh network with 64 valid rows and then puts its text into row 64,
    // so every error names that row.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        DeviceNetNetwork network(variant1());
        network.show(parGen(), net());
        Grid& grid = network.table().grid(0);
        for (int row = 1; row <= 64; ++row) {
            // row % 32 repeats IDs: rows 1 and 33 both get 1, and rows 32 and 64 get 0.
            grid.setCell(row, col::Id, std::to_string(row % 32)); // slaves sharing an ID pass
            grid.setCell(row, col::NbIn, "1");
            grid.setCell(row, col::NbOut, "1");
        }
        grid.setCell(64, c.column, c.text);
        EXPECT_EQ(message(network.check()), c.message);
        // Only passing cases are saved and reopened, and the reopened grid must still end at row
        // 64.
        if (*c.message) continue;
        ASSERT_TRUE(network.save(net()));
        DeviceNetNetwork reopened(variant1());
        reopened.show(parGen(), net());
        EXPECT_EQ(reopened.table().grid(0).tableEnd(), 64);
    }
    // The file read here is the one saved by the last passing case; its first row keeps ID 1 and
    // an empty mnemonic, and the version comment follows the root.
    const std::string xml = testing::readFile(net());
    EXPECT_EQ(xml.rfind("<DNET_Net><row ID=\"1\" NB_IN=\"1\" NB_OUT=\"1\" Reset_DeviceNet=\"N\" Reset_PROFINET=\"N\" "
                        "Mnemonic=\"\"/>",
                        0),
              0u);
    EXPECT_TRUE(xml.ends_with("</DNET_Net><!--SW_VERSION = 1.102-->"));
}

TEST_F(DeviceNetTest, TheSameOutputByteTwiceIsRefusedNamingBoth) {
    writeNetwork({{5, 2, 4}, {9, 2, 4}});
    DeviceNetOffsets offsets = showOffsets();
    ASSERT_EQ(offsets.slaves().size(), 2u);
    // The output limit is 1438 here, the same as when PROFINET_NB_OUT is not a number.
    EXPECT_EQ(offsets.maxByteOut(), 1438);
    offsets.slaves()[0].in.set(0, {"10", ""});
    offsets.slaves()[1].in.set(1, {"10", ""}); // inputs may share a byte
    EXPECT_EQ(message(offsets.check()), "");
    // Output offset 10 on byte 0 of ID 5 and byte 3 of ID 9 collides even with different
    // mnemonics, and the message names both pairs.
    offsets.slaves()[0].out.set(0, {"10", "a"});
    offsets.slaves()[1].out.set(3, {"10", "b"});
    EXPECT_EQ(message(offsets.check()), "Error in ByteOUT! The same byte of EtherNet/IP is used in two bytes "
                                        "DeviceNet\n\r(First ID = 5 Byte = 0, Second ID = 9 Byte = 3)");
}

TEST_F(DeviceNetTest, OffsetsFileLayoutAndPositionalReload) {
    // The zero counts of slaves 2 and 3 must save as empty ByteIN or ByteOUT elements, unset
    // offsets as None, and the < of a mnemonic escaped.
    writeNetwork({{1, 2, 1}, {2, 0, 1}, {3, 1, 0}});
    DeviceNetOffsets offsets = showOffsets();
    offsets.slaves()[0].in.set(1, {"7", "b<1>"});
    offsets.slaves()[2].in.set(0, {"3", ""});
    ASSERT_TRUE(offsets.save(off()));
    EXPECT_EQ(testing::readFile(off()),
              "<Define_Offset><Nodo_DNET><ByteIN><row Offset=\"None\" Mnemonic=\"\"/><row Offset=\"7\" "
              "Mnemonic=\"b&lt;1>\"/></ByteIN><ByteOUT><row Offset=\"None\" Mnemonic=\"\"/></ByteOUT>"
              "</Nodo_DNET><Nodo_DNET><ByteIN/><ByteOUT><row Offset=\"None\" Mnemonic=\"\"/></ByteOUT>"
              "</Nodo_DNET><Nodo_DNET><ByteIN><row Offset=\"3\" Mnemonic=\"\"/></ByteIN><ByteOUT/>"
              "</Nodo_DNET></Define_Offset><!--SW_VERSION = 1.102-->");

    // A slave inserted at the top: the offsets stay with positions 1 to 3, not with the IDs.
    // The new first slave has one input byte, so the 7 of byte 1 is dropped; the third
    // slave (ID 2) has no input byte for the 3, and slave ID 3 does not inherit it.
    writeNetwork({{9, 1, 1}, {1, 2, 1}, {2, 0, 1}, {3, 1, 0}});
    DeviceNetOffsets moved = showOffsets();
    ASSERT_EQ(moved.slaves().size(), 4u);
    EXPECT_EQ(moved.slaves()[0].in.count(), 1);
    // Nothing is reported by changed() for the new first slave, whose only byte was None in the
    // file.
    EXPECT_TRUE(moved.slaves()[0].in.changed().empty());
    EXPECT_EQ(moved.slaves()[2].in.count(), 0);
    EXPECT_EQ(moved.slaves()[3].in.at(0).offset, "None");
}

TEST_F(DeviceNetTest, LoweredByteCountsKeepTheFirstOffsets) {
    // Offsets 0, 1 and 2 are saved for three input bytes before the count drops to one.
    writeNetwork({{4, 3, 0}});
    DeviceNetOffsets offsets = showOffsets();
    for (int i = 0; i < 3; ++i) offsets.slaves()[0].in.set(i, {std::to_string(i), ""});
    ASSERT_TRUE(offsets.save(off()));
    writeNetwork({{4, 1, 0}});
    DeviceNetOffsets lowered = showOffsets();
    // Only byte 0, offset 0, survives, and saving again drops Offset="1" from the file.
    EXPECT_EQ(lowered.slaves()[0].in.changed().size(), 1u);
    ASSERT_TRUE(lowered.save(off()));
    EXPECT_EQ(testing::readFile(off()).find("Offset=\"1\""), std::string::npos);
}

TEST_F(DeviceNetTest, HandEditedNetworksDoNotBreakTheOffsetWindow) {
    // An ID that is not a number and byte counts out of range still yield one slave, with no input
    // or output bytes and a check that passes.
    testing::writeFile(net(), "<DNET_Net><row ID=\"x\" NB_IN=\"70000\" NB_OUT=\"-3\" Mnemonic=\"m\"/></DNET_Net>");
    testing::writeFile(parGen(), "<Par_Gen><PROFINET_NB_OUT>x</PROFINET_NB_OUT></Par_Gen>");
    DeviceNetOffsets offsets = showOffsets();
    ASSERT_EQ(offsets.slaves().size(), 1u);
    EXPECT_EQ(offsets.slaves()[0].in.count(), 0);
    EXPECT_EQ(offsets.slaves()[0].out.count(), 0);
    EXPECT_EQ(offsets.maxByteOut(), 1438);
    EXPECT_FALSE(offsets.check());
}

} // namespace
} // namespace mosaicor
