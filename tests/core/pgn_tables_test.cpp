/*
 * Checks the J1939 and NMEA 2000 PGN tables: the row checks and data byte budget of each receive
 * and transmit table, the loading of an older transmit file, and the defaults and layout of a
 * saved receive table. Each check case builds a fresh access for a variant, writes a passing base
 * row plus that case's cell changes into grid 0 through fill, and compares check()'s fault with
 * the expected text. The fault is rendered through a LanguageTable first. In the cases, faults
 * come in row order, and a byte total that crosses the limit is reported on the crossing row
 * without a row number.
 */
#include <gtest/gtest.h>

#include <map>

#include "core/lang/language_table.h"
#include "core/tables/j1939_table.h"
#include "core/tables/nmea_table.h"
#include "temp_dir.h"

namespace mosaicor {
namespace {

using Cells = std::map<int, std::string>;

Variant variant(int code) { return *Variant::fromCode(code); }

class PgnTablesTest : public ::testing::Test {
protected:
    // An absent fault renders as the empty string, which is what a case expects when its rows must
    // pass.
    std::string message(const std::optional<Fault>& fault) const { return fault ? renderFault(*fault, texts) : ""; }
    testing::TempDir dir;
    LanguageTable texts;
};

// Fills rows 1 .. changes.size(): each row a passing base row with its changes on top.
void fill(Grid& grid, const std::vector<std::string>& base, const std::vector<Cells>& rows) {
    // Rows are numbered from 1, hence the pre-increment; grid rows past rows.size() are left as
    // they were.
    int row = 0;
    for (const Cells& changes : rows) {
        grid.setRowTexts(++row, base);
        // Changes go on after setRowTexts, so they replace the base text only in the columns they
        // name.
        for (const auto& [column, text] : changes) grid.setCell(row, column, text);
    }
}

TEST_F(PgnTablesTest, J1939ReceiveRowsAndTheirByteTotal) {
    using namespace j1939_rec;
    // DP, PGN, SA, TP, Start, NByte, Delete, OnRequest, Time, Mnemonic
    const std::vector<std::string> base = {"0", "0xFEF1", "0", "N", "", "", "N", "N", "1000", ""};
    struct Case {
        std::vector<Cells> rows;
        std::string message;
    };
    // Sixty base rows at 8 bytes each make 480, inside the budget.
    const std::vector<Cells> sixty(60);
    // With the transport protocol on, Start Byte runs 0 to 1785, and so does its sum with Number
    // Bytes: 1000 + 785 passes, while 1000 + 786 and a negative count both fail. Without it the
    // sum must stay below 9, so 3 + 5 passes and 3 + 6 fails. A lone Start Byte, or one holding
    // only a space, fails the both-compiled check. Time is checked only when On Request is Y.
    const Case cases[] = {
        {sixty, ""}, // 480 bytes
        {{{}, {{DataPage, ""}}}, "Error in row 2!! Data Page must be 0 or 1"},
        {{{{Pgn, "0xFFFF"}}, {{Pgn, "0x10000"}}}, "Error in row 2!! PGN must be between 0x0000 and 0xFFFF"},
        {{{{Pgn, "0x1FFFF"}}}, "Error in row 1!! PGN must be between 0x0000 and 0xFFFF"},
        {{{{SourceAddress, "256"}}}, "Error in row 1!! Source Address must be between 0 and 255"},
        {{{{TransportProtocol, "Y"}, {StartByte, "1000"}, {NumberBytes, "785"}}}, ""},
        {{{{TransportProtocol, "Y"}, {StartByte, "1000"}, {NumberBytes, "786"}}},
         "Error in row 1!! Start Byte plus Number Bytes must be between 0 and 1785"},
        {{{{TransportProtocol, "Y"}, {StartByte, "1786"}, {NumberBytes, "0"}}},
         "Error in row 1!! Start Byte must be between 0 and 1785"},
        {{{{TransportProtocol, "Y"}, {StartByte, "0"}, {NumberBytes, "-1"}}},
         "Error in row 1!! Start Byte plus Number Bytes must be between 0 and 1785"},
        {{{{StartByte, "3"}, {NumberBytes, "6"}}},
         "Error in row 1!! The Number Bytes plus Start Byte must be minor of 9"},
        {{{{StartByte, "3"}, {NumberBytes, "5"}}}, ""},
        {{{{StartByte, "3"}}}, "Error in row 1!! Start Byte and Number Bytes must be both compiled"},
        {{{{StartByte, " "}, {NumberBytes, "2"}}},
         "Error in row 1!! Start Byte and Number Bytes must be both compiled"},
        // A text that is not a number would take bytes back from the total.
        {{{{StartByte, "0"}, {NumberBytes, "n"}}},
         "Error in row 1!! The Number Bytes plus Start Byte must be minor of 9"},
        {{{{OnRequest, "Y"}, {Time, "10000001"}}}, "Error in row 1!! Time(ms) must be between 0 and 10000000"},
        {{{{OnRequest, "N"}, {Time, "x"}}}, ""},
        // 1438 bytes pass; the row that crosses them fails without a row number.
        {{{{TransportProtocol, "Y"}, {StartByte, "0"}, {NumberBytes, "1430"}}, {}}, ""},
        {{{{TransportProtocol, "Y"}, {StartByte, "0"}, {NumberBytes, "1431"}}, {}, {{Pgn, "bad"}}},
         "Error!! Too many bytes of data, the max number is 1438"},
    };
    // In the last two cases the transport row counts its 1430 or 1431 bytes and each plain row
    // counts 8, so 1438 passes and 1439 fails before the third row's bad PGN is ever reported.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        // A fresh access per case keeps earlier cases' rows out of the grid.
        J1939ReceiveAccess access(variant(6));
        // Unlike the transmit checks, the receive cases call show first, with paths where no file
        // has been written.
        access.show(dir / "ParGen.xml", dir / "J1939_Rec_Frames.xml");
        fill(access.table().grid(0), base, c.rows);
        EXPECT_EQ(message(access.check()), c.message);
    }
}

TEST_F(PgnTablesTest, J1939TransmitRowsAndTheirByteTotal) {
    using namespace j1939_send;
    // Priority, DP, PGN, SA, NumByte, Request, DataChange, OnTimer, SendTimer, Mnemonic
    const std::vector<std::string> base = {"6", "0", "0x1FFFF", "255", "8", "N", "N", "N", "", ""};
    struct Case {
        std::vector<Cells> rows;
        std::string message;
    };
    // Num Byte runs 1 to 1438 per row, and the rows' sum may not pass 1438: 1000 + 438 passes,
    // 1000 + 439 fails. Send Timer is checked when On Timer is Y; it runs 1 to 65535 and accepts
    // the hex text 0xFFFF.
    const Case cases[] = {
        {{{}}, ""},
        {{{{Priority, "8"}}}, "Error in row 1!! Priority must be between 0 and 7"},
        {{{{DataPage, ""}}}, "Error in row 1!! Data Page must be 0 or 1"},
        {{{{Pgn, "0x20000"}}}, "Error in row 1!! PGN must be between 0x00000 and 0x1FFFF"},
        {{{{SourceAddress, "-1"}}}, "Error in row 1!! Source Address must be between 0 and 255"},
        {{{{NumByte, "0"}}}, "Error in row 1!! Num Byte must be between 1 and1438"},
        {{{{NumByte, "1439"}}}, "Error in row 1!! Num Byte must be between 1 and1438"},
        {{{{NumByte, "1000"}}, {{NumByte, "438"}}}, ""},
        {{{{NumByte, "1000"}}, {{NumByte, "439"}}}, "Error!! Too many bytes of data, the max number is 1438"},
        {{{{OnTimer, "Y"}, {SendTimer, "0"}}}, "Error in row 1!! Send Timer must be between 1 and 65535 ms"},
        {{{{OnTimer, "Y"}, {SendTimer, "0xFFFF"}}}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        J1939TransmitAccess access(variant(6));
        fill(access.table().grid(0), base, c.rows);
        EXPECT_EQ(message(access.check()), c.message);
    }
}

TEST_F(PgnTablesTest, OlderJ1939TransmitFilesLoadInTheNewForm) {
    const auto path = dir / "J1939_Send_Frames.xml";
    // The older form writes the sending choice as T_Type beside On_Request, leaves TP_NByte empty
    // or out, and puts the version comment inside the root.
    testing::writeFile(path, R"(<Receive_J1939><!--SW_VERSION = 1.207-->)"
                             R"(<row Priority="6" DP="0" PGN="1" SA="2" TP_NByte="" T_Type="On Timer" SendTimer="10"/>)"
                             R"(<row Priority="6" DP="1" PGN="3" SA="4" T_Type="on data change" On_Request="Y"/>)"
                             R"(<row Priority="6" DP="1" PGN="5" SA="4" On_Request="Y"/>)"
                             R"(</Receive_J1939>)");
    J1939TransmitAccess access(variant(14));
    // Variant 14 loads the file and saves it back over the same path, so the comparison reads the
    // rewritten file.
    ASSERT_EQ(access.show(dir / "ParGen.xml", path).status, TableLoad::Status::Loaded);
    ASSERT_TRUE(access.save(path).fault == std::nullopt);
    // Each row is written with On_Request, On_Data_Change and On_Timer, the last two set from
    // T_Type, with missing flags at N, TP_NByte at 8 and an empty Mnemonic. In the second row the
    // T_Type choice leaves On_Request at N although the file said Y; the third row, with no
    // T_Type, keeps its Y. The version comment moves after the root.
    EXPECT_EQ(
        testing::readFile(path),
        R"(<Receive_J1939>)"
        R"(<row Priority="6" DP="0" PGN="1" SA="2" TP_NByte="8" On_Request="N" On_Data_Change="N" On_Timer="Y" SendTimer="10" Mnemonic=""/>)"
        R"(<row Priority="6" DP="1" PGN="3" SA="4" TP_NByte="8" On_Request="N" On_Data_Change="Y" On_Timer="N" SendTimer="" Mnemonic=""/>)"
        R"(<row Priority="6" DP="1" PGN="5" SA="4" TP_NByte="8" On_Request="Y" On_Data_Change="N" On_Timer="N" SendTimer="" Mnemonic=""/>)"
        R"(</Receive_J1939><!--SW_VERSION = 1.100-->)");
}

TEST_F(PgnTablesTest, J1939ReceiveDefaultsAndFileLayout) {
    const auto path = dir / "J1939_Rec_Frames.xml";
    // The second row's empty PGN ends the table, so only the first row counts and is saved.
    testing::writeFile(path, R"(<Receive_J1939><row PGN="65265"/><row DP="1" PGN=""/><row PGN="9"/></Receive_J1939>)");
    J1939ReceiveAccess access(variant(32));
    access.show(dir / "ParGen.xml", path);
    EXPECT_EQ(access.NUM_BYTE_IN(), 1438);
    EXPECT_EQ(access.table().grid(0).tableEnd(), 1); // the empty PGN ends the table
    // Attributes missing from the file come back with their defaults: DP and SA empty, TP, Delete
    // and OnRequest at N, and OnReq_Time at 1000. The PGN keeps its decimal text.
    EXPECT_EQ(access.table().serialize(),
              R"(<Receive_J1939><row DP="" PGN="65265" SA="" TP="N" TP_Start="" TP_NByte="" Delete="N" )"
              R"(OnRequest="N" OnReq_Time="1000" Mnemonic=""/></Receive_J1939><!--SW_VERSION = 1.000-->)");
}

TEST_F(PgnTablesTest, NmeaReceiveFastPacketAndTransportRules) {
    using namespace nmea_rec;
    // PGN, SA, TP, FP, Start, NByte, Delete, Mnemonic
    const std::vector<std::string> base = {"0x1FFFF", "0", "N", "N", "", "", "N", ""};
    struct Case {
        std::vector<Cells> rows;
        std::string message;
    };
    // With Fast Packet alone, Start Byte runs 0 to 223 and so does the sum: 200 + 23 passes, 200 +
    // 24 fails. With both boxes ticked, 200 + 300 passes under the transport limits. The budget is
    // 512: 62 plain rows make 496, while a 505-byte transport row plus an 8-byte row makes 513 and
    // fails.
    const Case cases[] = {
        {{{}}, ""},
        {{{{Pgn, "0x20000"}}}, "Error in row 1!! PGN must be between 0x00000 and 0x1FFFF"},
        {{{{SourceAddress, ""}}}, "Error in row 1!! Source Address must be between 0 and 255"},
        {{{{FastPacket, "Y"}, {StartByte, "200"}, {NumberBytes, "24"}}},
         "Error in row 1!! Start Byte plus Number Bytes must be between 0 and 223"},
        {{{{FastPacket, "Y"}, {StartByte, "200"}, {NumberBytes, "23"}}}, ""},
        {{{{FastPacket, "Y"}, {StartByte, "224"}, {NumberBytes, "0"}}},
         "Error in row 1!! Start Byte must be between 0 and 223"},
        // Both ticked: the Transport Protocol limits hold.
        {{{{FastPacket, "Y"}, {TransportProtocol, "Y"}, {StartByte, "200"}, {NumberBytes, "300"}}}, ""},
        {{{{TransportProtocol, "Y"}, {StartByte, "1786"}, {NumberBytes, "0"}}},
         "Error in row 1!! Start Byte must be between 0 and 1785"},
        {{{{StartByte, "4"}, {NumberBytes, "5"}}},
         "Error in row 1!! The Number Bytes plus Start Byte must be minor of 9"},
        {{{{NumberBytes, "5"}}}, "Error in row 1!! Start Byte and Number Bytes must be both compiled"},
        // 62 single frames take 496 bytes; a row crossing 512 fails without a row number.
        {std::vector<Cells>(62, Cells{}), ""},
        {{{{TransportProtocol, "Y"}, {StartByte, "0"}, {NumberBytes, "505"}}, {{StartByte, "0"}, {NumberBytes, "8"}}},
         "Error!! Too many bytes of data, the max number is 512"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        NmeaReceiveAccess access(variant(7));
        fill(access.table().grid(0), base, c.rows);
        EXPECT_EQ(message(access.check()), c.message);
    }
}

TEST_F(PgnTablesTest, NmeaTransmitBudgetIsCrossedOnItsRow) {
    using namespace nmea_send;
    // Priority, PGN, SA, FP, NumByte, Request, DataChange, OnTimer, SendTimer, Mnemonic
    const std::vector<std::string> base = {"3", "0x1F000", "1", "Y", "0", "N", "N", "N", "", ""};
    struct Case {
        std::vector<Cells> rows;
        std::string message;
    };
    // Num Byte runs 0 to 512, and an empty cell fails. The rows' sum may reach 512, so 300 + 212
    // passes and 300 + 213 fails. Priority, PGN, Source Address and Send Timer reject values just
    // outside their ranges, including the texts x and 0x100.
    const Case cases[] = {
        {{{}}, ""}, // Num Byte 0 passes
        {{{{NumByte, "513"}}}, "Error in row 1!! Num Byte must be between 0 and 512"},
        {{{{NumByte, ""}}}, "Error in row 1!! Num Byte must be between 0 and 512"},
        {{{{NumByte, "300"}}, {{NumByte, "212"}}}, ""},
        // The second row crosses 512: the total fault comes before the third row's own fault.
        {{{{NumByte, "300"}}, {{NumByte, "213"}}, {{Priority, "9"}}},
         "Error!! Too many bytes of data, the max number is 512"},
        {{{{Priority, "-1"}}}, "Error in row 1!! Priority must be between 0 and 7"},
        {{{{Pgn, "x"}}}, "Error in row 1!! PGN must be between 0x00000 and 0x1FFFF"},
        {{{{SourceAddress, "0x100"}}}, "Error in row 1!! Source Address must be between 0 and 255"},
        {{{{OnTimer, "Y"}, {SendTimer, "65536"}}}, "Error in row 1!! Send Timer must be between 1 and 65535 ms"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        NmeaTransmitAccess access(variant(28));
        fill(access.table().grid(0), base, c.rows);
        EXPECT_EQ(message(access.check()), c.message);
    }
}

TEST_F(PgnTablesTest, NmeaFilesRoundTripWithRowsInTheRoot) {
    const auto path = dir / "NMEA_Send_Frames.xml";
    NmeaTransmitAccess access(variant(7));
    Grid& grid = access.table().grid(0);
    // Variant 7's transmit grid starts with 62 rows, and all of them are filled.
    ASSERT_EQ(grid.rowCount(), 62);
    for (int row = 1; row <= 62; ++row)
        grid.setRowTexts(row, {"1", std::to_string(row), "2", "N", "8", "N", "Y", "N", "", "m\"&"});
    ASSERT_TRUE(access.save(path).fault == std::nullopt);
    NmeaTransmitAccess reloaded(variant(7));
    ASSERT_EQ(reloaded.show(dir / "ParGen.xml", path).status, TableLoad::Status::Loaded);
    EXPECT_EQ(reloaded.table().serialize(), testing::readFile(path));
    // 45 is the length of the expected prefix. The root is Receive_NMEA_2000 even for the send
    // file, and the rows sit directly in it.
    EXPECT_EQ(testing::readFile(path).substr(0, 45), R"(<Receive_NMEA_2000><row Priority="1" PGN="1" )");
    EXPECT_NE(testing::readFile(path).find("<!--SW_VERSION = 1.004-->"), std::string::npos);
}

} // namespace
} // namespace mosaicor
