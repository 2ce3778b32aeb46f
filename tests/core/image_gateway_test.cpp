/*
 * Checks the parameter blocks the image compiler writes for each gateway variant code. Each test
 * writes a ParGen.xml (and, for SNMP, a trap file) through the project fixture, builds one variant
 * code and compares byte slices of the returned bank files with expected values. Every case
 * rewrites ParGen.xml before its build, so a case sees only its own elements. Further tests cover
 * the block sum at 2044, the build with no ParGen.xml, which bank files each variant writes and
 * their sizes, and where the SNMP tables are placed.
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

using GatewayImage = ImageTest;

// Returns the low `width` bytes of value, least significant first. For example, le(500000, 4)
// gives {0x20, 0xA1, 0x07, 0x00}, and le(5000, 2) gives {0x88, 0x13}.
Bytes le(std::uint32_t value, std::size_t width) {
    Bytes bytes;
    // Each pass shifts the next byte down to bit 0, and the cast keeps only that byte.
    for (std::size_t i = 0; i < width; ++i) bytes.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    return bytes;
}

// Each case: a ParGen.xml with these elements, then the bytes of one field of one bank file.
struct FieldCase {
    // Shown by SCOPED_TRACE, so a failing case can be found among the others in the table.
    const char* name;
    // The variant code that is passed to build.
    int code;
    // Every element of ParGen.xml for this case. An empty list still writes the file, so the build
    // reads its defaults rather than the initialisers that are used when the file is absent.
    Attributes elements;
    // The name of the bank file to read. Several variants write more than one file, such as
    // bank1.bin or bank_K64.bin, and some of those copy fields from bank.bin.
    const char* file;
    // The byte position in that file where the expected bytes begin.
    std::size_t offset;
    Bytes expected;
};

TEST_F(GatewayImage, ParameterFields) {
    // The rows are grouped by protocol, and the number in each name is the code it builds. Several
    // rows are paired to show a rule: "5 bit rate 9" and "5 bit rate copy" expect the same value
    // at 12 and at 60. "23 name at 80" and "23 no name at 680" show that the station name is
    // placed at a different offset for code 23. In "16 input registers ignored" the element is
    // given but the field stays zero.
    const FieldCase cases[] = {
        // DeviceNet slave
        {"2 bit rate default", 2, {}, "bank.bin", 0, le(500000, 4)},
        {"2 bit rate 0", 2, {{"DNETS_BAUDRATE", "0"}}, "bank.bin", 0, le(125000, 4)},
        {"2 bit rate 1", 2, {{"DNETS_BAUDRATE", "1"}}, "bank.bin", 0, le(250000, 4)},
        {"2 bit rate 7", 2, {{"DNETS_BAUDRATE", "7"}}, "bank.bin", 0, le(500000, 4)},
        {"2 station id default", 2, {}, "bank.bin", 28, le(10, 4)},
        {"2 station id", 2, {{"DNETS_ID_DEV", "63"}}, "bank.bin", 28, le(63, 4)},
        {"2 areas", 2, {}, "bank.bin", 116, {0xC7, 1, 0, 0, 0xC7, 1, 0, 0}},
        {"2 mode bytes", 2, {}, "bank.bin", 96, {0xC0, 0, 0, 4}},
        {"2 port constant", 2, {{"PROFINET_PORT", "502"}}, "bank.bin", 52, le(5000, 2)},
        // PROFIBUS slave with the SNMP agent
        {"23 id default", 23, {}, "bank.bin", 129, {10}},
        {"23 areas swapped", 23, {{"PROFIBUS_SLAVE_NB_IN", "100"}}, "bank.bin", 116, {244, 0, 0, 0, 100, 0, 0, 0}},
        {"23 name at 80", 23, {{"PROFINET_NAME_STA", "pb-1"}}, "bank.bin", 80, {'p', 'b', '-', '1', 0}},
        {"23 no name at 680", 23, {{"PROFINET_NAME_STA", "pb-1"}}, "bank.bin", 680, {0}},
        {"23 ports", 23, {}, "bank.bin", 52, {0x10, 0x27, 0x11, 0x27}},
        // Modbus RTU slave
        {"5 bit rate 9", 5, {{"MODBUS_SLAVE_BAUDRATE", "9"}}, "bank.bin", 12, le(460800, 4)},
        {"5 bit rate copy", 5, {{"MODBUS_SLAVE_BAUDRATE", "9"}}, "bank.bin", 60, le(460800, 4)},
        {"5 bit rate default", 5, {}, "bank.bin", 12, le(115200, 4)},
        {"5 bit rate 10", 5, {{"MODBUS_SLAVE_BAUDRATE", "10"}}, "bank.bin", 12, le(9600, 4)},
        {"5 stop bits 1", 5, {{"MODBUS_SLAVE_STOPBITS", "1"}}, "bank.bin", 68, le(2, 4)},
        {"5 device id", 5, {}, "bank.bin", 24, le(1, 4)},
        {"5 input registers", 5, {{"MODBUS_SLAVE_READ_INPUT_REG", "1"}}, "bank.bin", 58, le(1, 2)},
        {"5 RS232", 26, {{"MODBUS_SLAVE_SERIAL", "0"}}, "bank.bin", 96, {2, 0x41}},
        {"5 RS485", 5, {{"MODBUS_SLAVE_SERIAL", "1"}}, "bank.bin", 96, {2, 0x40}},
        {"5 areas", 5, {{"MODBUS_SLAVE_NB_OUT", "8"}}, "bank.bin", 116, {0, 2, 0, 0, 8, 0, 0, 0}},
        {"16 stop bits not read", 16, {{"MODBUS_SLAVE_STOPBITS", "1"}}, "bank.bin", 20, le(0, 4)},
        {"16 swap", 16, {{"MODBUS_SLAVE_SWAPBYTES", "1"}, {"MODBUS_SLAVE_SERIAL", "0"}}, "bank.bin", 96, {0, 0x49}},
        {"16 areas", 16, {{"MODBUS_SLAVE_NB_IN", "8"}}, "bank.bin", 116, {0, 4, 0, 0, 0, 4, 0, 0}},
        {"16 name at 440", 16, {{"PROFINET_NAME_STA", "ms"}}, "bank.bin", 440, {'m', 's', 0}},
        {"16 input registers ignored", 16, {{"MODBUS_SLAVE_READ_INPUT_REG", "1"}}, "bank.bin", 58, le(0, 2)},
        // Serial gateway
        {"9 bit rate 8", 9, {{"SERIAL_BAUDRATE", "8"}}, "bank.bin", 12, le(9600, 4)},
        {"9 bit rate 7", 9, {{"SERIAL_BAUDRATE", "7"}}, "bank_K64.bin", 412, le(115200, 4)},
        {"9 data bits 1", 9, {{"SERIAL_DATABITS", "1"}}, "bank.bin", 16, le(7, 2)},
        {"9 data bits 0", 9, {{"SERIAL_DATABITS", "0"}}, "bank.bin", 64, le(8, 2)},
        {"9 data bits copies", 9, {{"SERIAL_DATABITS", "1"}}, "bank_K64.bin", 436, {7, 8, 8, 7, 7}},
        {"9 parity and stop bits", 9, {{"SERIAL_PARITY", "2"}}, "bank_K64.bin", 424, {2, 0, 0, 2, 2, 0, 1, 0, 0, 1, 1}},
        {"9 RS232", 9, {{"SERIAL_SERIAL", "0"}}, "bank_K64.bin", 97, {9}},
        {"9 areas", 9, {}, "bank.bin", 116, {0xF4, 1, 0, 0, 0xF4, 1, 0, 0}},
        {"9 name copy", 9, {{"PROFINET_NAME_STA", "sg"}}, "bank_K64.bin", 1012, {'s', 'g', 0}},
        {"9 address copy", 9, {{"PROFINET_IP4", "9"}}, "bank_K64.bin", 40, {192, 168, 0, 9}},
        // Modbus TCP slave
        {"12 port", 12, {{"Modbus_TCP_Slave_Port", "1502"}}, "bank.bin", 52, {0x88, 0x13, 0xDE, 0x05}},
        {"12 port default copy", 12, {}, "bank1.bin", 54, le(502, 2)},
        {"12 second address",
         12,
         {{"Modbus_TCP_Slave_EN_GAT", "1"}},
         "bank.bin",
         304,
         {192, 168, 0, 5, 255, 255, 255, 0, 192, 168, 0, 1}},
        {"12 second address copy",
         12,
         {{"Modbus_TCP_Slave_IP1", "10"}},
         "bank1.bin",
         388,
         {10, 168, 0, 5, 255, 255, 255, 0, 255, 255, 255, 255}},
        {"12 mode", 12, {}, "bank.bin", 96, {0x42, 0}},
        {"12 aux mode", 12, {}, "bank1.bin", 97, {0x40}},
        {"12 aux mode input registers", 12, {{"Modbus_TCP_Slave_READ_INPUT_REG", "1"}}, "bank1.bin", 97, {0}},
        {"17 swap", 17, {{"Modbus_TCP_Slave_SWAPBYTES", "1"}}, "bank.bin", 97, {0x08}},
        {"17 aux swap", 17, {{"Modbus_TCP_Slave_SWAPBYTES", "1"}}, "bank1_K64.bin", 97, {0x48}},
        {"17 words", 17, {}, "bank.bin", 356, le(2, 4)},
        {"17 name", 17, {{"PROFINET_NAME_STA", "ts"}}, "bank1.bin", 80, {'t', 's', 0}},
        // EtherNet/IP
        {"13 areas", 13, {{"PROFINET_NB_IN", "10"}}, "bank.bin", 116, {0xF0, 1, 0, 0, 10, 0, 0, 0}},
        {"13 ports", 13, {}, "bank.bin", 52, {0x88, 0x13, 0, 0, 0, 0}},
        {"13 EtherNet/IP address copy", 13, {{"EtherNetIP_IP4", "77"}}, "bank1.bin", 388, {192, 168, 0, 77}},
        {"35 areas", 35, {{"EtherNetIP_Num_Byte_Out", "4"}}, "bank.bin", 116, {4, 0, 0, 0, 0xF0, 1, 0, 0}},
        {"35 flags copy", 35, {{"SNMP_VERSION2", "1"}}, "bank1.bin", 1452, le(2, 4)},
        // PROFINET slave with the SNMP agent
        {"20 ports", 20, {}, "bank.bin", 52, {0x88, 0x13, 0x12, 0xAF, 0x12, 0xAF}},
        {"20 SNMP name default", 20, {}, "bank.bin", 440, {'s', 'n', 'm', 'p', 'n', 'a', 'm', 'e', '1', 0}},
        {"20 SNMP address", 20, {{"SNMP_IP1", "172"}}, "bank.bin", 304, {172, 168, 0, 5}},
        {"20 table addresses", 20, {}, "bank.bin", 424, {0, 0x88, 6, 0, 0, 0xB8, 6, 0}},
        // Ethernet
        {"31 defaults", 31, {}, "bank.bin", 304, {192, 168, 0, 10, 255, 255, 255, 0, 255, 255, 255, 255}},
        {"31 ports", 31, {{"Ethernet_TCP_Port", "80"}}, "bank.bin", 52, {0x88, 0x13, 80, 0}},
        {"31 UDP port", 31, {}, "bank.bin", 104, le(10001, 2)},
        {"31 areas", 31, {{"PROFINET_NB_IN", "3"}}, "bank.bin", 116, {0x9E, 5, 0, 0, 3, 0, 0, 0}},
        {"31 name", 31, {}, "bank.bin", 80, {'d', 'e', 'v'}},
        // PROFIBUS slave
        {"3 id", 3, {{"PROFIBUS_SLAVE_ID_DEV", "126"}}, "bank.bin", 58, {126, 0xC0}},
        {"3 reset data", 3, {{"PROFIBUS_SLAVE_RESET_DATA", "1"}}, "bank.bin", 80, le(0x60, 4)},
        {"3 areas", 3, {{"PROFIBUS_SLAVE_NB_IN", "7"}}, "bank.bin", 368, {7, 0, 0, 0, 0, 0, 0, 0}},
        {"3 name", 3, {{"PROFINET_NAME_STA", "pb"}}, "bank.bin", 976, {'p', 'b', 0}},
    };
    // The cases run in sequence on one fixture. Each case first overwrites ParGen.xml, so no
    // element set carries over into the next case.
    for (const FieldCase& c : cases) {
        SCOPED_TRACE(c.name);
        // This must come before build, because build reads ParGen.xml from the project directory.
        project.writeParGen(c.elements);
        const auto files = build(c.code);
        // Checked before at(), so that a missing file fails this case with its trace instead of
        // throwing.
        ASSERT_TRUE(files.contains(c.file));
        const Bytes& bank = files.at(c.file);
        // Makes sure the slice below stays inside the file, so a short file is reported as a size
        // failure and not as a byte mismatch.
        ASSERT_GE(bank.size(), c.offset + c.expected.size());
        EXPECT_EQ(slice(bank, c.offset, c.expected.size()), c.expected);
    }
}

// Without ParGen.xml only what the readers set before they look for the file differs from
// the initialisers.
TEST_F(GatewayImage, WithoutParGenOnlyTheConstantsAreSet) {
    // The cases list only fields whose values differ from the initialisers: the constants the
    // readers set before they look for ParGen.xml. An example is 5 at 12, which is 9600 here but
    // 115200 when an empty ParGen.xml is present.
    const struct {
        int code;
        std::size_t offset;
        Bytes expected;
    } cases[] = {
        {2, 40, Bytes(12, 0)},
        {2, 0, le(125000, 4)},
        {2, 96, {0xC0, 0, 0, 4}},
        {2, 116, Bytes(8, 0)},
        {5, 12, le(9600, 4)},
        {5, 96, {2, 0x40}},
        {16, 116, {0, 4, 0, 0, 0, 4, 0, 0}},
        {3, 40, Bytes(12, 0)},
        {3, 52, {0x10, 0x27}},
        {31, 40, {192, 168, 2, 205}},
        {31, 304, Bytes(12, 0)},
    };
    // No ParGen.xml is written in this test, so every build takes the path for a missing file.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        const Bytes bank = build(c.code)["bank.bin"];
        EXPECT_EQ(slice(bank, c.offset, c.expected.size()), c.expected);
    }
}

// For codes 3 and 31, checks that the last four bytes of the 2048-byte block hold blockSum of the
// block, and that a build run twice produces identical bytes.
TEST_F(GatewayImage, ProfibusAndEthernetBlocksCarryTheirSum) {
    for (int code : {3, 31}) {
        SCOPED_TRACE(code);
        project.writeParGen({{"PROFINET_NAME_STA", "line-4"}});
        // The station name is set so that the summed block is not all initialiser bytes.
        const Bytes first = build(code)["bank.bin"];
        ASSERT_EQ(first.size(), 2048u);
        // blockSum is computed over the finished file, so this equality only holds if it leaves
        // out the word it is compared with.
        EXPECT_EQ(le32(first, 2044), blockSum(first));
        // A second build in the same run gives the same file: the sum is not summed again.
        EXPECT_EQ(build(code)["bank.bin"], first);
    }
    // The PROFIBUS initialiser, byte by byte, up to the flags word.
    std::remove(project.path("ParGen.xml").c_str());
    // ParGen.xml was removed just above, so this build shows the raw PROFIBUS initialiser that the
    // three checks below read byte by byte.
    const Bytes empty = build(3)["bank.bin"];
    EXPECT_EQ(slice(empty, 0, 12), (Bytes{0x48, 0xE8, 1, 0, 0x48, 0xE8, 1, 0, 0x80, 0x25, 0, 0}));
    EXPECT_EQ(slice(empty, 52, 16), (Bytes{0x10, 0x27, 0x11, 0x27, 0x11, 0x27, 0, 0xC0, 0x80, 0x25, 0, 0, 2, 0, 0, 0}));
    // The flags word at 80 is 0x20 with no ParGen.xml. Compare "3 reset data", where the element
    // makes it 0x60.
    EXPECT_EQ(le32(empty, 80), 0x20u);
}

// The trap file enables one read entry at Position 3. For codes 16 and 17, the read count follows
// SNMP_MapType ("1" gives 1, "0" gives 0). Codes 20 and 35 count the entry even with map type "0".
TEST_F(GatewayImage, SnmpVariantsFollowTheMapType) {
    // Only the first list is filled, so the write table stays empty and only the read slot can
    // change.
    project.writeTrap({{{"Enable", "Y"}, {"Position", "3"}, {"NumBits", "1"}, {"Type", "BYTE"}}}, {});
    const struct {
        int code;
        const char* mapType;
        std::uint32_t readCount;
    } cases[] = {{16, "1", 1}, {16, "0", 0}, {17, "1", 1}, {17, "0", 0}, {20, "0", 1}, {35, "0", 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.code) + " map type " + c.mapType);
        project.writeParGen({{"SNMP_MapType", c.mapType}});
        const auto files = build(c.code);
        // 35 keeps its tables in bank2.bin only and counts them in Aux_Param_Block.
        const Bytes& tables = c.code == 35 ? files.at("bank2.bin") : files.at("bank.bin");
        // Code 35 stores its tables at the start of bank2.bin. The other codes place them directly
        // after the 2048-byte block in bank.bin.
        const std::size_t at = c.code == 35 ? 0 : 2048;
        // When the entry is counted, its first byte is the Position 3 from the trap file. When it
        // is not counted, the slot stays zero.
        EXPECT_EQ(tables[at], c.readCount ? 3 : 0) << "read slot 0 position";
        if (c.code == 35)
            EXPECT_EQ(le32(files.at("bank1.bin"), 1436), c.readCount);
        else
            EXPECT_EQ(le32(files.at("bank.bin"), 416), c.readCount);
    }
    // 17 loads the tables twice: after its block in bank.bin and alone in bank2_K64.bin.
    project.writeParGen({{"SNMP_MapType", "1"}});
    // Code 17 with map type "1" is used, so that the tables being compared are not empty.
    const auto files = build(17);
    EXPECT_EQ(slice(files.at("bank.bin"), 2048, kSnmpTablesSize), files.at("bank2_K64.bin"));
    // Apart from its tables, code 17 writes bank1.bin and bank1_K64.bin with identical contents.
    EXPECT_EQ(files.at("bank1.bin"), files.at("bank1_K64.bin"));
}

// Lists, for each code, every file from compiler.bankFiles() with its size, in the order they are
// returned. The comparison of vectors checks names, order and sizes together. Codes 16, 17 and 20
// add 24576 bytes of tables to bank.bin, while 35 puts them in a separate bank2.bin.
TEST_F(GatewayImage, FilesAndSizesPerVariant) {
    using Files = std::vector<std::pair<std::string, std::size_t>>;
    const struct {
        int code;
        Files files;
    } cases[] = {
        {2, {{"bank.bin", 2048}}},
        {3, {{"bank.bin", 2048}}},
        {23, {{"bank.bin", 2048}}},
        {5, {{"bank.bin", 2048}}},
        {26, {{"bank.bin", 2048}}},
        {16, {{"bank.bin", 2048 + 24576}}},
        {9, {{"bank.bin", 2048}, {"bank_K64.bin", 2048}}},
        {12, {{"bank.bin", 2048}, {"bank1.bin", 2048}}},
        {17, {{"bank.bin", 2048 + 24576}, {"bank1.bin", 2048}, {"bank1_K64.bin", 2048}, {"bank2_K64.bin", 24576}}},
        {13, {{"bank.bin", 2048}, {"bank1.bin", 2048}}},
        {35, {{"bank.bin", 2048}, {"bank1.bin", 2048}, {"bank2.bin", 24576}}},
        {20, {{"bank.bin", 2048 + 24576}}},
        {31, {{"bank.bin", 2048}}},
    };
    // One empty ParGen.xml serves every case, so the sizes do not depend on any element.
    project.writeParGen({});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        // buildImage returns a failure only when something went wrong, so an empty result means
        // the build succeeded. The bank files are then read from the compiler itself, not through
        // build.
        ASSERT_FALSE(compiler.buildImage(*Variant::fromCode(c.code), project.paths()));
        Files written;
        for (const BankContent& content : compiler.bankFiles())
            written.emplace_back(std::string(content.name), content.bytes.size());
        EXPECT_EQ(written, c.files);
    }
}

} // namespace
} // namespace mosaicor
