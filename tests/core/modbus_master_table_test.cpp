/*
 * Drives ModbusMasterAccess the way its window is used: show() loads ParGen.xml and
 * ModbusM_SetAccess.xml from a temporary directory, setRow fills rows of the read and write grids,
 * and check() is turned into the displayed text through renderFault. The cases pin several things.
 * They fix each rule's bound and message, as taken from the variant and from ParGen.xml, and the
 * order in which the read and write grids are walked. They also fix when the Format SNMP columns
 * are shown and required, and the exact text that serialize() and save() produce. limits() is
 * compared as a three-figure ModbusMasterLimits, and the Position choice lists are expected to
 * follow its byte counts.
 */
#include <gtest/gtest.h>

#include <map>

#include "core/lang/language_table.h"
#include "core/tables/modbus_master_table.h"
#include "temp_dir.h"

namespace mosaicor {
namespace {

namespace rd = modbus_read;
namespace wr = modbus_write;
using Cells = std::map<int, std::string>;

// Dereferences the optional from fromCode without testing it, so every code these tests pass must
// be one Variant knows.
Variant variant(int code) { return *Variant::fromCode(code); }

// Wraps tag text in a Par_Gen root, the shape the fixture writes as ParGen.xml; for example
// parGen("<X/>") gives "<Par_Gen><X/></Par_Gen>".
std::string parGen(const std::string& children) { return "<Par_Gen>" + children + "</Par_Gen>"; }

// A read row and a write row that pass every check.
const Cells kGoodRead = {{rd::Enable, "Y"},   {rd::SlaveId, "1"},  {rd::Type, "Holding Register"},
                         {rd::Address, "0"},  {rd::NPoint, "1"},   {rd::PollTime, "1"},
                         {rd::MaxError, "0"}, {rd::Position, "0"}, {rd::Mnemonic, "m"}};
// Differs from the good read row only in PollTime 0, which the write grid accepts (0 to 100000000)
// and the read grid refuses (1 to 100000000). Neither row sets Bit, so every case that switches
// Type to Coil Status must also supply a Bit or expect the Bit message.
const Cells kGoodWrite = {{wr::Enable, "Y"},   {wr::SlaveId, "1"},  {wr::Type, "Holding Register"},
                          {wr::Address, "0"},  {wr::NPoint, "1"},   {wr::PollTime, "0"},
                          {wr::MaxError, "0"}, {wr::Position, "0"}, {wr::Mnemonic, "m"}};

// Writes base overlaid with changes into one row; only columns present in the merged map are set,
// so any other column keeps whatever text the grid already held.
void setRow(Grid& grid, int row, const Cells& base, const Cells& changes) {
    Cells cells = base;
    for (const auto& [column, text] : changes) cells[column] = text;
    for (const auto& [column, text] : cells) grid.setCell(row, column, text);
}

// Gives each test a fresh temporary directory and LanguageTable; the directory is shared by every
// show() within one test, so a ParGen.xml or table file written earlier stays in effect until it
// is removed or overwritten.
class ModbusMasterTest : public ::testing::Test {
protected:
    // Shows the window of the variant on a project whose ParGen.xml holds `parGenXml`.
    ModbusMasterAccess show(int code, const std::string& parGenXml) {
        // An empty text writes nothing, which leaves any ParGen.xml from an earlier show() of the
        // same test in place; tests that need the file absent remove it themselves.
        if (!parGenXml.empty()) testing::writeFile(dir / "ParGen.xml", parGenXml);
        ModbusMasterAccess access(variant(code));
        // The table file is always ModbusM_SetAccess.xml in the same directory, so a test that
        // writes that file beforehand gets it loaded here.
        access.show(dir / "ParGen.xml", dir / "ModbusM_SetAccess.xml");
        return access;
    }
    // An empty string stands for "no fault", which is how the case tables spell a passing check.
    std::string checkMessage(const ModbusMasterAccess& access) {
        const auto fault = access.check();
        return fault ? renderFault(*fault, texts) : std::string();
    }
    testing::TempDir dir;
    LanguageTable texts;
};

TEST_F(ModbusMasterTest, ChecksEveryRuleWithItsMessageAndBound) {
    // One case: which grid receives the altered second row, the cells changed from that grid's
    // good row, and the expected text.
    struct Case {
        bool writeGrid;
        Cells changes;
        const char* message; // empty: the check passes
    };
    // Row 1 stays good and row 2 is altered, so every message names row 2. With the 64-byte read
    // area a Holding Register at Position 62 fits (62 + 2 = 64) but not at 63, and Position 56
    // with NPoint 4 ends exactly at 64. From bit 0, 512 Coil Status points fill 64 bytes and 513
    // spill over, while 8 coils from bit 1 of byte 63 reach byte 64. Address accepts $FFFF
    // (65535), Type is matched ignoring case and outer blanks, and rows with Enable N or lowercase
    // y are skipped despite bad values.
    const Case cases[] = {
        {false, {}, ""},
        {false, {{rd::SlaveId, "0"}}, "Error row 2!! [Modbus Read] Slave ID must be between 1 and 247"},
        {false, {{rd::SlaveId, "248"}}, "Error row 2!! [Modbus Read] Slave ID must be between 1 and 247"},
        {false, {{rd::SlaveId, "1x"}}, "Error row 2!! [Modbus Read] Slave ID must be between 1 and 247"},
        {false,
         {{rd::Type, ""}},
         "Error row 2!! [Modbus Read] Type must be Coil Status or Input Status or Holding Register or Input Register"},
        {false, {{rd::Address, "65536"}}, "Error row 2!! [Modbus Read] Address must be between 0 and 65535"},
        {false, {{rd::Address, "-1"}}, "Error row 2!! [Modbus Read] Address must be between 0 and 65535"},
        {false, {{rd::Address, "$FFFF"}}, ""},
        {false, {{rd::NPoint, "126"}}, "Error row 2!! [Modbus Read] NPoint must be between 1 and 125"},
        {false, {{rd::NPoint, "0"}}, "Error row 2!! [Modbus Read] NPoint must be between 1 and 125"},
        {false,
         {{rd::Type, "Coil Status"}, {rd::NPoint, "2001"}, {rd::Bit, "0"}},
         "Error row 2!! [Modbus Read] NPoint must be between 1 and 2000"},
        {false, {{rd::Type, " input status "}, {rd::NPoint, "200"}, {rd::Bit, "0"}}, ""},
        {false, {{rd::PollTime, "0"}}, "Error row 2!! [Modbus Read] Poll Time must be between 1 and 100000000"},
        {false, {{rd::PollTime, "100000000"}}, ""},
        {false, {{rd::MaxError, "100000001"}}, "Error row 2!! [Modbus Read] Max Error must be between 0 and 100000000"},
        {false, {{rd::Position, "64"}}, "Error row 2!! [Modbus Read] Position must be between 0 and 63"},
        {false, {{rd::Position, ""}}, "Error row 2!! [Modbus Read] Position must be between 0 and 63"},
        {false, {{rd::Position, "62"}}, ""},
        {false,
         {{rd::Position, "63"}},
         "Error row 2!! [Modbus Read] Too many bytes to save starting from the Position indicate"},
        {false, {{rd::Position, "56"}, {rd::NPoint, "4"}}, ""},
        {false,
         {{rd::Type, "Coil Status"}, {rd::NPoint, "8"}},
         "Error row 2!! [Modbus Read] Bit must be between 0 and 7"},
        {false, {{rd::Type, "Coil Status"}, {rd::NPoint, "512"}, {rd::Bit, "0"}}, ""},
        {false,
         {{rd::Type, "Coil Status"}, {rd::NPoint, "513"}, {rd::Bit, "0"}},
         "Error row 2!! [Modbus Read] Too many bytes to save starting from the Position indicate"},
        {false, {{rd::Type, "Coil Status"}, {rd::Position, "63"}, {rd::NPoint, "8"}, {rd::Bit, "x"}}, ""},
        {false,
         {{rd::Type, "Coil Status"}, {rd::Position, "63"}, {rd::NPoint, "8"}, {rd::Bit, "1"}},
         "Error row 2!! [Modbus Read] Too many bytes to save starting from the Position indicate"},
        {false, {{rd::Enable, "N"}, {rd::SlaveId, "999"}, {rd::NPoint, "x"}}, ""},
        {false, {{rd::Enable, "y"}, {rd::SlaveId, "999"}}, ""},
        {true, {{wr::SlaveId, "0"}}, ""},
        {true, {{wr::SlaveId, "248"}}, "Error row 2!! [Modbus Write] Slave ID must be between 0 and 247"},
        {true, {{wr::Type, ""}}, "Error row 2!! [Modbus Write] Type must be Coil Status or Holding Register"},
        {true, {{wr::Address, "70000"}}, "Error row 2!! [Modbus Write] Address must be between 0 and 65535"},
        {true,
         {{wr::Type, "Input Status"}, {wr::NPoint, "124"}, {wr::Bit, "0"}},
         "Error row 2!! [Modbus Write] NPoint must be between 1 and 123"},
        {true,
         {{wr::Type, "Coil Status"}, {wr::NPoint, "1969"}, {wr::Bit, "0"}},
         "Error row 2!! [Modbus Write] NPoint must be between 1 and 1968"},
        {true, {{wr::Type, "Coil Status"}, {wr::NPoint, "1968"}, {wr::Bit, "7"}}, ""},
        {true, {{wr::PollTime, "-1"}}, "Error row 2!! [Modbus Write] Poll Time must be between 0 and 100000000"},
        {true, {{wr::MaxError, ""}}, "Error row 2!! [Modbus Write] Max Error must be between 0 and 100000000"},
        {true, {{wr::Position, "512"}}, "Error row 2!! [Modbus Write] Position must be between 0 and 511"},
        {true,
         {{wr::Type, "Coil Status"}, {wr::NPoint, "3"}},
         "Error row 2!! [Modbus Write] Bit must be between 0 and 7"},
        {true, {{wr::Position, "510"}}, ""},
        {true,
         {{wr::Position, "511"}},
         "Error row 2!! [Modbus Write] Too many bytes to read starting from the Position indicate"},
        {true, {{wr::Enable, "N"}, {wr::Position, "9999"}}, ""},
    };
    // NB_OUT sizes the read area; NB_IN is missing and takes 512.
    ModbusMasterAccess access = show(25, parGen("<MODBUS_MASTER_NB_OUT>64</MODBUS_MASTER_NB_OUT>"));
    // The cases rely on these figures: read Positions run 0 to 63 and write Positions 0 to 511. On
    // the write side one register at 510 ends at 512 while one at 511 does not, and 1968 coils
    // from bit 7 need 1975 bits, that is 247 bytes.
    ASSERT_EQ(access.limits(), (ModbusMasterLimits{64, 512, 0}));
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << (c.writeGrid ? "write " : "read ") << c.message);
        // Every case starts from a reset table and refills row 1 of both grids, so nothing from an
        // earlier case can carry over and only the altered row can fail.
        access.table().reset();
        Grid& read = access.table().grid(kModbusReadGrid);
        Grid& write = access.table().grid(kModbusWriteGrid);
        setRow(read, 1, kGoodRead, {});
        setRow(write, 1, kGoodWrite, {});
        // The altered row is row 2 of whichever grid the case names, built from that grid's own
        // good row.
        setRow(c.writeGrid ? write : read, 2, c.writeGrid ? kGoodWrite : kGoodRead, c.changes);
        EXPECT_EQ(checkMessage(access), c.message);
    }
}

TEST_F(ModbusMasterTest, ReadGridIsCheckedFirstAndTheTableEndStopsTheWalk) {
    // Nothing is written as ParGen.xml, so the default areas apply and only the row contents
    // decide the outcome.
    ModbusMasterAccess access = show(25, "");
    Grid& read = access.table().grid(kModbusReadGrid);
    Grid& write = access.table().grid(kModbusWriteGrid);
    // Row 1 of the write grid is faulty from the start; getting its message proves the read grid
    // raised nothing.
    setRow(write, 1, kGoodWrite, {{wr::SlaveId, "300"}});
    setRow(read, 1, kGoodRead, {});
    // Row 3 is written before row 2 is blanked. The walk must stop at the blank Slave ID of row 2
    // (a lone space counts as blank) and never reach the Slave ID 0 set here.
    setRow(read, 3, kGoodRead, {{rd::SlaveId, "0"}});
    setRow(read, 2, kGoodRead, {{rd::SlaveId, " "}});
    EXPECT_EQ(checkMessage(access), "Error row 1!! [Modbus Write] Slave ID must be between 0 and 247")
        << "row 3 lies beyond the blank key of row 2";
    // Rewriting row 2 from the good row restores its Slave ID, so the walk reaches it again; its
    // read fault is reported ahead of the write fault, and the bad row 3 is never reached because
    // row 2 fails first.
    setRow(read, 2, kGoodRead, {{rd::NPoint, "200"}});
    EXPECT_EQ(checkMessage(access), "Error row 2!! [Modbus Read] NPoint must be between 1 and 125");
}

TEST_F(ModbusMasterTest, LimitsFollowParGenAtEveryShow) {
    struct Case {
        int code;
        const char* parGen; // nullptr: no ParGen.xml
        ModbusMasterLimits limits;
    };
    // For variant 25, NB_OUT 200 and NB_IN 100 give {200, 100, 0}. For variant 4, NB_IN "12a" is
    // refused and falls back to 512, while NB_OUT "$20" is read as hexadecimal 32. Variant 2004
    // stays at 1024 whatever NB_OUT says. For variant 18 an absent or truncated ParGen.xml keeps
    // the third figure at 1, a readable file without SNMP_MapType gives 0, and variants 30 and
    // 1018 give 1 even with SNMP_MapType 0.
    const Case cases[] = {
        {25, nullptr, {512, 512, 0}},
        {25,
         "<Par_Gen><MODBUS_MASTER_NB_IN>100</MODBUS_MASTER_NB_IN><MODBUS_MASTER_NB_OUT>200</MODBUS_MASTER_NB_OUT>"
         "</Par_Gen>",
         {200, 100, 0}},
        {4,
         "<Par_Gen><MODBUS_MASTER_NB_IN>12a</MODBUS_MASTER_NB_IN><MODBUS_MASTER_NB_OUT>$20</MODBUS_MASTER_NB_OUT>"
         "</Par_Gen>",
         {32, 512, 0}},
        {2004, "<Par_Gen><MODBUS_MASTER_NB_OUT>64</MODBUS_MASTER_NB_OUT></Par_Gen>", {1024, 1024, 0}},
        {18, nullptr, {1024, 1024, 1}},
        {18, "<Par_Gen><SNMP_MapType>0</SNMP_MapType></Par_Gen>", {1024, 1024, 0}},
        {18, "<Par_Gen><SNMP_MapType>1</SNMP_MapType></Par_Gen>", {1024, 1024, 1}},
        {18, "<Par_Gen/>", {1024, 1024, 0}},
        {18, "<Par_Gen><SNMP_MapType>1</SNMP", {1024, 1024, 1}},
        {30, "<Par_Gen><SNMP_MapType>0</SNMP_MapType></Par_Gen>", {1024, 1024, 1}},
        {1018, "<Par_Gen><SNMP_MapType>0</SNMP_MapType></Par_Gen>", {1024, 1024, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.code << " " << (c.parGen ? c.parGen : "(none)"));
        // Removed every time because show() writes nothing for a null case, which would otherwise
        // pick up the previous case's file.
        std::filesystem::remove(dir / "ParGen.xml");
        ModbusMasterAccess access = show(c.code, c.parGen ? c.parGen : "");
        EXPECT_EQ(access.limits(), c.limits);
        // The read grid offers one Position choice per byte of nByteIn, from "0" up to the last
        // index written as decimal text; the write grid's list follows nByteOut.
        const ChoiceList& positions = access.table().grid(kModbusReadGrid).choices(rd::Position);
        EXPECT_EQ(positions.size(), c.limits.nByteIn);
        EXPECT_EQ(positions.entry(c.limits.nByteIn - 1), std::to_string(c.limits.nByteIn - 1));
        EXPECT_EQ(access.table().grid(kModbusWriteGrid).choices(wr::Position).size(), c.limits.nByteOut);
    }
}

TEST_F(ModbusMasterTest, FormatSnmpOfVariant18FollowsTheMapType) {
    // Row a has no Format_SNMP attribute and row b has an empty one, so the two load differently.
    const std::string file = "<EtherNetIP_to_Modbus><Modbus_Read>"
                             "<row Enable=\"Y\" Slave_ID=\"1\" Type=\"Holding Register\" Address=\"0\" NPoint=\"1\" "
                             "PollTime=\"1\" MaxError=\"0\" Position=\"0\" Bit=\"\" Mnemonic=\"a\"/>"
                             "<row Enable=\"Y\" Slave_ID=\"1\" Type=\"Holding Register\" Address=\"0\" NPoint=\"1\" "
                             "PollTime=\"1\" MaxError=\"0\" Position=\"0\" Bit=\"\" Format_SNMP=\"\" Mnemonic=\"b\"/>"
                             "</Modbus_Read><Modbus_Write/></EtherNetIP_to_Modbus>";
    testing::writeFile(dir / "ModbusM_SetAccess.xml", file);

    // Dynamic map: the columns are hidden and not checked; values are still written.
    ModbusMasterAccess dynamic = show(18, parGen("<SNMP_MapType>1</SNMP_MapType>"));
    EXPECT_FALSE(dynamic.formatSnmpShown());
    EXPECT_EQ(dynamic.windowWidth(), 992);
    Grid& read = dynamic.table().grid(kModbusReadGrid);
    // The empty attribute of row b is kept as it is rather than replaced.
    EXPECT_EQ(read.cell(1, rd::FormatSnmp), "Byte") << "absent Format_SNMP loads as Byte";
    EXPECT_EQ(read.cell(2, rd::FormatSnmp), "");
    EXPECT_EQ(checkMessage(dynamic), "");
    // The save writes the loaded Byte back and fills row a's absent Swap and Swap_Word with N, in
    // the order Bit, Swap, Swap_Word, Format_SNMP, Mnemonic; the variant's version comment is
    // written too.
    const std::string saved = dynamic.table().serialize();
    EXPECT_NE(saved.find("Bit=\"\" Swap=\"N\" Swap_Word=\"N\" Format_SNMP=\"Byte\" Mnemonic=\"a\""), std::string::npos)
        << saved;
    EXPECT_NE(saved.find("<!--SW_VERSION = 1.700-->"), std::string::npos);

    // Fixed map: both columns shown and required.
    ModbusMasterAccess fixed = show(18, parGen("<SNMP_MapType>0</SNMP_MapType>"));
    EXPECT_TRUE(fixed.formatSnmpShown());
    EXPECT_EQ(fixed.windowWidth(), 1132);
    // Row b's empty Format SNMP now fails, while row a passes with the Byte it loaded.
    EXPECT_EQ(checkMessage(fixed), "Error row 2!! [Modbus Read] Select a Format SNMP from the list");
    // A lone blank still counts as no selection.
    fixed.table().grid(kModbusReadGrid).setCell(2, rd::FormatSnmp, " ");
    EXPECT_EQ(checkMessage(fixed), "Error row 2!! [Modbus Read] Select a Format SNMP from the list");
    fixed.table().grid(kModbusReadGrid).setCell(2, rd::FormatSnmp, "Int 2 bytes");
    EXPECT_EQ(checkMessage(fixed), "");
    // The good write row sets no Format SNMP, which shows the write grid is held to the same rule
    // once the column is shown.
    setRow(fixed.table().grid(kModbusWriteGrid), 1, kGoodWrite, {});
    EXPECT_EQ(checkMessage(fixed), "Error row 1!! [Modbus Write] Select a Format SNMP from the list");

    // Variant 25 neither reads nor writes the attribute.
    ModbusMasterAccess plain = show(25, "");
    EXPECT_FALSE(plain.formatSnmpShown());
    EXPECT_EQ(plain.windowWidth(), 1020);
    EXPECT_EQ(plain.table().grid(kModbusReadGrid).cell(1, rd::FormatSnmp), "");
    EXPECT_EQ(plain.table().serialize().find("Format_SNMP"), std::string::npos);
}

TEST_F(ModbusMasterTest, VersionCommentPerVariant) {
    struct Case {
        int code;
        const char* tail;
    };
    const Case cases[] = {{4, "</EtherNetIP_to_Modbus><!--SW_VERSION = 1.816-->"},
                          {18, "</EtherNetIP_to_Modbus><!--SW_VERSION = 1.700-->"},
                          {1018, "</EtherNetIP_to_Modbus><!--SW_VERSION = 1.700-->"},
                          {25, "</EtherNetIP_to_Modbus><!--SW_VERSION = 1.003-->"},
                          {30, "</EtherNetIP_to_Modbus><!--SW_VERSION = 1.002-->"},
                          {2004, "<Modbus_Read/><Modbus_Write/></EtherNetIP_to_Modbus>"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        // Builds an empty table straight from the variant's spec, without show(). Its serialized
        // tail shows each variant's closing tag and version comment; for 2004 the text ends at the
        // closing tag with no comment.
        const std::string text = GridTable(modbusMasterTableSpec(variant(c.code))).serialize();
        EXPECT_TRUE(text.ends_with(c.tail)) << text;
    }
}

TEST_F(ModbusMasterTest, FullTableRoundTripsByteForByte) {
    // Variants 25 and 18 save different column sets, so both layouts are round-tripped.
    for (int code : {25, 18}) {
        SCOPED_TRACE(code);
        ModbusMasterAccess access = show(code, "");
        for (int g : {kModbusReadGrid, kModbusWriteGrid}) {
            Grid& grid = access.table().grid(g);
            // Every cell gets distinct text. Columns divisible by 3 end in "&x", which must be
            // escaped and read back; the others end in a blank that must survive. For example, row
            // 1 gives "31&x" in column 0 and "32 " in column 1.
            for (int row = 1; row <= grid.rowCount(); ++row)
                for (int column = 0; column < grid.columnCount(); ++column)
                    grid.setCell(row, column, std::to_string(row * 31 + column) + (column % 3 ? " " : "&x"));
        }
        // The first save is the reference: loading it back and saving again must reproduce the
        // same bytes.
        ASSERT_TRUE(access.save(dir / "ModbusM_SetAccess.xml"));
        const std::string first = testing::readFile(dir / "ModbusM_SetAccess.xml");

        ModbusMasterAccess again = show(code, "");
        // Every filled row has a non-blank key, so both grids load all 512 rows.
        for (int g : {kModbusReadGrid, kModbusWriteGrid}) EXPECT_EQ(again.table().grid(g).tableEnd(), 512);
        ASSERT_TRUE(again.save(dir / "ModbusM_SetAccess.xml"));
        EXPECT_EQ(testing::readFile(dir / "ModbusM_SetAccess.xml"), first);
        // Removed so the next variant starts without a table file.
        std::filesystem::remove(dir / "ModbusM_SetAccess.xml");
    }
}

TEST_F(ModbusMasterTest, AttributesInTheirOrderAndOversizedFilesReported) {
    ModbusMasterAccess access = show(25, "");
    // OnChange and Force_F16 are write-grid columns. The expected text places them between
    // PollTime and MaxError and between Swap_Word and Mnemonic, and writes the unset Bit, Swap and
    // Swap_Word as empty, N and N.
    setRow(access.table().grid(kModbusWriteGrid), 1, kGoodWrite, {{wr::OnChange, "Y"}, {wr::ForceF16, "N"}});
    // A grid with no rows is written as a self-closing element.
    EXPECT_EQ(access.table().serialize(),
              "<EtherNetIP_to_Modbus><Modbus_Read/><Modbus_Write><row Enable=\"Y\" Slave_ID=\"1\" "
              "Type=\"Holding Register\" Address=\"0\" NPoint=\"1\" PollTime=\"0\" OnChange=\"Y\" MaxError=\"0\" "
              "Position=\"0\" Bit=\"\" Swap=\"N\" Swap_Word=\"N\" Force_F16=\"N\" Mnemonic=\"m\"/></Modbus_Write>"
              "</EtherNetIP_to_Modbus><!--SW_VERSION = 1.003-->");

    std::string file = "<EtherNetIP_to_Modbus><Modbus_Read>";
    // 5120 rows against a 512-row grid; each carries a Slave ID, so none of them ends the table
    // early.
    for (int i = 0; i < 5120; ++i) file += "<row Slave_ID=\"1\"/>";
    file += "</Modbus_Read></EtherNetIP_to_Modbus>";
    testing::writeFile(dir / "ModbusM_SetAccess.xml", file);
    // This overload takes the limits directly together with the table path and reports the rows
    // that did not fit: 5120 - 512 = 4608 for the read grid and none for the write grid.
    const TableLoad loaded = access.show(ModbusMasterLimits{512, 512, 0}, dir / "ModbusM_SetAccess.xml");
    EXPECT_EQ(loaded.rowsLeftOut, (std::vector<int>{4608, 0}));
    const Grid& read = access.table().grid(kModbusReadGrid);
    EXPECT_EQ(read.tableEnd(), 512);
    // Attributes missing from the file load as Enable Y and as N for Swap and Swap_Word; every
    // other column stays empty.
    EXPECT_EQ(read.rowTexts(1), (std::vector<std::string>{"Y", "1", "", "", "", "", "", "", "", "N", "N", "", ""}));
    EXPECT_EQ(access.table().grid(kModbusWriteGrid).tableEnd(), 0);
}

} // namespace
} // namespace mosaicor
