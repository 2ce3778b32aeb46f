/*
 * Tests the serial Modbus master image. ParGen.xml settings are written into a 2048-byte parameter
 * block, and the rows of ModbusM_SetAccess.xml become 32-byte entries after it. The block ends
 * with Block_Sum at 2044, the plain sum of bytes 0..2043. Variants 25, 4 and 2004 start the
 * entries at 2048, while 18, 30 and 1018 put a 24576-byte SNMP area first and start them at 26624.
 * Variants that build bank2.bin copy the entries there too. Read rows come before write rows,
 * disabled rows leave no gap, and a refused build keeps no files.
 */
#include <gtest/gtest.h>

#include <numeric>

#include "core/image/image_compiler.h"
#include "core/image/modbus_master.h"
#include "image_test_support.h"

namespace mosaicor {
namespace {

using namespace mosaicor::testing;
using Bytes = std::vector<std::uint8_t>;

class ModbusImage : public ImageTest {
protected:
    // bank.bin of variant 25 for a ParGen.xml with these elements.
    Bytes block25(const Attributes& elements) {
        project.writeParGen(elements);
        return build(25)["bank.bin"];
    }
};

// An empty ParGen.xml still brings in per-element defaults, and the prefix is the reference for
// the first 72 bytes. Block_Sum 4870 is 0x1306, stored little-endian as 06 13 00 00.
TEST_F(ModbusImage, EmptyProjectOfVariant25) {
    project.writeParGen({});
    const auto files = build(25);
    ASSERT_EQ(files.size(), 1u);
    const Bytes& bank = files.at("bank.bin");
    ASSERT_EQ(bank.size(), 2048u);
    const Bytes prefix = {0x48, 0xE8, 0x01, 0x00, 0,    0,    0,    0,    0,    0,    0,    0,    0x00, 0xC2, 0x01,
                          0x00, 0x08, 0x00, 0x00, 0x00, 0,    0,    0,    0,    0,    0,    0,    0,    0,    0,
                          0,    0,    0xE8, 0x03, 0x00, 0x00, 0x64, 0x00, 0x00, 0x00, 0xC0, 0xA8, 0x00, 0x05, 0xFF,
                          0xFF, 0xFF, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0x88, 0x13, 0x11, 0x27, 0x11, 0x27, 0x00, 0x00,
                          0x00, 0xC2, 0x01, 0x00, 0x08, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};
    EXPECT_EQ(slice(bank, 0, 72), prefix);
    EXPECT_EQ(bank[96], 2);
    EXPECT_EQ(bank[97], 0);
    EXPECT_EQ(slice(bank, 104, 2), (Bytes{0x11, 0x27}));
    EXPECT_EQ(slice(bank, 116, 8), (Bytes{0x00, 0x02, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00}));
    EXPECT_EQ(textAt(bank, 680, 12), std::string("devicename1\0", 12));
    EXPECT_EQ(slice(bank, 2044, 4), (Bytes{0x06, 0x13, 0x00, 0x00})); // Block_Sum 4870
}

// Without ParGen.xml the block keeps its initialiser values, which differ from an empty file's
// defaults. The bit rate is 9600 instead of 115200, the address bytes are zero, byte 97 is 0x10
// instead of 0, and the port, areas and station name are 0.
TEST_F(ModbusImage, WithoutParGenTheInitialValuesStay) {
    const Bytes bank = build(25)["bank.bin"];
    ASSERT_EQ(bank.size(), 2048u);
    EXPECT_EQ(le32(bank, 12), 9600u);
    EXPECT_EQ(slice(bank, 40, 12), Bytes(12, 0)) << "no per-element defaults without the file";
    EXPECT_EQ(le16(bank, 52), 5000u);
    EXPECT_EQ(bank[96], 2);
    EXPECT_EQ(bank[97], 0x10);
    EXPECT_EQ(le16(bank, 104), 0u);
    EXPECT_EQ(le32(bank, 116), 0u);
    EXPECT_EQ(bank[680], 0);
}

TEST_F(ModbusImage, ParameterFieldsOfVariant25) {
    // Port 502 is kept whether written in decimal or as hex $1F6, while the listed ports, 10000
    // and a non-number are all stored as 0x2711. Stop bits 1 is written as 2 at both 20 and 68.
    // Bit rate index 0 gives 1200 and 10 gives 625000; 11 and -1 give 9600, and a non-number gives
    // 115200.
    struct Case {
        const char* name;
        Attributes elements;
        std::size_t offset;
        Bytes expected;
    } cases[] = {
        {"port 34962", {{"PROFINET_PORT", "34962"}}, 104, {0x11, 0x27}},
        {"port 34963", {{"PROFINET_PORT", "34963"}}, 104, {0x11, 0x27}},
        {"port 34964", {{"PROFINET_PORT", "34964"}}, 104, {0x11, 0x27}},
        {"port 10000", {{"PROFINET_PORT", "10000"}}, 104, {0x11, 0x27}},
        {"port 502", {{"PROFINET_PORT", "502"}}, 104, {0xF6, 0x01}},
        {"port hex", {{"PROFINET_PORT", "$1F6"}}, 104, {0xF6, 0x01}},
        {"port not a number", {{"PROFINET_PORT", "80a"}}, 104, {0x11, 0x27}},
        {"stop bits 1 at 20", {{"MODBUS_MASTER_STOPBITS", "1"}}, 20, {2, 0, 0, 0}},
        {"stop bits 1 at 68", {{"MODBUS_MASTER_STOPBITS", "1"}}, 68, {2, 0, 0, 0}},
        {"stop bits 0", {{"MODBUS_MASTER_STOPBITS", "0"}}, 20, {0, 0, 0, 0}},
        {"bit rate index 0", {{"MODBUS_MASTER_BAUDRATE", "0"}}, 12, {0xB0, 0x04, 0, 0}},
        {"bit rate index 10", {{"MODBUS_MASTER_BAUDRATE", "10"}}, 60, {0x68, 0x89, 0x09, 0}},
        {"bit rate index 11", {{"MODBUS_MASTER_BAUDRATE", "11"}}, 12, {0x80, 0x25, 0, 0}},
        {"bit rate index -1", {{"MODBUS_MASTER_BAUDRATE", "-1"}}, 12, {0x80, 0x25, 0, 0}},
        {"bit rate not a number", {{"MODBUS_MASTER_BAUDRATE", "fast"}}, 12, {0x00, 0xC2, 0x01, 0}},
        {"parity", {{"MODBUS_MASTER_PARITY", "2"}}, 66, {2, 0}},
        {"diagnostic on",
         {{"PROFINET_ENABLE_DIAGNOSTIC", "1"}, {"PROFINET_DIAGNOSTIC_ADDRESS", "10"}},
         300,
         {11, 0, 0, 0}},
        {"diagnostic off",
         {{"PROFINET_ENABLE_DIAGNOSTIC", "0"}, {"PROFINET_DIAGNOSTIC_ADDRESS", "10"}},
         300,
         {0, 0, 0, 0}},
        {"diagnostic not a number",
         {{"PROFINET_ENABLE_DIAGNOSTIC", "1"}, {"PROFINET_DIAGNOSTIC_ADDRESS", "x"}},
         300,
         {1, 0, 0, 0}},
        {"diagnostic address missing", {{"PROFINET_ENABLE_DIAGNOSTIC", "1"}}, 300, {0, 0, 0, 0}},
        {"diagnostic switch not exactly 1",
         {{"PROFINET_ENABLE_DIAGNOSTIC", " 1"}, {"PROFINET_DIAGNOSTIC_ADDRESS", "10"}},
         300,
         {0, 0, 0, 0}},
        {"diagnostic at the top of the range",
         {{"PROFINET_ENABLE_DIAGNOSTIC", "1"}, {"PROFINET_DIAGNOSTIC_ADDRESS", "2147483647"}},
         300,
         {0, 0, 0, 0x80}},
        {"polls address",
         {{"PROFINET_ENABLE_MODBUS_POLLS", "1"}, {"PROFINET_MODBUS_POLLS_ADDRESS", "$FF"}},
         436,
         {0x00, 0x01, 0, 0}},
        {"poll and clear flags",
         {{"MODBUS_MASTER_ENABLE_POLL", "1"}, {"MODBUS_MASTER_CLEAR_DATA", "1"}},
         58,
         {0x08, 0x04}},
        {"RS232", {{"MODBUS_MASTER_SERIAL", "0"}}, 97, {1}},
        {"RS485", {{"MODBUS_MASTER_SERIAL", "1"}}, 97, {0}},
        {"enable mode", {{"MODBUS_MASTER_ENABLE_MODE", "1"}}, 98, {0x40}},
        {"gateway on",
         {{"PROFINET_EN_GAT", "1"}, {"PROFINET_GAT1", "10"}, {"PROFINET_GAT4", "254"}},
         48,
         {10, 168, 0, 254}},
        {"gateway off", {{"PROFINET_EN_GAT", "0"}, {"PROFINET_GAT1", "10"}}, 48, {255, 255, 255, 255}},
        {"address octets keep their low byte", {{"PROFINET_IP1", "300"}, {"PROFINET_IP4", "x"}}, 40, {44, 168, 0, 5}},
        {"areas", {{"MODBUS_MASTER_NB_IN", "100"}, {"MODBUS_MASTER_NB_OUT", "$200"}}, 116, {100, 0, 0, 0, 0, 2, 0, 0}},
        {"timeouts",
         {{"MODBUS_MASTER_TIMEOUT", "70000"}, {"MODBUS_MASTER_CYCLICDELAY", "0"}},
         32,
         {0x70, 0x11, 0x01, 0, 0, 0, 0, 0}},
        {"station name clipped to its field", {{"PROFINET_NAME_STA", std::string(40, 'n')}}, 680, Bytes(32, 'n')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Bytes bank = block25(c.elements);
        ASSERT_EQ(bank.size(), 2048u);
        EXPECT_EQ(slice(bank, c.offset, c.expected.size()), c.expected);
        // Block_Sum is checked for every case as the byte sum of 0..2043, so any change to a field
        // must leave it current.
        EXPECT_EQ(le32(bank, 2044), std::accumulate(bank.begin(), bank.begin() + 2044, 0u));
    }
}

// The read row stores position 300, drops bit 5 because its function is a register one, and has
// poll 250, slave 17, function 3, address $1234, 3 points, max errors 70000 at 24, byte count 6
// and flags 0x04. The write row's 12 coils give function 15 even with Force_F16 N, with byte count
// 2. OnChange " y " is accepted after trimming.
TEST_F(ModbusImage, EntryLayoutOfAReadAndAWriteRow) {
    project.writeParGen({});
    project.writeAccess({{{"Enable", "Y"},
                          {"Slave_ID", "17"},
                          {"Type", "Holding Register"},
                          {"Address", "$1234"},
                          {"NPoint", "3"},
                          {"PollTime", "250"},
                          {"MaxError", "70000"},
                          {"Position", "300"},
                          {"Bit", "5"},
                          {"Swap", "Y"},
                          {"Swap_Word", "N"},
                          {"Format_SNMP", "Int 4 bytes"}}},
                        {{{"Enable", "Y"},
                          {"Slave_ID", "2"},
                          {"Type", "Coil Status"},
                          {"Address", "10"},
                          {"NPoint", "12"},
                          {"PollTime", "1000"},
                          {"OnChange", " y "},
                          {"MaxError", "5"},
                          {"Position", "7"},
                          {"Bit", "3"},
                          {"Swap", "N"},
                          {"Swap_Word", "Y"},
                          {"Force_F16", "N"}}});
    const Bytes bank = build(25)["bank.bin"];
    // Two 32-byte entries follow the block, and the count at 72 is 2.
    ASSERT_EQ(bank.size(), 2048u + 64);
    EXPECT_EQ(le32(bank, 72), 2u);
    const Bytes read = {0x2C, 0x01, 0x00, 0x00, 0xFA, 0x00, 0x00, 0x00, 0x11, 0x03, 0x34, 0x12, 0x03, 0x00, 0,    0,
                        0,    0,    0,    0,    0,    0,    0,    0,    0x70, 0x11, 0x01, 0x00, 0x00, 0x00, 0x06, 0x04};
    const Bytes write = {0x07, 0x00, 0x03, 0x00, 0xE8, 0x03, 0x00, 0x00, 0x02, 0x0F, 0x0A, 0x00, 0x0C, 0x00, 0,   0, 0,
                         0,    0,    0,    0,    0,    0,    0,    0x05, 0x00, 0x00, 0x00, 0x00, 0x00, 0x02, 0x09};
    EXPECT_EQ(slice(bank, 2048, 32), read);
    EXPECT_EQ(slice(bank, 2080, 32), write);
}

// Unknown read types fall back to function 4. A single-point write uses 5 or 6 unless Force_F16 is
// Y or y, which gives 15 or 16. More points use 15 or 16. A byte count is one bit per coil rounded
// up to whole bytes, or two bytes per register, kept in 8 bits: 9 coils need 2 bytes, and 200
// registers need 400, stored as 144.
TEST_F(ModbusImage, FunctionCodesAndByteCounts) {
    struct Case {
        bool write;
        const char* type;
        const char* nPoint;
        const char* forceF16;
        std::uint8_t function;
        std::uint8_t byteCount;
    } cases[] = {
        {false, "Coil Status", "9", nullptr, 1, 2},
        {false, " input status ", "8", nullptr, 2, 1},
        {false, "Holding Register", "200", nullptr, 3, 144}, // 400 modulo 256
        {false, "Input Register", "10", nullptr, 4, 20},
        {false, "anything", "1", nullptr, 4, 2},
        {true, "Coil Status", "1", "N", 5, 1},
        {true, "Coil Status", "1", "Y", 15, 1},
        {true, "Coil Status", "16", "Y", 15, 2},
        {true, "Holding Register", "1", nullptr, 6, 2},
        {true, "Holding Register", "1", "y", 16, 2},
        {true, "Holding Register", "4", "N", 16, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " " + c.nPoint);
        Attributes row = with(with(c.write ? writeRow() : readRow(), "Type", c.type), "NPoint", c.nPoint);
        row = with(row, "Bit", "6");
        // A null forceF16 removes the attribute, so these cases also show that a row without
        // Force_F16 still builds.
        row = c.forceF16 ? with(row, "Force_F16", c.forceF16) : without(row, "Force_F16");
        const std::vector<Attributes> rows{row};
        project.writeAccess(c.write ? std::vector<Attributes>{} : rows, c.write ? rows : std::vector<Attributes>{});
        const Bytes bank = build(25)["bank.bin"];
        ASSERT_EQ(bank.size(), 2048u + 32);
        EXPECT_EQ(bank[2048 + 9], c.function);
        EXPECT_EQ(bank[2048 + 30], c.byteCount);
        const bool bits = c.function == 1 || c.function == 2 || c.function == 5 || c.function == 15;
        // Bit 6 is written only for functions 1, 2, 5 and 15; register functions store 0.
        EXPECT_EQ(le16(bank, 2048 + 2), bits ? 6u : 0u) << "the bit is read for bit functions only";
    }
}

// Enable "N" leaves a row out, and so does a lower-case "y", while a row with no Enable is kept.
// Slaves 1, 3 and 4 therefore fill three entries in a row. The disabled write row has no NPoint
// yet causes no failure, so disabled rows are not checked.
TEST_F(ModbusImage, DisabledRowsLeaveNoGapAndReadRowsComeFirst) {
    project.writeAccess(
        {readRow(1), with(readRow(2), "Enable", "N"), without(readRow(3), "Enable"), with(readRow(9), "Enable", "y")},
        {writeRow(4), with(without(writeRow(5), "NPoint"), "Enable", "N")});
    const Bytes bank = build(25)["bank.bin"];
    ASSERT_EQ(bank.size(), 2048u + 3 * 32);
    EXPECT_EQ(le32(bank, 72), 3u);
    EXPECT_EQ(bank[2048 + 8], 1);
    EXPECT_EQ(bank[2080 + 8], 3) << "a row without Enable counts as enabled";
    EXPECT_EQ(bank[2112 + 8], 4);
    EXPECT_EQ(bank[2112 + 9], 6) << "the write row follows the read rows";
}

// Rows are counted from 1 within their section. The detail is the offending text, which is empty
// for a missing attribute. Bit is required only for a bit type. An empty Slave_ID is reported as
// not a number, ahead of the same row's missing Position.
TEST_F(ModbusImage, FaultyRowsStopTheBuildNamingThePlace) {
    struct Case {
        std::vector<Attributes> reads;
        std::vector<Attributes> writes;
        BuildFailure::Kind kind;
        const char* section;
        int row;
        const char* attribute;
        const char* text;
    } cases[] = {
        {{readRow(), without(readRow(), "NPoint")},
         {},
         BuildFailure::Kind::MissingAttribute,
         "Modbus_Read",
         2,
         "NPoint",
         ""},
        {{with(readRow(), "Type", "Coil Status"), without(with(readRow(), "Type", "Coil Status"), "Bit")},
         {},
         BuildFailure::Kind::MissingAttribute,
         "Modbus_Read",
         2,
         "Bit",
         ""},
        {{without(readRow(), "Type")}, {}, BuildFailure::Kind::MissingAttribute, "Modbus_Read", 1, "Type", ""},
        {{},
         {writeRow(), writeRow(), with(writeRow(), "PollTime", "12ms")},
         BuildFailure::Kind::NotANumber,
         "Modbus_Write",
         3,
         "PollTime",
         "12ms"},
        {{},
         {without(writeRow(), "OnChange")},
         BuildFailure::Kind::MissingAttribute,
         "Modbus_Write",
         1,
         "OnChange",
         ""},
        {{with(without(readRow(), "Position"), "Slave_ID", "")},
         {},
         BuildFailure::Kind::NotANumber,
         "Modbus_Read",
         1,
         "Slave_ID",
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.attribute);
        project.writeAccess(c.reads, c.writes);
        const auto failure = refused(25);
        ASSERT_TRUE(failure);
        EXPECT_EQ(failure->kind, c.kind);
        EXPECT_EQ(failure->file, "ModbusM_SetAccess.xml");
        EXPECT_EQ(failure->section, c.section);
        EXPECT_EQ(failure->row, c.row);
        EXPECT_EQ(failure->attribute, c.attribute);
        EXPECT_EQ(failure->detail, c.text);
        EXPECT_TRUE(compiler.bankFiles().empty()) << "nothing of a refused build can be written";
    }
    // describe also formats a failure built by hand, naming the file, section, row, text and
    // attribute.
    EXPECT_EQ(
        describe({BuildFailure::Kind::NotANumber, "ModbusM_SetAccess.xml", "Modbus_Write", 3, "PollTime", "12ms"}),
        "Error! ModbusM_SetAccess.xml, section \"Modbus_Write\", row 3: \"12ms\" in attribute \"PollTime\" is "
        "not a valid integer value");
}

// A table without its Modbus_Write section is refused, with that section named. A ParGen.xml cut
// off in the middle of an element is Unreadable, with the file named.
TEST_F(ModbusImage, FilesWithoutASectionOrNotXmlAreRefused) {
    project.writeTable("ModbusM_SetAccess.xml", "ModbusM_SetAccess", {{"Modbus_Read", {readRow()}}});
    auto failure = refused(25);
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->kind, BuildFailure::Kind::MissingSection);
    EXPECT_EQ(failure->section, "Modbus_Write");

    writeFile(project.path("ParGen.xml"), "<Par_Gen><PROFINET_IP1>");
    failure = refused(25);
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->kind, BuildFailure::Kind::Unreadable);
    EXPECT_EQ(failure->file, "ParGen.xml");
}

// Three rows make 96 bytes of entries. Entry 2 is the write row with slave 3, which follows both
// read rows. bank2.bin holds the same 96 bytes, placed after its own 24576-byte area for 18 and
// 1018 and at offset 0 for 4 and 2004.
TEST_F(ModbusImage, FilesAndSizesPerVariant) {
    project.writeParGen({{"SNMP_MapType", "1"}});
    project.writeAccess({readRow(1), readRow(2)}, {writeRow(3)});
    struct Case {
        int code;
        std::map<std::string, std::size_t> sizes;
    } cases[] = {
        {25, {{"bank.bin", 2048 + 96}}},
        {4, {{"bank.bin", 2048 + 96}, {"bank1.bin", 2048}, {"bank2.bin", 96}}},
        {2004, {{"bank.bin", 2048 + 96}, {"bank1.bin", 2048}, {"bank2.bin", 96}}},
        {30, {{"bank.bin", 24576 + 2048 + 96}}},
        {18, {{"bank.bin", 24576 + 2048 + 96}, {"bank1.bin", 2048}, {"bank2.bin", 24576 + 96}}},
        {1018, {{"bank.bin", 24576 + 2048 + 96}, {"bank1.bin", 2048}, {"bank2.bin", 24576 + 96}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        const auto files = build(c.code);
        std::map<std::string, std::size_t> sizes;
        for (const auto& [name, bytes] : files) sizes[name] = bytes.size();
        EXPECT_EQ(sizes, c.sizes);
        // Entry i begins at 2048 + 32 i (4, 25, 2004) or 26624 + 32 i (18, 30, 1018).
        const std::size_t first = c.code == 18 || c.code == 30 || c.code == 1018 ? 26624 : 2048;
        EXPECT_EQ(files.at("bank.bin")[first + 32 * 2 + 8], 3) << "slave of entry 2";
        if (files.count("bank2.bin")) {
            const std::size_t at = c.code == 18 || c.code == 1018 ? 24576 : 0;
            EXPECT_EQ(slice(files.at("bank2.bin"), at, 96), slice(files.at("bank.bin"), first, 96));
        }
    }
}

// bank1.bin of variant 4 gets its own copy of the settings. Bit rate index 4 appears as 19200 in
// three fields, the netmask ends with SM4 128, port 502 is kept, diagnostic address 99 is stored
// as 100, and its Block_Sum covers 0..2043 as well.
TEST_F(ModbusImage, AuxBlockOfVariant4) {
    project.writeParGen({{"PROFINET_IP1", "10"},
                         {"PROFINET_SM4", "128"},
                         {"PROFINET_EN_GAT", "1"},
                         {"PROFINET_PORT", "502"},
                         {"PROFINET_NAME_STA", "line-4"},
                         {"MODBUS_MASTER_SERIAL", "0"},
                         {"MODBUS_MASTER_BAUDRATE", "4"},
                         {"MODBUS_MASTER_PARITY", "1"},
                         {"MODBUS_MASTER_STOPBITS", "1"},
                         {"MODBUS_MASTER_TIMEOUT", "500"},
                         {"MODBUS_MASTER_CYCLICDELAY", "20"},
                         {"MODBUS_MASTER_NB_IN", "64"},
                         {"MODBUS_MASTER_NB_OUT", "32"},
                         {"MODBUS_MASTER_ENABLE_POLL", "1"},
                         {"MODBUS_MASTER_CLEAR_DATA", "1"},
                         {"MODBUS_MASTER_ENABLE_MODE", "1"},
                         {"PROFINET_ENABLE_DIAGNOSTIC", "1"},
                         {"PROFINET_DIAGNOSTIC_ADDRESS", "99"},
                         {"PROFINET_ENABLE_MODBUS_POLLS", "1"},
                         {"PROFINET_MODBUS_POLLS_ADDRESS", "7"}});
    project.writeAccess({readRow()}, {});
    const Bytes aux = build(4)["bank1.bin"];
    ASSERT_EQ(aux.size(), 2048u);
    EXPECT_EQ(le32(aux, 0), 250000u) << "initialiser default";
    EXPECT_EQ(le32(aux, 32), 500u);
    EXPECT_EQ(le32(aux, 36), 20u);
    EXPECT_EQ(slice(aux, 40, 12), (Bytes{10, 168, 0, 5, 255, 255, 255, 128, 192, 168, 0, 1}));
    EXPECT_EQ(le16(aux, 52), 5000u);
    EXPECT_EQ(le32(aux, 72), 1u);
    EXPECT_EQ(slice(aux, 96, 4), (Bytes{2, 0x90, 0x40, 0}));
    EXPECT_EQ(le16(aux, 104), 502u);
    EXPECT_EQ(le32(aux, 116), 64u);
    EXPECT_EQ(le32(aux, 120), 32u);
    EXPECT_EQ(le32(aux, 196), 0x80000u);
    EXPECT_EQ(le32(aux, 384), 100u);
    EXPECT_EQ(le32(aux, 400), 19200u);
    EXPECT_EQ(le32(aux, 412), 19200u);
    EXPECT_EQ(le32(aux, 416), 19200u);
    EXPECT_EQ(slice(aux, 424, 12), (Bytes{1, 0, 0, 1, 1, 0, 2, 0, 0, 2, 2, 0}));
    EXPECT_EQ(slice(aux, 436, 8), Bytes(8, 8));
    EXPECT_EQ(textAt(aux, 1012, 7), std::string("line-4\0", 7));
    EXPECT_EQ(le32(aux, 1452), 0u);
    EXPECT_EQ(le32(aux, 1520), 0x21u);
    EXPECT_EQ(le32(aux, 1696), 8u);
    EXPECT_EQ(le32(aux, 2044), std::accumulate(aux.begin(), aux.begin() + 2044, 0u));

    // The bank.bin of the same project packs the poll and clear flags as 0x0408 at 58. It also
    // stores the diagnostic address as 100 and the polls address 7 as 8.
    const Bytes bank = build(4)["bank.bin"];
    EXPECT_EQ(le16(bank, 58), 0x0408u);
    EXPECT_EQ(slice(bank, 96, 4), (Bytes{2, 1, 0x40, 0}));
    EXPECT_EQ(le32(bank, 300), 100u);
    EXPECT_EQ(le32(bank, 436), 8u);
}

TEST_F(ModbusImage, SnmpVariant18Parameters) {
    project.writeParGen({{"PROFINET_NAME_STA", "agent"},
                         {"PROFINET_PORT", "502"},
                         {"SNMP_Contact", "ops"},
                         {"SNMP_Location", "hall 2"},
                         {"SNMP_MapType", "1"},
                         {"SNMP_VERSION1", "0"},
                         {"SNMP_VERSION2", "0"},
                         {"SNMP_VERSION3", "1"},
                         {"SNMP_VER3_USER", "admin"},
                         {"SNMP_VER3_SECURITY_LEVEL", "Auth Priv"},
                         {"SNMP_VER3_AUTHORITY", "authpass"},
                         {"SNMP_VER3_AUTHORITY_MODE", "SHA"},
                         {"SNMP_VER3_PRIVACY_MODE", "AES"},
                         {"SNMP_VER3_PRIVACY_HEX", "1"},
                         {"SNMP_VER3_PRIVACY", "A1b2"},
                         {"MODBUS_MASTER_STOPBITS", "1"}});
    // Variant 18 puts the parameter block at 24576 in bank.bin and mirrors the SNMP texts into
    // bank1.bin at other offsets. The station name moves to 440, leaving 680 empty. Stop bits,
    // port and bytes 96..99 stay 0, and with AES and the hex switch on, "A1b2" becomes the bytes
    // A1 B2.
    const auto files = build(18);
    const Bytes& bank = files.at("bank.bin");
    const Bytes& aux = files.at("bank1.bin");
    ASSERT_EQ(bank.size(), 24576u + 2048);
    const auto block = std::span(bank).subspan(24576, 2048);
    EXPECT_EQ(le32(block, 432), 0x2B4u);
    EXPECT_EQ(le32(aux, 1452), 0x2B4u);
    EXPECT_EQ(le16(block, 52), 10000u);
    EXPECT_EQ(le32(block, 20), 0u) << "stop bits are not read";
    EXPECT_EQ(le16(block, 104), 0u);
    EXPECT_EQ(slice(block, 96, 4), (Bytes{0, 0, 0, 0}));
    EXPECT_EQ(le32(block, 116), 1024u);
    EXPECT_EQ(le32(block, 356), 2u);
    EXPECT_EQ(textAt(block, 440, 6), std::string("agent\0", 6));
    EXPECT_EQ(block[680], 0);
    EXPECT_EQ(textAt(block, 456, 4), std::string("ops\0", 4));
    EXPECT_EQ(textAt(block, 472, 6), "hall 2");
    EXPECT_EQ(textAt(block, 488, 6), std::string("admin\0", 6));
    EXPECT_EQ(textAt(block, 508, 8), "authpass");
    EXPECT_EQ(slice(block, 524, 3), (Bytes{0xA1, 0xB2, 0}));
    EXPECT_EQ(slice(aux, 1492, 3), (Bytes{0xA1, 0xB2, 0}));
    EXPECT_EQ(textAt(aux, 1396, 6), std::string("agent\0", 6));
    EXPECT_EQ(textAt(aux, 1456, 5), "admin");
    EXPECT_EQ(textAt(aux, 1476, 8), "authpass");
    EXPECT_EQ(textAt(aux, 1856, 3), "ops");
    EXPECT_EQ(textAt(aux, 1872, 6), "hall 2");
    EXPECT_EQ(le32(aux, 196), 0x86000u);
    EXPECT_EQ(le32(aux, 116), 1024u);
    EXPECT_EQ(le16(aux, 52), 10000u);
}

// The version switches set the flags 0x1, 0x2 and 0x4, and the version 3 texts count only when
// version 3 is on. The privacy text is kept as characters for DES, or when the hex switch is off.
// For AES with the switch on it is read as hex pairs: "ffzz0a7" gives FF, 00 for the bad pair, 0A,
// and the single 7 is dropped.
TEST_F(ModbusImage, SnmpFlagsAndPrivacyText) {
    struct Case {
        const char* name;
        Attributes elements;
        std::uint32_t flags;
        Bytes privacy; // Param_Block 524..527
    } cases[] = {
        {"versions 1 and 2", {{"SNMP_VERSION1", "1"}, {"SNMP_VERSION2", "1"}}, 0x003, {0, 0, 0, 0}},
        {"v3 no auth", {{"SNMP_VERSION3", "1"}, {"SNMP_VER3_SECURITY_LEVEL", "NoAuth NoPriv"}}, 0x004, {0, 0, 0, 0}},
        {"v3 auth MD5",
         {{"SNMP_VERSION3", "1"}, {"SNMP_VER3_SECURITY_LEVEL", " auth nopriv "}, {"SNMP_VER3_PRIVACY", "ab"}},
         0x054,
         {0, 0, 0, 0}},
        {"v3 priv DES keeps the characters",
         {{"SNMP_VERSION3", "1"},
          {"SNMP_VER3_SECURITY_LEVEL", "Auth Priv"},
          {"SNMP_VER3_AUTHORITY_MODE", "sha "},
          {"SNMP_VER3_PRIVACY_MODE", "DES"},
          {"SNMP_VER3_PRIVACY_HEX", "1"},
          {"SNMP_VER3_PRIVACY", "A1B2"}},
         0x1B4,
         {'A', '1', 'B', '2'}},
        {"v3 priv AES without the hex switch",
         {{"SNMP_VERSION3", "1"},
          {"SNMP_VER3_SECURITY_LEVEL", "Auth Priv"},
          {"SNMP_VER3_PRIVACY_MODE", "AES"},
          {"SNMP_VER3_PRIVACY_HEX", "0"},
          {"SNMP_VER3_PRIVACY", "A1B2"}},
         0x274,
         {'A', '1', 'B', '2'}},
        {"hex pairs: a bad pair is 0, a last single digit is dropped",
         {{"SNMP_VERSION3", "1"},
          {"SNMP_VER3_SECURITY_LEVEL", "Auth Priv"},
          {"SNMP_VER3_PRIVACY_MODE", "AES"},
          {"SNMP_VER3_PRIVACY_HEX", "1"},
          {"SNMP_VER3_PRIVACY", "ffzz0a7"}},
         0x274,
         {0xFF, 0x00, 0x0A, 0}},
        {"v1 only ignores the v3 texts",
         {{"SNMP_VERSION1", "1"}, {"SNMP_VER3_SECURITY_LEVEL", "Auth Priv"}},
         0x001,
         {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        project.writeParGen(c.elements);
        const Bytes bank = build(30)["bank.bin"];
        ASSERT_EQ(bank.size(), 24576u + 2048);
        EXPECT_EQ(le32(bank, 24576 + 432), c.flags);
        EXPECT_EQ(slice(bank, 24576 + 524, 4), c.privacy);
    }
}

// With map type 0, the 24576-byte SNMP area and the trap fields stay zero, and byte 28 of each
// entry gets a format code: the mixed-case "int 4 BYTES" still gives 3, and "Octet String" gives
// 5. With map type 1, the trap count is 1 and the format codes are 0.
TEST_F(ModbusImage, SnmpMapTypeOfVariant18) {
    project.writeAccess({with(readRow(1), "Format_SNMP", "int 4 BYTES")},
                        {with(writeRow(2), "Format_SNMP", "Octet String")});
    project.writeTrap({{{"Enable", "Y"}, {"Position", "1"}}}, {});
    project.writeParGen({{"SNMP_MapType", "0"}});
    auto files = build(18);
    const Bytes& bank = files.at("bank.bin");
    ASSERT_EQ(bank.size(), 24576u + 2048 + 64);
    EXPECT_EQ(slice(bank, 0, 24576), Bytes(24576, 0)) << "the fixed map writes empty SNMP tables";
    EXPECT_EQ(slice(bank, 24576 + 416, 16), Bytes(16, 0));
    EXPECT_EQ(bank[26624 + 28], 3);
    EXPECT_EQ(bank[26656 + 28], 5);

    project.writeParGen({{"SNMP_MapType", "1"}});
    files = build(18);
    const Bytes& dynamic = files.at("bank.bin");
    EXPECT_EQ(le32(dynamic, 24576 + 416), 1u);
    EXPECT_EQ(le32(dynamic, 24576 + 424), 0x62000u);
    EXPECT_EQ(dynamic[26624 + 28], 0) << "the dynamic map has no format codes";
    EXPECT_EQ(le32(files.at("bank1.bin"), 1436), 1u);
    EXPECT_EQ(le32(files.at("bank1.bin"), 1444), 0x80000u);
    // 1018 always works with the dynamic map and builds the same files.
    EXPECT_EQ(build(1018), files);
}

// 257 entries exceed the limit of 256 for 18, 30 and 1018. Variant 25 builds them all, giving 2048
// + 257 × 32 = 10272 bytes. Variant 4 allows 1024, and its message names only the file.
TEST_F(ModbusImage, TooManyEntriesAreRefusedWithCountAndLimit) {
    project.writeAccess(std::vector<Attributes>(200, readRow()), std::vector<Attributes>(57, writeRow()));
    for (int code : {18, 30, 1018}) {
        SCOPED_TRACE(code);
        const auto failure = refused(code);
        ASSERT_TRUE(failure);
        EXPECT_EQ(failure->kind, BuildFailure::Kind::TooManyRows);
        EXPECT_EQ(failure->count, 257u);
        EXPECT_EQ(failure->limit, 256u);
    }
    EXPECT_EQ(build(25)["bank.bin"].size(), 2048u + 257 * 32);

    project.writeAccess(std::vector<Attributes>(600, readRow()), std::vector<Attributes>(425, writeRow()));
    const auto failure = refused(4);
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->count, 1025u);
    EXPECT_EQ(failure->limit, 1024u);
    EXPECT_EQ(describe(*failure), "Error! ModbusM_SetAccess.xml: 1025 rows to compile, the image holds at most 1024");
}

// 1024 rows fill variant 4: bank.bin is 2048 + 1024 × 32 = 34816 bytes and bank2.bin is 32768. The
// slave cycles through 1..247 via i % 247 + 1, and the second argument is the position, so the
// last write row's position is 511.
TEST_F(ModbusImage, MaximalProjectFillsImageA) {
    std::vector<Attributes> reads, writes;
    for (int i = 0; i < 512; ++i) reads.push_back(readRow(i % 247 + 1, i));
    for (int i = 0; i < 512; ++i) writes.push_back(writeRow(i % 247 + 1, i));
    project.writeAccess(reads, writes);
    auto files = build(4);
    EXPECT_EQ(files.at("bank.bin").size(), 34816u);
    EXPECT_EQ(files.at("bank2.bin").size(), 32768u);
    EXPECT_EQ(le16(files.at("bank.bin"), 34816 - 32), 511u) << "position of the last write row";
    files = build(25);
    EXPECT_EQ(files.at("bank.bin").size(), 34816u);
}

} // namespace
} // namespace mosaicor
