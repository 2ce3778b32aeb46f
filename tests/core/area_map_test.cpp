/*
 * Checks how protocol table rows become byte and bit ranges of the exchange areas, and which of
 * those ranges buildAreaMap reports as overlapping or as running past an area's end. Rows reach
 * the code in two ways: tests fill grids through an Access object and call collectAreaUsage, or
 * they write project XML files and call projectAreaMap with a lambda that finds each table's file
 * in a temporary directory. collectAreaUsage appends one AreaRange per mapped row or byte to a
 * shared vector, so several tables can be gathered before one buildAreaMap call. Each result is
 * turned into strings by overlapTexts and rangeTexts so a whole map can be compared at once.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <map>

#include "core/image/image_input.h"
#include "core/image/pgn_frames.h"
#include "core/tables/area_map.h"
#include "core/tables/can_info_table.h"
#include "core/tables/devicenet_tables.h"
#include "core/tables/modbus_master_table.h"
#include "core/tables/pdo_table.h"
#include "core/tables/sdo_tables.h"
#include "core/tables/snmp_trap_table.h"
#include "temp_dir.h"

namespace mosaicor {
namespace {

using Cells = std::map<int, std::string>;

// Dereferences what Variant::fromCode returns without a check, so each test must pass a code that
// fromCode accepts.
Variant variant(int code) { return *Variant::fromCode(code); }

// Only the listed columns are written; any other cell of the row keeps what the grid already held.
void setRow(Grid& grid, int row, const Cells& cells) {
    for (const auto& [column, text] : cells) grid.setCell(row, column, text);
}

// Every row is enabled, uses slave 1 and address 0, and is otherwise fixed; only the type,
// position, bit and point count vary, since these decide which bytes the row covers.
Cells modbusRead(const char* type, const char* position, const char* bit, const char* points) {
    namespace rd = modbus_read;
    return {{rd::Enable, "Y"},    {rd::SlaveId, "1"},  {rd::Type, type},    {rd::Address, "0"},
            {rd::NPoint, points}, {rd::PollTime, "1"}, {rd::MaxError, "0"}, {rd::Position, position},
            {rd::Bit, bit},       {rd::Mnemonic, "m"}};
}

// The map is keyed by column, so listing MaxError after Bit here, unlike the read row, changes
// nothing.
Cells modbusWrite(const char* type, const char* position, const char* bit, const char* points) {
    namespace wr = modbus_write;
    return {{wr::Enable, "Y"},   {wr::SlaveId, "1"},       {wr::Type, type}, {wr::Address, "0"},  {wr::NPoint, points},
            {wr::PollTime, "0"}, {wr::Position, position}, {wr::Bit, bit},   {wr::MaxError, "0"}, {wr::Mnemonic, "m"}};
}

// "ModbusM_SetAccess Modbus_Read row 1 / ... row 2 @ byte 17 bits 0-2" for each overlap.
std::vector<std::string> overlapTexts(const AreaMap& map) {
    std::vector<std::string> texts;
    // Each overlap names its two rows as indexes into map.ranges, plus the shared bits; the
    // strings keep the map's order, so comparisons check the order as well.
    for (const AreaOverlap& overlap : map.overlaps)
        texts.push_back(describeRange(map.ranges[overlap.first]) + " / " + describeRange(map.ranges[overlap.second]) +
                        " @ " + describeBits(overlap.firstBit, overlap.bits));
    return texts;
}

// Maps a single table into fresh ranges; parGen defaults to an empty path, which every caller here
// uses.
template <class Access>
AreaMap mapOf(const TableType& type, const Variant& v, Access& access, const std::filesystem::path& parGen = {}) {
    std::vector<AreaRange> ranges;
    collectAreaUsage(type, v, parGen, access.table(), ranges);
    return buildAreaMap(std::move(ranges));
}

// Read row 1 covers 4 registers at two bytes each, bytes 10-17, so the coils of row 2 on byte 17
// bits 0-2 collide with it. Rows 3 and 4 only touch at byte 20 bit 4, and row 6 is clear because
// row 5 is disabled.
TEST(AreaMapTest, ModbusRegistersAndBitsOverlapOnlyWhereTwoRowsPutTheSameBits) {
    const Variant v = variant(25);
    ModbusMasterAccess access(v);
    // The file path does not exist, so the grids start from whatever show gives for a missing
    // file; the limits leave areaBytes[0] at 512, as checked below.
    access.show(ModbusMasterLimits{512, 512, 0}, "/nonexistent/ModbusM_SetAccess.xml");
    Grid& read = access.table().grid(kModbusReadGrid);
    setRow(read, 1, modbusRead("Holding Register", "10", "", "4")); // bytes 10-17
    setRow(read, 2, modbusRead("Coil Status", "17", "0", "3"));     // byte 17 bits 0-2
    setRow(read, 3, modbusRead("Input Status", "20", "0", "4"));    // byte 20 bits 0-3
    // A type with extra spaces and a different case is still mapped as coils, since ranges[3]
    // below is this row.
    setRow(read, 4, modbusRead(" coil status ", "20", "4", "12"));  // byte 20 bit 4 to byte 21 bit 7
    setRow(read, 5, modbusRead("Input Register", "40", "", "2"));   // disabled below
    setRow(read, 6, modbusRead("Input Register", "41", "", "1"));
    // Disabling row 5 keeps it out of the map: it gives no range and cannot overlap row 6 at byte
    // 41.
    read.setCell(5, modbus_read::Enable, "N");
    Grid& write = access.table().grid(kModbusWriteGrid);
    setRow(write, 1, modbusWrite("Holding Register", "0", "", "2")); // two rows taking the same
    setRow(write, 2, modbusWrite("Coil Status", "1", "3", "8"));     // bytes are no overlap
    // 2 registers from byte 510 end at byte 513, past the 512-byte area, so this is the one range
    // that counts as pastEnd.
    setRow(write, 3, modbusWrite("Holding Register", "510", "", "2"));

    const AreaMap map = mapOf(kModbusMasterTableType, v, access);
    EXPECT_EQ(overlapTexts(map), (std::vector<std::string>{
                                     "ModbusM_SetAccess Modbus_Read row 1 / ModbusM_SetAccess Modbus_Read row 2 @ "
                                     "byte 17 bits 0-2",
                                 }));
    // 5 enabled read rows plus 3 write rows give 8 ranges. Index 3 is read row 4 and index 4 is
    // read row 6, because row 5 has no range.
    ASSERT_EQ(map.ranges.size(), 8u);
    EXPECT_EQ(map.areaBytes[0], 512);
    // Bit rows from their start bit, registers two bytes each.
    EXPECT_EQ(describeBits(map.ranges[3].firstBit, map.ranges[3].bits), "byte 20 bit 4 to byte 21 bit 7");
    EXPECT_EQ(map.ranges[4].row, 6);
    int pastEnd = 0;
    for (const AreaRange& range : map.ranges) pastEnd += range.pastEnd() ? 1 : 0;
    EXPECT_EQ(pastEnd, 1); // write row 3: bytes 510-513 of 512
    // Both the overlap and the past-end write row count as warnings.
    EXPECT_TRUE(map.hasWarnings());
}

// A String row counts NumBits as bytes here, so row 1 covers bytes 5-8 while the Int row 2 starts
// at byte 8 bit 4. That gives an overlap on byte 8 bits 4-7. Row 3 starts right where row 2 ends
// and is clear.
TEST(AreaMapTest, SnmpStringsAndIntsOverlapInTheWriteAreaAndFeedFromModbusReads) {
    const Variant v = variant(18);
    SnmpTrapAccess snmp(v);
    // The nonexistent path gives an empty table to fill, as in the Modbus test.
    snmp.show(1, "/nonexistent/SNMP_Trap.xml");
    namespace sw = snmp_write;
    namespace sr = snmp_read;
    Grid& write = snmp.table().grid(kSnmpWriteGrid);
    setRow(write, 1,
           {{sw::CommunityName, "public"},
            {sw::Type, "String"},
            {sw::Position, "5"},
            {sw::Bit, "0"},
            {sw::NumBits, "4"}}); // bytes 5-8
    setRow(write, 2,
           {{sw::CommunityName, "public"},
            {sw::Type, "Int"},
            {sw::Position, "8"},
            {sw::Bit, "4"},
            {sw::NumBits, "8"}}); // byte 8 bit 4 to byte 9 bit 3
    setRow(write, 3,
           {{sw::CommunityName, "public"},
            {sw::Type, "Int"},
            {sw::Position, "9"},
            {sw::Bit, "4"},
            {sw::NumBits, "4"}}); // byte 9 bits 4-7: next to row 2
    Grid& read = snmp.table().grid(kSnmpReadGrid);
    setRow(
        read, 1,
        {{sr::CommunityName, "public"}, {sr::Type, "Int"}, {sr::Position, "0"}, {sr::Bit, "0"}, {sr::NumBits, "16"}});
    setRow(read, 2,
           {{sr::CommunityName, "public"},
            {sr::Type, "String"},
            {sr::Position, "1020"},
            {sr::Bit, "0"},
            {sr::NumBits, "16"}}); // runs past the 1024 bytes

    ModbusMasterAccess modbus(v);
    // The 1024-byte limits match the end that SNMP read row 2 runs past.
    modbus.show(ModbusMasterLimits{1024, 1024, 1}, "/nonexistent/ModbusM_SetAccess.xml");
    // One holding register at position 0 takes bytes 0-1, the same bytes SNMP read row 1
    // publishes.
    setRow(modbus.table().grid(kModbusReadGrid), 1, modbusRead("Holding Register", "0", "", "1"));

    std::vector<AreaRange> ranges;
    // Both tables append to the same vector before one buildAreaMap call, since overlaps are only
    // found between ranges of one map.
    collectAreaUsage(kModbusMasterTableType, v, {}, modbus.table(), ranges);
    collectAreaUsage(kSnmpTrapTableType, v, {}, snmp.table(), ranges);
    const AreaMap map = buildAreaMap(std::move(ranges));
    // The Modbus read row feeds the SNMP object that publishes bytes 0-1: no overlap.
    EXPECT_EQ(overlapTexts(map),
              (std::vector<std::string>{
                  "SNMP_Trap SNMP_Trap_Write row 1 / SNMP_Trap SNMP_Trap_Write row 2 @ byte 8 bits 4-7",
              }));
    // 3 write rows, 2 read rows and the one Modbus row give 6 ranges.
    ASSERT_EQ(map.ranges.size(), 6u);
    EXPECT_EQ(map.ranges[0].type, &kModbusMasterTableType); // same start: table order kept
    EXPECT_TRUE(map.ranges[2].pastEnd());
    EXPECT_EQ(describeBits(map.ranges[2].firstBit, map.ranges[2].bits), "bytes 1020-1035");
}

// The receive PDO maps bytes 4 and 9, so it collides with the server write row on byte 4 and the
// client read row on byte 9. Its third address, 5, is ignored, so the client read row's byte 5
// gives no overlap. The transmit PDO, the client write and the server read rows all use byte 3 and
// are not reported, which matches the test's rule that only rows putting data collide.
TEST(AreaMapTest, CanOpenObjectBytesOverlapAcrossTablesWhereTheyPutData) {
    const Variant v = variant(8);
    PdoAccess pdo(v);
    pdo.show(PdoLimits{}, "/nonexistent/PDO_CANopen.xml");
    namespace rx = pdo_receive;
    namespace tx = pdo_transmit;
    // Dimension 2: only Add B1 and Add B2 count, whatever B3 holds.
    setRow(pdo.table().grid(kPdoReceiveGrid), 1,
           {{rx::CobId, "0x181"},
            {rx::Dimension, "2"},
            {rx::AddressB1, "4"},
            {rx::AddressB1 + 1, "9"},
            {rx::AddressB1 + 2, "5"}});
    setRow(pdo.table().grid(kPdoTransmitGrid), 1, {{tx::CobId, "0x201"}, {tx::Dimension, "1"}, {tx::AddressB1, "3"}});

    SdoClientAccess client(v);
    client.show(SdoLimits{}, "/nonexistent/SDO_Client_CANopen.xml");
    namespace cr = sdo_client_read;
    namespace cw = sdo_client_write;
    setRow(client.table().grid(kSdoReadGrid), 1,
           {{cr::DeviceId, "2"}, {cr::NByte, "2"}, {cr::AddressB1, "5"}, {cr::AddressB2, "9"}});
    setRow(client.table().grid(kSdoReadGrid), 2,
           {{cr::DeviceId, "2"}, {cr::NByte, "3"}, {cr::AddressB1, "4"}}); // N Byte 3: refused, not mapped
    setRow(client.table().grid(kSdoWriteGrid), 1, {{cw::DeviceId, "2"}, {cw::NByte, "1"}, {cw::AddressB1, "3"}});

    SdoServerAccess server(v);
    server.show(SdoLimits{}, "/nonexistent/SDO_Server_CANopen.xml");
    namespace ss = sdo_server;
    setRow(server.table().grid(kSdoReadGrid), 1, {{ss::Index, "0x2000"}, {ss::NByte, "1"}, {ss::AddressB1, "3"}});
    setRow(server.table().grid(kSdoWriteGrid), 1,
           {{ss::Index, "0x2001"},
            {ss::NByte, "4"},
            {ss::AddressB1, "20"},
            {ss::AddressB2, "21"},
            {ss::AddressB3, "22"},
            {ss::AddressB4, "4"}});

    std::vector<AreaRange> ranges;
    collectAreaUsage(kPdoTableType, v, {}, pdo.table(), ranges);
    collectAreaUsage(kSdoClientTableType, v, {}, client.table(), ranges);
    collectAreaUsage(kSdoServerTableType, v, {}, server.table(), ranges);
    const AreaMap map = buildAreaMap(std::move(ranges));
    // The overlaps are listed by byte: byte 4 comes before byte 9, whatever order the tables were
    // collected in.
    EXPECT_EQ(overlapTexts(map), (std::vector<std::string>{
                                     "PDO_CANopen Receive_PDO row 1 / SDO_Server_CANopen SDO_Write row 1 @ byte 4",
                                     "PDO_CANopen Receive_PDO row 1 / SDO_Client_CANopen SDO_Read row 1 @ byte 9",
                                 }));
    // With default PdoLimits and SdoLimits the area keeps the CANopen default size, and none of
    // the bytes used here reach it.
    EXPECT_EQ(map.areaBytes[0], CanOpenAreas::kDefaultBytes);
    EXPECT_FALSE(std::any_of(map.ranges.begin(), map.ranges.end(), [](const AreaRange& r) { return r.pastEnd(); }));
}

TEST(AreaMapTest, RowsStackedOnOneByteListABoundedNumberOfOverlaps) {
    // 2000 ranges of one full byte each, all left at their default start, so every pair overlaps:
    // 2000 × 1999 / 2 = 1999000 pairs.
    std::vector<AreaRange> ranges(2000);
    for (std::size_t i = 0; i < ranges.size(); ++i) {
        ranges[i].bits = 8;
        ranges[i].areaBytes = 1;
        ranges[i].row = static_cast<int>(i + 1);
    }
    const AreaMap map = buildAreaMap(std::move(ranges));
    // Every pair is counted, but only kMaxListedOverlaps of them are kept in the list, which keeps
    // the map small when rows pile up.
    EXPECT_EQ(map.overlapCount, 2000u * 1999u / 2);
    EXPECT_EQ(map.overlaps.size(), AreaMap::kMaxListedOverlaps);
}

TEST(AreaMapTest, ProjectWithoutOverlapsReportsNone) {
    testing::TempDir dir;
    const Variant v = variant(25);
    ModbusMasterAccess access(v);
    // ParGen.xml is never written, so the map falls back to 512-byte Modbus areas, as the check
    // further down expects.
    access.show(dir / "ParGen.xml", dir / "ModbusM_SetAccess.xml");
    // Registers 0-3 take bytes 0-7 and 16 coils from byte 8 take bytes 8-9, so the read rows meet
    // but do not overlap. The write row reuses bytes 0-7, which is allowed for write rows.
    setRow(access.table().grid(kModbusReadGrid), 1, modbusRead("Holding Register", "0", "", "4"));
    setRow(access.table().grid(kModbusReadGrid), 2, modbusRead("Coil Status", "8", "0", "16"));
    setRow(access.table().grid(kModbusWriteGrid), 1, modbusWrite("Holding Register", "0", "", "4"));
    // check returns false when it finds nothing to refuse; the save must succeed before
    // projectAreaMap can read the file back.
    ASSERT_FALSE(access.check());
    ASSERT_TRUE(access.save(dir / "ModbusM_SetAccess.xml"));

    const ProjectAreaMap result = projectAreaMap(
        v, dir / "ParGen.xml", [&dir](const TableType& type) { return dir / std::string(projectFileName(type.file)); });
    EXPECT_TRUE(result.unreadable.empty());
    EXPECT_EQ(result.map.ranges.size(), 3u);
    EXPECT_TRUE(result.map.overlaps.empty());
    EXPECT_FALSE(result.map.hasWarnings());
    EXPECT_EQ(result.map.areaBytes[0], 512); // no ParGen.xml: 512 for the Modbus areas

    // An unreadable table is named, not mapped.
    testing::writeFile(dir / "ModbusM_SetAccess.xml", "<EtherNetIP_to_Modbus><Modbus_Read>");
    const ProjectAreaMap broken = projectAreaMap(
        v, dir / "ParGen.xml", [&dir](const TableType& type) { return dir / std::string(projectFileName(type.file)); });
    EXPECT_EQ(broken.unreadable.size(), 1u);
    EXPECT_TRUE(broken.map.ranges.empty());
}

// Project files by name, for the families whose rows are placed from files (and from files
// beside them: the CAN info and DeviceNet offset files).
struct ProjectCase {
    // Text for SCOPED_TRACE, so a failure names the case.
    const char* family;
    int code;
    // File name and content pairs written into the case's directory before mapping.
    std::vector<std::pair<const char*, const char*>> files;
    // Expected number of ranges, overlap texts in order, and count of past-end ranges.
    std::size_t ranges;
    std::vector<std::string> overlaps;
    int pastEnd = 0;
};

ProjectAreaMap mapOfProject(const ProjectCase& c, const testing::TempDir& dir) {
    // Only the case's own files are written, yet every case expects no unreadable table, so files
    // that are absent are not reported as unreadable.
    for (const auto& [name, text] : c.files) testing::writeFile(dir / name, text);
    return projectAreaMap(variant(c.code), dir / "ParGen.xml",
                          [&dir](const TableType& type) { return dir / std::string(projectFileName(type.file)); });
}

// Frame 1 has two data bytes and frame 2 has one; the info file places them. Frame 1's B3 and
// frame 2's B2 lie beyond their Dimension, so they map nothing.
constexpr const char* kCanRecFrames =
    "<PROFINET_to_Receive_CAN><Receive_Frames>"
    "<row Cob_Id=\"1\" Type=\"2.0A (11 bits)\" Dimension=\"2\" TimeOut=\"0\" Mnemonic=\"a\"/>"
    "<row Cob_Id=\"2\" Type=\"2.0A (11 bits)\" Dimension=\"1\" TimeOut=\"0\" Mnemonic=\"b\"/>"
    "</Receive_Frames></PROFINET_to_Receive_CAN>";
constexpr const char* kCanSend =
    "<PROFINET_to_Send_CAN><Send_Frames>"
    "<row Cob_Id=\"3\" Type=\"2.0A (11 bits)\" Dimension=\"1\" Send_Type=\"On Timer\" Timer_Send=\"5\" Mnemonic=\"c\"/>"
    "</Send_Frames></PROFINET_to_Send_CAN>";
// The send frame's single byte goes to byte 10, the same number as receive frame 1's first byte,
// without being reported in either CAN case.
constexpr const char* kCanSendInfo = "<Send_Frames_Info><row B1=\"10\"/></Send_Frames_Info>";

// Slave 1 has 2 input bytes and 1 output byte; slave 2 has 4 input bytes and 1 output byte.
constexpr const char* kDeviceNetNet = "<DNET_Net><row ID=\"1\" NB_IN=\"2\" NB_OUT=\"1\" Mnemonic=\"a\"/>"
                                      "<row ID=\"2\" NB_IN=\"4\" NB_OUT=\"1\" Mnemonic=\"b\"/></DNET_Net>";

// The entries are listed per slave and direction; None maps nothing. Slave 1's inputs go to 10,
// slave 2's to 11 and to the given byte, and both outputs go to byte 5. That gives 5 ranges, and
// with "10" slave 2's fourth input lands on slave 1's first.
std::string deviceNetOffsets(const char* secondSlaveByte3) {
    return std::string("<Define_Offset><Nodo_DNET><ByteIN><row Offset=\"10\"/><row Offset=\"None\"/></ByteIN>"
                       "<ByteOUT><row Offset=\"5\"/></ByteOUT></Nodo_DNET>"
                       "<Nodo_DNET><ByteIN><row Offset=\"None\"/><row Offset=\"11\"/><row Offset=\"None\"/>"
                       "<row Offset=\"") +
           secondSlaveByte3 + "\"/></ByteIN><ByteOUT><row Offset=\"5\"/></ByteOUT></Nodo_DNET></Define_Offset>";
}

// The registers take bytes 0-3. Four coils from the given byte at bit 4 cover bits 4-7, so "3"
// overlaps the registers and "4" does not. The write rows overlap each other on byte 1, which
// write rows may do.
std::string modbusTcp(const char* coilPosition) {
    return std::string("<Modbus_TCP><Modbus_Read>"
                       "<row IP_Address=\"10.0.0.1\" Port=\"502\" Slave_ID=\"1\" Type=\"Holding Register\" "
                       "Address=\"0\" NPoint=\"2\" PollTime=\"10\" MaxError=\"0\" Position=\"0\" Bit=\"0\"/>"
                       "<row IP_Address=\"10.0.0.1\" Port=\"502\" Slave_ID=\"1\" Type=\"Coil Status\" "
                       "Address=\"0\" NPoint=\"4\" PollTime=\"10\" MaxError=\"0\" Position=\"") +
           coilPosition +
           "\" Bit=\"4\"/></Modbus_Read><Modbus_Write>"
           "<row IP_Address=\"10.0.0.1\" Port=\"502\" Slave_ID=\"1\" Type=\"Holding Register\" Address=\"0\" "
           "NPoint=\"2\" PollTime=\"0\" OnChange=\"N\" MaxError=\"0\" Position=\"0\" Bit=\"0\"/>"
           "<row IP_Address=\"10.0.0.1\" Port=\"502\" Slave_ID=\"1\" Type=\"Coil Status\" Address=\"0\" "
           "NPoint=\"9\" PollTime=\"0\" OnChange=\"N\" MaxError=\"0\" Position=\"1\" Bit=\"0\"/>"
           "</Modbus_Write></Modbus_TCP>";
}

// printf template; the three %s take TP, TP_Start and TP_NByte in that order.
constexpr const char* kJ1939Row = "<row DP=\"0\" PGN=\"1\" SA=\"0\" TP=\"%s\" TP_Start=\"%s\" TP_NByte=\"%s\"/>";

std::string j1939Rows(std::initializer_list<std::array<const char*, 3>> rows) {
    std::string text = "<Receive_J1939>";
    for (const auto& [tp, start, count] : rows) {
        // The fixed text plus three short values fits in 160 bytes; snprintf would cut a longer
        // row rather than overflow.
        char row[160];
        std::snprintf(row, sizeof row, kJ1939Row, tp, start, count);
        text += row;
    }
    return text + "</Receive_J1939>";
}

// A row without transport takes 8 bytes, bytes 0-7. The 20-byte transport row follows at 8-27, and
// the last row takes its 3 bytes at 28-30, starting right after the row before it and not at its
// TP_Start of 2.
const std::string kJ1939Clean = j1939Rows({{"N", "", ""}, {"Y", "0", "20"}, {"N", "2", "3"}});
// Transport rows of 65535 and 2 bytes: the third row's offset passes 65535 and, kept in the
// frame's 16 bits, lands on byte 1.
const std::string kJ1939Wrapped = j1939Rows({{"Y", "0", "65535"}, {"Y", "0", "2"}, {"Y", "0", "1"}});
const std::string kDeviceNetOverlap = deviceNetOffsets("10");
const std::string kDeviceNetClean = deviceNetOffsets("12");
const std::string kModbusTcpOverlap = modbusTcp("3");
const std::string kModbusTcpClean = modbusTcp("4");

TEST(AreaMapTest, CraftedOverlapOfEachFamilyIsFoundAndACleanProjectReportsNone) {
    // In the NMEA 2000 case the Fast Packet row counts its TP_NByte of 30 rather than eight; with
    // the second receive row and the single send row that makes 3 ranges and no overlap.
    const ProjectCase cases[] = {
        {"CAN: a frame's second byte and another frame's first on byte 11",
         0,
         {{"CAN_Rec_Frames.xml", kCanRecFrames},
          {"CAN_Rec_Info.xml", "<Receive_Frames_Info><row B1=\"10\" B2=\"11\" B3=\"12\"/><row B1=\"11\"/>"
                               "</Receive_Frames_Info>"},
          {"CAN_Send_Frames.xml", kCanSend},
          {"CAN_Send_Info.xml", kCanSendInfo}},
         4,
         {"CAN_Rec_Frames Receive_Frames row 1 / CAN_Rec_Frames Receive_Frames row 2 @ byte 11"}},
        {"CAN clean: bytes beyond a frame's Dimension map nothing",
         0,
         {{"CAN_Rec_Frames.xml", kCanRecFrames},
          {"CAN_Rec_Info.xml", "<Receive_Frames_Info><row B1=\"10\" B2=\"11\" B3=\"12\"/><row B1=\"12\" B2=\"11\"/>"
                               "</Receive_Frames_Info>"},
          {"CAN_Send_Frames.xml", kCanSend},
          {"CAN_Send_Info.xml", kCanSendInfo}},
         4,
         {}},
        {"J1939: offsets past 16 bits wrap onto the first row",
         6,
         {{"J1939_Rec_Frames.xml", kJ1939Wrapped.c_str()}},
         3,
         {"J1939_Rec_Frames row 1 / J1939_Rec_Frames row 3 @ byte 1"},
         2},
        {"J1939 clean: rows packed back to back", 6, {{"J1939_Rec_Frames.xml", kJ1939Clean.c_str()}}, 3, {}},
        {"NMEA 2000 clean: a Fast Packet row takes its byte count",
         7,
         {{"NMEA_Rec_Frames.xml", "<Receive_NMEA_2000><row PGN=\"1\" SA=\"0\" TP=\"N\" FP=\"Y\" TP_Start=\"0\" "
                                  "TP_NByte=\"30\"/><row PGN=\"2\" SA=\"0\"/></Receive_NMEA_2000>"},
          {"NMEA_Send_Frames.xml", "<Receive_NMEA_2000><row Priority=\"0\" PGN=\"1\" SA=\"0\" TP_NByte=\"4\"/>"
                                   "</Receive_NMEA_2000>"}},
         3,
         {}},
        {"DeviceNet: two slaves' input bytes on byte 10",
         1,
         {{"DNETM_Net.xml", kDeviceNetNet}, {"DNETM_DefOff.xml", kDeviceNetOverlap.c_str()}},
         5,
         {"DNETM_Net row 1 / DNETM_Net row 2 @ byte 10"}},
        {"DeviceNet clean: output bytes may share a byte",
         1,
         {{"DNETM_Net.xml", kDeviceNetNet}, {"DNETM_DefOff.xml", kDeviceNetClean.c_str()}},
         5,
         {}},
        {"Modbus TCP: coils from byte 3 bit 4 under a register",
         11,
         {{"ModbusTCPM_SetAccess.xml", kModbusTcpOverlap.c_str()}},
         4,
         {"ModbusTCPM_SetAccess Modbus_Read row 1 / ModbusTCPM_SetAccess Modbus_Read row 2 @ byte 3 bits 4-7"}},
        {"Modbus TCP clean: write rows may take the same bytes",
         11,
         {{"ModbusTCPM_SetAccess.xml", kModbusTcpClean.c_str()}},
         4,
         {}},
    };
    // Each case gets a fresh TempDir, so files from one family are never read while mapping the
    // next.
    for (const ProjectCase& c : cases) {
        SCOPED_TRACE(c.family);
        testing::TempDir dir;
        const ProjectAreaMap result = mapOfProject(c, dir);
        EXPECT_TRUE(result.unreadable.empty());
        EXPECT_EQ(result.map.ranges.size(), c.ranges);
        EXPECT_EQ(overlapTexts(result.map), c.overlaps);
        EXPECT_EQ(std::count_if(result.map.ranges.begin(), result.map.ranges.end(),
                                [](const AreaRange& r) { return r.pastEnd(); }),
                  c.pastEnd);
        // hasWarnings must be true exactly when the case expects an overlap or a past-end range.
        EXPECT_EQ(result.map.hasWarnings(), !c.overlaps.empty() || c.pastEnd > 0);
    }
}

TEST(AreaMapTest, PackedFramesLieWhereTheImageCompilerPutsThem) {
    testing::TempDir dir;
    testing::writeFile(dir / "J1939_Rec_Frames.xml", kJ1939Clean);
    // No files are listed because the J1939 file was written just above; the case only supplies
    // the variant code.
    const ProjectAreaMap result = mapOfProject({"J1939", 6, {}, 3, {}}, dir);
    std::vector<std::string> placed;
    for (const AreaRange& range : result.map.ranges)
        placed.push_back(describeRange(range) + " " + describeBits(range.firstBit, range.bits));
    // Eight bytes for a single frame without Start Byte and NumberBytes, NumberBytes otherwise.
    EXPECT_EQ(placed, (std::vector<std::string>{"J1939_Rec_Frames row 1 bytes 0-7", "J1939_Rec_Frames row 2 bytes 8-27",
                                                "J1939_Rec_Frames row 3 bytes 28-30"}));

    const TableLoadResult table = loadTableData(dir / "J1939_Rec_Frames.xml");
    PgnFrameRecords frameRecords;
    ImageRecords records;
    // readPgnFrames fills the records that own points to, so frameRecords holds the receive frames
    // once it returns.
    records.own = &frameRecords;
    // A false result means the frames were read without a fault.
    ASSERT_FALSE(readPgnFrames(variant(6), table.table, TableData::absent(), records));
    const PgnFrameRecords& frames = frameRecords;
    ASSERT_EQ(frames.receiveCount, result.map.ranges.size());
    for (std::size_t i = 0; i < frames.receiveCount; ++i) {
        // Each receive record's 16-bit fields at 12 and 16, taken as byte counts and multiplied by
        // eight, must equal the range's first bit and bit length. This pins the map to the same
        // placement the image uses.
        EXPECT_EQ(frames.receive[i].get16(12) * 8, result.map.ranges[i].firstBit);
        EXPECT_EQ(frames.receive[i].get16(16) * 8, result.map.ranges[i].bits);
    }
}

std::vector<std::string> rangeTexts(const AreaMap& map) {
    std::vector<std::string> texts;
    for (const AreaRange& range : map.ranges)
        texts.push_back(std::string(exchangeAreaName(range.area)) + " " + describeBits(range.firstBit, range.bits) +
                        " " + describeRange(range) + (range.fills ? " puts" : " takes"));
    return texts;
}

// The CAN info and DeviceNet offset windows edit rows outside any grid: their map, made from
// what they hold, is the one their saved files give, and follows their edits.
TEST(AreaMapTest, WindowsOutsideAGridMapTheirBytesAsTheirSavedFilesWould) {
    testing::TempDir dir;
    // Resolves every table to its file in dir, the same rule mapOfProject uses.
    const auto fileOf = [&dir](const TableType& type) { return dir / std::string(projectFileName(type.file)); };
    const ProjectCase can{"CAN",
                          0,
                          {{"CAN_Rec_Frames.xml", kCanRecFrames},
                           {"CAN_Rec_Info.xml", "<Receive_Frames_Info><row B1=\"10\" B2=\"11\" B3=\"12\"/>"
                                                "<row B1=\"11\"/></Receive_Frames_Info>"},
                           {"CAN_Send_Frames.xml", kCanSend},
                           {"CAN_Send_Info.xml", kCanSendInfo}},
                          4,
                          {"CAN_Rec_Frames Receive_Frames row 1 / CAN_Rec_Frames Receive_Frames row 2 @ byte 11"}};
    // The saved files give the reference map, with the byte 11 overlap confirmed before the window
    // is opened.
    const ProjectAreaMap saved = mapOfProject(can, dir);
    ASSERT_EQ(overlapTexts(saved.map), can.overlaps);
    CanRecInfoAccess info(variant(0));
    ASSERT_FALSE(info.show(dir / "ParGen.xml", dir / "CAN_Rec_Info.xml").failed());
    // Passes the frames table type and a callback that adds ranges from the window's current rows,
    // so the map follows the window without saving.
    const auto liveCan = [&] {
        return projectAreaMap(variant(0), dir / "ParGen.xml", fileOf, kCanRecFramesTableType,
                              [&info](std::vector<AreaRange>& ranges) { canInfoAreaUsage(info, ranges); })
            .map;
    };
    EXPECT_EQ(rangeTexts(liveCan()), rangeTexts(saved.map));
    EXPECT_EQ(overlapTexts(liveCan()), overlapTexts(saved.map));
    // One edit in the window, never saved, is enough for the live map to lose the byte 11 overlap.
    ASSERT_FALSE(info.setByte(1, 1, "12"));
    EXPECT_TRUE(liveCan().overlaps.empty());

    const ProjectCase deviceNet{"DeviceNet",
                                1,
                                {{"DNETM_Net.xml", kDeviceNetNet}, {"DNETM_DefOff.xml", kDeviceNetOverlap.c_str()}},
                                5,
                                {"DNETM_Net row 1 / DNETM_Net row 2 @ byte 10"}};
    const ProjectAreaMap savedOffsets = mapOfProject(deviceNet, dir);
    ASSERT_EQ(overlapTexts(savedOffsets.map), deviceNet.overlaps);
    DeviceNetOffsets offsets(variant(1));
    // Reads the net and offset files that mapOfProject just wrote, so the live map starts equal to
    // the saved one.
    offsets.show(dir / "ParGen.xml", dir / "DNETM_Net.xml", dir / "DNETM_DefOff.xml");
    const auto liveOffsets = [&] {
        return projectAreaMap(
                   variant(1), dir / "ParGen.xml", fileOf, kDeviceNetNetTableType,
                   [&offsets](std::vector<AreaRange>& ranges) { deviceNetOffsetsAreaUsage(offsets, ranges); })
            .map;
    };
    EXPECT_EQ(rangeTexts(liveOffsets()), rangeTexts(savedOffsets.map));
    EXPECT_EQ(overlapTexts(liveOffsets()), overlapTexts(savedOffsets.map));
    ASSERT_EQ(offsets.slaves().size(), 2u);
    // Entry 3 of slave 2's inputs is its fourth input byte, the one on byte 10; moving it to 12
    // clears the overlap.
    offsets.slaves()[1].in.set(3, {"12", ""});
    EXPECT_TRUE(liveOffsets().overlaps.empty());
}

// A hand-made offset file may map far more bytes than the converter's 1536 entries a direction;
// the map takes the entries the converter would, so its size stays bounded.
TEST(AreaMapTest, DeviceNetBytesBeyondTheConvertersEntriesAreNotMapped) {
    testing::TempDir dir;
    std::string offsets = "<Define_Offset><Nodo_DNET><ByteIN>";
    // The offsets cycle through 0-6, so the 1536 entries that are mapped crowd onto seven bytes.
    for (int i = 0; i < 2000; ++i) offsets += "<row Offset=\"" + std::to_string(i % 7) + "\"/>";
    offsets += "</ByteIN></Nodo_DNET></Define_Offset>";
    const ProjectAreaMap result = mapOfProject(
        {"DeviceNet",
         1,
         {{"DNETM_Net.xml", "<DNET_Net><row ID=\"1\" NB_IN=\"2000\" NB_OUT=\"0\" Mnemonic=\"a\"/></DNET_Net>"},
          {"DNETM_DefOff.xml", offsets.c_str()}},
         0,
         {}},
        dir);
    // Only 1536 of the 2000 input entries become ranges, and the many pairs they form are again
    // cut to the listed maximum.
    EXPECT_EQ(result.map.ranges.size(), 1536u);
    EXPECT_EQ(result.map.overlaps.size(), AreaMap::kMaxListedOverlaps);
}

} // namespace
} // namespace mosaicor
