/*
 * Checks the bytes that compiling CANopen variants 8, 24 and 33 writes into each bank file. The
 * fixture's helpers write a project's ParGen, SDO server and client, PDO, node-guarding and
 * restart tables; build(code) then returns the bank files by name. Each test compares slices of
 * those files with hand-built bytes. Most tests also check that the word at 2044 equals blockSum
 * of the block, so every changed field must keep that sum in step. Tables written earlier in a
 * test stay in the project for later builds in that test until they are written again.
 */
#include <gtest/gtest.h>

#include "core/image/blocks.h"
#include "core/image/image_compiler.h"
#include "image_test_support.h"

namespace mosaicor {
namespace {

using namespace mosaicor::testing;
using Bytes = std::vector<std::uint8_t>;

// Encodes value little-endian, lowest byte first: 100000 is 0x000186A0 and gives {0xA0, 0x86,
// 0x01, 0x00}.
Bytes le32Bytes(std::uint32_t value) {
    // Each cast keeps only the low eight bits of its shifted value, so every byte holds one octet
    // of the word.
    return {static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8),
            static_cast<std::uint8_t>(value >> 16), static_cast<std::uint8_t>(value >> 24)};
}

// SubIndex is fixed at 1 and Mnemonic comes last. The addresses become Address_B1, Address_B2 and
// so on, in order. An address may be left blank or non-numeric to show it is ignored past NByte.
Attributes serverRow(const std::string& index, const std::string& nByte, std::vector<std::string> addresses) {
    Attributes row = {{"Index", index}, {"SubIndex", "1"}, {"NByte", nByte}};
    // The k + 1 makes the attribute names start at B1.
    for (std::size_t k = 0; k < addresses.size(); ++k)
        row.emplace_back("Address_B" + std::to_string(k + 1), addresses[k]);
    row.emplace_back("Mnemonic", "object");
    return row;
}

// ADD_ID starts as "N". The caller names the timing attribute: TimeOut for receive rows and
// Send_Time for transmit rows.
Attributes pdoRow(const std::string& cobId, const std::string& dimension, const std::string& timeName,
                  const std::string& time) {
    Attributes row = {{"COB-ID", cobId}, {"ADD_ID", "N"}, {"Dimension", dimension}};
    // Address_Bk is set to k - 1, so B1 is "0" and B8 is "7". In the expected records these appear
    // as 16-bit words from byte 12 to byte 26.
    for (int k = 1; k <= 8; ++k) row.emplace_back("Address_B" + std::to_string(k), std::to_string(k - 1));
    row.emplace_back(timeName, time);
    return row;
}

Attributes nodeRow(const std::string& node, const std::string& guardTime, const std::string& factor) {
    return {{"NodeID", node}, {"GuardTime", guardTime}, {"LifeTimeFactor", factor}, {"Mnemonic", "drive"}};
}

// An unused table slot.
Bytes unusedSlot() {
    // A 32-byte record, the same size as every record in the tables bank.
    Bytes slot(32, 0);
    // Bytes 12 to 27 (eight 16-bit words) become 0xFF, and the rest stay zero.
    std::fill(slot.begin() + 12, slot.begin() + 28, 0xFF);
    return slot;
}

// Each helper writes one file under the root "EtherNetIP_to_SDO_CANopen", with two named sections
// of rows.
class CanOpenImage : public ImageTest {
protected:
    void writeServer(const std::vector<Attributes>& read, const std::vector<Attributes>& write) {
        project.writeTable("SDO_Server_CANopen.xml", "EtherNetIP_to_SDO_CANopen",
                           {{"SDO_Read", read}, {"SDO_Write", write}});
    }
    void writeClient(const std::vector<Attributes>& read, const std::vector<Attributes>& write) {
        project.writeTable("SDO_Client_CANopen.xml", "EtherNetIP_to_SDO_CANopen",
                           {{"SDO_Read", read}, {"SDO_Write", write}});
    }
    void writePdo(const std::vector<Attributes>& receive, const std::vector<Attributes>& transmit) {
        project.writeTable("PDO_CANopen.xml", "EtherNetIP_to_SDO_CANopen",
                           {{"Receive_PDO", receive}, {"Transmit_PDO", transmit}});
    }
};

// A single table-driven test. Each case writes its own ParGen elements, builds the given variant,
// and compares bytes at one offset of bank1.bin.
TEST_F(CanOpenImage, ParameterFields) {
    // All six switches set. Variant 8 packs them into 0x3F at 160, while variant 33 gives 0x27 and
    // leaves bits 0x08 and 0x10 clear.
    const Attributes allSwitches = {{"CANopen_Set_Operational", "1"},   {"CANopen_Network_Start", "1"},
                                    {"CANopen_Sync_Enable", "1"},       {"CANopen_Enable_Restart", "1"},
                                    {"CANopen_Enable_Reset_Data", "1"}, {"CANopen_Triggered_SDO_Enable", "1"}};
    // A row of the table: the variant code passed to build, the ParGen elements, the offset in
    // bank1.bin, and the bytes expected there. Values are scaled as written: delay 5 becomes 5000,
    // sync time 2 becomes 2000, and diagnostic address 10 becomes 11. Port 4000 (0x0FA0) is stored
    // as {0xA0, 0x0F}, and "$14" is read as hexadecimal 20.
    struct Case {
        const char* name;
        int code;
        Attributes elements;
        std::size_t offset;
        Bytes expected;
    } cases[] = {
        {"bit rate index 3", 24, {{"CANopen_BAUDRATE", "3"}}, 0, le32Bytes(100000)},
        {"bit rate missing", 8, {}, 0, le32Bytes(250000)},
        {"delay in microseconds", 8, {{"CANopen_Delay", "5"}}, 164, le32Bytes(5000)},
        {"sync time missing", 8, {}, 360, le32Bytes(1000000)},
        {"sync time", 33, {{"CANopen_Sync_Time", "2"}}, 360, le32Bytes(2000)},
        {"SDO time-out missing", 24, {}, 168, le32Bytes(10000)},
        {"own node id missing", 8, {}, 156, le32Bytes(1)},
        {"own node id", 33, {{"CANopen_IDDev", "5"}}, 156, le32Bytes(5)},
        {"every flag of variant 8", 8, allSwitches, 160, le32Bytes(0x3F)},
        {"restart and reset flags only for variant 8", 33, allSwitches, 160, le32Bytes(0x27)},
        {"reset on PROFINET fault", 24, {{"CANopen_Reset_Data_PROFINET_Fault", "1"}}, 58, {0x00, 0x04}},
        {"no reset on PROFINET fault for the agent", 33, {{"CANopen_Reset_Data_PROFINET_Fault", "1"}}, 58, {0, 0}},
        {"port missing", 8, {}, 104, {0x12, 0x27}},
        {"port of the stack", 24, {{"PROFINET_PORT", "34964"}}, 104, {0x12, 0x27}},
        {"port", 33, {{"PROFINET_PORT", "4000"}}, 104, {0xA0, 0x0F}},
        {"mode bytes", 8, {}, 96, {2, 0, 0, 2}},
        {"port word left at its default", 24, {}, 52, {0x10, 0x27}},
        {"areas", 8, {{"PROFINET_NB_IN", "16"}}, 116, {16, 0, 0, 0, 0xA0, 5, 0, 0}},
        {"diagnostic of variant 8",
         8,
         {{"PROFINET_ENABLE_DIAGNOSTIC", "1"}, {"PROFINET_DIAGNOSTIC_ADDRESS", "10"}},
         300,
         le32Bytes(11)},
        {"no diagnostic for 24",
         24,
         {{"PROFINET_ENABLE_DIAGNOSTIC", "1"}, {"PROFINET_DIAGNOSTIC_ADDRESS", "10"}},
         300,
         le32Bytes(0)},
        {"command index",
         8,
         {{"PROFINET_ENABLE_CANOPEN_CMD", "1"}, {"PROFINET_CANOPEN_CMD_INDEX", "7"}},
         436,
         le32Bytes(8)},
        {"heartbeat missing", 8, {}, 668, {0xE8, 0x03}},
        {"no heartbeat for 24", 24, {{"CANopen_HeartBeat_Time", "5"}}, 668, {0, 0}},
        {"ID and baud word",
         24,
         {{"CANopen_Enable_ID_Baud_ProfiNet", "1"}, {"CANopen_ID_Baud_ProfiNet", "3"}},
         676,
         le32Bytes(4)},
        {"ID and baud word without its value", 33, {{"CANopen_Enable_ID_Baud_ProfiNet", "1"}}, 676, le32Bytes(0)},
        {"triggered SDO addresses",
         8,
         {{"CANopen_Triggered_SDO_Address_Input", "10"}, {"CANopen_Triggered_SDO_Address_Output", "$14"}},
         580,
         {10, 0, 0, 0, 20, 0, 0, 0}},
        {"node list address", 8, {}, 560, le32Bytes(0x68800)},
        {"no node list for 24", 24, {}, 560, le32Bytes(0)},
        {"station of the agent", 33, {{"PROFINET_NAME_STA", "co-agent"}}, 80, {'c', 'o', '-', 'a', 'g', 'e', 'n', 't'}},
        {"station of the PROFINET side", 24, {{"PROFINET_NAME_STA", "co"}}, 680, {'c', 'o', 0}},
        {"no SNMP parameters for the agent", 33, {{"SNMP_VERSION1", "1"}}, 432, le32Bytes(0)},
        {"table addresses of the agent", 33, {}, 224, {0, 0x60, 5, 0, 0, 0xA0, 5, 0, 0, 0xE0, 5, 0,
                                                       0, 0,    6, 0, 0, 0x20, 6, 0, 0, 0x30, 6, 0}},
    };
    // Each case rewrites ParGen, so elements from one case are not meant to reach the next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        project.writeParGen(c.elements);
        const Bytes bank = build(c.code)["bank1.bin"];
        // A lower bound only, because some variants append data after the 2048-byte block (variant
        // 33 does in a later test).
        ASSERT_GE(bank.size(), 2048u);
        EXPECT_EQ(slice(bank, c.offset, c.expected.size()), c.expected);
        // The block sum is checked on every case, so a change to any single field must also update
        // the word at 2044.
        EXPECT_EQ(le32(bank, 2044), blockSum(bank));
    }
    project.writeParGen({{"PROFINET_NAME_STA", "co-agent"}});
    // With the agent's station name set, byte 440 must stay zero, because for variant 33 the name
    // goes only at 80.
    EXPECT_EQ(build(33)["bank1.bin"][440], 0) << "the agent's name of station is at 80 only";
}

// Variant 24 lays the six tables out in bank2.bin as runs of 32-byte records. Server read starts
// at 0, server write at 16384 and client read at 32768. Client write starts at 40960, receive PDO
// at 49152 and transmit PDO at 53248. Each PDO area of 4096 bytes therefore holds 128 records.
TEST_F(CanOpenImage, TablesRecordByRecord) {
    project.writeParGen({});
    // Index "0x2000" and decimal "8193" (0x2001) both show up little-endian at byte 4. With NByte
    // 2, only 10 and 11 are written, at bytes 20 and 22; "junk" and the blank cell lie past the
    // length and are never read.
    writeServer({serverRow("0x2000", "2", {"10", "11", "junk", ""})}, {serverRow("8193", "4", {"1", "2", "3", "4"})});
    // Index "$1018" is hexadecimal and lands as {0x18, 0x10}. Device_ID 5 goes at byte 7 and
    // Poll_Time 1000 (0x3E8) at byte 8.
    writeClient({{{"Device_ID", "5"},
                  {"Index", "$1018"},
                  {"SubIndex", "2"},
                  {"NByte", "1"},
                  {"Poll_Time", "1000"},
                  {"Address_B1", "7"}}},
                {{{"Device_ID", "6"},
                  {"Index", "4096"},
                  {"SubIndex", "0"},
                  {"NByte", "2"},
                  {"Poll_Time", "0"},
                  {"On_Change", "Y"},
                  {"Address_B1", "8"},
                  {"Address_B2", "9"}},
                 {{"Device_ID", "6"},
                  {"Index", "4097"},
                  {"SubIndex", "0"},
                  {"NByte", "1"},
                  {"Poll_Time", "0"},
                  {"On_Change", "N"},
                  {"Address_B1", "8"}}});
    // The receive row has Dimension 2, so the blanked Address_B3 and the non-numeric Address_B4
    // are not read, and bytes 16 to 19 of its record stay zero.
    Attributes receive = with(pdoRow("0x181", "2", "TimeOut", "500"), "ADD_ID", "Y");
    receive = with(with(receive, "Address_B3", ""), "Address_B4", "x");
    // Send_Time 100 lands at byte 8 and COB-ID "$201" at byte 0, as {1, 2}.
    writePdo({receive}, {with(pdoRow("$201", "8", "Send_Time", "100"), "On_Change", "Y")});
    const auto files = build(24);
    // Variant 24 produces only bank1.bin and bank2.bin.
    ASSERT_EQ(files.size(), 2u);
    const Bytes& tables = files.at("bank2.bin");
    ASSERT_EQ(tables.size(), 57344u);
    struct Expected {
        const char* name;
        std::size_t offset;
        Bytes bytes;
    } expected[] = {
        {"server read", 0, {0, 0, 0, 0, 0x00, 0x20, 1,  0, 0, 0, 0, 0, 0, 0, 0, 0,
                            0, 0, 0, 0, 10,   0,    11, 0, 0, 0, 0, 0, 2, 0, 0, 0}},
        {"unused server read", 32, unusedSlot()},
        {"server write", 16384, {0, 0, 0, 0, 0x01, 0x20, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                 0, 0, 0, 0, 1,    0,    2, 0, 3, 0, 4, 0, 4, 1, 0, 0}},
        {"client read", 32768, {0, 0, 0, 0, 0x18, 0x10, 2, 5, 0xE8, 3, 0, 0, 0, 0, 0, 0,
                                0, 0, 0, 0, 7,    0,    0, 0, 0,    0, 0, 0, 1, 0, 0, 0}},
        {"client write on change", 40960, {0, 0, 0, 0, 0x00, 0x10, 0, 6, 0, 0, 0, 0, 0, 0, 0, 0,
                                           0, 0, 0, 0, 8,    0,    9, 0, 0, 0, 0, 0, 2, 3, 0, 0}},
        {"client write", 40992, {0, 0, 0, 0, 0x01, 0x10, 0, 6, 0, 0, 0, 0, 0, 0, 0, 0,
                                 0, 0, 0, 0, 8,    0,    0, 0, 0, 0, 0, 0, 1, 1, 0, 0}},
        {"receive PDO", 49152, {0x81, 1, 0, 0, 0, 0, 0, 0, 0xF4, 1, 0, 0, 0, 0, 1, 0,
                                0,    0, 0, 0, 0, 0, 0, 0, 0,    0, 0, 0, 2, 4, 0, 0}},
        {"transmit PDO", 53248, {1, 2, 0, 0, 0, 0, 0, 0, 100, 0, 0, 0, 0, 0, 1, 0,
                                 2, 0, 3, 0, 4, 0, 5, 0, 6,   0, 7, 0, 8, 3, 0, 0}},
        {"unused transmit PDO", 57344 - 32, unusedSlot()},
    };
    // Only the first 32 bytes are compared at each offset. The unused entries check that the
    // record after the last row, and the very last record, hold the unusedSlot pattern.
    for (const Expected& e : expected) {
        SCOPED_TRACE(e.name);
        EXPECT_EQ(slice(tables, e.offset, 32), e.bytes);
    }
    const Bytes& bank = files.at("bank1.bin");
    ASSERT_EQ(bank.size(), 2048u);
    // Six 32-bit words that match the row counts of the six tables in layout order: 1, 1, 1, 2, 1,
    // 1.
    EXPECT_EQ(slice(bank, 172, 24), (Bytes{1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0}));
}

// Variant 8 produces four files. The node list follows the 2048-byte block of bank1.bin in a
// 512-byte area, and bank4.bin repeats bank2.bin with the same list appended.
TEST_F(CanOpenImage, NodeListAndRestartMapOfVariant8) {
    project.writeParGen({{"CANopen_Reset_Data_PROFINET_Fault", "1"}, {"PROFINET_NAME_STA", "co-8"}});
    project.writeRows("NodeGuard.xml", "Node_Guarding", {nodeRow("5", "1000", "3"), nodeRow("127", "65535", "255")});
    std::vector<Attributes> restart(127, Attributes{{"Enable_ReStart", "N"}, {"Mnemonic", ""}});
    // Ticked rows n set bit n % 8 of map byte n / 8. Row 0 gives map[0] = 0x01, row 9 gives map[1]
    // = 0x02, and row 126 gives map[15] = 0x40.
    for (std::size_t n : {0, 9, 126}) restart[n] = {{"Enable_ReStart", "Y"}, {"Mnemonic", "drive"}};
    project.writeRows("ReStart_CANopen.xml", "Enable_ReStart_CANopen", restart);
    writePdo({pdoRow("1", "1", "TimeOut", "0")}, {});
    const auto files = build(8);
    ASSERT_EQ(files.size(), 4u);
    // Each guarded node takes four bytes: a 16-bit guard time, then the node id, then the factor.
    // For example, 1000 becomes {0xE8, 0x03} followed by 5 and 3, and 65535 becomes {0xFF, 0xFF}.
    const Bytes nodes = {0xE8, 0x03, 5, 3, 0xFF, 0xFF, 127, 255};
    Bytes map(16, 0);
    map[0] = 0x01;
    map[1] = 0x02;
    map[15] = 0x40;

    const Bytes& bank = files.at("bank1.bin");
    ASSERT_EQ(bank.size(), 2048u + 512);
    EXPECT_EQ(slice(bank, 2048, 8), nodes);
    // The 504 bytes after the two 4-byte entries pad the list to 512.
    EXPECT_EQ(slice(bank, 2056, 504), Bytes(504, 0));
    EXPECT_EQ(le32(bank, 556), 2u);
    EXPECT_EQ(slice(bank, 540, 16), map);

    const Bytes& aux = files.at("bank3.bin");
    ASSERT_EQ(aux.size(), 2048u);
    // bank3.bin repeats the restart map and node count at its own offsets and carries its own
    // block sum at 2044.
    EXPECT_EQ(slice(aux, 1724, 16), map);
    EXPECT_EQ(le32(aux, 1740), 2u);
    EXPECT_EQ(le32(aux, 1744), 0x8E000u);
    EXPECT_EQ(le32(aux, 188), 1u);
    EXPECT_EQ(slice(aux, 224, 24),
              (Bytes{0, 0, 8, 0, 0, 0x40, 8, 0, 0, 0x80, 8, 0, 0, 0xA0, 8, 0, 0, 0xC0, 8, 0, 0, 0xD0, 8, 0}));
    EXPECT_EQ(le32(aux, 1520) & 0x20u, 0x20u);
    // The same value as the sync-time default that bank1 holds at 360 when ParGen is empty.
    // Likewise, 1000 at 1790 matches the heartbeat default at 668.
    EXPECT_EQ(le32(aux, 1708), 1000000u);
    EXPECT_EQ(le16(aux, 1790), 1000u);
    EXPECT_EQ(textAt(aux, 1012, 5), std::string("co-8\0", 5));
    EXPECT_EQ(le32(aux, 2044), blockSum(aux));

    const Bytes& second = files.at("bank4.bin");
    ASSERT_EQ(second.size(), 57344u + 512);
    // The second copy must be byte-for-byte the tables bank, with the node list after it.
    EXPECT_EQ(slice(second, 0, 57344), files.at("bank2.bin"));
    EXPECT_EQ(slice(second, 57344, 8), nodes);
}

// Every CANopen converter restarts the devices of its map, 24 too, which has no step for the
// file; only 8 and 33 count guarded nodes and point at their list. A cell is ticked only when
// it reads exactly "Y", as the restart window writes it.
TEST_F(CanOpenImage, RestartMapOfEveryCanOpenVariant) {
    project.writeParGen({});
    project.writeRows("NodeGuard.xml", "Node_Guarding", {nodeRow("1", "100", "3")});
    std::vector<Attributes> restart(127, Attributes{{"Enable_ReStart", "N"}, {"Mnemonic", ""}});
    // Rows 0 and 8 give map[0] = 0x01 and map[1] = 0x01.
    for (std::size_t n : {0, 8}) restart[n] = {{"Enable_ReStart", "Y"}, {"Mnemonic", ""}};
    // "y", " Y" and "Yes" are all unticked, so map[2] must stay zero.
    for (std::size_t n : {16, 17, 18}) restart[n] = {{"Enable_ReStart", n == 16 ? "y" : n == 17 ? " Y" : "Yes"}};
    project.writeRows("ReStart_CANopen.xml", "Enable_ReStart_CANopen", restart);
    struct Case {
        int code;
        std::uint32_t nodes;    // Param_Block 556
        std::uint32_t nodeList; // Param_Block 560
    };
    // Variant 24 still gets the map, but its node count and list address stay zero even though a
    // node row exists.
    for (const Case& c : {Case{8, 1, 0x68800}, Case{24, 0, 0}, Case{33, 1, 0x68800}}) {
        SCOPED_TRACE(c.code);
        const Bytes bank = build(c.code).at("bank1.bin");
        Bytes map(16, 0);
        map[0] = 0x01;
        map[1] = 0x01;
        EXPECT_EQ(slice(bank, 540, 16), map);
        EXPECT_EQ(le32(bank, 556), c.nodes);
        EXPECT_EQ(le32(bank, 560), c.nodeList);
        EXPECT_EQ(le32(bank, 2044), blockSum(bank));
    }
}

// Variant 33 appends the 512-byte node list and then a 24576-byte area to its 2048-byte block in
// bank1.bin.
TEST_F(CanOpenImage, AgentVariantCarriesNodesAndSnmpTables) {
    project.writeParGen({});
    project.writeRows("NodeGuard.xml", "Node_Guarding", {nodeRow("9", "100", "2")});
    project.writeTrap({{{"Enable", "Y"}, {"Position", "3"}, {"Conversion", "Float / 10"}}}, {});
    const auto files = build(33);
    ASSERT_EQ(files.size(), 2u);
    const Bytes& bank = files.at("bank1.bin");
    ASSERT_EQ(bank.size(), 2048u + 512 + 24576);
    // Guard time 100, node 9, factor 2.
    EXPECT_EQ(slice(bank, 2048, 4), (Bytes{100, 0, 9, 2}));
    // 0x68A00 lies 512 bytes past the node list address 0x68800 that offset 560 holds. The word at
    // 428 lies 12288 bytes further, half of the 24576-byte area.
    EXPECT_EQ(le32(bank, 424), 0x68A00u);
    EXPECT_EQ(le32(bank, 428), 0x6BA00u);
    // The trap row's Position 3 opens the record at 2560.
    EXPECT_EQ(slice(bank, 2560, 8), (Bytes{3, 0, 0, 0, 8, 0, 4, 0}));
}

TEST_F(CanOpenImage, RefusedRowsNameTheirPlaceAndLeaveNothingToWrite) {
    project.writeParGen({});
    // Returns "built" on success. Otherwise it also expects the compiler to have kept no bank
    // files, so a refused build leaves nothing to write.
    const auto refusal = [&](int code) {
        const auto failure = refused(code);
        if (!failure) return std::string("built");
        EXPECT_TRUE(compiler.bankFiles().empty());
        return describe(*failure);
    };
    // Only the third write row lacks Index, so the message must name row 3 of SDO_Write.
    writeServer({}, {serverRow("8192", "1", {"0"}), serverRow("8193", "1", {"0"}),
                     without(serverRow("8194", "1", {"0"}), "Index")});
    EXPECT_EQ(refusal(24),
              "Error! SDO_Server_CANopen.xml, section \"SDO_Write\", row 3: attribute \"Index\" is missing");
    // NByte 2 requires Address_B2, which this row lacks.
    writeServer({serverRow("8192", "2", {"0"})}, {});
    EXPECT_EQ(refusal(24),
              "Error! SDO_Server_CANopen.xml, section \"SDO_Read\", row 1: attribute \"Address_B2\" is missing");
    writeServer({serverRow("8192", "1", {"0", "x"})}, {});
    EXPECT_EQ(refusal(24), "built") << "a position beyond the length is not read";

    writeClient({{{"Device_ID", "5"}, {"Index", "4096"}, {"SubIndex", "0"}, {"NByte", "1"}, {"Poll_Time", "soon"}}},
                {});
    EXPECT_EQ(refusal(8), "Error! SDO_Client_CANopen.xml, section \"SDO_Read\", row 1: \"soon\" in attribute "
                          "\"Poll_Time\" is not a valid integer value");
    // The client table is emptied so that later refusals come only from the table each one writes.
    writeClient({}, {});

    writePdo({without(pdoRow("1", "1", "TimeOut", "0"), "TimeOut")}, {});
    EXPECT_EQ(refusal(33), "Error! PDO_CANopen.xml, section \"Receive_PDO\", row 1: attribute \"TimeOut\" is missing");
    writePdo({}, {pdoRow("1x", "1", "Send_Time", "0")});
    EXPECT_EQ(refusal(33), "Error! PDO_CANopen.xml, section \"Transmit_PDO\", row 1: \"1x\" in attribute \"COB-ID\" "
                           "is not a valid integer value");
    // 129 receive rows overflow the 128 records of the 4096-byte PDO area, while the next build
    // shows that 128 still fits.
    writePdo(std::vector<Attributes>(129, pdoRow("1", "1", "TimeOut", "0")), {});
    EXPECT_EQ(refusal(24),
              "Error! PDO_CANopen.xml, section \"Receive_PDO\": 129 rows to compile, the image holds at most 128");
    writePdo(std::vector<Attributes>(128, pdoRow("1", "1", "TimeOut", "0")), {});
    EXPECT_EQ(refusal(24), "built");
    writePdo({}, {});

    // A missing GuardTime is refused only by variants that guard nodes.
    project.writeRows("NodeGuard.xml", "Node_Guarding", {without(nodeRow("1", "1", "1"), "GuardTime")});
    EXPECT_EQ(refusal(8), "Error! NodeGuard.xml, row 1: attribute \"GuardTime\" is missing");
    EXPECT_EQ(refusal(24), "built") << "variant 24 guards no nodes";
    project.writeRows("NodeGuard.xml", "Node_Guarding", std::vector<Attributes>(129, nodeRow("1", "1", "1")));
    EXPECT_EQ(refusal(33), "Error! NodeGuard.xml: 129 rows to compile, the image holds at most 128");
    // Emptied, so that the restart check that follows fails only on its own 129 rows.
    project.writeRows("NodeGuard.xml", "Node_Guarding", {});
    project.writeRows("ReStart_CANopen.xml", "Enable_ReStart_CANopen",
                      std::vector<Attributes>(129, Attributes{{"Enable_ReStart", "Y"}}));
    EXPECT_EQ(refusal(8), "Error! ReStart_CANopen.xml: 129 rows to compile, the image holds at most 128");
}

} // namespace
} // namespace mosaicor
