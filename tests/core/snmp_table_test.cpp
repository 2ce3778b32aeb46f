/*
 * Tests SnmpTrapAccess, which loads, shows, checks, numbers and saves the two grids of
 * SNMP_Trap.xml. The grids are read and write, and the rules for checking them depend on the
 * variant and on the map type, which is read from ParGen.xml or passed directly to show(). The
 * helpers build rows from a valid template with a few cells changed, and turn check() results into
 * rendered messages. Further tests fix the serialized format, the version comment for each
 * variant, which columns are shown and their hints, and the byte-for-byte round trip of full
 * tables.
 */
#include <gtest/gtest.h>

#include <map>

#include "core/lang/language_table.h"
#include "core/tables/snmp_trap_table.h"
#include "temp_dir.h"

namespace mosaicor {
namespace {

namespace rd = snmp_read;
namespace wr = snmp_write;
using Cells = std::map<int, std::string>;

// Dereferences the optional returned by fromCode; it is called only with codes these tests treat
// as valid.
Variant variant(int code) { return *Variant::fromCode(code); }

// A read row and a write row that pass every check (with the Conversion columns shown).
const Cells kGoodRead = {{rd::Enable, "Y"},       {rd::CommunityName, "public"},
                         {rd::Type, "Int"},       {rd::Position, "0"},
                         {rd::Bit, "0"},          {rd::NumBits, "8"},
                         {rd::Description, "r"},  {rd::IpAddress, "192.168.1.125"},
                         {rd::Conversion, "None"}};
const Cells kGoodWrite = {{wr::Enable, "Y"},      {wr::CommunityName, "Private"},
                          {wr::Type, "String"},   {wr::Position, "0"},
                          {wr::Bit, "0"},         {wr::NumBits, "16"},
                          {wr::Description, "w"}, {wr::Conversion, "Float * 10"}};

// Only the columns named in base or changes are written. Other cells keep whatever they held,
// which is why the table is reset before each case.
void setRow(Grid& grid, int row, const Cells& base, const Cells& changes) {
    Cells cells = base;
    for (const auto& [column, text] : changes) cells[column] = text;
    for (const auto& [column, text] : cells) grid.setCell(row, column, text);
}

class SnmpTrapTest : public ::testing::Test {
protected:
    // Gives an empty string when the check passes; otherwise it gives the fault rendered through
    // the language table.
    std::string checkMessage(const SnmpTrapAccess& access) {
        const auto fault = access.check();
        return fault ? renderFault(*fault, texts) : std::string();
    }
    std::filesystem::path parGen() const { return dir / "ParGen.xml"; }
    std::filesystem::path trapFile() const { return dir / "SNMP_Trap.xml"; }
    testing::TempDir dir;
    LanguageTable texts;
};

TEST_F(SnmpTrapTest, ChecksEveryRuleInOrderWithItsMessage) {
    struct Case {
        bool writeGrid;
        Cells changes;
        std::string message; // empty: the check passes
    };
    const std::string badCommunity =
        R"(!! [SNMP Read] Community Name is not correct (allowed characters are "a".."z", "A".."Z" and "0".."9"))";
    const std::string badDescription =
        R"(!! [SNMP Read] Description is not correct (allowed characters are "a".."z", "A".."Z" and "0".."9"). )"
        "First character must be a letter and must be lowercase";
    const std::string badIp = "!! [SNMP Read] IP Address must be a valid TCP IP Address (Ex. 192.168.1.125)";
    const std::string row2 = "Error row 2";
    // Each case breaks one or more rules on row 2, and where two are broken, the first rule in
    // check order is reported. A community may contain capitals and digits but no space or
    // punctuation. A Time written with a leading '$' is also accepted. Start Bit must be 0 for
    // both String and Float. NumBits runs 1 to 16 bytes for String and 1 to 64 bits for other
    // types, and type names ignore case.
    const Case cases[] = {
        {false, {}, ""},
        {false, {{rd::CommunityName, "Public2"}}, ""},
        {false, {{rd::CommunityName, "pub_lic"}, {rd::Type, ""}}, (row2 + badCommunity)},
        {false, {{rd::CommunityName, " public"}}, (row2 + badCommunity)},
        {false, {{rd::Type, ""}, {rd::Position, ""}}, "Error row 2!! [SNMP Read] Type must be selected"},
        {false,
         {{rd::OnTimer, "Y"}, {rd::Time, ""}},
         "Error row 2!! [SNMP Read] Time must be between 1 and 1000000000 ms"},
        {false,
         {{rd::OnTimer, "Y"}, {rd::Time, "0"}},
         "Error row 2!! [SNMP Read] Time must be between 1 and 1000000000 ms"},
        {false,
         {{rd::OnTimer, "Y"}, {rd::Time, "1000000001"}},
         "Error row 2!! [SNMP Read] Time must be between 1 and 1000000000 ms"},
        {false, {{rd::OnTimer, "Y"}, {rd::Time, "1000000000"}}, ""},
        {false, {{rd::OnTimer, "Y"}, {rd::Time, "$3E8"}}, ""},
        {false, {{rd::OnTimer, "N"}, {rd::Time, "x"}}, ""},
        {false, {{rd::Position, ""}, {rd::Bit, ""}}, "Error row 2!! [SNMP Read] Position must be selected"},
        {false, {{rd::Bit, ""}}, "Error row 2!! [SNMP Read] Start Bit must be selected"},
        {false,
         {{rd::Type, "String"}, {rd::Bit, "1"}},
         "Error row 2!! [SNMP Read] Start Bit must be 0 if Type is String"},
        {false,
         {{rd::Type, "Float"}, {rd::Bit, "3"}},
         "Error row 2!! [SNMP Read] Start Bit must be 0 if Type is String"},
        {false,
         {{rd::Type, "String"}, {rd::NumBits, "17"}},
         "Error row 2!! [SNMP Read] Num Bits/Bytes must be between 1 and 16 bytes"},
        {false, {{rd::Type, "String"}, {rd::NumBits, "16"}}, ""},
        {false, {{rd::Type, "int"}, {rd::Bit, "7"}, {rd::NumBits, "64"}}, ""},
        {false,
         {{rd::Type, "Int"}, {rd::NumBits, "65"}},
         "Error row 2!! [SNMP Read] Num Bits/Bytes must be between 1 and 64 bits"},
        {false, {{rd::NumBits, ""}}, "Error row 2!! [SNMP Read] Num Bits/Bytes must be between 1 and 64 bits"},
        {false, {{rd::Description, "Level"}}, (row2 + badDescription)},
        {false, {{rd::Description, "lev_el"}}, (row2 + badDescription)},
        {false, {{rd::Description, "2level"}}, (row2 + badDescription)},
        {false, {{rd::Description, "level2B"}}, ""},
        {false, {{rd::Description, ""}}, ""},
        {false, {{rd::IpAddress, "192.168.1"}}, (row2 + badIp)},
        {false, {{rd::IpAddress, "192.168.1.256"}}, (row2 + badIp)},
        {false, {{rd::IpAddress, "10.0.0.1.5"}}, (row2 + badIp)},
        {false, {{rd::IpAddress, ""}}, (row2 + badIp)},
        {false, {{rd::IpAddress, "0.0.0.0"}}, ""},
        {false,
         {{rd::IpAddress, "255.255.255.255"}, {rd::Conversion, ""}},
         "Error row 2!! [SNMP Read] Conversion must be selected"},
        {false, {{rd::Enable, "N"}, {rd::Type, ""}, {rd::Description, "r"}}, ""},
        {false, {{rd::Enable, "y"}, {rd::Type, ""}}, "Error row 2!! [SNMP Read] Type must be selected"},
        {false, {{rd::Description, "w"}}, "Error!! The Descriptions must be all differents"},
        {false, {{rd::Description, "r"}}, "Error!! The Descriptions must be all differents"},
        {false, {{rd::Description, "R"}, {rd::CommunityName, "x"}}, (row2 + badDescription)},
        {true,
         {{wr::CommunityName, "a.b"}},
         R"(Error row 2!! [SNMP Write] Community Name is not correct (allowed characters are "a".."z", "A".."Z" and "0".."9"))"},
        {true, {{wr::Type, ""}}, "Error row 2!! [SNMP Write] Type must be selected"},
        {true, {{wr::Position, ""}}, "Error row 2!! [SNMP Write] Position must be selected"},
        {true, {{wr::Bit, ""}}, "Error row 2!! [SNMP Write] Start Bit must be selected"},
        {true, {{wr::Bit, "2"}}, "Error row 2!! [SNMP Write] Start Bit must be 0 if Type is String"},
        {true, {{wr::Type, "Int"}, {wr::Bit, "2"}, {wr::NumBits, "64"}}, ""},
        {true,
         {{wr::Type, "INT"}, {wr::NumBits, "0"}},
         "Error row 2!! [SNMP Write] Num Bits/Bytes must be between 1 and 64 bits"},
        {true, {{wr::NumBits, "17"}}, "Error row 2!! [SNMP Write] Num Bits/Bytes must be between 1 and 16 bytes"},
        {true,
         {{wr::Description, "W"}},
         R"(Error row 2!! [SNMP Write] Descrtiption is not correct (allowed characters are "a".."z", "A".."Z" and "0".."9"). )"
         "First character must be a letter and must be lowercase"},
        {true, {{wr::Conversion, ""}}, "Error row 2!! [SNMP Write] Conversion must be selected"},
        {true, {{wr::Description, "r"}}, "Error!! The Descriptions must be all differents"},
        {true, {{wr::Enable, "N"}, {wr::Description, "r"}}, ""},
    };
    // With variant 18 and map type 1, passed directly as the first argument, the Conversion
    // columns are shown and so must be filled in.
    SnmpTrapAccess access(variant(18));
    access.show(1, trapFile());
    ASSERT_TRUE(access.columns().conversionShown);
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << (c.writeGrid ? "write " : "read ") << c.message);
        // Clears both grids so no cell from an earlier case survives.
        access.table().reset();
        Grid& read = access.table().grid(kSnmpReadGrid);
        Grid& write = access.table().grid(kSnmpWriteGrid);
        setRow(read, 1, kGoodRead, {});
        setRow(write, 1, kGoodWrite, {});
        const bool inWrite = c.writeGrid;
        // Row 2 gets the description "second" so it does not clash with row 1's "r" or "w" unless
        // a case changes it on purpose.
        setRow(inWrite ? write : read, 2, inWrite ? kGoodWrite : kGoodRead,
               {{inWrite ? int{wr::Description} : int{rd::Description}, "second"}});
        for (const auto& [column, text] : c.changes) (inWrite ? write : read).setCell(2, column, text);
        EXPECT_EQ(checkMessage(access), c.message);
    }
}

TEST_F(SnmpTrapTest, ReadGridFirstTheKeyEndsTheTableAndHiddenConversionIsNotChecked) {
    SnmpTrapAccess access(variant(18));
    access.show(0, trapFile());
    ASSERT_FALSE(access.columns().conversionShown);
    Grid& read = access.table().grid(kSnmpReadGrid);
    Grid& write = access.table().grid(kSnmpWriteGrid);
    // Map type 0 hides Conversion, so an empty value there passes. Row 2's community is only
    // whitespace, which ends the read table, so row 3 is never checked.
    setRow(read, 1, kGoodRead, {{rd::Conversion, ""}});
    setRow(read, 2, kGoodRead, {{rd::CommunityName, " \t"}});
    setRow(read, 3, kGoodRead, {{rd::Type, ""}, {rd::Description, "x"}});
    setRow(write, 1, kGoodWrite, {{wr::Conversion, ""}});
    EXPECT_EQ(checkMessage(access), "") << "row 3 lies beyond the blank key of row 2";

    setRow(write, 2, kGoodWrite, {{wr::Type, ""}, {wr::Description, "y"}});
    read.setCell(2, rd::CommunityName, "public");
    // Once row 2 is valid again, read row 3's fault is reported ahead of write row 2's, which
    // shows the read grid is checked first.
    EXPECT_EQ(checkMessage(access), "Error row 3!! [SNMP Read] Type must be selected");
}

TEST_F(SnmpTrapTest, EnabledRowsAreNumberedAfterLoadingAndOnEveryRenumber) {
    // A row without Enable counts as enabled, as does "y". "N" and the empty string do not.
    testing::writeFile(trapFile(), "<SNMP_Trap><SNMP_Trap_Read>"
                                   "<row Community_Name=\"a\"/><row Enable=\"N\" Community_Name=\"b\"/>"
                                   "<row Enable=\"y\" Community_Name=\"c\"/><row Enable=\"\" Community_Name=\"d\"/>"
                                   "</SNMP_Trap_Read></SNMP_Trap>");
    SnmpTrapAccess access(variant(16));
    ASSERT_EQ(access.show(parGen(), trapFile()).status, TableLoad::Status::Loaded);
    const auto first = [](const std::vector<std::string>& numbers, std::size_t count) {
        return std::vector<std::string>(numbers.begin(), numbers.begin() + static_cast<std::ptrdiff_t>(count));
    };
    // Only enabled rows are numbered. Rows past the loaded ones are still numbered as enabled, so
    // row 256 of the read grid shows 254 after the two disabled rows, and an untouched write grid
    // reaches 256.
    EXPECT_EQ(first(access.rowNumbers(kSnmpReadGrid), 6), (std::vector<std::string>{"1", "", "2", "", "3", "4"}));
    EXPECT_EQ(access.rowNumbers(kSnmpReadGrid).back(), "254");
    EXPECT_EQ(access.rowNumbers(kSnmpWriteGrid).back(), "256");

    // Five enabled rows, then row 2 switched off.
    Grid& write = access.table().grid(kSnmpWriteGrid);
    write.setCell(2, wr::Enable, "N");
    // Numbers do not follow a changed Enable cell until renumber is called for that grid.
    access.renumber(kSnmpWriteGrid);
    EXPECT_EQ(first(access.rowNumbers(kSnmpWriteGrid), 5), (std::vector<std::string>{"1", "", "2", "3", "4"}));
    write.setCell(2, wr::Enable, "Y");
    access.renumber(kSnmpWriteGrid);
    EXPECT_EQ(first(access.rowNumbers(kSnmpWriteGrid), 5), (std::vector<std::string>{"1", "2", "3", "4", "5"}));
}

TEST_F(SnmpTrapTest, AbsentAttributesTakeTheirDefaultsAndAttributesKeepTheirOrder) {
    testing::writeFile(trapFile(), "<SNMP_Trap><SNMP_Trap_Read><row Community_Name=\"a\"/></SNMP_Trap_Read>"
                                   "<SNMP_Trap_Write><row Community_Name=\"b\" Mnemonic=\"m &amp; &quot;n&quot;\"/>"
                                   "</SNMP_Trap_Write></SNMP_Trap>");
    SnmpTrapAccess access(variant(15));
    access.show(parGen(), trapFile());
    // Missing attributes take their defaults: Enable "Y", the three On_ flags "N", Conversion
    // "None" and everything else empty, across the 14 read columns. serialize writes every
    // attribute in column order, escapes & and ", and appends the version comment for variant 15.
    EXPECT_EQ(access.table().grid(kSnmpReadGrid).rowTexts(1),
              (std::vector<std::string>{"Y", "a", "", "N", "N", "N", "", "", "", "", "", "", "None", ""}));
    EXPECT_EQ(access.table().serialize(),
              "<SNMP_Trap><SNMP_Trap_Read><row Enable=\"Y\" Community_Name=\"a\" Type=\"\" On_Change=\"N\" "
              "On_Command=\"N\" On_Timer=\"N\" Time=\"\" Position=\"\" Bit=\"\" NumBits=\"\" Description=\"\" "
              "IP_Address=\"\" Conversion=\"None\" Mnemonic=\"\"/></SNMP_Trap_Read><SNMP_Trap_Write><row Enable=\"Y\" "
              "Community_Name=\"b\" Type=\"\" Position=\"\" Bit=\"\" NumBits=\"\" Description=\"\" Conversion=\"None\" "
              "Mnemonic=\"m &amp; &quot;n&quot;\"/></SNMP_Trap_Write></SNMP_Trap><!--SW_VERSION = 1.202-->");
}

TEST_F(SnmpTrapTest, VersionCommentPerVariant) {
    // Even an empty table is written with both sections and the version comment for its variant.
    // Variant 25 has no SNMP trap table at all.
    const std::map<int, const char*> versions = {
        {15, "1.202"}, {16, "1.103"}, {17, "1.200"}, {18, "1.700"}, {19, "1.505"}, {20, "1.200"}, {21, "1.202"},
        {23, "1.202"}, {30, "1.002"}, {32, "1.000"}, {33, "1.001"}, {34, "1.000"}, {35, "1.000"}, {1018, "1.700"}};
    for (const auto& [code, version] : versions) {
        SCOPED_TRACE(code);
        ASSERT_TRUE(hasSnmpTrapTable(variant(code)));
        EXPECT_EQ(GridTable(snmpTrapTableSpec(variant(code))).serialize(),
                  std::string("<SNMP_Trap><SNMP_Trap_Read/><SNMP_Trap_Write/></SNMP_Trap><!--SW_VERSION = ") + version +
                      "-->");
    }
    EXPECT_FALSE(hasSnmpTrapTable(variant(25)));
}

TEST_F(SnmpTrapTest, Variant21NeverReadsTheWriteSectionAndSavesItEmpty) {
    testing::writeFile(trapFile(), "<SNMP_Trap><SNMP_Trap_Read><row Community_Name=\"a\" Type=\"Int\" Position=\"0\" "
                                   "Bit=\"0\" NumBits=\"1\" Description=\"x\" IP_Address=\"1.2.3.4\"/>"
                                   "</SNMP_Trap_Read><SNMP_Trap_Write><row Community_Name=\"b\" Type=\"\"/>"
                                   "<row Community_Name=\"c\"/></SNMP_Trap_Write></SNMP_Trap>");
    SnmpTrapAccess access(variant(21));
    const TableLoad loaded = access.show(parGen(), trapFile());
    EXPECT_FALSE(access.columns().writeTabShown);
    // For variant 21, no rows of either grid are counted as left out, and the write grid loads
    // empty.
    EXPECT_EQ(loaded.rowsLeftOut, (std::vector<int>{0, 0}));
    EXPECT_EQ(access.table().grid(kSnmpWriteGrid).tableEnd(), 0);
    EXPECT_EQ(checkMessage(access), "");

    // Even rows put into the hidden grid are not saved.
    access.table().grid(kSnmpWriteGrid).setCell(1, wr::CommunityName, "z");
    // Saving writes an empty write section for variant 21 even when cells were set in its hidden
    // grid.
    ASSERT_TRUE(access.save(trapFile()));
    const std::string saved = testing::readFile(trapFile());
    EXPECT_TRUE(saved.ends_with("</SNMP_Trap_Read><SNMP_Trap_Write/></SNMP_Trap><!--SW_VERSION = 1.202-->")) << saved;

    // Other variants keep their write rows.
    testing::writeFile(trapFile(),
                       "<SNMP_Trap><SNMP_Trap_Write><row Community_Name=\"b\"/></SNMP_Trap_Write></SNMP_Trap>");
    SnmpTrapAccess other(variant(15));
    other.show(parGen(), trapFile());
    EXPECT_EQ(other.table().grid(kSnmpWriteGrid).tableEnd(), 1);
}

TEST_F(SnmpTrapTest, ColumnsFollowTheVariantAndMapType) {
    struct Case {
        int code;
        int mapType;
        SnmpTrapColumns columns;
    };
    // The third flag is set exactly when a variant with the Conversion columns has map type 1.
    // With that flag set the two numbers are 180 and 500; otherwise they are 230 or 280 and 600.
    // The first flag is off only for 21 with map type 1.
    const Case cases[] = {
        {15, 1, {true, true, false, 230, 600}},   {16, 1, {true, true, false, 230, 600}},
        {34, 1, {true, true, false, 230, 600}},   {17, 1, {true, true, true, 180, 500}},
        {17, 0, {true, true, false, 280, 600}},   {18, 1, {true, false, true, 180, 500}},
        {18, 0, {true, false, false, 280, 600}},  {19, 2, {true, false, false, 280, 600}},
        {20, 1, {true, false, false, 280, 600}},  {21, 1, {false, false, true, 180, 500}},
        {21, 0, {true, false, false, 280, 600}},  {30, 1, {true, false, true, 180, 500}},
        {1018, 1, {true, false, true, 180, 500}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.code << " map " << c.mapType);
        EXPECT_EQ(snmpTrapColumns(variant(c.code), c.mapType), c.columns);
    }

    // The hint lists follow the shown columns.
    const SnmpTrapColumns plain = snmpTrapColumns(variant(15), 1);
    // Read hints run 1039 to 1051 and write hints 1052 to 1059. With Conversion shown, the read
    // list drops 1043 and puts 1083 before 1051, and the write list puts 1084 before 1059.
    EXPECT_EQ(plain.hints(kSnmpReadGrid),
              (std::vector<int>{1039, 1040, 1041, 1042, 1043, 1044, 1045, 1046, 1047, 1048, 1049, 1050, 1051}));
    EXPECT_EQ(plain.hints(kSnmpWriteGrid), (std::vector<int>{1052, 1053, 1054, 1055, 1056, 1057, 1058, 1059}));
    const SnmpTrapColumns converting = snmpTrapColumns(variant(18), 1);
    EXPECT_EQ(converting.hints(kSnmpReadGrid),
              (std::vector<int>{1039, 1040, 1041, 1042, 1044, 1045, 1046, 1047, 1048, 1049, 1050, 1083, 1051}));
    EXPECT_EQ(converting.hints(kSnmpWriteGrid),
              (std::vector<int>{1052, 1053, 1054, 1055, 1056, 1057, 1058, 1084, 1059}));
}

TEST_F(SnmpTrapTest, MapTypeFromParGenForVariants17To19) {
    struct Source {
        const char* name;
        const char* parGen; // nullptr: no file
        int mapType;
    };
    // With no file or a malformed one the map type is 1. The value 0, a non-number or a missing
    // element give 0. The Conversion columns are shown only for map type 1.
    const Source sources[] = {
        {"no file", nullptr, 1},
        {"value 1", "<Par_Gen><SNMP_MapType>1</SNMP_MapType></Par_Gen>", 1},
        {"value 0", "<Par_Gen><SNMP_MapType>0</SNMP_MapType></Par_Gen>", 0},
        {"not a number", "<Par_Gen><SNMP_MapType>one</SNMP_MapType></Par_Gen>", 0},
        {"element missing", "<Par_Gen><SNMP_Contact>x</SNMP_Contact></Par_Gen>", 0},
        {"unreadable", "<Par_Gen><SNMP_MapType>1</SNMP_MapType", 1},
    };
    for (int code : {17, 18, 19}) {
        for (const Source& source : sources) {
            SCOPED_TRACE(::testing::Message() << code << " " << source.name);
            std::filesystem::remove(parGen());
            if (source.parGen) testing::writeFile(parGen(), source.parGen);
            SnmpTrapAccess access(variant(code));
            access.show(parGen(), trapFile());
            EXPECT_EQ(access.mapType(), source.mapType);
            EXPECT_EQ(access.columns().conversionShown, source.mapType == 1);
        }
    }
    // Other variants do not look at the parameters.
    testing::writeFile(parGen(), "<Par_Gen><SNMP_MapType>0</SNMP_MapType></Par_Gen>");
    // Variants 30 and 21 report map type 1 even though ParGen.xml says 0.
    EXPECT_EQ(snmpTrapMapType(variant(30), parGen()), 1);
    EXPECT_EQ(snmpTrapMapType(variant(21), parGen()), 1);
}

TEST_F(SnmpTrapTest, HiddenConversionValuesAreKeptAndFullTablesRoundTripByteForByte) {
    // Every cell gets text with quotes, a less-than sign or an ampersand, depending on column % 4.
    // After saving and reloading, the last read row must match and a second save must be identical
    // byte for byte. For 18 with map type 0, this keeps the hidden Conversion values. For 21, the
    // write grid comes back empty.
    for (int code : {18, 15, 21}) {
        SCOPED_TRACE(code);
        SnmpTrapAccess access(variant(code));
        access.show(0, trapFile());
        for (int g : {kSnmpReadGrid, kSnmpWriteGrid}) {
            Grid& grid = access.table().grid(g);
            for (int row = 1; row <= grid.rowCount(); ++row)
                for (int column = 0; column < grid.columnCount(); ++column)
                    grid.setCell(row, column, std::to_string(row * 17 + column) + (column % 4 ? " \"<" : "&x"));
        }
        ASSERT_TRUE(access.save(trapFile()));
        const std::string first = testing::readFile(trapFile());

        SnmpTrapAccess again(variant(code));
        again.show(0, trapFile());
        EXPECT_EQ(again.table().grid(kSnmpReadGrid).rowTexts(256), access.table().grid(kSnmpReadGrid).rowTexts(256));
        EXPECT_EQ(again.table().grid(kSnmpWriteGrid).tableEnd(), code == 21 ? 0 : 256);
        ASSERT_TRUE(again.save(trapFile()));
        EXPECT_EQ(testing::readFile(trapFile()), first);
        std::filesystem::remove(trapFile());
    }
}

} // namespace
} // namespace mosaicor
