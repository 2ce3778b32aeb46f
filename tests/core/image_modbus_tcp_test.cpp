/*
 * Tests the Modbus TCP master image: turning IP address text into a number, and the 32-byte
 * entries the compiler writes for the rows of ModbusTCPM_SetAccess.xml. Read rows come before
 * write rows. Variant 11 puts all 960 entry slots in bank2.bin and parameter blocks in bank1.bin
 * and bank3.bin, while variant 19 packs everything into a single bank.bin. Faulty rows, and more
 * rows than slots, end the build with a BuildFailure and no files.
 */
#include <gtest/gtest.h>

#include <cstdio>

#include "core/image/blocks.h"

#include "core/image/image_compiler.h"
#include "core/image/modbus_tcp_master.h"
#include "image_test_support.h"

namespace mosaicor {
namespace {

using namespace mosaicor::testing;
using Bytes = std::vector<std::uint8_t>;

// A valid read row of ten holding registers. Cases derive variants from it with with and without.
Attributes tcpRead() {
    return {{"IP_Address", "192.168.0.5"},
            {"Port", "502"},
            {"Slave_ID", "7"},
            {"Type", "Holding Register"},
            {"Address", "300"},
            {"NPoint", "10"},
            {"PollTime", "1000"},
            {"MaxError", "3"},
            {"Position", "16"},
            {"Bit", "0"},
            {"Swap", "Y"},
            {"Swap_Word", "N"},
            {"Format_SNMP", "Int 8 bytes"},
            {"Mnemonic", "m"}};
}
// A valid write row of 16 coils, with OnChange set and an empty Mnemonic.
Attributes tcpWrite() {
    return {{"IP_Address", "10.0.0.1"}, {"Port", "1502"},        {"Slave_ID", "255"}, {"Type", "Coil Status"},
            {"Address", "1"},           {"NPoint", "16"},        {"PollTime", "0"},   {"OnChange", "Y"},
            {"MaxError", "0"},          {"Position", "4"},       {"Bit", "2"},        {"Swap", "N"},
            {"Swap_Word", "Y"},         {"Format_SNMP", "Byte"}, {"Force_F16", "N"},  {"Mnemonic", ""}};
}

// The written form of an address and the other forms a hand-edited file may hold.
TEST(ModbusTcpAddress, PartsTrimmedReadAsNumbersAndCutToEightBits) {
    const struct {
        std::string_view text;
        std::optional<std::uint32_t> number;
    } cases[] = {
        {"10.0.0.9", 0x0A000009},   {"192.168.255.1", 0xC0A8FF01},  {"1.2.3.300", 0x0102032C},
        {"1234.0.0.1", 0xD2000001}, {" 10 . 0 .0. 9 ", 0x0A000009}, {"0x10.0.0.1", 0x10000001},
        {"-1.0.0.0", 0xFF000000},   {"1.2.3", std::nullopt},        {"1.2.3.4.5", std::nullopt},
        {"1..2.3", std::nullopt},   {"1.2.3.", std::nullopt},       {"", std::nullopt},
        {"1.2.3.4x", std::nullopt},
    };
    // Each part is trimmed and read as a number, where 0x10 is hex and -1 is allowed, then cut to
    // its low 8 bits: 300 becomes 0x2C, 1234 becomes 0xD2 and -1 becomes 0xFF. Exactly four
    // non-empty parts with nothing trailing are needed, otherwise there is no number.
    for (const auto& c : cases) EXPECT_EQ(modbusTcpAddressNumber(c.text), c.number) << c.text;
}

using ModbusTcpImage = ImageTest;

TEST_F(ModbusTcpImage, EntriesOfAReadAndAWriteRow) {
    project.writeTcpAccess({tcpRead()}, {tcpWrite()});
    const auto files = build(11);
    const Bytes& entries = files.at("bank2.bin");
    // 30720 bytes is 960 slots of 32. Every slot is written even when there are only two rows.
    ASSERT_EQ(entries.size(), 30720u);
    // Position 16, bit 0, poll 1000, slave 7, function 3, address 300, 10 points, port 502,
    // address 192.168.0.5 as a number, max errors 3, no SNMP format for 11, 20 bytes, swap.
    EXPECT_EQ(slice(entries, 0, 32), (Bytes{16, 0, 0,    0,    0xE8, 3, 0, 0, 7, 3, 0x2C, 1, 10, 0, 0xF6, 1,
                                            5,  0, 0xA8, 0xC0, 0,    0, 0, 0, 3, 0, 0,    0, 0,  0, 20,   0x04}));
    // Coils 1..16 from position 4 bit 2 to slave 255 at 10.0.0.1:1502, on change, swap word.
    EXPECT_EQ(slice(entries, 32, 32), (Bytes{4, 0, 2, 0,  0, 0, 0, 0, 255, 15, 1, 0, 16, 0, 0xDE, 5,
                                             1, 0, 0, 10, 0, 0, 0, 0, 0,   0,  0, 0, 0,  0, 2,    0x09}));
    EXPECT_EQ(slice(entries, 64, 32), Bytes(32, 0)) << "unused slots stay zero";
    const Bytes& bank1 = files.at("bank1.bin");
    ASSERT_EQ(bank1.size(), 2048u);
    // The entry count 2 appears in both parameter blocks.
    EXPECT_EQ(le32(bank1, 72), 2u);
    EXPECT_EQ(le32(files.at("bank3.bin"), 72), 2u);
}

// Read types give functions 1 to 4, and the spaced, lower-case input type still gives 2. An
// unknown type gives 0. A single-point write uses 5 or 6 unless Force_F16 is Y or y, which gives
// 15 or 16. Byte counts stay in 8 bits: 17 inputs need 3 bytes, and 200 registers need 400 bytes,
// stored as 400 mod 256 = 144. A missing or non-numeric Port becomes 502, and the address part 259
// keeps its low byte 3.
TEST_F(ModbusTcpImage, FunctionCodesPortsAndByteCounts) {
    const struct {
        const char* name;
        bool write;
        Attributes row;
        std::size_t offset;
        Bytes expected;
    } cases[] = {
        {"read coils", false, with(tcpRead(), "Type", "Coil Status"), 9, {1}},
        {"read inputs", false, with(with(tcpRead(), "Type", " input status "), "NPoint", "17"), 30, {3}},
        {"read input registers", false, with(tcpRead(), "Type", "Input Register"), 9, {4}},
        {"read unknown type", false, with(tcpRead(), "Type", "Register"), 9, {0}},
        {"write one register", true, with(with(tcpWrite(), "Type", "Holding Register"), "NPoint", "1"), 9, {6}},
        {"write registers", true, with(tcpWrite(), "Type", "Holding Register"), 9, {16}},
        {"write one coil", true, with(tcpWrite(), "NPoint", "1"), 9, {5}},
        {"write one coil forced", true, with(with(tcpWrite(), "NPoint", "1"), "Force_F16", "y"), 9, {15}},
        {"write one register forced",
         true,
         with(with(with(tcpWrite(), "Type", "Holding Register"), "NPoint", "1"), "Force_F16", "Y"),
         9,
         {16}},
        {"register byte count wraps", false, with(tcpRead(), "NPoint", "200"), 30, {144}},
        {"port missing", false, without(tcpRead(), "Port"), 14, {0xF6, 1}},
        {"port not a number", false, with(tcpRead(), "Port", "x"), 14, {0xF6, 1}},
        {"address parts trimmed, low bits", false, with(tcpRead(), "IP_Address", " 10. 1 .2.259"), 16, {3, 2, 1, 10}},
        {"bit read on register rows", false, with(tcpRead(), "Bit", "5"), 2, {5, 0}},
        {"on change ignored on read rows", false, with(tcpRead(), "OnChange", "Y"), 31, {0x04}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.write)
            project.writeTcpAccess({}, {c.row});
        else
            project.writeTcpAccess({c.row}, {});
        const Bytes entries = build(11)["bank2.bin"];
        EXPECT_EQ(slice(entries, c.offset, c.expected.size()), c.expected);
    }
}

// Both parameter blocks get the address settings and the station name, padded with a zero byte.
// The diagnostic address 4 is stored as 5, and IP1 10 replaces only the first octet of
// 192.168.0.5.
TEST_F(ModbusTcpImage, ParametersOfVariant11) {
    project.writeParGen({{"Modbus_TCP_Master_IP1", "10"},
                         {"Modbus_TCP_Master_EN_GAT", "1"},
                         {"MODBUS_TCP_MASTER_NB_IN", "100"},
                         {"PROFINET_ENABLE_DIAGNOSTIC", "1"},
                         {"PROFINET_DIAGNOSTIC_ADDRESS", "4"},
                         {"PROFINET_NAME_STA", "tcp-1"}});
    const auto files = build(11);
    const Bytes& a = files.at("bank1.bin");
    const Bytes& aux = files.at("bank3.bin");
    EXPECT_EQ(le32(a, 32), 1000u);
    EXPECT_EQ(le32(a, 36), 100u);
    EXPECT_EQ(le16(a, 52), 5000u);
    EXPECT_EQ(le32(a, 76), 0x58000u);
    EXPECT_EQ(le32(a, 196), 0x58000u);
    EXPECT_EQ(le32(a, 116), 100u);
    EXPECT_EQ(le32(a, 120), 512u);
    EXPECT_EQ(le32(a, 300), 5u);
    EXPECT_EQ(slice(a, 304, 12), (Bytes{10, 168, 0, 5, 255, 255, 255, 0, 192, 168, 0, 1}));
    EXPECT_EQ(textAt(a, 680, 6), std::string("tcp-1\0", 6));
    EXPECT_EQ(le32(aux, 76), 0x80000u);
    EXPECT_EQ(le32(aux, 196), 0x80000u);
    EXPECT_EQ(le32(aux, 384), 5u);
    EXPECT_EQ(slice(aux, 388, 12), slice(a, 304, 12));
    EXPECT_EQ(textAt(aux, 1012, 6), std::string("tcp-1\0", 6));
    // Only bank3.bin's Block_Sum at 2044 is checked here, against blockSum over the whole block.
    EXPECT_EQ(le32(aux, 2044), blockSum(aux));
}

// The single bank.bin is 24576 + 2048 + 30720 = 57344 bytes. The parameter block is at 24576 and
// the entry slots start at 26624. Format_SNMP "Int 8 bytes" gets code 4 in this variant.
TEST_F(ModbusTcpImage, Variant19LaysOutEverySlotInBankBin) {
    project.writeParGen({{"SNMP_MapType", "0"}, {"PROFINET_NAME_STA", "agent"}});
    project.writeTcpAccess({tcpRead()}, {});
    const auto files = build(19);
    ASSERT_EQ(files.size(), 1u);
    const Bytes& bank = files.at("bank.bin");
    ASSERT_EQ(bank.size(), 57344u);
    const std::size_t param = 24576;
    const std::size_t entries = param + 2048;
    EXPECT_EQ(le16(bank, param + 52), 10000u);
    EXPECT_EQ(bank[param + 96], 3);
    EXPECT_EQ(le32(bank, param + 76), 0x68800u);
    EXPECT_EQ(le32(bank, param + 116), 1024u);
    EXPECT_EQ(le32(bank, param + 72), 1u);
    EXPECT_EQ(textAt(bank, param + 440, 6), std::string("agent\0", 6));
    EXPECT_EQ(bank[entries + 28], 4) << "Int 8 bytes";
    EXPECT_EQ(slice(bank, entries + 16, 4), (Bytes{0x05, 0x00, 0xA8, 0xC0}));
    // With no table at all the size stays the same.
    std::remove(project.path("ModbusTCPM_SetAccess.xml").c_str());
    EXPECT_EQ(build(19).at("bank.bin").size(), 57344u);
}

// Each faulty row is the second read row, so row 2 of Modbus_Read is reported. Bit is required
// only for a bit type such as Coil Status, and an address with three parts counts as not a number.
TEST_F(ModbusTcpImage, FaultyRowsStopTheBuild) {
    const struct {
        const char* name;
        Attributes row;
        BuildFailure::Kind kind;
        const char* attribute;
    } cases[] = {
        {"no address", without(tcpRead(), "IP_Address"), BuildFailure::Kind::MissingAttribute, "IP_Address"},
        {"address part not a number", with(tcpRead(), "IP_Address", "10.0.x.1"), BuildFailure::Kind::NotANumber,
         "IP_Address"},
        {"address with three parts", with(tcpRead(), "IP_Address", "10.0.1"), BuildFailure::Kind::NotANumber,
         "IP_Address"},
        {"no slave", without(tcpRead(), "Slave_ID"), BuildFailure::Kind::MissingAttribute, "Slave_ID"},
        {"points not a number", with(tcpRead(), "NPoint", "ten"), BuildFailure::Kind::NotANumber, "NPoint"},
        {"bit row without bit", without(with(tcpRead(), "Type", "Coil Status"), "Bit"),
         BuildFailure::Kind::MissingAttribute, "Bit"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        project.writeTcpAccess({tcpRead(), c.row}, {});
        const auto failure = refused(11);
        ASSERT_TRUE(failure);
        EXPECT_EQ(failure->kind, c.kind);
        EXPECT_EQ(failure->file, "ModbusTCPM_SetAccess.xml");
        EXPECT_EQ(failure->section, "Modbus_Read");
        EXPECT_EQ(failure->row, 2);
        EXPECT_EQ(failure->attribute, c.attribute);
        EXPECT_TRUE(compiler.bankFiles().empty());
    }
}

// 480 + 480 = 960 rows fill every slot. One more read row gives 961 against the limit of 960,
// checked here with variant 19, which has the same limit.
TEST_F(ModbusTcpImage, MoreRowsThanSlotsAreRefusedWithCountAndLimit) {
    project.writeTcpAccess(std::vector<Attributes>(480, tcpRead()), std::vector<Attributes>(480, tcpWrite()));
    EXPECT_EQ(build(11).at("bank2.bin").size(), 30720u);
    project.writeTcpAccess(std::vector<Attributes>(481, tcpRead()), std::vector<Attributes>(480, tcpWrite()));
    const auto failure = refused(19);
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->kind, BuildFailure::Kind::TooManyRows);
    EXPECT_EQ(failure->count, 961u);
    EXPECT_EQ(failure->limit, 960u);
    EXPECT_NE(describe(*failure).find("961"), std::string::npos);
}

} // namespace
} // namespace mosaicor
