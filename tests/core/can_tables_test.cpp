/*
 * Exercises the CAN frame tables of both directions, the info window that maps each listed frame's
 * bytes to area bytes, the byte limits read from ParGen.xml, the frame list text, the CAN poll
 * count and the table types each variant registers. The fixture owns a temporary directory and a
 * LanguageTable, and it renders every fault to text so each expectation compares whole messages;
 * an empty string means no fault. Several tests first save a frame file through writeFrames and
 * then open an info window on that file. The info tests therefore depend on the file names and
 * rows that this helper saves.
 */
#include <gtest/gtest.h>

#include "fault_text.h"

#include <map>

#include "core/lang/language_table.h"
#include "core/params/pargen_check.h"
#include "core/tables/can_frames_table.h"
#include "core/tables/can_info_table.h"
#include "core/tables/poll_counts.h"
#include "temp_dir.h"

namespace mosaicor {
namespace {

using Cells = std::map<int, std::string>;

// Dereferences the result of Variant::fromCode directly, so every code passed here has to be one
// that fromCode knows.
Variant variant(int code) { return *Variant::fromCode(code); }

class CanTablesTest : public ::testing::Test {
protected:
    // Renders the fault through the fixture's language table. An absent fault gives the empty
    // string, which is how the case tables below write a passing check.
    std::string message(const std::optional<Fault>& fault) const { return fault ? renderFault(*fault, texts) : ""; }
    std::filesystem::path file(const char* name) const { return dir / name; }

    // A frame file with one row per (Cob-ID, Dimension) pair.
    void writeFrames(CanDirection direction, const std::vector<std::pair<std::string, std::string>>& frames) {
        // Rows are numbered from 1 and filled in the order given. Every row gets the 29-bit type,
        // so any Cob-ID up to 0x1FFFFFFF is in range. The Dimension is stored as given even when
        // it is not a number, which the info test relies on.
        CanFramesAccess access(variant(0), direction);
        Grid& grid = access.table().grid(0);
        int row = 0;
        for (const auto& [cobId, dimension] : frames) {
            ++row;
            grid.setCell(row, can_rec::CobId, cobId);
            grid.setCell(row, can_rec::Type, std::string(kCanType29Bits));
            grid.setCell(row, can_rec::Dimension, dimension);
        }
        // An ASSERT that fails here returns only from this helper, not from the calling test. The
        // file name follows the direction so that a later CanInfoAccess::show can be pointed at
        // the same file.
        ASSERT_TRUE(access.save(file(direction == CanDirection::Receive ? "CAN_Rec_Frames.xml" : "CAN_Send_Frames.xml"))
                        .fault == std::nullopt);
    }

    testing::TempDir dir;
    LanguageTable texts;
};

TEST_F(CanTablesTest, FrameRowsCheckedInOrderWithTheirMessages) {
    // Each case starts from two identical rows that pass and edits only row 2. Every refusal
    // therefore names row 2, and row 1 shows that the untouched values are valid.
    struct Case {
        CanDirection direction;
        Cells changes; // of row 2, on top of a row that passes
        std::string message;
    };
    const auto R = CanDirection::Receive;
    const auto S = CanDirection::Send;
    // These are the two Type texts as the table stores them. The good rows use a11, so only cases
    // that set b29 get the wider Cob-ID range.
    const std::string a11(kCanType11Bits), b29(kCanType29Bits);
    const std::string range11 = "Error row 2!! CAN Cob-Id must be between 0x000 and 0x7FF";
    // 0x1FFFFFFF is 536870911. The case with 0x20000000 is one above that limit and is refused.
    const std::string range29 = "Error row 2!! CAN Cob-Id must be between 0x000 and 0x1FFFFFFF";
    // The receive TimeOut column and the send TimerSend column share this text: the send case with
    // an empty TimerSend expects the same message.
    const std::string time = "Error row 2!! TimeOut must be between 0 and 10000000 ms";
    using namespace can_rec;
    // Cob-IDs are read as decimal, as 0x-prefixed hex or as $-prefixed hex, as 0x7FF and $1FFFFFFF
    // show, and negative values fail the range. Send rows accept a Dimension of 0 while receive
    // rows need at least 1. An empty SendType with a Mnemonic that holds XML characters still
    // passes.
    const Case cases[] = {
        {R, {{CobId, "0x7FF"}}, ""},
        {R, {{CobId, "0x800"}}, range11},
        {R, {{CobId, "-1"}}, range11},
        {R, {{CobId, "$1FFFFFFF"}, {Type, b29}, {TimeOut, "10000000"}}, ""},
        {R, {{CobId, "0x20000000"}, {Type, b29}}, range29},
        {R, {{CobId, "-5"}, {Type, b29}}, range29},
        // The Type is compared trimmed and upper-cased; an empty one is refused before the Cob-ID.
        {R, {{CobId, "0x7FF"}, {Type, " 2.0a (11 BITS) "}}, ""},
        {R, {{CobId, "x"}, {Type, "  "}}, "Error row 2!! Cob-Id Type must be 2.0A (11 bits) or 2.0B (29 bits)"},
        // A Cob-ID of one blank does not end the table: the row is checked and fails.
        {R, {{CobId, " "}}, range11},
        {R, {{Dimension, "0"}}, "Error row 2!! CAN Dimension must be between 1 and 8"},
        {R, {{Dimension, "9"}}, "Error row 2!! CAN Dimension must be between 1 and 8"},
        {R, {{TimeOut, "10000001"}}, time},
        {S, {{can_send::Dimension, "0"}}, ""},
        {S, {{can_send::Dimension, "-1"}}, "Error row 2!! CAN Dimension must be between 0 and 8"},
        {S, {{can_send::TimerSend, ""}}, time},
        {S, {{can_send::SendType, ""}, {can_send::Mnemonic, "&<"}}, ""},
        {S, {{can_send::CobId, "0x800"}}, range11},
    };
    for (const Case& c : cases) {
        // Labels each iteration with its expected message and its Cob-ID edit, so a failing case
        // can be told apart in the output.
        SCOPED_TRACE(c.message + " / " + (c.changes.count(CobId) ? c.changes.at(CobId) : ""));
        CanFramesAccess access(variant(0), c.direction);
        Grid& grid = access.table().grid(0);
        // The receive good row has five texts and the send good row six, with On Timer as the
        // fourth.
        const std::vector<std::string> good = c.direction == R
                                                  ? std::vector<std::string>{"1", a11, "1", "0", ""}
                                                  : std::vector<std::string>{"1", a11, "1", "On Timer", "0", ""};
        grid.setRowTexts(1, good);
        grid.setRowTexts(2, good);
        // Edits go to row 2 after both rows are filled, so an edit replaces the good text in that
        // column.
        for (const auto& [column, text] : c.changes) grid.setCell(2, column, text);
        // check() returns a single fault, so a case that edits several columns expects the message
        // of whichever rule is tested first, such as the empty Type before the Cob-ID.
        EXPECT_EQ(message(access.check()), c.message);
    }
}

TEST_F(CanTablesTest, AllFiveHundredRowsAreCheckedAndSavedWithoutDefaults) {
    CanFramesAccess access(variant(0), CanDirection::Send);
    Grid& grid = access.table().grid(0);
    // The send grid is created with exactly 500 rows. Each row gets its own row number as its
    // first text, and every row is inside the 11-bit range, so the check passes only if all 500
    // rows are valid.
    ASSERT_EQ(grid.rowCount(), 500);
    for (int row = 1; row <= 500; ++row)
        grid.setRowTexts(row, {std::to_string(row), "2.0A (11 bits)", "2", "On Timer", "100", "m"});
    EXPECT_FALSE(access.check());
    const auto path = file("CAN_Send_Frames.xml");
    ASSERT_TRUE(access.save(path).fault == std::nullopt);

    CanFramesAccess reloaded(variant(0), CanDirection::Send);
    ASSERT_EQ(reloaded.show(file("ParGen.xml"), path).status, TableLoad::Status::Loaded);
    EXPECT_EQ(reloaded.table().grid(0).tableEnd(), 500);
    // The reloaded table serializes byte for byte equal to the saved file, so load and save keep
    // all 500 rows without adding or dropping attributes.
    EXPECT_EQ(reloaded.table().serialize(), testing::readFile(path));
    // The version comment "<!--SW_VERSION = 1.114-->" is 25 characters long, so finding it at size
    // minus 25 means it is the very end of the file.
    EXPECT_EQ(testing::readFile(path).rfind("<!--SW_VERSION = 1.114-->"), testing::readFile(path).size() - 25);

    // Every attribute is required: an absent one leaves the cell empty and the check refuses it.
    testing::writeFile(path, R"x(<PROFINET_to_Send_CAN><Send_Frames><row Cob_Id="1" Type="2.0A (11 bits)" )x"
                             R"x(Dimension="2" Send_Type="On Timer"/></Send_Frames></PROFINET_to_Send_CAN>)x");
    reloaded.show(file("ParGen.xml"), path);
    // The missing attribute is the send timer column, yet the text is the same TimeOut message
    // that the receive table uses.
    EXPECT_EQ(message(reloaded.check()), "Error row 1!! TimeOut must be between 0 and 10000000 ms");
}

TEST_F(CanTablesTest, InfoWindowMapsBytesOfTheListedFramesByPosition) {
    // Frame 0x100 has Dimension 2, frame 291 has 8 and the third frame has a non-numeric
    // Dimension. The info file has four rows, one more than there are frames.
    writeFrames(CanDirection::Receive, {{"0x100", "2"}, {"291", "8"}, {"0x18FF0001", "zz"}});
    testing::writeFile(file("CAN_Rec_Info.xml"),
                       R"(<Receive_Frames_Info><row B1="4" B2="5" B3="6"/><row B1="65535" B2="7"/>)"
                       R"(<row B1="1"/><row B1="9"/></Receive_Frames_Info>)");
    CanInfoAccess info(variant(0), CanDirection::Receive);
    // The first argument sets the byte count. With 100, accepted values run from 0 to 99, which
    // the edit errors below spell out.
    ASSERT_EQ(info.show(100, file("CAN_Rec_Frames.xml"), file("CAN_Rec_Info.xml")).status, TableLoad::Status::Loaded);
    ASSERT_EQ(info.frameCount(), 3);
    EXPECT_EQ(info.cobIds(), (std::vector<std::string>{"0x100", "291", "0x18FF0001"}));
    EXPECT_EQ(info.byteText(0, 1), "4");
    EXPECT_EQ(info.byteText(0, 3), "none"); // beyond the Dimension: not read
    EXPECT_FALSE(info.byteInUse(0, 3));
    // A stored 65535 is shown as none.
    EXPECT_EQ(info.byteText(1, 1), "none");
    EXPECT_EQ(info.byteText(1, 2), "7");
    EXPECT_FALSE(info.byteInUse(2, 1)); // a Dimension that is not a number maps no byte

    struct Edit {
        int byte;
        std::string text;
        std::string error; // empty: accepted
        std::string shown;
    };
    // Edits run in order, and every edit after the first depends on the ones before it. A refused
    // edit leaves the byte as the previous edit left it, so byte 2 stays none after "100" and byte
    // 1 keeps the 4 read from the file. Input is trimmed, NONE matches in any case, and an empty
    // text also means none.
    const Edit edits[] = {
        {2, " 99 ", "", "99"},
        {2, "NONE", "", "none"},
        {2, "12", "", "12"},
        {2, "", "", "none"},
        {2, "100", "Error Byte 2!! Value have to be between 0 to 99 or none", "none"},
        {1, "-1", "Error Byte 1!! Value have to be between 0 to 99 or none", "4"},
        {1, "4x", "Error Byte 1!! Value have to be between 0 to 99 or none", "4"},
    };
    for (const Edit& e : edits) {
        SCOPED_TRACE(e.text);
        EXPECT_EQ(message(info.setByte(0, e.byte, e.text)), e.error);
        EXPECT_EQ(info.byteText(0, e.byte), e.shown);
    }

    // One row per frame, all eight bytes, "65535" for none and beyond the Dimension; the
    // fourth info row belongs to no frame and is dropped.
    ASSERT_TRUE(info.save(file("CAN_Rec_Info.xml")).fault == std::nullopt);
    // The frame with the non-numeric Dimension still gets a row of eight 65535 values. B3 of the
    // first frame, 6 in the file, is written as 65535 because it lies beyond that frame's
    // Dimension of 2.
    EXPECT_EQ(
        testing::readFile(file("CAN_Rec_Info.xml")),
        R"(<Receive_Frames_Info><row B1="4" B2="65535" B3="65535" B4="65535" B5="65535" B6="65535" B7="65535" B8="65535"/>)"
        R"(<row B1="65535" B2="7" B3="65535" B4="65535" B5="65535" B6="65535" B7="65535" B8="65535"/>)"
        R"(<row B1="65535" B2="65535" B3="65535" B4="65535" B5="65535" B6="65535" B7="65535" B8="65535"/>)"
        R"(</Receive_Frames_Info><!--SW_VERSION = 1.114-->)");
}

TEST_F(CanTablesTest, ReceiveInfoRefusesATargetByteUsedTwiceNamingBothFrames) {
    writeFrames(CanDirection::Receive, {{"0x101", "2"}, {"0x102", "8"}, {"0x103", "1"}});
    CanInfoAccess info(variant(0), CanDirection::Receive);
    // With 1439, accepted values run from 0 to 1438, so 10, 11 and 12 all pass the range rule and
    // only the duplicate rule can refuse them.
    info.show(1439, file("CAN_Rec_Frames.xml"), file("CAN_Rec_Info.xml"));
    // setByte returns no fault when the edit is accepted. The duplicate is found only by
    // checkPlaced or check.
    ASSERT_FALSE(info.setByte(0, 2, "10"));
    ASSERT_FALSE(info.setByte(2, 1, "10"));
    // checkPlaced returns the fault together with the zero-based index of the frame to show. Here
    // that is 2, for 0x103, the later of the two frames, which the message also names first.
    const auto fault = info.checkPlaced();
    ASSERT_TRUE(fault);
    EXPECT_EQ(message(fault->fault),
              "Error!! The Byte 10 is used in COB ID 0x103 in Byte 1 and in COB ID 0x101 in Byte 2");
    EXPECT_EQ(fault->frame, 2);

    // Within one frame as well; the send side lets bytes share a source byte.
    info.setByte(2, 1, "none");
    // Frame 1 is 0x102 with Dimension 8, so bytes 4 and 7 are in use. Again the later byte is
    // named first.
    info.setByte(1, 4, "11");
    info.setByte(1, 7, "11");
    EXPECT_EQ(message(info.check()),
              "Error!! The Byte 11 is used in COB ID 0x102 in Byte 7 and in COB ID 0x102 in Byte 4");
    // Giving byte 7 its own value removes the duplicate. The check then passes because 0x103's
    // byte 1 is now none and byte 2 of 0x101 is the only 10.
    info.setByte(1, 7, "12");
    EXPECT_FALSE(info.check());

    writeFrames(CanDirection::Send, {{"1", "2"}, {"2", "2"}});
    CanInfoAccess send(variant(0), CanDirection::Send);
    send.show(1439, file("CAN_Send_Frames.xml"), file("CAN_Send_Info.xml"));
    send.setByte(0, 1, "5");
    send.setByte(1, 2, "5");
    // On the send side, two frames that both use byte 5 still pass the check.
    EXPECT_FALSE(send.check());
}

TEST_F(CanTablesTest, StoredBytesOutsideAReducedAreaAreRefusedOnOk) {
    // A single send frame of Dimension 2, whose stored second byte of 20 is already outside the
    // area that ParGen.xml sets below.
    writeFrames(CanDirection::Send, {{"1", "2"}});
    testing::writeFile(file("CAN_Send_Info.xml"), R"(<Send_Frames_Info><row B1="3" B2="20"/></Send_Frames_Info>)");
    testing::writeFile(file("ParGen.xml"),
                       "<Par_Gen><PROFINET_NB_IN>20</PROFINET_NB_IN><PROFINET_NB_OUT>x</PROFINET_NB_OUT></Par_Gen>");
    CanInfoAccess send(variant(0), CanDirection::Send);
    // This overload reads the byte count from ParGen.xml. The send side takes NB_IN, which is 20,
    // so valid bytes run from 0 to 19. The stored 20 is refused only when check runs, not at load.
    send.show(file("ParGen.xml"), file("CAN_Send_Info.xml"));
    EXPECT_EQ(send.numByteMax(), 20);
    EXPECT_EQ(message(send.check()), "Error Byte 2!! Value have to be between 0 to 19 or none");

    struct Case {
        int code;
        CanDirection direction;
        bool parGen;
        std::int32_t numByteMax;
    };
    // The receive side reads NB_OUT, which is not a number here, and falls back to 1439. Without
    // the file, variant 27 also gets 1439. Variants 15 and 34 give 1024 even with this ParGen.xml.
    const Case cases[] = {
        {0, CanDirection::Send, true, 20},       {0, CanDirection::Receive, true, 1439}, // not a number
        {27, CanDirection::Send, false, 1439},   {15, CanDirection::Send, true, 1024},
        {34, CanDirection::Receive, true, 1024},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(canNumByteMax(variant(c.code), c.direction, c.parGen ? file("ParGen.xml") : file("none.xml")),
                  c.numByteMax);
    }
}

TEST_F(CanTablesTest, InfoWindowWithoutFramesOrWithAnUnreadableFrameFile) {
    CanInfoAccess info(variant(0), CanDirection::Receive);
    // Neither the frame file nor the info file exists. The window loads as Missing with no frames,
    // and serializing writes only the empty root and the version comment.
    EXPECT_EQ(info.show(file("ParGen.xml"), file("CAN_Rec_Info.xml")).status, TableLoad::Status::Missing);
    EXPECT_EQ(info.frameCount(), 0);
    EXPECT_EQ(info.serialize(), "<Receive_Frames_Info/><!--SW_VERSION = 1.114-->");

    // Saving after a frame file that cannot be read would drop every mapping: the load fails.
    testing::writeFile(file("CAN_Rec_Frames.xml"), "<PROFINET_to_Receive_CAN><Receive_Frames>");
    // The frame file is cut off mid-element, so it cannot be parsed. The failure's text names that
    // file, not the info file.
    const TableLoad load = info.show(file("ParGen.xml"), file("CAN_Rec_Info.xml"));
    EXPECT_TRUE(load.failed());
    EXPECT_NE(testing::faultText(load.fault).find("CAN_Rec_Frames.xml"), std::string::npos);
}

TEST_F(CanTablesTest, FrameListTextShowsBothNotations) {
    // A decimal Cob-ID gains its uppercase hex form (291 is 0x123). A hex one written with 0x or $
    // gains its decimal value (0x18FF0001 is 419364865, $7ff is 2047). Text that is not a number
    // and negative numbers come back unchanged.
    EXPECT_EQ(canFrameListText("291"), "291  (0x123)");
    EXPECT_EQ(canFrameListText("0x18FF0001"), "0x18FF0001  (419364865)");
    EXPECT_EQ(canFrameListText("$7ff"), "$7ff  (2047)");
    EXPECT_EQ(canFrameListText("abc"), "abc");
    EXPECT_EQ(canFrameListText("-3"), "-3");
}

TEST_F(CanTablesTest, PollCountCoversEveryFrameOfBothFiles) {
    // With no CAN frame files the CAN poll count is zero.
    EXPECT_EQ(countPolls(Project(*Variant::fromCode(0), dir.path())).can, 0);
    std::vector<std::pair<std::string, std::string>> frames(9, {"1", "8"});
    writeFrames(CanDirection::Receive, frames);
    // Nine receive frames give 2, one poll for each started group of eight: (9 + 7) / 8.
    EXPECT_EQ(countPolls(Project(*Variant::fromCode(0), dir.path())).can, 2);
    // A hand-made file beyond the grid's 500 rows still counts every frame the converter gets.
    std::string rows;
    // These rows carry only a Cob_Id, and the root element is not the one the table saves, yet
    // every row is counted.
    for (int i = 0; i < 520; ++i) rows += R"(<row Cob_Id="1"/>)";
    testing::writeFile(file("CAN_Send_Frames.xml"), "<R><Send_Frames>" + rows + "</Send_Frames></R>");
    // Both files hold 9 + 520 = 529 frames, rounded up to groups of eight: (529 + 7) / 8 = 67.
    EXPECT_EQ(countPolls(Project(*Variant::fromCode(0), dir.path())).can, (9 + 520 + 7) / 8);
}

TEST(CanTableTypes, PresentOnTheirVariantsInCreationOrder) {
    using Windows = std::vector<std::string_view>;
    // Window names are listed in the order the registry creates the table types. Variants 15, 32
    // and 34 add the SNMP trap window after their frame tables.
    const Windows can = {"TF_Rec_Info", "TF_Sen_Info", "TFCAN_Rec_Frames", "TFCAN_Send_Frame"};
    const Windows j1939 = {"TFReceiveJ1939", "TFTransmitJ1939"};
    const Windows nmea = {"TFReceiveNMEA", "TFTransmitNMEA"};
    // Takes the list by value, so appending builds a new list and leaves can and j1939 unchanged.
    const auto with = [](Windows windows, std::string_view more) {
        windows.push_back(more);
        return windows;
    };
    const std::map<int, Windows> expected = {
        {0, can},   {27, can},   {15, with(can, "TFSNMP_Trap_Access")},   {34, with(can, "TFSNMP_Trap_Access")},
        {6, j1939}, {14, j1939}, {32, with(j1939, "TFSNMP_Trap_Access")}, {7, nmea},
        {28, nmea},
    };
    for (const int code : Variant::allCodes()) {
        SCOPED_TRACE(code);
        Windows windows;
        // For a variant in the map, every window is kept. For any other variant, only windows of
        // the four CAN, J1939 and NMEA files named here are kept, so the comparison with an empty
        // list fails if such a window appears.
        for (const TableType* type : tableTypesOf(variant(code)))
            if (expected.count(code) || type->file == ProjectFile::CanRecFrames ||
                type->file == ProjectFile::CanRecInfo || type->file == ProjectFile::J1939RecFrames ||
                type->file == ProjectFile::NmeaSendFrames)
                windows.push_back(type->window);
        EXPECT_EQ(windows, expected.count(code) ? expected.at(code) : Windows{});
    }
}

} // namespace
} // namespace mosaicor
