/*
 * Tests readPollList and pollDescription. readPollList reads the Modbus master access file into
 * the numbered list of polls the converter uses. Access files are written through the variant-25
 * GridTable writer, so the tests read the same format the table saves. Enabled read rows come
 * first, then enabled write rows, and rows that are not enabled take no number. The last test
 * builds a real configuration image and checks that the list numbers each poll exactly as the
 * image orders its entries.
 */
#include <gtest/gtest.h>

#include "core/image/image_compiler.h"
#include "core/image/modbus_master.h"
#include "core/lang/language_table.h"
#include "core/net/advanced_codec.h"
#include "core/tables/advanced_polls.h"
#include "core/tables/modbus_master_table.h"
#include "fault_text.h"
#include "image_test_support.h"
#include "temp_dir.h"

namespace mosaicor {
namespace {

// Cell texts for one grid row, in the order fill writes them.
struct Row {
    const char* enable;
    const char* slaveId;
    const char* type;
    const char* address;
    const char* nPoint;
    const char* mnemonic;
};

// Column indices are passed in because the read grid and the write grid each have their own column
// constants.
void fill(Grid& grid, int row, const Row& r, int enable, int slaveId, int type, int address, int nPoint, int mnemonic) {
    grid.setCell(row, enable, r.enable);
    grid.setCell(row, slaveId, r.slaveId);
    grid.setCell(row, type, r.type);
    grid.setCell(row, address, r.address);
    grid.setCell(row, nPoint, r.nPoint);
    grid.setCell(row, mnemonic, r.mnemonic);
}

// An access file written through the table's own writer.
void writeAccessFile(const std::filesystem::path& file, const std::vector<Row>& reads, const std::vector<Row>& writes) {
    // The variant-25 table spec supplies both the read and write grids. reset clears the table
    // before rows are filled in.
    const Variant variant = *Variant::fromCode(25);
    GridTable table(modbusMasterTableSpec(variant));
    table.reset();
    using namespace modbus_read;
    // Rows are written from grid row 1 onward, in list order.
    for (std::size_t i = 0; i < reads.size(); ++i)
        fill(table.grid(kModbusReadGrid), static_cast<int>(i) + 1, reads[i], Enable, SlaveId, Type, Address, NPoint,
             Mnemonic);
    for (std::size_t i = 0; i < writes.size(); ++i)
        fill(table.grid(kModbusWriteGrid), static_cast<int>(i) + 1, writes[i], modbus_write::Enable,
             modbus_write::SlaveId, modbus_write::Type, modbus_write::Address, modbus_write::NPoint,
             modbus_write::Mnemonic);
    ASSERT_TRUE(table.save(file));
}

class AdvancedPollsTest : public ::testing::Test {
protected:
    // Each test gets a fresh temporary directory, so read() sees no file until a test writes one.
    PollListRead read() { return readPollList(dir / "ModbusM_SetAccess.xml"); }
    testing::TempDir dir;
    LanguageTable texts;
};

TEST_F(AdvancedPollsTest, ReadsComeFirstThenWritesWithTheirDescriptions) {
    writeAccessFile(dir / "ModbusM_SetAccess.xml",
                    {{"Y", "1", "Coil Status", "0", "8", "R1"},
                     {"Y", "2", "Holding Register", "100", "4", "R2"},
                     {"Y", "3", "Input Register", "7", "1", "R3"}},
                    {{"Y", "4", "Coil Status", "10", "1", "W1"}, {"Y", "5", "Holding Register", "20", "2", "W2"}});
    // Reads come first in row order, so indices 0 to 2 are reads and 3 to 4 are writes.
    const PollListRead list = read();
    ASSERT_FALSE(list.failure) << testing::faultText(list.failure);
    ASSERT_EQ(list.polls.size(), 5u);
    // Each description gives the direction, then each field as "Name = value" followed by "; ",
    // ending with a trailing "; ".
    EXPECT_EQ(pollDescription(list.polls[0], texts),
              "Read; Slave ID = 1; Type = Coil Status; Address = 0; NPoint = 8; Mnemonic = R1; ");
    EXPECT_EQ(pollDescription(list.polls[2], texts),
              "Read; Slave ID = 3; Type = Input Register; Address = 7; NPoint = 1; Mnemonic = R3; ");
    EXPECT_EQ(pollDescription(list.polls[3], texts),
              "Write; Slave ID = 4; Type = Coil Status; Address = 10; NPoint = 1; Mnemonic = W1; ");
    EXPECT_EQ(list.polls[4].mnemonic, "W2");
    EXPECT_TRUE(list.polls[4].write);

    // Row 5 (poll 4) disabled.
    std::vector<bool> disabled(list.polls.size(), false);
    disabled[4] = true;
    Datagram expected(130, 0);
    expected[0] = 0xB1;
    expected[1] = 0x10;
    EXPECT_EQ(encodeWriteStatus(disabled), expected);
}

TEST_F(AdvancedPollsTest, RowsLeftOutOfTheImageTakeNoPollNumber) {
    // The configuration image holds no entry for unticked rows, so the converter numbers
    // the next poll as if they were not there.
    writeAccessFile(dir / "ModbusM_SetAccess.xml",
                    {{"Y", "1", "Coil Status", "0", "8", "R1"},
                     {"N", "2", "Coil Status", "0", "8", "off"},
                     {"Y", "3", "Coil Status", "0", "8", "R3"}},
                    {{"N", "4", "Coil Status", "0", "1", "off"}, {"Y", "5", "Coil Status", "0", "1", "W2"}});
    // The two "N" rows are left out, and the enabled rows after them move down a number each.
    const PollListRead list = read();
    ASSERT_EQ(list.polls.size(), 3u);
    EXPECT_EQ(list.polls[0].mnemonic, "R1");
    EXPECT_EQ(list.polls[1].mnemonic, "R3");
    EXPECT_EQ(list.polls[2].mnemonic, "W2");
}

TEST_F(AdvancedPollsTest, MissingFileGivesNoPollsAndMalformedFileAReason) {
    // A missing file is not an error: it gives no polls and no failure.
    const PollListRead missing = read();
    EXPECT_TRUE(missing.polls.empty());
    EXPECT_FALSE(missing.failure);

    // Truncated XML gives a failure and no partial list.
    testing::writeFile(dir / "ModbusM_SetAccess.xml", "<EtherNetIP_to_Modbus><Modbus_Read><row Slave_ID=");
    const PollListRead malformed = read();
    EXPECT_TRUE(malformed.polls.empty());
    EXPECT_TRUE(malformed.failure);
}

// The poll list numbers the polls exactly as the built image lays out its entries.
TEST(PollNumbering, FollowsTheImageEntries) {
    using testing::Attributes;
    using testing::readRow;
    using testing::with;
    using testing::writeRow;
    // Gives each row a distinct Address so list entries can be matched to image entries by
    // address.
    const auto at = [](Attributes row, int address) {
        return with(std::move(row), "Address", std::to_string(address));
    };
    std::vector<Attributes> many;
    // 513 read rows with slave IDs cycling 1 to 247 and addresses 0 to 512. The write row at
    // address 600 becomes poll 513, for 514 in all.
    for (int i = 0; i < 513; ++i) many.push_back(at(readRow(1 + i % 247), i));
    Attributes noEnable = at(readRow(9), 3);
    // Removes the row's first attribute. The case below counts this row as a poll.
    noEnable.erase(noEnable.begin());
    struct Case {
        const char* what;
        std::vector<Attributes> reads;
        std::vector<Attributes> writes;
        std::size_t polls;
    };
    // Four polls are expected in the first case. The disabled row with a blank Slave_ID is dropped
    // on both sides, and the row lacking its first attribute is still counted.
    const Case cases[] = {
        {"a disabled row with a blank Slave ID",
         {at(readRow(1), 0), with(with(readRow(), "Slave_ID", ""), "Enable", "N"), at(readRow(2), 2), noEnable},
         {at(writeRow(3), 4)},
         4},
        {"513 read rows", many, {at(writeRow(5), 600)}, 514},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testing::ImageProject project;
        project.writeAccess(c.reads, c.writes);
        ImageCompiler compiler;
        // Builds the image for variant 25 from the project's files. The Modbus master record
        // family holds one entry per poll.
        const auto failure = compiler.buildImage(*Variant::fromCode(25), project.paths());
        ASSERT_FALSE(failure) << describe(*failure);
        const ModbusEntries& entries = compiler.records().family<ModbusMasterRecords>().entries;
        const PollListRead list = readPollList(project.path("ModbusM_SetAccess.xml"));
        ASSERT_FALSE(list.failure) << testing::faultText(list.failure);
        ASSERT_EQ(list.polls.size(), c.polls);
        ASSERT_EQ(entries.count, c.polls);
        for (std::size_t i = 0; i < c.polls; ++i) {
            SCOPED_TRACE(i);
            // Each entry's 8-bit field at offset 8 must equal the poll's slave ID, and its 16-bit
            // field at offset 10 must equal the poll's address.
            EXPECT_EQ(std::to_string(entries.items[i].get8(8)), list.polls[i].slaveId);
            EXPECT_EQ(std::to_string(entries.items[i].get16(10)), list.polls[i].address);
        }
    }
}

} // namespace
} // namespace mosaicor
