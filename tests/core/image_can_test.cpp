/*
 * Checks the bank files of CAN variants 0, 27, 15 and 34. It covers the parameter fields of
 * bank1.bin and station names on each side. It also covers frame records with data positions in
 * bank2.bin, variant 0's second-processor block in bank3.bin, the SNMP trap table and the refusal
 * of bad rows. The helpers make receive, send and info rows, and CanImage adds writeFrames, which
 * writes both frame files at once. Each test writes project files, then builds through the
 * ImageTest fixture, whose build returns the written files by name.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "core/image/blocks.h"
#include "core/image/image_compiler.h"
#include "image_test_support.h"

namespace mosaicor {
namespace {

using namespace mosaicor::testing;
using Bytes = std::vector<std::uint8_t>;

// A receive frame row with the given identifier, frame type, data length and time-out; the
// mnemonic is fixed.
Attributes receiveFrame(const std::string& cobId, const std::string& type, const std::string& dimension,
                        const std::string& timeOut) {
    return {{"Cob_Id", cobId}, {"Type", type}, {"Dimension", dimension}, {"TimeOut", timeOut}, {"Mnemonic", "m"}};
}
Attributes sendFrame(const std::string& cobId, const std::string& type, const std::string& dimension,
                     const std::string& sendType, const std::string& timer) {
    return {{"Cob_Id", cobId},       {"Type", type},        {"Dimension", dimension},
            {"Send_Type", sendType}, {"Timer_Send", timer}, {"Mnemonic", "m"}};
}
// An info row with one attribute per position, named B1, B2 and so on in order.
Attributes info(const std::vector<std::string>& positions) {
    Attributes row;
    for (std::size_t k = 0; k < positions.size(); ++k) row.emplace_back("B" + std::to_string(k + 1), positions[k]);
    return row;
}

// Frame types as the project files spell them, for 11-bit and 29-bit identifiers.
const char* const k11 = "2.0A (11 bits)";
const char* const k29 = "2.0B (29 bits)";

class CanImage : public ImageTest {
protected:
    void writeFrames(const std::vector<Attributes>& receive, const std::vector<Attributes>& send) {
        project.writeTable("CAN_Rec_Frames.xml", "PROFINET_to_Receive_CAN", {{"Receive_Frames", receive}});
        project.writeTable("CAN_Send_Frames.xml", "PROFINET_to_Send_CAN", {{"Send_Frames", send}});
    }
};

TEST_F(CanImage, ParameterFields) {
    // Each case sets some ParGen elements, builds one variant and compares the bytes at offset in
    // bank1.bin.
    struct Case {
        const char* name;
        int code;
        Attributes elements;
        std::size_t offset;
        Bytes expected;
    } cases[] = {
        {"bit rate index 3", 0, {{"CAN_BAUDRATE", "3"}}, 0, {0x24, 0xF4, 0, 0}},
        {"bit rate index 0", 27, {{"CAN_BAUDRATE", "0"}}, 0, {0x10, 0x27, 0, 0}},
        {"bit rate missing", 0, {}, 0, {0x40, 0x42, 0x0F, 0}},
        {"bit rate beyond the list", 15, {{"CAN_BAUDRATE", "10"}}, 0, {0x40, 0x42, 0x0F, 0}},
        {"bit rate negative", 34, {{"CAN_BAUDRATE", "-1"}}, 0, {0x40, 0x42, 0x0F, 0}},
        {"PROFINET port of the stack", 0, {{"PROFINET_PORT", "34962"}}, 104, {0xD0, 0x07}},
        {"tunnel port", 27, {{"PROFINET_PORT", "10000"}}, 104, {0xD0, 0x07}},
        {"port missing", 0, {}, 104, {0xD0, 0x07}},
        {"port of the SNMP variant", 15, {{"PROFINET_PORT", "502"}}, 104, {0xF6, 0x01}},
        {"send back and replay",
         0,
         {{"PROFINET_SEND_BACK_CAN_MESS", "1"}, {"PROFINET_SEND_REPLAY_TUNNEL_PORT", "1"}},
         99,
         {0x03}},
        {"replay only", 34, {{"PROFINET_SEND_REPLAY_TUNNEL_PORT", "1"}}, 99, {0x02}},
        {"areas of the PROFINET side", 0, {{"PROFINET_NB_IN", "100"}}, 116, {100, 0, 0, 0, 0xA0, 0x05, 0, 0}},
        {"areas of the SNMP side", 15, {{"PROFINET_NB_IN", "100"}}, 116, {0, 4, 0, 0, 0, 4, 0, 0}},
        {"port word of the PROFINET side", 27, {}, 52, {0x88, 0x13}},
        {"port word of the SNMP side", 34, {}, 52, {0x10, 0x27}},
        {"mode byte of the PROFINET side", 27, {}, 96, {2}},
        {"mode byte of the SNMP side", 15, {}, 96, {0}},
        {"Modbus polls word",
         0,
         {{"PROFINET_ENABLE_MODBUS_POLLS", "1"}, {"PROFINET_MODBUS_POLLS_ADDRESS", "$FF"}},
         672,
         {0x00, 0x01, 0, 0}},
        {"no Modbus polls word without a second processor",
         27,
         {{"PROFINET_ENABLE_MODBUS_POLLS", "1"}, {"PROFINET_MODBUS_POLLS_ADDRESS", "$FF"}},
         672,
         {0, 0, 0, 0}},
        {"diagnostic address",
         27,
         {{"PROFINET_ENABLE_DIAGNOSTIC", "1"}, {"PROFINET_DIAGNOSTIC_ADDRESS", "10"}},
         300,
         {11, 0, 0, 0}},
        {"no diagnostic on the SNMP side",
         15,
         {{"PROFINET_ENABLE_DIAGNOSTIC", "1"}, {"PROFINET_DIAGNOSTIC_ADDRESS", "10"}},
         300,
         {0, 0, 0, 0}},
        {"gateway", 0, {{"PROFINET_EN_GAT", "1"}, {"PROFINET_GAT4", "254"}}, 48, {192, 168, 0, 254}},
        {"SNMP flags", 15, {{"SNMP_VERSION2", "1"}}, 432, {2, 0, 0, 0}},
        {"SNMP contact", 34, {{"SNMP_Contact", "ops"}}, 456, {'o', 'p', 's', 0}},
    };
    // Seen in the cases: a bit-rate index that is missing, beyond the list or negative gives the
    // same bytes. Ports 34962 and 10000 leave the port word as when it is missing, while variant
    // 15 stores 502 as F6 01. The send-back and replay flags combine as 0x01 | 0x02 = 0x03.
    // Addresses are stored one higher: diagnostic 10 as 11, and polls $FF as 0x100.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // ParGen is rewritten for each case, so the elements of an earlier case never carry over.
        project.writeParGen(c.elements);
        const Bytes bank = build(c.code)["bank1.bin"];
        ASSERT_GE(bank.size(), 2048u);
        EXPECT_EQ(slice(bank, c.offset, c.expected.size()), c.expected);
        // The last word of the 2048-byte block holds its sum, so every field a case changes must
        // leave that sum consistent.
        EXPECT_EQ(le32(bank, 2044), blockSum(bank));
    }
}

TEST_F(CanImage, NameOfStationPerSide) {
    project.writeParGen({{"PROFINET_NAME_STA", "line-3"}});
    const Bytes profinet = build(27)["bank1.bin"];
    // On the PROFINET side (27) the name sits at 680 and byte 440 stays zero; the SNMP side (15)
    // swaps the two places.
    EXPECT_EQ(textAt(profinet, 680, 8), std::string("line-3\0\0", 8));
    EXPECT_EQ(profinet[440], 0);
    const Bytes snmp = build(15)["bank1.bin"];
    EXPECT_EQ(textAt(snmp, 440, 8), std::string("line-3\0\0", 8));
    EXPECT_EQ(snmp[680], 0);
    project.writeParGen({});
    // With no name in ParGen, variant 0 writes a name of its own.
    EXPECT_EQ(textAt(build(0)["bank1.bin"], 680, 12), std::string("devicename1\0", 12));
}

TEST_F(CanImage, FramesWithTheirDataPositions) {
    writeFrames(
        {receiveFrame("0x18FF0001", k29, "8", "500"), receiveFrame("$7FF", k11, "3", "0")},
        {sendFrame("0x123", k11, "2", "On Timer", "250"), sendFrame("0x1FFFFFFF", k29, "8", "On Data Change", "100")});
    project.writeRows("CAN_Rec_Info.xml", "Receive_Frames_Info",
                      {info({"0", "1", "2", "3", "4", "5", "6", "7"}),
                       info({"10", "11", "12", "99", "65535", "65535", "65535", "65535"})});
    // One info row for two send frames: the second frame has no positions.
    project.writeRows("CAN_Send_Info.xml", "Send_Frames_Info",
                      {info({"20", "21", "5", "65535", "65535", "65535", "65535", "65535"})});
    const auto files = build(0);
    const Bytes frames = files.at("bank2.bin");
    // Four frames at 32 bytes each; bank2.bin holds only the frames in use, receive frames first
    // and then send frames.
    ASSERT_EQ(frames.size(), 4 * 32u);
    const Bytes none(12, 0xFF);
    // Each 32-byte record starts with the identifier, 32 bits little-endian, with the top bit set
    // for 29-bit frames: 0x18FF0001 becomes 01 00 FF 98. A receive time-out sits at 8, and an On
    // Timer send period at 4. Byte 13 is 1 for send frames, the data length is at 14, and eight
    // 16-bit positions follow from 16, with FFFF for none. Positions past the data length stay
    // FFFF even when the info row gives them.
    const Bytes expected[] = {
        {0x01, 0x00, 0xFF, 0x98, 0, 0, 0, 0, 0xF4, 0x01, 0, 0, 0, 0, 8, 0,
         0,    0,    1,    0,    2, 0, 3, 0, 4,    0,    5, 0, 6, 0, 7, 0},
        {0xFF, 0x07, 0,  0, 0,  0, 0,    0,    0,    0,    0,    0,    0,    0,    3,    0,
         10,   0,    11, 0, 12, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF},
        {0x23, 0x01, 0,  0, 0xFA, 0,    0,    0,    0,    0,    0,    0,    0,    1,    2,    0,
         20,   0,    21, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF},
        {0xFF, 0xFF, 0xFF, 0x9F, 0,    0,    0,    0,    0,    0,    0,    0,    0,    1,    8,    0,
         0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF},
    };
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(slice(frames, 32 * i, 32), expected[i]);
    }
    // The frame count in bank1.bin at 112: two receive frames plus two send frames.
    EXPECT_EQ(le32(files.at("bank1.bin"), 112), 4u);

    std::filesystem::remove(project.path("CAN_Rec_Info.xml"));
    EXPECT_EQ(slice(build(0).at("bank2.bin"), 16, 16), Bytes(16, 0xFF)) << "no info file: every position -1";
}

TEST_F(CanImage, SecondProcessorBlockOfVariant0) {
    project.writeParGen({{"CAN_BAUDRATE", "7"},
                         {"PROFINET_IP1", "10"},
                         {"PROFINET_PORT", "4000"},
                         {"PROFINET_NB_IN", "64"},
                         {"PROFINET_NB_OUT", "32"},
                         {"PROFINET_SEND_BACK_CAN_MESS", "1"},
                         {"PROFINET_ENABLE_DIAGNOSTIC", "1"},
                         {"PROFINET_DIAGNOSTIC_ADDRESS", "6"},
                         {"PROFINET_ENABLE_MODBUS_POLLS", "1"},
                         {"PROFINET_MODBUS_POLLS_ADDRESS", "8"},
                         {"PROFINET_NAME_STA", "can-gw"}});
    writeFrames({receiveFrame("1", k11, "1", "0")}, {});
    const auto files = build(0);
    ASSERT_EQ(files.size(), 3u);
    const Bytes& aux = files.at("bank3.bin");
    ASSERT_EQ(aux.size(), 2048u);
    // Bit-rate index 7 yields 500000 at 0 and 4, and the raw index 7 is also kept at 384.
    EXPECT_EQ(le32(aux, 0), 500000u);
    EXPECT_EQ(le32(aux, 4), 500000u);
    EXPECT_EQ(slice(aux, 40, 4), (Bytes{10, 168, 0, 5}));
    EXPECT_EQ(le16(aux, 52), 5000u);
    EXPECT_EQ(aux[96], 2);
    EXPECT_EQ(aux[99], 1);
    EXPECT_EQ(le16(aux, 104), 4000u);
    EXPECT_EQ(le32(aux, 112), 1u);
    EXPECT_EQ(le32(aux, 116), 64u);
    EXPECT_EQ(le32(aux, 120), 32u);
    EXPECT_EQ(le32(aux, 200), 0x80000u);
    EXPECT_EQ(le32(aux, 384), 7u);
    EXPECT_EQ(textAt(aux, 1012, 7), std::string("can-gw\0", 7));
    // The Modbus polls address 8 is stored as 9, one higher as in bank1.bin.
    EXPECT_EQ(le32(aux, 1748), 9u);
    EXPECT_EQ(le32(aux, 2044), blockSum(aux));
}

TEST_F(CanImage, SnmpTablesOfTheAgentVariants) {
    project.writeParGen({});
    writeFrames({receiveFrame("5", k11, "8", "0")}, {});
    project.writeTrap({{{"Enable", "Y"}, {"Position", "7"}, {"Type", "INT"}, {"NumBits", "16"}}}, {});
    for (int code : {15, 34}) {
        SCOPED_TRACE(code);
        const auto files = build(code);
        const Bytes& bank = files.at("bank1.bin");
        // The 2048-byte parameter block plus 24576 bytes of SNMP tables. The single trap row is
        // the first record at 2048: position 7, then 16 bits.
        ASSERT_EQ(bank.size(), 2048u + 24576);
        // Trap count: one enabled row.
        EXPECT_EQ(le32(bank, 416), 1u);
        EXPECT_EQ(le32(bank, 424), 0x68800u);
        EXPECT_EQ(le32(bank, 428), 0x6B800u);
        EXPECT_EQ(slice(bank, 2048, 8), (Bytes{7, 0, 0, 0, 16, 0, 0, 0x08}));
        // One receive frame of 32 bytes.
        EXPECT_EQ(files.at("bank2.bin").size(), 32u);
    }
}

TEST_F(CanImage, WithoutParGenTheInitialValuesStay) {
    // Without ParGen.xml or frame files the build still succeeds. bank1.bin keeps initial values
    // that differ from bank3.bin's (125000 against 250000 at offset 0), and bank2.bin is empty.
    const auto files = build(0);
    const Bytes& bank = files.at("bank1.bin");
    EXPECT_EQ(le32(bank, 0), 125000u);
    EXPECT_EQ(slice(bank, 40, 12), Bytes(12, 0));
    EXPECT_EQ(le16(bank, 52), 5000u);
    EXPECT_EQ(le16(bank, 104), 0u);
    EXPECT_EQ(files.at("bank2.bin").size(), 0u);
    const Bytes& aux = files.at("bank3.bin");
    EXPECT_EQ(le32(aux, 0), 250000u);
    EXPECT_EQ(slice(aux, 40, 4), (Bytes{192, 168, 2, 205}));
}

TEST_F(CanImage, RefusedRowsNameTheirPlaceAndLeaveNothingToWrite) {
    struct Case {
        const char* name;
        std::vector<Attributes> receive;
        std::vector<Attributes> send;
        std::vector<Attributes> sendInfo;
        std::string message;
    } cases[] = {
        {"missing time-out",
         {receiveFrame("1", k11, "8", "0"), without(receiveFrame("2", k11, "8", "0"), "TimeOut")},
         {},
         {},
         "Error! CAN_Rec_Frames.xml, section \"Receive_Frames\", row 2: attribute \"TimeOut\" is missing"},
        {"identifier not a number",
         {},
         {sendFrame("abc", k11, "2", "On Timer", "10")},
         {},
         "Error! CAN_Send_Frames.xml, section \"Send_Frames\", row 1: \"abc\" in attribute \"Cob_Id\" is not a "
         "valid integer value"},
        {"missing type",
         {without(receiveFrame("1", k11, "8", "0"), "Type")},
         {},
         {},
         "Error! CAN_Rec_Frames.xml, section \"Receive_Frames\", row 1: attribute \"Type\" is missing"},
        {"data position not a number",
         {},
         {sendFrame("1", k11, "2", "On Timer", "10")},
         {info({"3", "x", "65535", "65535", "65535", "65535", "65535", "65535"})},
         "Error! CAN_Send_Info.xml, row 1: \"x\" in attribute \"B2\" is not a valid integer value"},
        {"too many frames",
         std::vector<Attributes>(1000, receiveFrame("1", k11, "8", "0")),
         std::vector<Attributes>(25, sendFrame("2", k11, "8", "On Timer", "10")),
         {},
         "Error! CAN_Send_Frames.xml, section \"Send_Frames\": 1025 rows to compile, the image holds at most 1024"},
        {"too many receive frames alone",
         std::vector<Attributes>(1030, receiveFrame("1", k11, "8", "0")),
         {sendFrame("x", k11, "8", "On Timer", "10")},
         {},
         "Error! CAN_Rec_Frames.xml, section \"Receive_Frames\": 1030 rows to compile, the image holds at most "
         "1024"},
    };
    // An empty ParGen, so only the frame and info files decide each outcome.
    project.writeParGen({});
    // The limit counts receive and send frames together. 1000 + 25 = 1025 is blamed on the send
    // file, while 1030 receive frames alone fail on the receive file before the send row with
    // identifier "x" is read.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeFrames(c.receive, c.send);
        // Rewritten in each case, empty in most, so an earlier case's info rows do not leak into
        // the next.
        project.writeRows("CAN_Send_Info.xml", "Send_Frames_Info", c.sendInfo);
        const auto failure = refused(27);
        ASSERT_TRUE(failure);
        EXPECT_EQ(describe(*failure), c.message);
        // A refused build leaves the compiler with no bank files.
        EXPECT_TRUE(compiler.bankFiles().empty());
    }
    // A data position beyond the frame's length is not read.
    writeFrames({}, {sendFrame("1", k11, "1", "On Timer", "10")});
    project.writeRows("CAN_Send_Info.xml", "Send_Frames_Info", {info({"3", "x"})});
    // Data length 1 reads only B1, so "x" in B2 is never parsed: position 3, then FFFF.
    EXPECT_EQ(slice(build(27).at("bank2.bin"), 16, 4), (Bytes{3, 0, 0xFF, 0xFF}));
    // Every slot in use.
    project.writeRows("CAN_Send_Info.xml", "Send_Frames_Info", {});
    writeFrames(std::vector<Attributes>(1000, receiveFrame("1", k11, "8", "0")),
                std::vector<Attributes>(24, sendFrame("2", k11, "8", "On Timer", "10")));
    // 1000 + 24 = 1024 frames fill every slot, 1024 × 32 bytes, and the build is accepted.
    EXPECT_EQ(build(27).at("bank2.bin").size(), 1024u * 32);
}

} // namespace
} // namespace mosaicor
