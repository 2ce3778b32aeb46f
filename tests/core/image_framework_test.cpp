/*
 * Unit tests for the byte-level layer under the compiler. They cover bounded little-endian writes
 * through ImageBuffer and ImageWriter, fixed-width text, checksummed and split parameter blocks,
 * and block defaults. They also cover XML row access through RowReader and TableData, and the
 * per-variant ImagePlan. A buffer is start()ed before writers use it, and a refused write marks it
 * overflowed rather than storing part of the data. The plan test checks its cases against
 * Variant::allCodes, so any variant code missing from the cases fails.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include <pugixml.hpp>

#include "core/common/xml_file.h"
#include "core/image/blocks.h"
#include "core/image/byte_image.h"
#include "core/image/image_input.h"
#include "core/image/image_plan.h"
#include "image_test_support.h"

namespace mosaicor {
namespace {

using testing::le32;
using testing::slice;

// Writes are all-or-nothing: put32 at 6 would end at 10 in an 8-byte buffer, so none of its bytes
// land. overflowEnd keeps 10, the end of the first refused write, not the later 13 or 100013.
// position() still advances past every refused write.
TEST(ImageWriter, RefusesWritesPastTheEndAndReportsThem) {
    ImageBuffer buffer(8);
    buffer.start();
    ImageWriter fits(buffer, 4);
    fits.put32(0x11223344);
    EXPECT_FALSE(buffer.overflowed());
    EXPECT_EQ(slice(buffer.head(8), 4, 4), (std::vector<std::uint8_t>{0x44, 0x33, 0x22, 0x11}));

    ImageWriter past(buffer, 6);
    past.put32(0xAABBCCDD);
    const std::uint8_t more[] = {1, 2, 3};
    past.putBytes(more);
    past.putZeros(100000);
    EXPECT_TRUE(buffer.overflowed());
    EXPECT_EQ(buffer.overflowEnd(), 10u);
    EXPECT_EQ(past.position(), 6u + 4 + 3 + 100000);
    // Nothing of the refused writes landed, not even the part that would have fitted.
    EXPECT_EQ(slice(buffer.head(8), 4, 4), (std::vector<std::uint8_t>{0x44, 0x33, 0x22, 0x11}));

    // start() begins a new build: it clears the overflow flag and the length and zeroes the bytes.
    buffer.start();
    EXPECT_FALSE(buffer.overflowed());
    EXPECT_EQ(buffer.length(), 0u);
    EXPECT_EQ(slice(buffer.head(8), 0, 8), std::vector<std::uint8_t>(8, 0)) << "a new build sees no old bytes";
}

// The writer starts at offset 1, so byte 0 stays zero. put16 of 0x12345 keeps 0x2345, giving 0x45
// then 0x23, and the position ends at 1+1+2+4 = 8.
TEST(ImageWriter, WritesLittleEndianFromItsStartPosition) {
    ImageBuffer buffer(16);
    buffer.start();
    ImageWriter writer(buffer, 1);
    writer.put8(0x1FF); // higher bits dropped
    writer.put16(0x12345);
    writer.put32(0x01020304);
    EXPECT_EQ(writer.position(), 8u);
    EXPECT_EQ(slice(buffer.head(16), 0, 8), (std::vector<std::uint8_t>{0, 0xFF, 0x45, 0x23, 0x04, 0x03, 0x02, 0x01}));
}

// storeText(bytes, 1, 4, text) decodes UTF-8 and writes each code point's low eight bits from
// offset 1, at most four of them. Bytes past the text keep their 0xEE, so no terminator or padding
// is written.
TEST(ImageText, StoresOneBytePerCharacterClippedToTheField) {
    struct Case {
        const char* text;
        std::vector<std::uint8_t> expected; // bytes 0 to 5 of a record prefilled with 0xEE, field 1..4
    } cases[] = {
        {"Ab", {0xEE, 'A', 'b', 0xEE, 0xEE, 0xEE}},
        {"abcdef", {0xEE, 'a', 'b', 'c', 'd', 0xEE}},
        {"\xC3\xA9t\xC3\xA9", {0xEE, 0xE9, 't', 0xE9, 0xEE, 0xEE}}, // é is one character, its low byte
        {"\xE2\x82\xAC", {0xEE, 0xAC, 0xEE, 0xEE, 0xEE, 0xEE}},     // U+20AC keeps its low eight bits
        {"\xFF\xC3", {0xEE, 0xFF, 0xC3, 0xEE, 0xEE, 0xEE}},         // undecodable bytes count one each
        {"", {0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::vector<std::uint8_t> bytes(6, 0xEE);
        storeText(bytes, 1, 4, c.text);
        EXPECT_EQ(bytes, c.expected);
    }
    std::vector<std::uint8_t> small(3, 0);
    storeText(small, 2, 16, "xyz"); // a field reaching past the record is clipped to it
    EXPECT_EQ(small, (std::vector<std::uint8_t>{0, 0, 'x'}));
}

// 2044 bytes of 0x01 sum to 2044 = 0x7FC, and 2044 bytes of 0xFF to 2044 x 255 = 521220 = 0x7F404.
// Each sum is stored little-endian at 2044, and putChecksummedBlock returns the end offset, 0 +
// 2048.
TEST(BlockSum, SumsBytesZeroTo2043) {
    struct Case {
        std::uint8_t fill;
        std::vector<std::uint8_t> stored;
    } cases[] = {{0x01, {0xFC, 0x07, 0x00, 0x00}}, {0xFF, {0x04, 0xF4, 0x07, 0x00}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(int{c.fill});
        BlockRecord block;
        std::fill(block.bytes().begin(), block.bytes().end(), c.fill);
        ImageBuffer buffer(2048);
        buffer.start();
        EXPECT_EQ(putChecksummedBlock(buffer, 0, block), 2048u);
        EXPECT_EQ(slice(buffer.head(2048), 2044, 4), c.stored);
        EXPECT_EQ(slice(block.bytes(), 2044, 4), c.stored) << "the record keeps its sum";
    }
}

// The block takes record bytes 0 to 711 unchanged, then 1200 zero bytes at 712 to 1911, then
// record bytes 712 to 843 at 1912 to 2043, then the sum. The returned end offset is 100 + 2048 =
// 2148.
TEST(ParamBlock, SplitsTheRecordAroundTheZeroGap) {
    ParamRecord record;
    record.put8(0, 0x10);
    record.put8(711, 0x20);
    record.put8(712, 0xAB);
    record.put8(843, 0x01);
    ImageBuffer buffer(4096);
    buffer.start();
    EXPECT_EQ(putParamBlock(buffer, 100, record), 2148u);
    const auto block = buffer.head(4096).subspan(100, 2048);
    EXPECT_EQ(block[0], 0x10);
    EXPECT_EQ(block[711], 0x20);
    EXPECT_TRUE(std::all_of(block.begin() + 712, block.begin() + 1912, [](auto b) { return b == 0; }));
    EXPECT_EQ(block[1912], 0xAB);
    EXPECT_EQ(block[2043], 0x01);
    EXPECT_EQ(le32(block, 2044), 0x10u + 0x20 + 0xAB + 0x01);
}

// Both initialisers clear the record before setting defaults: the 0x55 at 1000 or 500 would show
// in the sums below if it survived.
TEST(BlockInitialisers, SetTheDocumentedDefaultsAndNothingElse) {
    BlockRecord aux;
    aux.put8(1000, 0x55); // left over from an earlier build
    initAuxBlock(aux);
    const auto b = aux.bytes();
    EXPECT_EQ(le32(b, 0), 250000u);
    EXPECT_EQ(le32(b, 4), 250000u);
    EXPECT_EQ(le32(b, 12), 9600u);
    EXPECT_EQ(slice(b, 40, 12), (std::vector<std::uint8_t>{192, 168, 2, 205, 255, 255, 255, 0, 255, 255, 255, 255}));
    EXPECT_EQ(slice(b, 52, 6), (std::vector<std::uint8_t>{0x10, 0x27, 0x11, 0x27, 0x11, 0x27}));
    EXPECT_EQ(slice(b, 436, 8), std::vector<std::uint8_t>(8, 8));
    // 355 + 355 + 165 + 567 + 765 + 1020 + 55 + 56 + 56 + 64: every other byte is zero.
    EXPECT_EQ(blockSum(b), 3458u);

    ParamRecord param;
    param.put8(500, 0x55);
    initParamRecord(param);
    const auto p = param.bytes();
    EXPECT_EQ(le32(p, 0), 125000u);
    EXPECT_EQ(le32(p, 12), 9600u);
    EXPECT_EQ(slice(p, 16, 2), (std::vector<std::uint8_t>{8, 0}));
    EXPECT_EQ(slice(p, 52, 6), (std::vector<std::uint8_t>{0x10, 0x27, 0x11, 0x27, 0x11, 0x27}));
    EXPECT_EQ(le32(p, 60), 9600u);
    EXPECT_EQ(slice(p, 64, 2), (std::vector<std::uint8_t>{8, 0}));
    EXPECT_EQ(slice(p, 128, 4), (std::vector<std::uint8_t>{0, 0, 0, 255}));
    // 125000, 9600, 8, 10000, 10001, 10001, 9600, 8 and 255: every other byte is zero.
    EXPECT_EQ(blockSum(p), 72u + 232 + 1 + 165 + 8 + 55 + 56 + 56 + 165 + 8 + 255);
}

// An absent attribute and an empty one differ: text(1) is nullopt while text(5) is "", and
// equals(1, "") is false. The last constructor argument is the row number used in failure
// messages.
TEST(RowReader, FindsFieldsInAnyOrderAndRecordsTheFirstFault) {
    static constexpr std::string_view kFields[] = {"a", "b", "c", "d", "e", "f"};
    // Out of the fields' order, with attributes no field asks for and one given twice.
    // A nameless attribute, which only a document made in memory can hold, ends nothing.
    const RowAttributes attributes = {{"x", "1"},  {"", "9"},   {"d", "40"},   {"a", "$A"},
                                      {"ab", "2"}, {"d", "41"}, {"c", "many"}, {"f", ""}};
    // In the fields' order with some left out, then out of it: a name seen again keeps its
    // first text, and the names after the break are still found.
    const RowAttributes inOrderFirst = {{"a", "1"}, {"c", "3"}, {"f", "6"}, {"a", "9"}, {"b", "2"}, {"c", "8"}};
    const TableData table = TableData::fromSections({{"S", {attributes, inOrderFirst}}});
    ASSERT_EQ(table.section("S")->size(), 2u);
    const RowReader second(table.section("S")->back(), fieldNames<kFields>, "T.xml", "S", 5);
    EXPECT_EQ(second.text(0), "1");
    EXPECT_EQ(second.text(1), "2");
    EXPECT_EQ(second.text(2), "3");
    EXPECT_EQ(second.text(5), "6");
    EXPECT_EQ(second.text(3), std::nullopt);
    RowReader row(table.section("S")->front(), fieldNames<kFields>, "T.xml", "S", 4);
    EXPECT_EQ(row.text(3), "40") << "the first of two attributes of one name";
    // "$A" reads as hex, giving 10.
    EXPECT_EQ(row.requiredNumber(0), 10);
    EXPECT_EQ(row.text(1), std::nullopt) << "\"ab\" is not \"b\"";
    EXPECT_EQ(row.text(5), "");
    EXPECT_TRUE(row.equals(5, ""));
    EXPECT_FALSE(row.equals(1, ""));
    // number() falls back to its default on "many" and records no failure.
    EXPECT_EQ(row.number(2, 7), 7);
    EXPECT_FALSE(row.failure());
    // requiredNumber records the fault and returns 0. The requiredText for the absent "e" after it
    // leaves that first fault in place.
    EXPECT_EQ(row.requiredNumber(2), 0);
    row.requiredText(4);
    ASSERT_TRUE(row.failure());
    EXPECT_EQ(row.failure()->attribute, "c");
    EXPECT_EQ(row.failure()->row, 4);
    EXPECT_EQ(describe(*row.failure()),
              "Error! T.xml, section \"S\", row 4: \"many\" in attribute \"c\" is not a valid integer value");
    EXPECT_EQ(table.section("T"), nullptr);

    // Reading only some fields: the pass ends once they are found, wherever they stand.
    const RowReader some(table.section("S")->front(), fieldNames<kFields>, "T.xml", "S", 4, fieldBits({0, 3}));
    EXPECT_EQ(some.text(0), "$A");
    EXPECT_EQ(some.text(3), "40");
    const RowReader late(table.section("S")->back(), fieldNames<kFields>, "T.xml", "S", 5, fieldBits({1}));
    EXPECT_EQ(late.text(1), "2");
}

// Rows are the element children only, whatever text or comments stand between them; an
// element made nameless in memory is a row too.
TEST(TableData, TakesElementsOnlyAsRowsAndSections) {
    auto document = std::make_shared<pugi::xml_document>();
    // Text, comments and CDATA between elements are skipped, so S holds three rows and the
    // childless U is still a section.
    ASSERT_TRUE(parseXmlText("T.xml",
                             "<t>loose text<S>note<row a=\"1\"/><!-- c --><row a=\"2\"/><![CDATA[x]]>"
                             "<row a=\"3\"/>tail</S>more<U/></t>",
                             *document)
                    .ok());
    const TableData parsed = TableData::fromDocument(document);
    ASSERT_NE(parsed.section("S"), nullptr);
    EXPECT_EQ(parsed.section("S")->size(), 3u);
    EXPECT_EQ(parsed.rootRows().size(), 2u);
    ASSERT_NE(parsed.section("U"), nullptr);
    EXPECT_TRUE(parsed.section("U")->empty());

    // A section named "" is kept and found like any other.
    const TableData made = TableData::fromSections({{"", {{{"a", "1"}}, {{"a", "2"}}}}, {"V", {{}}}});
    ASSERT_NE(made.section(""), nullptr);
    EXPECT_EQ(made.section("")->size(), 2u);
    EXPECT_EQ(made.rootRows().size(), 2u);
}

// The plan of every variant: sections per buffer and the files with their sources.
std::string describePlan(const ImagePlan& plan) {
    // Prints one line per buffer with its sections in order, then one line per file naming its
    // source buffer. A nonzero fixedLength is added in parentheses.
    std::string text;
    for (const BufferLayout& layout : plan.buffers) {
        text += std::string(bufferName(layout.buffer)) + ":";
        for (Section section : layout.sections) text += " " + std::string(sectionName(section)) + ",";
        text += "\n";
    }
    for (const BankFile& file : plan.files) {
        text += std::string(file.name) + " <- " + std::string(bufferName(file.buffer));
        if (file.fixedLength) text += " (" + std::to_string(file.fixedLength) + ")";
        text += "\n";
    }
    return text;
}

// Codes 2004 and 1018 share the plans of 4 and 18. A buffer without sections still prints its
// name, as MBus_Image_3 does for variant 10.
TEST(ImagePlan, CoversEveryVariant) {
    const std::string pa = "Image_A: Param_Block,\n";
    struct Case {
        int code;
        std::string plan;
    } cases[] = {
        {0, pa + "Image_B: CAN frames,\nImage_C: Aux_Param_Block,\n"
                 "bank1.bin <- Image_A\nbank2.bin <- Image_B\nbank3.bin <- Image_C\n"},
        {27, pa + "Image_B: CAN frames,\nbank1.bin <- Image_A\nbank2.bin <- Image_B\n"},
        {15, "Image_A: Param_Block, SNMP tables,\nImage_B: CAN frames,\nbank1.bin <- Image_A\nbank2.bin <- Image_B\n"},
        {34, "Image_A: Param_Block, SNMP tables,\nImage_B: CAN frames,\nbank1.bin <- Image_A\nbank2.bin <- Image_B\n"},
        {1, "Image_A: DeviceNet section, Param_Block,\nbank.bin <- Image_A\n"},
        {2, pa + "bank.bin <- Image_A (2048)\n"},
        {3, "Image_A: PROFIBUS slave block,\nbank.bin <- Image_A\n"},
        {4, "Image_A: Param_Block, Modbus entries,\nImage_B: Aux_Param_Block,\nImage_C: Modbus entries,\n"
            "bank.bin <- Image_A\nbank1.bin <- Image_B\nbank2.bin <- Image_C\n"},
        {2004, "Image_A: Param_Block, Modbus entries,\nImage_B: Aux_Param_Block,\nImage_C: Modbus entries,\n"
               "bank.bin <- Image_A\nbank1.bin <- Image_B\nbank2.bin <- Image_C\n"},
        {18,
         "Image_A: SNMP tables, Param_Block, Modbus entries,\nImage_B: Aux_Param_Block,\n"
         "Image_C: SNMP tables, Modbus entries,\nbank.bin <- Image_A\nbank1.bin <- Image_B\nbank2.bin <- Image_C\n"},
        {1018,
         "Image_A: SNMP tables, Param_Block, Modbus entries,\nImage_B: Aux_Param_Block,\n"
         "Image_C: SNMP tables, Modbus entries,\nbank.bin <- Image_A\nbank1.bin <- Image_B\nbank2.bin <- Image_C\n"},
        {25, "Image_A: Param_Block, Modbus entries,\nbank.bin <- Image_A\n"},
        {30, "Image_A: SNMP tables, Param_Block, Modbus entries,\nbank.bin <- Image_A\n"},
        {5, pa + "bank.bin <- Image_A\n"},
        {26, pa + "bank.bin <- Image_A\n"},
        {16, "Image_A: Param_Block, SNMP tables,\nbank.bin <- Image_A\n"},
        {6, pa + "Image_B: J1939 frames,\nImage_C: Aux_Param_Block,\n"
                 "bank1.bin <- Image_A\nbank2.bin <- Image_B\nbank3.bin <- Image_C\n"},
        {14, pa + "Image_B: J1939 frames,\nbank1.bin <- Image_A\nbank2.bin <- Image_B\n"},
        {32,
         "Image_A: Param_Block, SNMP tables,\nImage_B: J1939 frames,\nbank1.bin <- Image_A\nbank2.bin <- Image_B\n"},
        {7, pa + "Image_B: NMEA 2000 frames,\nbank1.bin <- Image_A (2048)\nbank2.bin <- Image_B\n"},
        {28, pa + "Image_B: NMEA 2000 frames,\nbank1.bin <- Image_A (2048)\nbank2.bin <- Image_B\n"},
        {8, "Image_A: Param_Block, CANopen node list,\nImage_B: CANopen tables,\nImage_C: Aux_Param_Block,\n"
            "Image_D: CANopen tables, CANopen node list,\n"
            "bank1.bin <- Image_A\nbank2.bin <- Image_B\nbank3.bin <- Image_C\nbank4.bin <- Image_D\n"},
        {24, pa + "Image_B: CANopen tables,\nbank1.bin <- Image_A\nbank2.bin <- Image_B\n"},
        {33, "Image_A: Param_Block, CANopen node list, SNMP tables,\nImage_B: CANopen tables,\n"
             "bank1.bin <- Image_A\nbank2.bin <- Image_B\n"},
        {9, pa + "Image_C: Aux_Param_Block,\nbank.bin <- Image_A (2048)\nbank_K64.bin <- Image_C\n"},
        {10,
         "MBus_Image_0: MBus_Param_Block, M-Bus marker byte, MBus_Map_Section,\nMBus_Image_1: MBus_Aux_Block,\n"
         "MBus_Image_2: M-Bus marker byte, MBus_Map_Section,\nMBus_Image_3:\n"
         "bank.bin <- MBus_Image_0\nbank1.bin <- MBus_Image_1\nbank2.bin <- MBus_Image_2\nbank3.bin <- MBus_Image_3\n"},
        {21,
         "MBus_Image_0: MBus_Param_Block, M-Bus marker byte, MBus_Map_Section,\nMBus_Image_1: MBus_Aux_Block,\n"
         "MBus_Image_2: M-Bus marker byte, MBus_Map_Section,\nMBus_Image_3: M-Bus SNMP entries,\n"
         "bank.bin <- MBus_Image_0\nbank1.bin <- MBus_Image_1\nbank2.bin <- MBus_Image_2\nbank3.bin <- MBus_Image_3\n"},
        {11, pa + "Image_B: Modbus TCP entries,\nImage_C: Aux_Param_Block,\n"
                  "bank1.bin <- Image_A (2048)\nbank2.bin <- Image_B\nbank3.bin <- Image_C\n"},
        {19, "Image_A: SNMP tables, Param_Block, Modbus TCP entries,\nbank.bin <- Image_A\n"},
        {12, pa + "Image_C: Aux_Param_Block,\nbank.bin <- Image_A\nbank1.bin <- Image_C\n"},
        {17, "Image_A: Param_Block, SNMP tables,\nImage_C: Aux_Param_Block,\nImage_D: SNMP tables,\n"
             "bank.bin <- Image_A\nbank1.bin <- Image_C\nbank1_K64.bin <- Image_C\nbank2_K64.bin <- Image_D\n"},
        {13, pa + "Image_B: Aux_Param_Block,\nbank.bin <- Image_A (2048)\nbank1.bin <- Image_B\n"},
        {35, pa + "Image_B: Aux_Param_Block,\nImage_C: SNMP tables,\n"
                  "bank.bin <- Image_A (2048)\nbank1.bin <- Image_B\nbank2.bin <- Image_C\n"},
        {20, "Image_A: Param_Block, SNMP tables,\nbank.bin <- Image_A\n"},
        {22, "Image_A: Aux_Param_Block, DMX default values,\nbank.bin <- Image_A\n"},
        {29, "Image_A: Aux_Param_Block,\nImage_B: DMX default values,\nbank1.bin <- Image_A\nbank2.bin <- Image_B\n"},
        {23, pa + "bank.bin <- Image_A\n"},
        {31, "Image_A: Ethernet block,\nbank.bin <- Image_A\n"},
    };
    std::vector<int> covered;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        const ImagePlan* plan = imagePlan(*Variant::fromCode(c.code));
        ASSERT_NE(plan, nullptr);
        EXPECT_EQ(describePlan(*plan), c.plan);
        covered.push_back(c.code);
    }
    // Every code in Variant::allCodes must appear among the cases above, so a variant added
    // without an expected plan fails here.
    for (int code : Variant::allCodes())
        EXPECT_NE(std::find(covered.begin(), covered.end(), code), covered.end()) << "variant " << code;
}

// The two lower bounds work out to 24576 + 2048 + 960 x 32 = 57344 bytes and 2048 + 1024 x 32 =
// 34816 bytes.
TEST(ImagePlan, BuffersHoldTheLargestLayouts) {
    // Variant 19: SNMP tables, the block and all 960 Modbus TCP slots.
    EXPECT_GE(bufferCapacity(BufferId::A), 24576u + 2048 + 960 * 32);
    // Variants 4, 25 and 2004: the block and 1024 Modbus entries.
    EXPECT_GE(bufferCapacity(BufferId::A), 2048u + 1024 * 32);
    EXPECT_EQ(bufferCapacity(BufferId::B), 131073u);
    EXPECT_EQ(bufferCapacity(BufferId::MBus3), 400001u);
}

} // namespace
} // namespace mosaicor
