/*
 * Checks the J1939 and NMEA 2000 images. PgnImage writes the receive and send frame lists as XML
 * rows, build compiles one variant code, and the tests read bank1.bin for the parameter block and
 * bank2.bin for the 32-byte frame slots. In bank2.bin, receive slots start at 0 and send slots at
 * 16384. The expected identifier words, data offsets and area sizes are traced by hand from the
 * rows, so any change to packing order or defaults shows up as a slice mismatch. Further tests
 * cover the 512-row limit per list, the block sum and the SNMP tables of code 32.
 */
#include <gtest/gtest.h>

#include "core/image/blocks.h"
#include "core/image/image_compiler.h"
#include "image_test_support.h"

namespace mosaicor {
namespace {

using namespace mosaicor::testing;
using Bytes = std::vector<std::uint8_t>;

// Returns the four bytes of value, least significant first. For example, 250000 gives {0x90, 0xD0,
// 0x03, 0x00}.
Bytes le32Bytes(std::uint32_t value) {
    return {static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8),
            static_cast<std::uint8_t>(value >> 16), static_cast<std::uint8_t>(value >> 24)};
}

// A frame slot: identifier, timer, time-out, offset, start, bytes, on-request time, 28, flags.
Bytes frame(std::uint32_t id, std::uint32_t timer, std::uint32_t timeOut, std::uint16_t offset, std::uint16_t start,
            std::uint16_t bytes, std::uint32_t requestTime, std::uint8_t transport, std::uint8_t flags) {
    // Starts from an all-zero slot of 32 bytes, so the bytes that are never set (18–19, 24–27, 29
    // and 31) are expected to stay zero.
    Bytes slot(32, 0);
    storeLittleEndian(slot, 0, id, 4);
    storeLittleEndian(slot, 4, timer, 4);
    storeLittleEndian(slot, 8, timeOut, 4);
    storeLittleEndian(slot, 12, offset, 2);
    storeLittleEndian(slot, 14, start, 2);
    storeLittleEndian(slot, 16, bytes, 2);
    storeLittleEndian(slot, 20, requestTime, 4);
    // A single byte is stored at 28. The frames that need more than 8 bytes, such as transport or
    // fast-packet frames, expect 1 here, and the others expect 0.
    slot[28] = transport;
    slot[30] = flags;
    return slot;
}

// Builds a receive row where the caller sets only the addressing and the transport fields. Delete,
// OnRequest and OnReq_Time default to off, so those flags and times stay zero unless the test
// changes them with `with`.
Attributes j1939Receive(const std::string& dp, const std::string& pgn, const std::string& sa, const std::string& tp,
                        const std::string& start, const std::string& bytes) {
    return {{"DP", dp},          {"PGN", pgn},    {"SA", sa},         {"TP", tp},          {"TP_Start", start},
            {"TP_NByte", bytes}, {"Delete", "N"}, {"OnRequest", "N"}, {"OnReq_Time", "0"}, {"Mnemonic", "frame"}};
}

// A fixture that adds helpers for writing both frame lists of one protocol. Each helper always
// writes both files, so a test that passes an empty list also clears any rows left by an earlier
// write.
class PgnImage : public ImageTest {
protected:
    void writeJ1939(const std::vector<Attributes>& receive, const std::vector<Attributes>& send) {
        // The receive and send files both use the row element "Receive_J1939". The NMEA helper
        // below does the same with "Receive_NMEA_2000".
        project.writeRows("J1939_Rec_Frames.xml", "Receive_J1939", receive);
        project.writeRows("J1939_Send_Frames.xml", "Receive_J1939", send);
    }
    void writeNmea(const std::vector<Attributes>& receive, const std::vector<Attributes>& send) {
        project.writeRows("NMEA_Rec_Frames.xml", "Receive_NMEA_2000", receive);
        project.writeRows("NMEA_Send_Frames.xml", "Receive_NMEA_2000", send);
    }
};

TEST_F(PgnImage, ParameterFields) {
    struct Case {
        const char* name;
        int code;
        Attributes elements;
        std::size_t offset;
        Bytes expected;
    } cases[] = {
        {"J1939 bit rate missing", 6, {}, 0, le32Bytes(250000)},
        {"J1939 bit rate index 3", 14, {{"J1939_BAUDRATE", "3"}}, 0, le32Bytes(100000)},
        {"J1939 bit rate index 9", 32, {{"J1939_BAUDRATE", "9"}}, 0, le32Bytes(250000)},
        {"NMEA 2000 bit rate index 8", 7, {{"NMEA2000_BAUDRATE", "8"}}, 0, le32Bytes(1000000)},
        {"NMEA 2000 bit rate not a number", 28, {{"NMEA2000_BAUDRATE", "fast"}}, 0, le32Bytes(250000)},
        {"J1939 address", 6, {{"J1939_ID", "$25"}}, 28, {0x25, 0, 0, 0}},
        {"cancel data value",
         14,
         {{"J1939_EN_NOT_STANDARD_CANCEL_DATA", "1"}, {"J1939_NOT_STANDARD_CANCEL_DATA_VALUE", "127"}},
         131,
         {127}},
        {"cancel data value off", 6, {{"J1939_NOT_STANDARD_CANCEL_DATA_VALUE", "127"}}, 131, {255}},
        {"J1939 peer-to-peer", 32, {{"J1939_PEER_TO_PEER", "1"}}, 152, {1, 0, 0, 0}},
        {"NMEA 2000 peer-to-peer", 7, {{"NMEA2000_PEER_TO_PEER", "1"}}, 152, {1, 0, 0, 0}},
        {"J1939 PROFINET mode bytes", 6, {}, 96, {2, 0, 0, 0x10}},
        {"J1939 SNMP mode bytes", 32, {}, 96, {0, 0, 0, 0}},
        {"NMEA 2000 mode bytes", 28, {}, 96, {2, 0, 0, 0x30}},
        {"J1939 PROFINET port word", 14, {}, 52, {0x88, 0x13}},
        {"J1939 SNMP port word", 32, {}, 52, {0x10, 0x27}},
        {"no TCP port", 6, {{"PROFINET_PORT", "502"}}, 104, {0, 0}},
        {"SNMP words", 32, {}, 356, {2, 0, 0, 0}},
        {"frame addresses of the agent", 32, {}, 204, {0, 0x80, 5, 0, 0, 0xC0, 5, 0}},
        {"no frame addresses on the PROFINET side", 14, {}, 204, Bytes(8, 0)},
        {"empty areas of the PROFINET side", 6, {}, 116, {1, 0, 0, 0, 1, 0, 0, 0}},
        {"empty areas of NMEA 2000", 7, {}, 116, {1, 0, 0, 0, 1, 0, 0, 0}},
        {"empty areas of the agent", 32, {}, 116, Bytes(8, 0)},
        {"gateway", 7, {{"PROFINET_EN_GAT", "0"}}, 48, {255, 255, 255, 255}},
        {"station of the agent", 32, {{"PROFINET_NAME_STA", "j-agent"}}, 440, {'j', '-', 'a', 'g', 'e', 'n', 't', 0}},
        {"station of the PROFINET side", 7, {}, 680, {'d', 'e', 'v', 'i', 'c', 'e'}},
    };
    // Every case reads bank1.bin and also checks the block sum, so a change to any field must
    // still keep the word at 2044 equal to blockSum.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        project.writeParGen(c.elements);
        const Bytes bank = build(c.code)["bank1.bin"];
        ASSERT_GE(bank.size(), 2048u);
        EXPECT_EQ(slice(bank, c.offset, c.expected.size()), c.expected);
        EXPECT_EQ(le32(bank, 2044), blockSum(bank));
    }
}

TEST_F(PgnImage, J1939ReceiveFramesArePackedIntoTheInputArea) {
    project.writeParGen({{"J1939_TIMEOUT", "3"}});
    // The DP "1", the hex PGN "$EF00" and the SA "5" give the identifier 0x01EF0005. With Delete
    // set, J1939_TIMEOUT "3" becomes a time-out of 3000 and the flags become 0x80. OnReq_Time 500
    // is stored in the slot as it is.
    Attributes cancelled = j1939Receive("1", "$EF00", "5", "N", "0", "8");
    cancelled = with(with(with(cancelled, "Delete", "Y"), "OnRequest", "Y"), "OnReq_Time", "500");
    // Rows with an empty TP_NByte count as 8 bytes. Data offsets follow row order: 0, then 8, then
    // 16. The third row is a transport row, so it takes 20 bytes starting at 10, which makes the
    // input area 16 + 20 = 36.
    writeJ1939({j1939Receive("0", "65265", "0", "N", "", ""), cancelled, j1939Receive("0", "1", "2", "Y", "10", "20")},
               {});
    const auto files = build(6);
    const Bytes& frames = files.at("bank2.bin");
    ASSERT_EQ(frames.size(), 32768u);
    // 65265 is 0xFEF1. With DP 0 and SA 0, the identifier word is 0x00FEF100.
    EXPECT_EQ(slice(frames, 0, 32), frame(0x00FEF100, 0, 0, 0, 0, 8, 0, 0, 0));
    EXPECT_EQ(slice(frames, 32, 32), frame(0x01EF0005, 0, 3000, 8, 0, 8, 500, 0, 0x80));
    EXPECT_EQ(slice(frames, 64, 32), frame(0x00000102, 0, 0, 16, 10, 20, 0, 1, 0));
    // A slot with no row is filled with 0xFFFFFFFF in its first three words. Unused send slots
    // also set flags to 1.
    EXPECT_EQ(slice(frames, 96, 32), frame(0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0, 0, 0, 0, 0, 0)) << "unused";
    EXPECT_EQ(slice(frames, 16384, 32), frame(0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0, 0, 0, 0, 0, 1)) << "unused send";
    const Bytes& bank = files.at("bank1.bin");
    // The input area size (36) is at 116 and the output area size at 120. The output area is 1
    // even though there are no send rows.
    EXPECT_EQ(le32(bank, 116), 36u);
    // The counts follow: 144 holds the 3 receive rows and 148 the 0 send rows.
    EXPECT_EQ(le32(bank, 120), 1u);
    EXPECT_EQ(le32(bank, 144), 3u);
    EXPECT_EQ(le32(bank, 148), 0u);
    // bank3.bin repeats the area size and row counts. Its two frame addresses differ by 0x4000
    // (16384), which is the offset of the send half of bank2.bin.
    const Bytes& aux = files.at("bank3.bin");
    EXPECT_EQ(le32(aux, 116), 36u);
    EXPECT_EQ(le32(aux, 144), 3u);
    EXPECT_EQ(le32(aux, 204), 0x80000u);
    EXPECT_EQ(le32(aux, 208), 0x84000u);
    EXPECT_EQ(le32(aux, 2044), blockSum(aux));
}

// Each expected word is DP shifted left by 24, plus PGN shifted left by 8, plus SA. For example,
// 127250 is 0x1F112, which gives 0x01F11203 with SA 3. With peer-to-peer on, the SA byte is left
// at 0 (0x00FEF100 for SA 5). A row whose fields are not numbers gives 0.
TEST_F(PgnImage, ReceiveIdentifierWords) {
    struct Case {
        int code;
        bool peerToPeer;
        std::string dp, pgn, sa;
        std::uint32_t word;
    } cases[] = {
        {6, false, "0", "65265", "0", 0x00FEF100},
        {6, true, "0", "65265", "5", 0x00FEF100},
        {14, false, "0", "65265", "5", 0x00FEF105},
        {32, false, "1", "0", "255", 0x010000FF},
        {7, false, "", "127250", "3", 0x01F11203},
        {28, true, "", "127250", "3", 0x01F11200},
        {6, false, "x", "PGN", "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        SCOPED_TRACE(c.pgn);
        // Codes 7 and 28 are NMEA 2000. They read a peer-to-peer element with a different name and
        // rows without DP.
        const bool nmea = c.code == 7 || c.code == 28;
        project.writeParGen({{nmea ? "NMEA2000_PEER_TO_PEER" : "J1939_PEER_TO_PEER", c.peerToPeer ? "1" : "0"}});
        Attributes row = j1939Receive(c.dp, c.pgn, c.sa, "N", "", "");
        if (nmea) {
            writeNmea({without(row, "DP")}, {});
        } else {
            writeJ1939({row}, {});
        }
        EXPECT_EQ(le32(build(c.code).at("bank2.bin"), 0), c.word);
    }
}

TEST_F(PgnImage, J1939SendFramesAndTheirTriggers) {
    project.writeParGen({});
    // Priority is shifted left by 26. Priority 6 gives 0x18000000, and with PGN 65226 (0xFECA) and
    // SA $80 the word is 0x18FECA80. The timer is stored only for a timer trigger, so its flags
    // are 0x11.
    const Attributes timed = {{"Priority", "6"},       {"DP", "0"},       {"PGN", "65226"},
                              {"SA", "$80"},           {"TP_NByte", "8"}, {"On_Request", "N"},
                              {"On_Data_Change", "N"}, {"On_Timer", "Y"}, {"SendTimer", "100"}};
    // This row and the next one have no On_* fields, so their trigger comes from T_Type, written
    // in either case. Here SendTimer 50 is not stored, because the trigger is on data change
    // (flags 0x21).
    const Attributes olderOnChange = {
        {"Priority", "3"},           {"DP", "1"}, {"PGN", "1"}, {"SA", "2"}, {"TP_NByte", "20"}, {"SendTimer", "50"},
        {"T_Type", "On Data Change"}};
    const Attributes olderOnTimer = {
        {"Priority", "0"}, {"PGN", "0"}, {"SA", "0"}, {"SendTimer", "70"}, {"T_Type", "ON TIMER"}};
    // A lowercase "y" is still accepted as On_Request, so together with data change the flags are
    // 0x61. The empty TP_NByte counts as 8 bytes.
    const Attributes requested = {{"Priority", "7"},
                                  {"DP", "0"},
                                  {"PGN", "0"},
                                  {"SA", "0"},
                                  {"TP_NByte", ""},
                                  {"On_Request", "y"},
                                  {"On_Data_Change", "Y"},
                                  {"On_Timer", "N"},
                                  {"SendTimer", "5"}};
    writeJ1939({}, {timed, olderOnChange, olderOnTimer, requested});
    const auto files = build(14);
    const Bytes& frames = files.at("bank2.bin");
    constexpr std::size_t kSend = 16384;
    EXPECT_EQ(slice(frames, kSend, 32), frame(0x18FECA80, 100, 0, 0, 0, 8, 0, 0, 0x11));
    EXPECT_EQ(slice(frames, kSend + 32, 32), frame(0x0D000102, 0, 0, 8, 0, 20, 0, 1, 0x21));
    EXPECT_EQ(slice(frames, kSend + 64, 32), frame(0x00000000, 70, 0, 28, 0, 8, 0, 0, 0x11));
    EXPECT_EQ(slice(frames, kSend + 96, 32), frame(0x1C000000, 0, 0, 36, 0, 8, 0, 0, 0x61));
    const Bytes& bank = files.at("bank1.bin");
    // The send data offsets are 0, 8, 28 and 36, so the output area is 36 + 8 = 44.
    EXPECT_EQ(le32(bank, 120), 44u);
    EXPECT_EQ(le32(bank, 148), 4u);
    EXPECT_EQ(le32(bank, 116), 1u) << "at least one byte";
}

TEST_F(PgnImage, Nmea2000FastPacketAndTransportFrames) {
    // NMEA2000_TIMEOUT "2" becomes 2000 only in the receive row that has Delete set. That row's
    // OnReq_Time of 900 still expects 0 in the slot.
    project.writeParGen({{"NMEA2000_TIMEOUT", "2"}});
    writeNmea({{{"PGN", "127250"},
                {"SA", "3"},
                {"TP", "N"},
                {"FP", "Y"},
                {"TP_Start", "0"},
                {"TP_NByte", "20"},
                {"Delete", "Y"},
                {"OnReq_Time", "900"}},
               {{"PGN", "1"}, {"SA", "0"}, {"TP", "Y"}, {"FP", "N"}, {"TP_Start", ""}, {"TP_NByte", "100"}},
               {{"PGN", "2"}, {"SA", "0"}, {"TP", "N"}, {"FP", "N"}, {"TP_Start", "1"}, {"TP_NByte", "x"}}},
              {{{"Priority", "2"}, {"PGN", "130306"}, {"SA", "1"}, {"FP", "Y"}, {"TP_NByte", "240"}},
               {{"Priority", "2"}, {"PGN", "1"}, {"SA", "1"}, {"FP", "Y"}, {"TP_NByte", "200"}},
               {{"Priority", "0"}, {"PGN", "1"}, {"SA", "1"}, {"FP", "N"}, {"TP_NByte", "9"}},
               {{"Priority", "0"},
                {"PGN", "1"},
                {"SA", "1"},
                {"TP_NByte", "8"},
                {"On_Timer", "Y"},
                {"SendTimer", "1000"},
                {"T_Type", "On Data Change"}}});
    const auto files = build(28);
    // For code 28, exactly bank1.bin and bank2.bin are written, with no bank3.bin.
    ASSERT_EQ(files.size(), 2u);
    const Bytes& frames = files.at("bank2.bin");
    EXPECT_EQ(slice(frames, 0, 32), frame(0x01F11203, 0, 2000, 0, 0, 20, 0, 1, 0x04));
    EXPECT_EQ(slice(frames, 32, 32), frame(0x00000100, 0, 0, 20, 0, 100, 0, 1, 0x02));
    // The third row's TP_NByte "x" falls back to 8 bytes, and its TP_Start "1" is not stored, so
    // the input area is 120 + 8 = 128.
    EXPECT_EQ(slice(frames, 64, 32), frame(0x00000200, 0, 0, 120, 0, 8, 0, 0, 0)) << "a pair that is not two numbers";
    constexpr std::size_t kSend = 16384;
    // Priority 2 gives 0x08000000, and PGN 130306 is 0x1FD02, so the word is 0x09FD0201. A
    // fast-packet send row sets transport 1.
    EXPECT_EQ(slice(frames, kSend, 32), frame(0x09FD0201, 0, 0, 0, 0, 240, 0, 1, 0x07));
    EXPECT_EQ(slice(frames, kSend + 32, 32), frame(0x08000101, 0, 0, 240, 0, 200, 0, 1, 0x05));
    EXPECT_EQ(slice(frames, kSend + 64, 32), frame(0x00000101, 0, 0, 440, 0, 9, 0, 1, 0x03));
    EXPECT_EQ(slice(frames, kSend + 96, 32), frame(0x00000101, 1000, 0, 449, 0, 8, 0, 0, 0x11))
        << "NMEA 2000 rows know no T_Type";
    const Bytes& bank = files.at("bank1.bin");
    ASSERT_EQ(bank.size(), 2048u);
    EXPECT_EQ(le32(bank, 116), 128u);
    // The send sizes 240 + 200 + 9 + 8 give the output area of 457.
    EXPECT_EQ(le32(bank, 120), 457u);
    EXPECT_EQ(le32(bank, 144), 3u);
    EXPECT_EQ(le32(bank, 148), 4u);
}

// Each frame list holds at most 512 slots. Going over that in either list fails the whole build
// with a message that names the file. Exactly 512 rows still build.
TEST_F(PgnImage, RowsBeyondTheSlotsAreRefused) {
    project.writeParGen({});
    writeJ1939(std::vector<Attributes>(513, j1939Receive("0", "1", "0", "N", "", "")), {});
    const Variant v6 = *Variant::fromCode(6);
    auto failure = compiler.buildImage(v6, project.paths(v6));
    ASSERT_TRUE(failure);
    EXPECT_EQ(describe(*failure), "Error! J1939_Rec_Frames.xml: 513 rows to compile, the image holds at most 512");
    // After a failed build, the compiler returns no bank files, so an earlier image does not
    // remain in place.
    EXPECT_TRUE(compiler.bankFiles().empty());

    // The J1939 files from the step above are still present, but code 7 reads only the NMEA files,
    // so the refusal comes from the 600 send rows.
    writeNmea({}, std::vector<Attributes>(600, Attributes{{"PGN", "1"}}));
    const Variant v7 = *Variant::fromCode(7);
    failure = compiler.buildImage(v7, project.paths(v7));
    ASSERT_TRUE(failure);
    EXPECT_EQ(describe(*failure), "Error! NMEA_Send_Frames.xml: 600 rows to compile, the image holds at most 512");

    writeJ1939(std::vector<Attributes>(512, j1939Receive("0", "1", "0", "N", "", "")), {});
    // Each of the 512 rows counts as 8 bytes, so the input area is 4096.
    EXPECT_EQ(le32(build(6).at("bank1.bin"), 116), 512u * 8);
}

// Code 32 puts its 24576 bytes of SNMP tables in bank1.bin, after the 2048-byte block. The trap
// file enables one read entry at Position 9 and one write entry at Position 4.
TEST_F(PgnImage, SnmpTablesOfTheJ1939Agent) {
    project.writeParGen({{"SNMP_VERSION1", "1"}});
    project.writeTrap({{{"Enable", "Y"}, {"Position", "9"}}}, {{{"Enable", "Y"}, {"Position", "4"}}});
    const auto files = build(32);
    ASSERT_EQ(files.size(), 2u);
    const Bytes& bank = files.at("bank1.bin");
    ASSERT_EQ(bank.size(), 2048u + 24576);
    EXPECT_EQ(slice(bank, 416, 20), (Bytes{1, 0, 0, 0, 1, 0, 0, 0, 0, 0x88, 6, 0, 0, 0xB8, 6, 0, 1, 0, 0, 0}));
    // The read table starts at 2048 and the write table at 2048 + 12288. The first two bytes of
    // each hold the Position of its entry.
    EXPECT_EQ(le16(bank, 2048), 9u);
    EXPECT_EQ(le16(bank, 2048 + 12288), 4u);
}

} // namespace
} // namespace mosaicor
