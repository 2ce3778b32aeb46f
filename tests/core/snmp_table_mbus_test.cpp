/*
 * Checks the row rules of the SNMP trap table for MBus meters and the column layout the user sees.
 * check() walks every row and reports the first fault, and renderFault turns that fault into text
 * through a LanguageTable. The column functions report visibility, editability and hint entries by
 * column index.
 */
#include <gtest/gtest.h>

#include <map>

#include "core/lang/language_table.h"
#include "core/tables/snmp_trap_mbus_table.h"

namespace mosaicor {
namespace {

namespace mb = snmp_mbus;
using Cells = std::map<int, std::string>;

// A row as the meter window fills it, with the user's cells valid.
const Cells kGoodRow = {{mb::NodeId, "0"},
                        {mb::VariableId, "-1"},
                        {mb::Node, "meter"},
                        {mb::Variable, "Node State"},
                        {mb::CommunityName, "public"},
                        {mb::Type, "String"},
                        {mb::NumBits, "3"},
                        {mb::Description, "first"},
                        {mb::IpAddress, "10.0.0.1"}};

TEST(SnmpTrapMBusTest, ChecksEveryRowAndTheDistinctDescriptions) {
    struct Case {
        Cells changes; // on row 2, whose description is "second"
        std::string message;
    };
    // When both are broken, the community name is reported before the IP address, and an empty
    // community passes. Time is checked only when OnTimer is "Y", and must lie between 1 and
    // 1000000000. A description starting with a capital, as in "Second", is rejected. An address
    // needs four parts, each no more than 255. A repeated description is reported without a row
    // number.
    const Case cases[] = {
        {{}, ""},
        {{{mb::CommunityName, "pub lic"}, {mb::IpAddress, ""}},
         R"(Error row 2!! Community Name is not correct (allowed characters are "a".."z", "A".."Z" and "0".."9"))"},
        {{{mb::CommunityName, ""}}, ""},
        {{{mb::OnTimer, "Y"}, {mb::Time, "0"}}, "Error row 2!! Time must be between 1 and 1000000000 ms"},
        {{{mb::OnTimer, "Y"}, {mb::Time, "1000000000"}}, ""},
        {{{mb::OnTimer, "N"}, {mb::Time, "abc"}}, ""},
        {{{mb::Description, "Second"}},
         R"(Error row 2!! Description is not correct (allowed characters are "a".."z", "A".."Z" and "0".."9"))"},
        {{{mb::IpAddress, "1.2.3"}}, "Error row 2!! IP Address must be a valid TCP IP Address (Ex. 192.168.1.125)"},
        {{{mb::IpAddress, "1.2.3.999"}}, "Error row 2!! IP Address must be a valid TCP IP Address (Ex. 192.168.1.125)"},
        {{{mb::Description, "first"}}, "Error!! The Descriptions must be all differents"},
    };
    LanguageTable texts;
    SnmpTrapMBusAccess access;
    access.setRowCount(2);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        // Both rows are rewritten from kGoodRow before every case, so changes from one case never
        // reach the next.
        for (int row : {1, 2})
            for (const auto& [column, text] : kGoodRow) access.grid().setCell(row, column, text);
        access.grid().setCell(2, mb::Description, "second");
        for (const auto& [column, text] : c.changes) access.grid().setCell(2, column, text);
        const auto fault = access.check();
        EXPECT_EQ(fault ? renderFault(*fault, texts) : std::string(), c.message);
    }

    // No key column ends the table: a row the meter window left empty is checked too.
    access.setRowCount(3);
    for (int row : {1, 2})
        for (const auto& [column, text] : kGoodRow) access.grid().setCell(row, column, text);
    access.grid().setCell(2, mb::Description, "second");
    const auto fault = access.check();
    ASSERT_TRUE(fault);
    EXPECT_EQ(fault->row, 3);
    EXPECT_EQ(fault->entry, 1937);
}

TEST(SnmpTrapMBusTest, ColumnsTheUserSeesAndEdits) {
    std::string shown, readOnly;
    // Builds one character per column so the whole layout can be compared as a single string. The
    // 13-character result shows there are 13 columns.
    for (int column = 0; column < mb::kCount; ++column) {
        shown += snmpMBusColumnShown(column) ? 'S' : '-';
        readOnly += snmpMBusColumnReadOnly(column) ? 'R' : '-';
    }
    EXPECT_EQ(shown, "--SSSS-SSSSSS");
    EXPECT_EQ(readOnly, "RRRR-R---R---");
    // Hints are found by the column's place among all columns, hidden ones included.
    EXPECT_EQ(snmpMBusHintEntry(mb::NodeId), 1920);
    EXPECT_EQ(snmpMBusHintEntry(mb::Mnemonic), 1932);
    EXPECT_EQ(snmpMBusHintEntry(mb::kCount), -1);
}

} // namespace
} // namespace mosaicor
