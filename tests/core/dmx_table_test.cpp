/*
 * Tests DmxDefaultValues, one grid of default channel values and mnemonics loaded from
 * DMX_Default_Values.xml, its row count taken from PROFINET_NB_IN in ParGen.xml. The fixture
 * writes that parameter, opens the table with show, and renders check faults as text; tests cover
 * the 512-row default, clamping of the count, truncating longer files, the 0 to 255 range and the
 * variants that register the table.
 */
#include <gtest/gtest.h>

#include "core/lang/language_table.h"
#include "core/tables/dmx_table.h"
#include "temp_dir.h"

namespace mosaicor {
namespace {

namespace col = dmx_column;

class DmxTableTest : public ::testing::Test {
protected:
    DmxDefaultValues show(int code = 22) {
        DmxDefaultValues values(*Variant::fromCode(code));
        values.show(dir / "ParGen.xml", file());
        return values;
    }
    std::filesystem::path file() const { return dir / "DMX_Default_Values.xml"; }
    void channels(const std::string& count) {
        testing::writeFile(dir / "ParGen.xml", "<Par_Gen><PROFINET_NB_IN>" + count + "</PROFINET_NB_IN></Par_Gen>");
    }
    std::string checkMessage(const DmxDefaultValues& values) {
        const auto fault = values.check();
        return fault ? renderFault(*fault, texts) : std::string();
    }
    testing::TempDir dir;
    LanguageTable texts;
};

// A new project gets 512 rows of 0 with empty mnemonics, and save writes each of them as a Row
// before the version comment.
TEST_F(DmxTableTest, ANewProjectHas512ChannelsAtZero) {
    DmxDefaultValues values = show();
    const Grid& grid = values.table().grid(0);
    ASSERT_EQ(grid.rowCount(), 512);
    EXPECT_EQ(grid.tableEnd(), 512);
    EXPECT_EQ(grid.cell(512, col::DefaultValue), "0");
    EXPECT_EQ(grid.cell(1, col::Mnemonic), "");
    ASSERT_TRUE(values.save(file()));
    const std::string xml = testing::readFile(file());
    EXPECT_EQ(xml.rfind("<DMX_Default_Values><Row Default_Value=\"0\" Mnemonic=\"\"/>", 0), 0u);
    EXPECT_TRUE(xml.ends_with("</DMX_Default_Values><!--SW_VERSION = 1.002-->"));
    std::size_t rows = 0;
    // Counts "<Row " by restarting each search one character past the last hit.
    for (std::size_t at = xml.find("<Row "); at != std::string::npos; at = xml.find("<Row ", at + 1)) ++rows;
    EXPECT_EQ(rows, 512u);
}

TEST_F(DmxTableTest, TheChannelCountFollowsTheParameters) {
    const struct {
        const char* count;
        int rows;
    } cases[] = {{"1", 1}, {"100", 100}, {"x", 512}, {"0", 0}, {"-5", 0}, {"100000", 512}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.count);
        channels(c.count);
        EXPECT_EQ(show().table().grid(0).rowCount(), c.rows);
    }
}

TEST_F(DmxTableTest, AShorterCountKeepsTheFirstValuesAndSavesThemOnly) {
    std::string xml = "<DMX_Default_Values>";
    // Row i holds i % 256, so row 100 holds 100; a 513th Row without a value follows.
    for (int i = 1; i <= 512; ++i) xml += "<Row Default_Value=\"" + std::to_string(i % 256) + "\" Mnemonic=\"c\"/>";
    xml += "<Row Mnemonic=\"no value\"/></DMX_Default_Values>";
    testing::writeFile(file(), xml);
    channels("100");
    DmxDefaultValues values = show(29);
    EXPECT_EQ(values.table().grid(0).cell(100, col::DefaultValue), "100");
    ASSERT_TRUE(values.save(file()));
    const std::string saved = testing::readFile(file());
    // With 100 channels only the first 100 rows load and save, so the file ends right after row
    // 100.
    EXPECT_NE(saved.find("<Row Default_Value=\"100\" Mnemonic=\"c\"/></DMX_Default_Values>"), std::string::npos);
    EXPECT_TRUE(saved.ends_with("<!--SW_VERSION = 1.000-->"));

    // A row without its value loads as 0.
    testing::writeFile(file(), "<DMX_Default_Values><Row Mnemonic=\"m\"/></DMX_Default_Values>");
    EXPECT_EQ(show().table().grid(0).cell(1, col::DefaultValue), "0");
}

TEST_F(DmxTableTest, ValuesFrom0To255Pass) {
    const struct {
        const char* value;
        const char* message;
    } cases[] = {
        {"0", ""},
        {"255", ""},
        {"$FF", ""},
        {"256", "Error row 7!! Default Value must be between 0 and 255"},
        {"", "Error row 7!! Default Value must be between 0 and 255"},
        {"-1", "Error row 7!! Default Value must be between 0 and 255"},
    };
    // $FF passes like 255, while an empty cell fails like an out-of-range value, and each message
    // names row 7.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        DmxDefaultValues values = show();
        values.table().grid(0).setCell(7, col::DefaultValue, c.value);
        EXPECT_EQ(checkMessage(values), c.message);
    }
}

TEST(DmxTableType, RegisteredForTheDmxVariantsOnly) {
    EXPECT_EQ(kDmxTableType.window, "TFDMXDefVal");
    // True for codes 22 and 29 and false for every other code from allCodes.
    for (int code : Variant::allCodes())
        EXPECT_EQ(hasTableType(*Variant::fromCode(code), kDmxTableType), code == 22 || code == 29) << code;
}

} // namespace
} // namespace mosaicor
