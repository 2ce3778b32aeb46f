/*
 * Checks how SNMP trap sections become fixed 48-byte slot entries and describing words. The
 * SnmpSections fixture resets the shared ImageRecords and feeds in-memory read and write sections
 * to readSnmpMap. It then slices slots and param or aux words and compares bytes. The last test
 * writes real project files and checks where a full image build puts both tables and the words in
 * bank.bin. Entry offsets used throughout are: position 0, bit 2, bit count 4, conversion 6, flag
 * byte 7, time 8, community 12, description 28, address 44.
 */
#include <gtest/gtest.h>

#include <memory>

#include "core/image/image_compiler.h"
#include "core/image/snmp_sections.h"
#include "image_test_support.h"

namespace mosaicor {
namespace {

using namespace mosaicor::testing;
using Bytes = std::vector<std::uint8_t>;

// Copies the text and zero-fills it to width, so "temp" at 16 gives 4 letters and 12 zeros; resize
// would also cut longer text to width.
Bytes padded(const std::string& text, std::size_t width) {
    Bytes bytes(text.begin(), text.end());
    bytes.resize(width, 0);
    return bytes;
}

// Concatenates expected entries; a is taken by value, so the left operand is not changed.
Bytes operator+(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

class SnmpSections : public ::testing::Test {
protected:
    // Read_SNMP_Map over in-memory rows.
    std::optional<BuildFailure> read(int code, const std::vector<RowAttributes>& reads,
                                     const std::vector<RowAttributes>& writes) {
        const TableData table = TableData::fromSections({{"SNMP_Trap_Read", reads}, {"SNMP_Trap_Write", writes}});
        // Resets the snmp tables and both records before every call, so loop cases never see an
        // earlier case's slots or words.
        records->snmp.clear();
        initParamRecord(records->param);
        initAuxBlock(records->aux);
        return readSnmpMap(*Variant::fromCode(code), table, *records);
    }
    // Compares only the first 48 bytes of a slot, the entry size these tests use.
    Bytes readEntry(std::size_t slot) const { return slice(records->snmp.read[slot].bytes(), 0, 48); }
    Bytes writeEntry(std::size_t slot) const { return slice(records->snmp.write[slot].bytes(), 0, 48); }

    std::unique_ptr<ImageRecords> records = std::make_unique<ImageRecords>();
};

TEST_F(SnmpSections, EntryLayouts) {
    ASSERT_FALSE(read(30,
                      {row({{"Enable", "y"},
                            {"Position", "12"},
                            {"Bit", "3"},
                            {"NumBits", "2"},
                            {"Type", "BYTE"},
                            {"On_Change", "Y"},
                            {"On_Command", "Y"},
                            {"On_Timer", "Y"},
                            {"Time", "$3E8"},
                            {"Community_Name", "public"},
                            {"Description", "temp"},
                            {"IP_Address", "10.1.2.3"},
                            {"Conversion", "Float / 10"}})},
                      {row({{"Enable", "Y"},
                            {"Position", "5"},
                            {"Bit", "1"},
                            {"NumBits", "16"},
                            {"Type", "Int"},
                            {"Conversion", " int * 10"},
                            {"Community_Name", "private"},
                            {"Description", "set"},
                            {"Time", "7"},
                            {"IP_Address", "1.2.3.4"},
                            {"On_Change", "Y"}})}));
    EXPECT_EQ(readEntry(0), (Bytes{0x0C, 0x00, 0x03, 0x00, 0x10, 0x00, 0x04, 0x07, 0xE8, 0x03, 0x00, 0x00} +
                             padded("public", 16) + padded("temp", 16) + Bytes{0x03, 0x02, 0x01, 0x0A}));
    // The write entry keeps position, bit, bits and conversion (" int * 10" gives 0A) and has 08
    // at byte 7, as the INT case below does. It leaves time and address zero even though both are
    // given.
    EXPECT_EQ(writeEntry(0), (Bytes{0x05, 0x00, 0x01, 0x00, 0x10, 0x00, 0x0A, 0x08, 0, 0, 0, 0} +
                              padded("private", 16) + padded("set", 16) + Bytes{0, 0, 0, 0}));
    EXPECT_EQ(readEntry(1), Bytes(48, 0));
}

TEST_F(SnmpSections, ReadEntryFields) {
    // Each case enables one read row and compares expected.size() bytes at offset. INT counts
    // NumBits as bits and BYTE as bytes. An octet above 255 becomes 0 while the others stay.
    // Switches must be exactly "Y". Variant 20 drops the on-command bit and variant 16 ignores
    // Conversion. A 20-character community fills all 16 bytes with no terminator.
    struct Case {
        const char* name;
        int code;
        Attributes attributes;
        std::size_t offset;
        Bytes expected;
    } cases[] = {
        {"INT counts bits", 30, {{"Type", "INT"}, {"NumBits", "16"}}, 4, {16, 0, 0, 0x08}},
        {"BYTE counts bytes", 30, {{"Type", "BYTE"}, {"NumBits", "2"}}, 4, {16, 0, 0, 0}},
        {"NumBits missing", 30, {}, 4, {8, 0}},
        {"NumBits not a number", 30, {{"NumBits", "two"}, {"Type", "int"}}, 4, {1, 0}},
        {"address part out of range", 30, {{"IP_Address", "10.1.2.300"}}, 44, {0x00, 0x02, 0x01, 0x0A}},
        {"address missing", 30, {}, 44, {0, 0, 0, 0}},
        {"conversion None", 30, {{"Conversion", "None"}}, 6, {0}},
        {"conversion Float * 1000", 1018, {{"Conversion", "FLOAT * 1000"}}, 6, {6}},
        {"conversion not read by 16", 16, {{"Conversion", "Float"}}, 6, {0}},
        {"variant 20 sends no trap on command", 20, {{"On_Command", "Y"}, {"On_Timer", "Y"}}, 7, {0x04}},
        {"on command", 16, {{"On_Command", "Y"}}, 7, {0x02}},
        {"switches are exact", 30, {{"On_Change", "y"}}, 7, {0}},
        {"long community clipped",
         30,
         {{"Community_Name", std::string(20, 'c')}, {"Description", "d"}},
         12,
         Bytes(16, 'c') + Bytes{'d', 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_FALSE(read(c.code, {row(with(c.attributes, "Enable", "Y"))}, {}));
        EXPECT_EQ(slice(readEntry(0), c.offset, c.expected.size()), c.expected);
    }
}

TEST_F(SnmpSections, DescribingWordsPerVariant) {
    struct Case {
        int code;
        // The param record holds the read count at 416, the write count at 420 and the addresses
        // at 424 and 428. Aux words at 1436 to 1448 are set only when the variant has an aux
        // address. Each write address is its read address plus 0x3000, e.g. 0x62000 + 0x3000 =
        // 0x65000, which is 256 slots of 48 bytes.
        std::uint32_t read, write, auxRead, auxWrite;
    } cases[] = {
        {15, 0x68800, 0x6B800, 0, 0},
        {16, 0x68800, 0x6B800, 0, 0},
        {17, 0x68800, 0x6B800, 0x80000, 0x83000},
        {18, 0x62000, 0x65000, 0x80000, 0x83000},
        {19, 0x62000, 0x65000, 0, 0},
        {20, 0x68800, 0x6B800, 0, 0},
        {30, 0x62000, 0x65000, 0, 0},
        {32, 0x68800, 0x6B800, 0, 0},
        {33, 0x68A00, 0x6BA00, 0, 0},
        {34, 0x68800, 0x6B800, 0, 0},
        {35, 0, 0, 0x80000, 0x83000},
        {1018, 0x62000, 0x65000, 0x80000, 0x83000},
    };
    // The middle row is disabled, so the expected read count is 2, not 3.
    const std::vector<RowAttributes> reads = {row({{"Enable", "Y"}}), row({{"Enable", "N"}}), row({{"Enable", "Y"}})};
    const std::vector<RowAttributes> writes = {row({{"Enable", "Y"}})};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        ASSERT_FALSE(read(c.code, reads, writes));
        const auto param = records->param.bytes();
        const auto aux = records->aux.bytes();
        EXPECT_EQ(le32(param, 416), 2u);
        EXPECT_EQ(le32(param, 420), 1u);
        EXPECT_EQ(le32(param, 424), c.read);
        EXPECT_EQ(le32(param, 428), c.write);
        EXPECT_EQ(le32(aux, 1436), c.auxRead ? 2u : 0u);
        EXPECT_EQ(le32(aux, 1440), c.auxRead ? 1u : 0u);
        EXPECT_EQ(le32(aux, 1444), c.auxRead);
        EXPECT_EQ(le32(aux, 1448), c.auxWrite);
    }
}

TEST_F(SnmpSections, RowsWithoutEnableCountAsTheWindowShowsThem) {
    // A row with no Enable attribute and one with lowercase "y" are both counted; only the "N" row
    // is left out.
    ASSERT_FALSE(read(17, {row({{"Position", "1"}}), row({{"Enable", "N"}}), row({{"Enable", "y"}})},
                      {row({{"Position", "2"}})}));
    EXPECT_EQ(records->snmp.readCount, 2u);
    EXPECT_EQ(records->snmp.writeCount, 1u);
}

TEST_F(SnmpSections, MissingFileKeepsEmptyTablesButSetsTheAddresses) {
    records->snmp.clear();
    initParamRecord(records->param);
    initAuxBlock(records->aux);
    // An absent table is not a failure: the counts stay zero, but the variant's addresses are
    // still written.
    ASSERT_FALSE(readSnmpMap(*Variant::fromCode(17), TableData::absent(), *records));
    EXPECT_EQ(le32(records->param.bytes(), 416), 0u);
    EXPECT_EQ(le32(records->param.bytes(), 424), 0x68800u);
    EXPECT_EQ(le32(records->aux.bytes(), 1444), 0x80000u);
    EXPECT_EQ(records->snmp.readCount, 0u);
}

TEST_F(SnmpSections, Variant21HasNoWriteTable) {
    // Variant 21 ignores the write section: nothing is counted and write slot 0 stays zero.
    ASSERT_FALSE(read(21, {row({{"Enable", "Y"}})}, {row({{"Enable", "Y"}, {"Position", "9"}})}));
    EXPECT_EQ(records->snmp.readCount, 1u);
    EXPECT_EQ(records->snmp.writeCount, 0u);
    EXPECT_EQ(writeEntry(0), Bytes(48, 0));
}

TEST_F(SnmpSections, MoreRowsThanSlotsAreRefused) {
    const std::vector<RowAttributes> reads(257, row({{"Enable", "Y"}}));
    // 257 enabled rows exceed the 256 slots, and the failure names the file, section, count and
    // limit.
    const auto failure = read(30, reads, {});
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->kind, BuildFailure::Kind::TooManyRows);
    EXPECT_EQ(failure->file, "SNMP_Trap.xml");
    EXPECT_EQ(failure->section, "SNMP_Trap_Read");
    EXPECT_EQ(failure->count, 257u);
    EXPECT_EQ(failure->limit, 256u);
    // 256 enabled rows and any number of disabled ones fit.
    std::vector<RowAttributes> fits(256, row({{"Enable", "Y"}}));
    // Disabled rows take no slot, so 306 rows with 256 enabled are accepted; the same list passes
    // as both sections.
    fits.insert(fits.begin() + 100, 50, row({{"Enable", "N"}}));
    EXPECT_FALSE(read(30, fits, fits));
}

TEST_F(SnmpSections, HexPairs) {
    // Pairs are read in either letter case. A pair with a non-hex character yields 0x00, a lone
    // trailing digit yields nothing, and an empty string yields no bytes.
    EXPECT_EQ(hexPairBytes("A1b2"), (Bytes{0xA1, 0xB2}));
    EXPECT_EQ(hexPairBytes("0g1"), (Bytes{0x00}));
    EXPECT_EQ(hexPairBytes(""), Bytes{});
    EXPECT_EQ(hexPairBytes("-1"), (Bytes{0x00})) << "a sign is not a hex digit";
}

TEST(SnmpTablesInImage, ReadTableThenWriteTableAt0x3000) {
    ImageProject project;
    project.writeParGen({});
    project.writeTrap(
        {{{"Enable", "Y"}, {"Position", "$102"}}, {{"Enable", "N"}}, {{"Enable", "Y"}, {"Position", "3"}}},
        {{{"Enable", "Y"}, {"Position", "4"}}});
    ImageCompiler compiler;
    ASSERT_FALSE(compiler.buildImage(*Variant::fromCode(30), project.paths()));
    const Bytes bank = bankFiles(compiler).at("bank.bin");
    // 24576 is 0x6000, room for the read table at 0 and the write table at 0x3000, followed by
    // 2048 bytes holding the param words checked below.
    ASSERT_EQ(bank.size(), 24576u + 2048);
    // "$102" is hex 0x0102, stored low byte first. The disabled row takes no slot, so Position 3
    // is at 48 and the slot at 96 is zero.
    EXPECT_EQ(slice(bank, 0, 2), (Bytes{0x02, 0x01}));
    EXPECT_EQ(slice(bank, 48, 2), (Bytes{0x03, 0x00}));
    EXPECT_EQ(slice(bank, 96, 48), Bytes(48, 0));
    EXPECT_EQ(slice(bank, 0x3000, 2), (Bytes{0x04, 0x00}));
    EXPECT_EQ(le32(bank, 24576 + 416), 2u);
    EXPECT_EQ(le32(bank, 24576 + 420), 1u);
    EXPECT_EQ(le32(bank, 24576 + 428), 0x65000u);
}

} // namespace
} // namespace mosaicor
