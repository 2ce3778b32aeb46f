/*
 * Exercises ModbusTcpMasterAccess, whose rows start with a slave IP address and port before the
 * Modbus fields. show() reads ParGen.xml and ModbusTCPM_SetAccess.xml from a temporary directory,
 * setRow fills grid rows, and check() is rendered through LanguageTable. The cases fix each rule's
 * message and bound and the areas that variant 11 takes from the TCP master ParGen tags. They also
 * fix the Format SNMP column of variant 19, which follows SNMP_MapType, and the saved file layout.
 * A last test confirms the table type is registered for variants 11 and 19 and no others.
 */
#include <gtest/gtest.h>

#include <map>

#include "core/lang/language_table.h"
#include "core/tables/modbus_tcp_master_table.h"
#include "core/tables/table_types.h"
#include "temp_dir.h"

namespace mosaicor {
namespace {

namespace rd = modbus_tcp_read;
namespace wr = modbus_tcp_write;
using Cells = std::map<int, std::string>;

Variant variant(int code) { return *Variant::fromCode(code); }

// A read row that passes every check: NPoint 125 is the top of the register range, and Slave ID 0
// is accepted here although the serial master refuses it.
const Cells kGoodRead = {{rd::IpAddress, "10.0.0.1"},    {rd::Port, "502"},   {rd::SlaveId, "0"},
                         {rd::Type, "Holding Register"}, {rd::Address, "0"},  {rd::NPoint, "125"},
                         {rd::PollTime, "1000"},         {rd::MaxError, "3"}, {rd::Position, "0"}};
// The write row passes with Slave ID 255 and with PollTime 0, which the read grid refuses.
const Cells kGoodWrite = {
    {wr::IpAddress, "10.0.0.2"}, {wr::Port, "502"}, {wr::SlaveId, "255"}, {wr::Type, "Holding Register"},
    {wr::Address, "0"},          {wr::NPoint, "1"}, {wr::PollTime, "0"},  {wr::MaxError, "0"},
    {wr::Position, "0"}};

void setRow(Grid& grid, int row, const Cells& base, const Cells& changes) {
    Cells cells = base;
    for (const auto& [column, text] : changes) cells[column] = text;
    for (const auto& [column, text] : cells) grid.setCell(row, column, text);
}

class ModbusTcpMasterTest : public ::testing::Test {
protected:
    // The default empty text leaves ParGen.xml untouched, so show(11) in a fresh fixture directory
    // loads with no ParGen.xml at all.
    ModbusTcpMasterAccess show(int code, const std::string& parGenXml = {}) {
        if (!parGenXml.empty()) testing::writeFile(dir / "ParGen.xml", parGenXml);
        ModbusTcpMasterAccess access(variant(code));
        access.show(dir / "ParGen.xml", file());
        return access;
    }
    // Both show() and the layout test use this one path, so a file written through it is the one
    // show() loads.
    std::filesystem::path file() const { return dir / "ModbusTCPM_SetAccess.xml"; }
    std::string checkMessage(const ModbusTcpMasterAccess& access) {
        const auto fault = access.check();
        return fault ? renderFault(*fault, texts) : std::string();
    }
    testing::TempDir dir;
    LanguageTable texts;
};

TEST_F(ModbusTcpMasterTest, ChecksEveryRuleWithItsMessageAndBound) {
    struct Case {
        bool writeGrid;
        Cells changes;
        const char* message; // empty: the check passes
    };
    const char* kIpRead =
        "Error row 2!! [Modbus Read] Slave IP Address must be a valid TCP IP Address (Ex. 192.168.1.125)";
    // An IP address needs exactly four dot-separated octets of 0 to 255, none of them empty; a
    // leading blank is accepted but a trailing one is not. With the 512-byte area, 125 registers
    // at Position 300 need 250 bytes and end at 550. On the write grid, 2 registers at Position
    // 511 end at 515. An empty Bit is refused for 9 coils.
    const Case cases[] = {
        {false, {}, ""},
        {false, {{rd::IpAddress, "10.0.0"}}, kIpRead},
        {false, {{rd::IpAddress, "10.0.0.256"}}, kIpRead},
        {false, {{rd::IpAddress, "10.0.0.1.5"}}, kIpRead},
        {false, {{rd::IpAddress, "192..1.1"}}, kIpRead},
        {false, {{rd::IpAddress, " 10.0.0.1"}}, ""},
        {false, {{rd::IpAddress, "10.0.0.1 "}}, kIpRead},
        {false, {{rd::Port, "65536"}}, "Error row 2!! [Modbus Read] Port must be between 0 and 65535"},
        {false, {{rd::Port, "0"}}, ""},
        {false, {{rd::SlaveId, "256"}}, "Error row 2!! [Modbus Read] Slave ID must be between 0 and 255"},
        {false,
         {{rd::Type, ""}},
         "Error row 2!! [Modbus Read] Type must be Coil Status or Input Status or Holding Register or Input Register"},
        {false, {{rd::Address, "65536"}}, "Error row 2!! [Modbus Read] Address must be between 0 and 65535"},
        {false, {{rd::NPoint, "126"}}, "Error row 2!! [Modbus Read] NPoint must be between 1 and 125"},
        {false,
         {{rd::Type, "Input Status"}, {rd::NPoint, "2001"}, {rd::Bit, "0"}},
         "Error row 2!! [Modbus Read] NPoint must be between 1 and 2000"},
        {false, {{rd::PollTime, "0"}}, "Error row 2!! [Modbus Read] Poll Time must be between 1 and 100000000"},
        {false, {{rd::MaxError, "-1"}}, "Error row 2!! [Modbus Read] Max Error must be between 0 and 100000000"},
        {false, {{rd::Position, "512"}}, "Error row 2!! [Modbus Read] Position must be between 0 and 511"},
        {false,
         {{rd::Type, "Coil Status"}, {rd::NPoint, "8"}},
         "Error row 2!! [Modbus Read] Bit must be between 0 and 7"},
        {false,
         {{rd::Position, "300"}},
         "Error row 2!! [Modbus Read] Too many bytes to save starting from the Position indicate"},
        {true, {}, ""},
        {true,
         {{wr::IpAddress, "10.0.0.x"}},
         "Error row 2!! [Modbus Write] Slave IP Address must be a valid TCP IP Address (Ex. 192.168.1.125)"},
        {true,
         {{wr::Type, "Coil Status"}, {wr::NPoint, "1969"}, {wr::Bit, "0"}},
         "Error row 2!! [Modbus Write] NPoint must be between 1 and 1968"},
        {true, {{wr::NPoint, "124"}}, "Error row 2!! [Modbus Write] NPoint must be between 1 and 123"},
        {true, {{wr::PollTime, "-1"}}, "Error row 2!! [Modbus Write] Poll Time must be between 0 and 100000000"},
        {true, {{wr::Position, "512"}}, "Error row 2!! [Modbus Write] Position must be between 0 and 511"},
        {true,
         {{wr::Type, "Coil Status"}, {wr::NPoint, "9"}, {wr::Bit, ""}},
         "Error row 2!! [Modbus Write] Bit must be between 0 and 7"},
        {true,
         {{wr::Position, "511"}, {wr::NPoint, "2"}},
         "Error row 2!! [Modbus Write] Too many bytes to read starting from the Position indicate"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        // Each case gets a fresh access, so no reset is needed and the grid not under test stays
        // empty.
        ModbusTcpMasterAccess access = show(11);
        Grid& grid = access.table().grid(c.writeGrid ? kModbusTcpWriteGrid : kModbusTcpReadGrid);
        const Cells& good = c.writeGrid ? kGoodWrite : kGoodRead;
        setRow(grid, 1, good, {});
        setRow(grid, 2, good, c.changes);
        EXPECT_EQ(checkMessage(access), c.message);
    }
}

TEST_F(ModbusTcpMasterTest, AreasFollowTheParametersOfVariant11) {
    // With no ParGen.xml both areas take 512 bytes.
    EXPECT_EQ(show(11).limits(), (ModbusTcpMasterLimits{512, 512, 0}));
    // NB_OUT 100 becomes the first figure, while NB_IN "x" is refused and keeps the default 512.
    ModbusTcpMasterAccess access = show(11, "<Par_Gen><MODBUS_TCP_MASTER_NB_OUT>100</MODBUS_TCP_MASTER_NB_OUT>"
                                            "<MODBUS_TCP_MASTER_NB_IN>x</MODBUS_TCP_MASTER_NB_IN></Par_Gen>");
    EXPECT_EQ(access.limits(), (ModbusTcpMasterLimits{100, 512, 0}));
    Grid& read = access.table().grid(kModbusTcpReadGrid);
    // One register at Position 98 ends at byte 100, exactly the area; raising NPoint to 2 ends it
    // at 102, which fails.
    setRow(read, 1, kGoodRead, {{rd::Position, "98"}, {rd::NPoint, "1"}});
    EXPECT_EQ(checkMessage(access), "");
    read.setCell(1, rd::NPoint, "2");
    EXPECT_EQ(checkMessage(access),
              "Error row 1!! [Modbus Read] Too many bytes to save starting from the Position indicate");
    EXPECT_EQ(access.windowWidth(), 1010);
    EXPECT_FALSE(access.formatSnmpShown());
}

TEST_F(ModbusTcpMasterTest, Variant19FormatSnmpFollowsTheMapType) {
    // Without a ParGen.xml, variant 19 starts at 1024 bytes each way with the third figure 1 and
    // width 980.
    ModbusTcpMasterAccess fresh = show(19);
    EXPECT_EQ(fresh.limits(), (ModbusTcpMasterLimits{1024, 1024, 1}));
    EXPECT_EQ(fresh.windowWidth(), 980);
    ModbusTcpMasterAccess fixed = show(19, "<Par_Gen><SNMP_MapType>0</SNMP_MapType></Par_Gen>");
    EXPECT_TRUE(fixed.formatSnmpShown());
    EXPECT_EQ(fixed.windowWidth(), 1120);
    Grid& read = fixed.table().grid(kModbusTcpReadGrid);
    // A single blank in Format SNMP counts as no selection.
    setRow(read, 1, kGoodRead, {{rd::FormatSnmp, " "}});
    EXPECT_EQ(checkMessage(fixed), "Error row 1!! [Modbus Read] Select a Format SNMP from the list");
    read.setCell(1, rd::FormatSnmp, "Float to Int 8 bytes");
    EXPECT_EQ(checkMessage(fixed), "");
}

TEST_F(ModbusTcpMasterTest, FileLayoutAndFormatSnmpPerVariant) {
    // Row 1 is complete and carries a Format_SNMP, row 2 has an empty IP address, and row 3 comes
    // after it.
    testing::writeFile(file(),
                       "<PROFINET_Master_to_Modbus_TCP_Master><Modbus_Read>"
                       "<row IP_Address=\"10.0.0.1\" Port=\"502\" Slave_ID=\"1\" Type=\"Coil Status\" Address=\"0\" "
                       "NPoint=\"1\" PollTime=\"1\" MaxError=\"0\" Position=\"0\" Bit=\"0\" Swap=\"N\" "
                       "Swap_Word=\"N\" Format_SNMP=\"Octet String\" Mnemonic=\"a\"/>"
                       "<row IP_Address=\"\" Port=\"1\"/><row IP_Address=\"10.0.0.3\"/>"
                       "</Modbus_Read><Modbus_Write/></PROFINET_Master_to_Modbus_TCP_Master>");
    ModbusTcpMasterAccess v11 = show(11);
    EXPECT_EQ(v11.table().grid(kModbusTcpReadGrid).tableEnd(), 1) << "an empty address ends the table";
    // Variant 11 saves only the rows before the end, drops Format_SNMP and Swap defaults are kept
    // as given, then appends its version comment.
    ASSERT_TRUE(v11.save(file()));
    EXPECT_EQ(testing::readFile(file()),
              "<PROFINET_Master_to_Modbus_TCP_Master><Modbus_Read><row IP_Address=\"10.0.0.1\" Port=\"502\" "
              "Slave_ID=\"1\" Type=\"Coil Status\" Address=\"0\" NPoint=\"1\" PollTime=\"1\" MaxError=\"0\" "
              "Position=\"0\" Bit=\"0\" Swap=\"N\" Swap_Word=\"N\" Mnemonic=\"a\"/></Modbus_Read><Modbus_Write/>"
              "</PROFINET_Master_to_Modbus_TCP_Master><!--SW_VERSION = 1.204-->");
    // Reads the file just saved, in which Format_SNMP is absent, so row 1 loads as Byte.
    ModbusTcpMasterAccess v19 = show(19);
    EXPECT_EQ(v19.table().grid(kModbusTcpReadGrid).cell(1, rd::FormatSnmp), "Byte") << "absent: Byte";
}

TEST(ModbusTcpMasterType, RegisteredForTheTcpMasterVariantsOnly) {
    EXPECT_EQ(kModbusTcpMasterTableType.window, "TFModbus_TCP_Master_Set_Access");
    // Every known code is tried, so the type is expected to be absent from all of them except 11
    // and 19.
    for (int code : Variant::allCodes())
        EXPECT_EQ(hasTableType(variant(code), kModbusTcpMasterTableType), code == 11 || code == 19) << code;
}

} // namespace
} // namespace mosaicor
