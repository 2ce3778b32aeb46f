/*
 * Exercises the CANopen tables (SDO server, SDO client, PDO, node guarding and restart) and checks
 * that each variant's table registry matches its project files and step buttons. Most tests build
 * a row that passes, change one or more cells of row 2 in one grid, and compare both the rendered
 * fault and the column it points at. The address byte limits come from PROFINET_NB_IN and
 * PROFINET_NB_OUT in ParGen.xml, read when show is called, so each test writes that file, then
 * calls show, then runs its cases. Other tests compare serialized files, including their version
 * comment, and load files that lack attributes.
 */
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "core/lang/language_table.h"
#include "core/tables/node_guard_table.h"
#include "core/tables/pdo_table.h"
#include "core/tables/restart_table.h"
#include "core/tables/sdo_tables.h"
#include "core/tables/snmp_trap_table.h"
#include "temp_dir.h"

namespace mosaicor {
namespace {

namespace sv = sdo_server;
namespace cr = sdo_client_read;
namespace cw = sdo_client_write;
namespace rx = pdo_receive;
namespace tx = pdo_transmit;
namespace ng = node_guard;
using Cells = std::map<int, std::string>;

// Dereferences the result of Variant::fromCode directly, so each code used must be one that
// fromCode knows.
Variant variant(int code) { return *Variant::fromCode(code); }

// Applies the changes on top of base before writing, so a cell named in both gets the change.
// Columns named in neither keep whatever the grid already held, which is why runCases resets the
// table first.
void setRow(Grid& grid, int row, const Cells& base, const Cells& changes) {
    Cells cells = base;
    for (const auto& [column, text] : changes) cells[column] = text;
    for (const auto& [column, text] : cells) grid.setCell(row, column, text);
}

// A row of each grid that passes every check.
const Cells kServerRow = {{sv::Index, "0x2000"}, {sv::SubIndex, "1"},  {sv::NByte, "4"},     {sv::AddressB1, "0"},
                          {sv::AddressB2, "1"},  {sv::AddressB3, "2"}, {sv::AddressB4, "3"}, {sv::Mnemonic, "m"}};
// Each good row stays inside its rules. The client write row uses the edges 127, 0xFFFF, 255 and a
// Poll Time of 0, which the case lists show are accepted.
const Cells kClientReadRow = {{cr::DeviceId, "1"},  {cr::Index, "0x1000"}, {cr::SubIndex, "0"},
                              {cr::NByte, "4"},     {cr::PollTime, "1"},   {cr::AddressB1, "0"},
                              {cr::AddressB2, "1"}, {cr::AddressB3, "2"},  {cr::AddressB4, "3"}};
const Cells kClientWriteRow = {
    {cw::DeviceId, "127"}, {cw::Index, "0xFFFF"}, {cw::SubIndex, "255"}, {cw::NByte, "4"},     {cw::PollTime, "0"},
    {cw::OnChange, "N"},   {cw::AddressB1, "0"},  {cw::AddressB2, "1"},  {cw::AddressB3, "2"}, {cw::AddressB4, "3"}};
// The PDO rows have Dimension 1, so only Address Byte1 is set and checked. TimeOut and SendTime of
// 0 are at the bottom of their ranges.
const Cells kReceiveRow = {
    {rx::CobId, "0x201"}, {rx::AddId, "N"}, {rx::Dimension, "1"}, {rx::AddressB1, "0"}, {rx::TimeOut, "0"}};
const Cells kTransmitRow = {{tx::CobId, "0x181"}, {tx::AddId, "Y"},    {tx::Dimension, "1"},
                            {tx::AddressB1, "0"}, {tx::SendTime, "0"}, {tx::OnChange, "N"}};

// One case of a two-grid check: the row put into row 2 of one grid below a good row 1.
struct Case {
    // 0 for the table's first grid (server read, client read or PDO receive), 1 for its second
    // grid.
    int grid;
    // Cells that replace the good row's text in row 2. An empty map leaves row 2 equal to row 1.
    Cells changes;
    const char* message; // empty: the check passes
    int column = -1;     // the refused cell's column; -1: the last column the case changed
};

class CanOpenTablesTest : public ::testing::Test {
protected:
    // Replaces ParGen.xml with a Par_Gen root around the given elements.
    void writeParGen(const std::string& children) {
        testing::writeFile(dir / "ParGen.xml", "<Par_Gen>" + children + "</Par_Gen>");
    }
    // An absent fault renders as the empty string, matching the empty message of a passing case.
    std::string message(const std::optional<Fault>& fault) { return fault ? renderFault(*fault, texts) : ""; }

    // Runs the cases on a table whose grids start with the good rows.
    template <class Access> void runCases(Access& access, const Cells (&good)[2], std::span<const Case> cases) {
        for (const Case& c : cases) {
            SCOPED_TRACE(::testing::Message() << "grid " << c.grid << ": " << c.message);
            // Clearing both grids stops a previous case's row 2 from lingering in the other grid
            // or in columns this case does not set.
            access.table().reset();
            // Row 1 of both grids is good, so any fault must come from row 2 of the grid under
            // test.
            for (int g = 0; g < 2; ++g) setRow(access.table().grid(g), 1, good[g], {});
            setRow(access.table().grid(c.grid), 2, good[c.grid], c.changes);
            const std::optional<Fault> fault = access.check();
            EXPECT_EQ(message(fault), c.message);
            // The window shows the refused cell.
            if (fault) {
                // With no explicit column, the highest-numbered changed column is expected,
                // because the ordered map's last key is the largest. A case whose refused cell is
                // not among the cells it changed names that cell in column.
                EXPECT_EQ(fault->column, c.column >= 0 ? c.column : c.changes.rbegin()->first);
            }
        }
    }

    testing::TempDir dir;
    LanguageTable texts;
};

TEST_F(CanOpenTablesTest, SdoServerChecksEveryRule) {
    // Index runs from 0x2000 to 0x7FFF and may be written in decimal (8192), 0x or $ form. 0x7000
    // to 0x701D and 0x7050 to 0x706D are excluded, and both edges of each gap are tested. SubIndex
    // runs to 0xFF and an empty one is refused, and N Byte must be 1, 2 or 4. Only the first N
    // Byte address cells are checked, so with N Byte 1 even zz and 999 pass, and with N Byte 2
    // Byte3 may be 32.
    const Case cases[] = {
        {0, {}, ""},
        {0, {{sv::Index, "0x1FFF"}}, "Error row 2!! [SDO in Read] Index must be between 0x2000 and 0x7FFF"},
        {0, {{sv::Index, "8192"}}, ""},
        {0, {{sv::Index, "$7FFF"}}, ""},
        {0, {{sv::Index, "0x8000"}}, "Error row 2!! [SDO in Read] Index must be between 0x2000 and 0x7FFF"},
        {0,
         {{sv::Index, "0x7000"}},
         "Error row 2!! [SDO in Read] Index must be different from 0x7000 to 0x701D and from 0x7050 to 0x706D"},
        {0,
         {{sv::Index, "0x701D"}},
         "Error row 2!! [SDO in Read] Index must be different from 0x7000 to 0x701D and from 0x7050 to 0x706D"},
        {0, {{sv::Index, "0x701E"}}, ""},
        {0, {{sv::Index, "0x704F"}}, ""},
        {0,
         {{sv::Index, "0x7050"}},
         "Error row 2!! [SDO in Read] Index must be different from 0x7000 to 0x701D and from 0x7050 to 0x706D"},
        {0,
         {{sv::Index, "0x706D"}},
         "Error row 2!! [SDO in Read] Index must be different from 0x7000 to 0x701D and from 0x7050 to 0x706D"},
        {0, {{sv::Index, "0x706E"}}, ""},
        {0, {{sv::SubIndex, "256"}}, "Error row 2!! [SDO in Read] SubIndex must be between 0x00 and 0xFF"},
        {0, {{sv::SubIndex, ""}}, "Error row 2!! [SDO in Read] SubIndex must be between 0x00 and 0xFF"},
        {0, {{sv::NByte, "3"}}, "Error row 2!! [SDO in Read] N Byte must be 1 or 2 or 4"},
        {0, {{sv::AddressB1, "32"}}, "Error row 2!! [SDO in Read] Address Byte1 must be between 0 and 31"},
        {0, {{sv::AddressB4, "-1"}}, "Error row 2!! [SDO in Read] Address Byte4 must be between 0 and 31"},
        {0, {{sv::NByte, "1"}, {sv::AddressB2, "zz"}, {sv::AddressB3, "999"}, {sv::AddressB4, ""}}, ""},
        {0,
         {{sv::NByte, "2"}, {sv::AddressB2, "32"}},
         "Error row 2!! [SDO in Read] Address Byte2 must be between 0 and 31"},
        {0, {{sv::NByte, "2"}, {sv::AddressB3, "32"}}, ""},
        {1, {{sv::Index, "0"}}, "Error row 2!! [SDO in Write] Index must be between 0x2000 and 0x7FFF"},
        // The write grid's own text for this rule names the read tab.
        {1,
         {{sv::Index, "0x7010"}},
         "Error row 2!! [SDO in Read] Index must be different from 0x7000 to 0x701D and from 0x7050 to 0x706D"},
        {1, {{sv::SubIndex, "-1"}}, "Error row 2!! [SDO in Write] SubIndex must be between 0x00 and 0xFF"},
        {1, {{sv::NByte, "0"}}, "Error row 2!! [SDO in Write] N Byte must be 1 or 2 or 4"},
        {1, {{sv::AddressB1, "32"}}, ""},
        {1, {{sv::AddressB3, "64"}}, "Error row 2!! [SDO in Write] Address Byte3 must be between 0 and 63"},
    };
    // The server's read grid lies in the NB_IN area, its write grid in NB_OUT.
    writeParGen("<PROFINET_NB_IN>32</PROFINET_NB_IN><PROFINET_NB_OUT>64</PROFINET_NB_OUT>");
    // Variant 8 with NB_IN 32 and NB_OUT 64. Read-grid addresses run from 0 to 31 and write-grid
    // addresses from 0 to 63, so a Byte1 of 32 passes only in the write grid.
    SdoServerAccess access(variant(8));
    access.show(dir / "ParGen.xml", dir / "SDO_Server_CANopen.xml");
    ASSERT_EQ(access.limits(), (SdoLimits{32, 64}));
    runCases(access, {kServerRow, kServerRow}, cases);
}

TEST_F(CanOpenTablesTest, SdoClientChecksEveryRule) {
    // Device ID runs from 1 to 127 and Index from 0x1000 to 0xFFFF. Poll Time starts at 1 for
    // reads and at 0 for writes, and both end at 100000000. On Change is not checked, so garbage
    // passes. A non-numeric address is refused just like an out-of-range one.
    const Case cases[] = {
        {0, {}, ""},
        {0, {{cr::DeviceId, "0"}}, "Error row 2!! [SDO Read] Device ID must be between 1 and 127"},
        {0, {{cr::DeviceId, "128"}}, "Error row 2!! [SDO Read] Device ID must be between 1 and 127"},
        {0, {{cr::Index, "0xFFF"}}, "Error row 2!! [SDO Read] Index must be between 0x1000 and 0xFFFF"},
        {0, {{cr::SubIndex, "0x100"}}, "Error row 2!! [SDO Read] SubIndex must be between 0x00 and 0xFF"},
        {0, {{cr::NByte, "3"}}, "Error row 2!! [SDO Read] N Byte must be 1 or 2 or 4"},
        {0, {{cr::PollTime, "0"}}, "Error row 2!! [SDO Read] Poll Time must be between 1 and 100000000"},
        {0, {{cr::PollTime, "100000001"}}, "Error row 2!! [SDO Read] Poll Time must be between 1 and 100000000"},
        {0, {{cr::AddressB1, "64"}}, "Error row 2!! [SDO Read] Address Byte1 must be between 0 and 63"},
        {0, {{cr::AddressB4, "x"}}, "Error row 2!! [SDO Read] Address Byte4 must be between 0 and 63"},
        {1, {}, ""},
        {1, {{cw::DeviceId, "128"}}, "Error row 2!! [SDO Write] Device ID must be between 1 and 127"},
        {1, {{cw::Index, "0x10000"}}, "Error row 2!! [SDO Write] Index must be between 0x1000 and 0xFFFF"},
        {1, {{cw::NByte, "8"}}, "Error row 2!! [SDO Write] N Byte must be 1 or 2 or 4"},
        {1, {{cw::PollTime, "-1"}}, "Error row 2!! [SDO Write] Poll Time must be between 0 and 100000000"},
        {1, {{cw::OnChange, "garbage"}}, ""},
        {1, {{cw::AddressB1, "32"}}, "Error row 2!! [SDO Write] Address Byte1 must be between 0 and 31"},
        {1,
         {{cw::NByte, "2"}, {cw::AddressB2, "32"}},
         "Error row 2!! [SDO Write] Address Byte2 must be between 0 and 31"},
    };
    // The client reads into the NB_OUT area and writes from NB_IN.
    writeParGen("<PROFINET_NB_IN>32</PROFINET_NB_IN><PROFINET_NB_OUT>64</PROFINET_NB_OUT>");
    SdoClientAccess access(variant(33));
    access.show(dir / "ParGen.xml", dir / "SDO_Client_CANopen.xml");
    // The same file gives the client the reverse pair: read addresses up to 63, write addresses up
    // to 31.
    ASSERT_EQ(access.limits(), (SdoLimits{64, 32}));
    runCases(access, {kClientReadRow, kClientWriteRow}, cases);
}

TEST_F(CanOpenTablesTest, PdoChecksEveryRule) {
    // COB-ID runs up to 0x7FF, so 2048 (0x800) fails. Dimension runs from 1 to 8 and decides how
    // many address cells are checked; AddressB1 + k - 1 is the column of Address Byte k. In the
    // Dimension 8 case, bytes 2 to 7 are set but byte 8 stays empty from the good row, so the
    // fault points at AddressB1 + 7, which the case gives explicitly. An empty TimeOut is refused.
    const Case cases[] = {
        {0, {}, ""},
        {0, {{rx::CobId, "2048"}}, "Error row 2!! [Receive PDO] COB-ID must be between 0x000 and 0x7FF"},
        {0, {{rx::CobId, "0x7FF"}}, ""},
        {0, {{rx::CobId, "0"}}, ""},
        {0, {{rx::Dimension, "0"}}, "Error row 2!! [Receive PDO] Dimension must be between 1 and 8"},
        {0, {{rx::Dimension, "9"}}, "Error row 2!! [Receive PDO] Dimension must be between 1 and 8"},
        {0, {{rx::AddressB1, "16"}}, "Error row 2!! [Receive PDO] Address Byte1 must be between 0 and 15"},
        {0, {{rx::Dimension, "2"}, {rx::AddressB1 + 2 - 1, "15"}}, ""},
        {0,
         {{rx::Dimension, "8"},
          {rx::AddressB1 + 2 - 1, "1"},
          {rx::AddressB1 + 3 - 1, "2"},
          {rx::AddressB1 + 4 - 1, "3"},
          {rx::AddressB1 + 4, "4"},
          {rx::AddressB1 + 5, "5"},
          {rx::AddressB1 + 6, "6"}},
         "Error row 2!! [Receive PDO] Address Byte8 must be between 0 and 15",
         rx::AddressB1 + 7},
        {0, {{rx::TimeOut, "100000001"}}, "Error row 2!! [Receive PDO] TimeOut must be between 0 and 100000000"},
        {0, {{rx::TimeOut, ""}}, "Error row 2!! [Receive PDO] TimeOut must be between 0 and 100000000"},
        {1, {{tx::CobId, "2048"}}, "Error row 2!! [Transmit PDO] COB-ID must be between 0x000 and 0x7FF"},
        {1, {{tx::Dimension, "x"}}, "Error row 2!! [Transmit PDO] Dimension must be between 1 and 8"},
        {1,
         {{tx::Dimension, "3"}, {tx::AddressB1 + 2 - 1, "1"}, {tx::AddressB1 + 3 - 1, "1440"}},
         "Error row 2!! [Transmit PDO] Address Byte3 must be between 0 and 1439"},
        {1, {{tx::SendTime, "-1"}}, "Error row 2!! [Transmit PDO] Send Time must be between 0 and 100000000"},
    };
    // Received data goes into the NB_OUT area; NB_IN is not a number and takes 1440.
    writeParGen("<PROFINET_NB_IN>12a</PROFINET_NB_IN><PROFINET_NB_OUT>16</PROFINET_NB_OUT>");
    // Variant 24. The receive grid takes NB_OUT of 16, so its addresses run from 0 to 15, while
    // transmit addresses end at 1439 and 1440 is refused.
    PdoAccess access(variant(24));
    access.show(dir / "ParGen.xml", dir / "PDO_CANopen.xml");
    ASSERT_EQ(access.limits(), (PdoLimits{16, 1440}));
    runCases(access, {kReceiveRow, kTransmitRow}, cases);
}

TEST_F(CanOpenTablesTest, AreaSizesDefaultTo1440) {
    // Without ParGen.xml, both areas are 1440.
    EXPECT_EQ(readCanOpenAreas(dir / "ParGen.xml", variant(8)), (CanOpenAreas{1440, 1440})) << "no ParGen.xml";
    writeParGen("<PROFINET_NB_IN>$20</PROFINET_NB_IN>");
    // $20 is read as hex, 32. The absent NB_OUT stays at 1440.
    EXPECT_EQ(readCanOpenAreas(dir / "ParGen.xml", variant(8)), (CanOpenAreas{32, 1440}));
    // The file is cut off, so it cannot be parsed, and both areas fall back to 1440 even though
    // the text 20 is present.
    testing::writeFile(dir / "ParGen.xml", "<Par_Gen><PROFINET_NB_IN>20</PROFINET_NB");
    EXPECT_EQ(readCanOpenAreas(dir / "ParGen.xml", variant(8)), (CanOpenAreas{1440, 1440})) << "unreadable ParGen.xml";
}

TEST_F(CanOpenTablesTest, ReadGridIsCheckedFirstAndABlankKeyEndsTheTable) {
    SdoServerAccess access(variant(8));
    access.show(dir / "ParGen.xml", dir / "none.xml");
    Grid& read = access.table().grid(kSdoReadGrid);
    // The write grid's row 1 is refused for its N Byte of 3. The read grid has a good row 1, an
    // Index of blanks in row 2 and an invalid Index in row 3.
    setRow(access.table().grid(kSdoWriteGrid), 1, kServerRow, {{sv::NByte, "3"}});
    setRow(read, 1, kServerRow, {});
    setRow(read, 2, kServerRow, {{sv::Index, "  "}});
    setRow(read, 3, kServerRow, {{sv::Index, "1"}});
    // The blank Index ends the read table after row 1, so row 3's Index of 1 is never checked and
    // the write grid's fault is the one reported.
    EXPECT_EQ(message(access.check()), "Error row 1!! [SDO in Write] N Byte must be 1 or 2 or 4");
    // Restoring the Index and breaking SubIndex makes row 2 part of the read table. Its fault now
    // wins over the write grid's row 1, so the read grid is checked first.
    setRow(read, 2, kServerRow, {{sv::SubIndex, "x"}});
    EXPECT_EQ(message(access.check()), "Error row 2!! [SDO in Read] SubIndex must be between 0x00 and 0xFF");
}

TEST_F(CanOpenTablesTest, FilesKeepTheirLayoutAndVersion) {
    struct FileCase {
        int code;
        const char* version;
    };
    // Variants 8 and 24 write version 1.511, and variant 33 writes 1.001, all in the same layout.
    for (const FileCase& c : {FileCase{8, "1.511"}, FileCase{24, "1.511"}, FileCase{33, "1.001"}}) {
        SCOPED_TRACE(c.code);
        PdoAccess pdo(variant(c.code));
        pdo.show(dir / "ParGen.xml", dir / "none.xml");
        // Dimension 2 with Address Byte2 set. The Mnemonic holds an ampersand, which is escaped as
        // &amp; on save.
        setRow(pdo.table().grid(kPdoReceiveGrid), 1, kReceiveRow,
               {{rx::Dimension, "2"}, {rx::AddressB1 + 1, "1"}, {rx::Mnemonic, "a&b"}});
        setRow(pdo.table().grid(kPdoTransmitGrid), 1, kTransmitRow, {});
        ASSERT_FALSE(pdo.check());
        // Unused address bytes are written as empty attributes.
        EXPECT_EQ(pdo.table().serialize(),
                  std::string("<EtherNetIP_to_SDO_CANopen><Receive_PDO><row COB-ID=\"0x201\" ADD_ID=\"N\" "
                              "Dimension=\"2\" Address_B1=\"0\" Address_B2=\"1\" Address_B3=\"\" Address_B4=\"\" "
                              "Address_B5=\"\" Address_B6=\"\" Address_B7=\"\" Address_B8=\"\" TimeOut=\"0\" "
                              "Mnemonic=\"a&amp;b\"/></Receive_PDO><Transmit_PDO><row COB-ID=\"0x181\" "
                              "ADD_ID=\"Y\" Dimension=\"1\" Address_B1=\"0\" Address_B2=\"\" Address_B3=\"\" "
                              "Address_B4=\"\" Address_B5=\"\" Address_B6=\"\" Address_B7=\"\" Address_B8=\"\" "
                              "Send_Time=\"0\" On_Change=\"N\" Mnemonic=\"\"/></Transmit_PDO>"
                              "</EtherNetIP_to_SDO_CANopen><!--SW_VERSION = ") +
                      c.version + "-->");

        SdoClientAccess client(variant(c.code));
        client.show(dir / "ParGen.xml", dir / "none.xml");
        // Only the write grid gets a row. The empty read grid is still written, as an empty
        // SDO_Read element, and the write row gets an empty Mnemonic attribute.
        setRow(client.table().grid(kSdoWriteGrid), 1, kClientWriteRow, {});
        EXPECT_EQ(client.table().serialize(),
                  std::string("<EtherNetIP_to_SDO_CANopen><SDO_Read/><SDO_Write><row Device_ID=\"127\" "
                              "Index=\"0xFFFF\" SubIndex=\"255\" NByte=\"4\" Poll_Time=\"0\" On_Change=\"N\" "
                              "Address_B1=\"0\" Address_B2=\"1\" Address_B3=\"2\" Address_B4=\"3\" Mnemonic=\"\"/>"
                              "</SDO_Write></EtherNetIP_to_SDO_CANopen><!--SW_VERSION = ") +
                      c.version + "-->");
    }
}

TEST_F(CanOpenTablesTest, PdoLoadTakesAddIdDefaultAndLeavesRequiredCellsEmpty) {
    // The row lacks ADD_ID, TimeOut and Mnemonic.
    testing::writeFile(dir / "PDO_CANopen.xml",
                       "<EtherNetIP_to_SDO_CANopen><Receive_PDO><row COB-ID=\"0x201\" Dimension=\"1\" "
                       "Address_B1=\"0\"/></Receive_PDO><Transmit_PDO/></EtherNetIP_to_SDO_CANopen>");
    PdoAccess access(variant(8));
    ASSERT_EQ(access.show(dir / "ParGen.xml", dir / "PDO_CANopen.xml").status, TableLoad::Status::Loaded);
    const Grid& receive = access.table().grid(kPdoReceiveGrid);
    // A missing ADD_ID loads as N, while a missing TimeOut stays empty. The loaded row therefore
    // fails the check on TimeOut instead of passing with a filled-in value.
    EXPECT_EQ(receive.cell(1, rx::AddId), "N");
    EXPECT_EQ(receive.cell(1, rx::TimeOut), "");
    EXPECT_EQ(message(access.check()), "Error row 1!! [Receive PDO] TimeOut must be between 0 and 100000000");
}

TEST_F(CanOpenTablesTest, NodeGuardChecksAndLoadsRowsWithoutSections) {
    // The good row sits at the top of every range: Guard Time 65535 and Life Time Factor 255. The
    // cases show Device ID running from 1 to 127 and the other two starting at 1.
    const Cells good = {{ng::NodeId, "1"}, {ng::GuardTime, "65535"}, {ng::LifeTimeFactor, "255"}};
    const std::pair<Cells, const char*> cases[] = {
        {{}, ""},
        {{{ng::NodeId, "128"}}, "Error row 2!! Device ID must be between 1 and 127"},
        {{{ng::NodeId, "0"}}, "Error row 2!! Device ID must be between 1 and 127"},
        {{{ng::GuardTime, "0"}}, "Error row 2!! Guard Time must be between 1 and 65535 ms"},
        {{{ng::GuardTime, "65536"}}, "Error row 2!! Guard Time must be between 1 and 65535 ms"},
        {{{ng::LifeTimeFactor, "256"}}, "Error row 2!! Life Time Factor must be between 1 and 255 ms"},
        {{{ng::LifeTimeFactor, "0"}}, "Error row 2!! Life Time Factor must be between 1 and 255 ms"},
    };
    // One access serves every case. reset clears the previous case's row 2 before the next case is
    // built.
    NodeGuardAccess access(variant(8));
    for (const auto& [changes, expected] : cases) {
        SCOPED_TRACE(expected);
        access.table().reset();
        setRow(access.table().grid(0), 1, good, {});
        setRow(access.table().grid(0), 2, good, changes);
        EXPECT_EQ(message(access.check()), expected);
    }

    // Rows lacking GuardTime load with empty cells, which the check refuses.
    testing::writeFile(dir / "NodeGuard.xml",
                       "<Node_Guarding><row NodeID=\"5\" LifeTimeFactor=\"3\" Mnemonic=\"x\"/></Node_Guarding>");
    // The rows sit directly under Node_Guarding with no section element.
    ASSERT_EQ(access.show(dir / "ParGen.xml", dir / "NodeGuard.xml").status, TableLoad::Status::Loaded);
    EXPECT_EQ(access.table().grid(0).cell(1, ng::NodeId), "5");
    EXPECT_EQ(access.table().grid(0).cell(1, ng::GuardTime), "");
    EXPECT_EQ(message(access.check()), "Error row 1!! Guard Time must be between 1 and 65535 ms");
    access.table().grid(0).setCell(1, ng::GuardTime, "100");
    // The saved row places GuardTime between NodeID and LifeTimeFactor and ends with version 1.511
    // for variant 8.
    EXPECT_EQ(access.table().serialize(), "<Node_Guarding><row NodeID=\"5\" GuardTime=\"100\" "
                                          "LifeTimeFactor=\"3\" Mnemonic=\"x\"/></Node_Guarding>"
                                          "<!--SW_VERSION = 1.511-->");
}

TEST_F(CanOpenTablesTest, RestartAlwaysHolds127Rows) {
    // Variant 33. The file holds three rows, while the grid holds 127, one for each node id.
    RestartAccess access(variant(33));
    // A file with fewer rows leaves the other node ids at "N".
    testing::writeFile(dir / "ReStart_CANopen.xml",
                       "<Enable_ReStart_CANopen><row Enable_ReStart=\"Y\" Mnemonic=\"one\"/><row/>"
                       "<row Enable_ReStart=\"Y\"/></Enable_ReStart_CANopen>");
    ASSERT_EQ(access.show(dir / "ParGen.xml", dir / "ReStart_CANopen.xml").status, TableLoad::Status::Loaded);
    const Grid& grid = access.table().grid(0);
    // File rows map to grid rows by position: the bare row 2 comes back as N, and row 3 keeps its
    // Y.
    EXPECT_EQ(grid.cell(1, restart_devices::EnableReStart), "Y");
    EXPECT_EQ(grid.cell(1, restart_devices::Mnemonic), "one");
    EXPECT_EQ(grid.cell(2, restart_devices::EnableReStart), "N");
    EXPECT_EQ(grid.cell(3, restart_devices::EnableReStart), "Y");
    EXPECT_EQ(grid.cell(127, restart_devices::EnableReStart), "N");
    // A table of only Y and N passes the check.
    EXPECT_FALSE(access.check());

    // setAll changes only Enable_ReStart, so row 1 keeps its Mnemonic. All 127 rows are written
    // with both attributes, even when the Mnemonic is empty.
    access.setAll(false);
    const std::string cleared = access.table().serialize();
    std::string expected = "<Enable_ReStart_CANopen>";
    expected += "<row Enable_ReStart=\"N\" Mnemonic=\"one\"/>";
    for (int node = 2; node <= 127; ++node) expected += "<row Enable_ReStart=\"N\" Mnemonic=\"\"/>";
    EXPECT_EQ(cleared, expected + "</Enable_ReStart_CANopen><!--SW_VERSION = 1.001-->");
    access.setAll(true);
    EXPECT_EQ(access.table().grid(0).cell(127, restart_devices::EnableReStart), "Y");
}

// Variant 24 keeps the node guarding and restart files without their steps: the registry
// lists them, so the check, the CSV commands and the map cover them.
TEST(CanOpenTableTypes, PresentOnTheCanOpenVariantsInCreationOrder) {
    // Both variants list the same five windows in this order.
    for (const int code : {8, 24}) {
        std::vector<std::string_view> windows;
        for (const TableType* type : tableTypesOf(variant(code))) windows.push_back(type->window);
        EXPECT_EQ(windows,
                  (std::vector<std::string_view>{"TFSet_PDO_Access", "TFSet_SDO_Client_Access",
                                                 "TFSet_SDO_Server_Access", "TFReStart_Devices", "TFNodeGuard"}))
            << code;
    }
    // Outside the CANopen family, no window name may contain DO_, the substring shared by the PDO
    // and SDO window names.
    for (const int code : Variant::allCodes()) {
        if (variant(code).is(Family::CanOpen)) continue;
        for (const TableType* type : tableTypesOf(variant(code)))
            EXPECT_EQ(type->window.find("DO_"), std::string_view::npos) << code;
    }
}

// The tables a variant has are the files its project holds, plus SNMP_Trap.xml where the agent
// or the SNMP steps use it; every table step the variant shows opens one of its tables.
TEST(TableTypes, EveryVariantsFileListAndTheRegistryAgree) {
    // For every variant, the set of files its table types use must equal its table files, plus
    // SNMP_Trap.xml when hasSnmpTrapTable reports one.
    for (const int code : Variant::allCodes()) {
        SCOPED_TRACE(code);
        const Variant v = variant(code);
        std::set<ProjectFile> registry;
        for (const TableType* type : tableTypesOf(v)) registry.insert(type->file);
        const std::vector<ProjectFile> tableFiles = v.tableFiles();
        std::set<ProjectFile> files(tableFiles.begin(), tableFiles.end());
        if (hasSnmpTrapTable(v)) files.insert(ProjectFile::SnmpTrap);
        EXPECT_EQ(registry, files);
        for (const StepRow& row : v.steps())
            for (const std::optional<StepButton> step : {std::optional(row.left), row.right}) {
                bool tableStep = false;
                bool opensOne = false;
                // All table types are searched, not only the variant's. A step that belongs to any
                // table type must open at least one type the variant has, and a step that belongs
                // to none must open none.
                for (const TableType* type : tableTypes())
                    if (step && type->step == *step) {
                        tableStep = true;
                        opensOne = opensOne || hasTableType(v, *type);
                    }
                EXPECT_EQ(opensOne, tableStep) << stepButtonInfo(*step).objectName;
            }
    }
}

} // namespace
} // namespace mosaicor
