/*
 * Tests how Populate_SNMP_Table fills the SNMP trap grid from a meter config and how
 * Copy_SNMP_Values writes edited cells back into it. Each row stands for one mapped value, named
 * by its node index and a variable id: the variable's index in Var_List, -1 for the node state or
 * -2 for the identification number. Grid rows are numbered from 1.
 */
#include <gtest/gtest.h>

#include "core/tables/meter_snmp.h"

namespace mosaicor {
namespace {

namespace mb = snmp_mbus;

// Node 0 (disabled) is left out; node 1 maps its state and two variables, of which the
// first is disabled; node 2 is secondary-addressed with its identification number.
MeterConfig network() {
    MeterConfig config;
    TNodo off;
    off.Enable = false;
    off.Node_State = 1;
    TNodo heat;
    heat.Description = "heat";
    heat.Node_ID_Primary = 5;
    heat.Node_State = 1;
    heat.nodeState.communityName = "public";
    heat.nodeState.onTimer = false;
    heat.Var_List.resize(2);
    heat.Var_List[0].Enable = false;
    heat.Var_List[1].Description = "flow";
    heat.Var_List[1].snmp.description = "flowrate";
    heat.Var_List[1].snmp.timer = 500;
    TNodo water;
    water.Description = "water";
    water.Node_ID_Type = 1;
    water.Node_ID_Secondary = 12345678;
    water.Ident_Num = 1;
    config.Nodi_List = {off, heat, water};
    return config;
}

// Only enabled nodes and variables get rows, so node 0 and heat's first variable are absent. With
// no SNMP description set, the description column holds the node description followed by NodeState
// or IdentNum.
TEST(MeterSnmp, RowsFollowTheMappedValues) {
    SnmpTrapMBusAccess table;
    Populate_SNMP_Table(network(), table);
    const Grid& g = table.grid();
    ASSERT_EQ(g.rowCount(), 3);
    const std::vector<std::vector<std::string>> expected = {
        {"1", "-1", "ID Pri : 5 - heat", "Node State", "public", "String", "Y", "N", "0", "3", "heatNodeState", "", ""},
        {"1", "1", "ID Pri : 5 - heat", "flow", "", "String", "Y", "Y", "500", "20", "flowrate", "", ""},
        {"2", "-2", "ID Sec : 12345678 - water", "Identification Number", "", "String", "Y", "Y", "0", "8",
         "waterIdentNum", "", ""},
    };
    for (int row = 1; row <= 3; ++row) EXPECT_EQ(g.rowTexts(row), expected[row - 1]) << "row " << row;

    // An empty config still leaves one blank row.
    SnmpTrapMBusAccess empty;
    Populate_SNMP_Table(MeterConfig{}, empty);
    EXPECT_EQ(empty.grid().rowCount(), 1);
    EXPECT_EQ(empty.grid().cell(1, mb::NodeId), "");
}

// Filled-in descriptions pass the description rule and the distinct-descriptions check,
// whatever the node and value names hold; a description the user set stays as it is.
TEST(MeterSnmp, FilledDescriptionsPassTheirCheck) {
    MeterConfig config;
    TNodo scanned;
    scanned.Description = "ABC";
    scanned.Node_State = 1;
    scanned.Ident_Num = 1;
    scanned.Var_List.resize(4);
    scanned.Var_List[0].Description = "Energy (U0S0T0)";
    scanned.Var_List[1].Description = "Energy (U0S0T0) max";
    scanned.Var_List[2].Description = "7 days";
    scanned.Var_List[3].snmp.description = "Kept as set";
    TNodo unnamed;
    unnamed.Node_ID_Primary = 2;
    unnamed.Node_State = 1;
    config.Nodi_List = {scanned, unnamed};
    SnmpTrapMBusAccess table;
    Populate_SNMP_Table(config, table);
    std::vector<std::string> descriptions;
    for (int row = 1; row <= table.grid().rowCount(); ++row)
        descriptions.push_back(table.grid().cell(row, mb::Description));
    // Generated descriptions start lower-case and drop spaces and brackets. The second scanned
    // name is changed so that it differs from the first, a nameless node yields nodeState, and an
    // SNMP description that was set is taken as it is.
    EXPECT_EQ(descriptions, (std::vector<std::string>{"aBCNodeState", "aBCIdentNum", "aBCEnergyU0S0T0",
                                                      "aBCEnergyU0S0T2", "aBC7days", "Kept as set", "nodeState"}));
    for (int row = 1; row <= table.grid().rowCount(); ++row) {
        table.grid().setCell(row, mb::IpAddress, "10.0.0.1");
        table.grid().setCell(row, mb::Time, "1000");
    }
    // A description edited after the fill must also pass check().
    table.grid().setCell(6, mb::Description, "kept");
    EXPECT_EQ(table.check(), std::nullopt);
}

TEST(MeterSnmp, EditedCellsGoBackToTheirValuesOnly) {
    MeterConfig config = network();
    SnmpTrapMBusAccess table;
    Populate_SNMP_Table(config, table);
    Grid& g = table.grid();
    // Two rows beyond the three a fill makes.
    table.setRowCount(5);
    Populate_SNMP_Table(config, table); // a fresh fill leaves no stale rows behind
    ASSERT_EQ(g.rowCount(), 3);
    g.setCell(1, mb::CommunityName, "private");
    g.setCell(1, mb::OnTimer, "Y");
    // A time that is not a number is stored as a timer of 0.
    g.setCell(1, mb::Time, "abc");
    g.setCell(2, mb::OnChange, "N");
    g.setCell(2, mb::IpAddress, "10.0.0.1");
    g.setCell(2, mb::Node, "read-only, not copied");
    g.setCell(3, mb::Mnemonic, "ident");
    // Each row goes back to the value its ids name: row 1 to heat's node state, row 2 to its
    // second variable and row 3 to water's identification number.
    Copy_SNMP_Values(table, config);
    const TNodo& heat = config.Nodi_List[1];
    EXPECT_EQ(heat.nodeState.communityName, "private");
    EXPECT_TRUE(heat.nodeState.onTimer);
    EXPECT_EQ(heat.nodeState.timer, 0);
    EXPECT_EQ(heat.nodeState.description, "heatNodeState"); // the shown default is taken as typed
    EXPECT_FALSE(heat.Var_List[1].snmp.onChange);
    EXPECT_EQ(heat.Var_List[1].snmp.ipAddress, "10.0.0.1");
    EXPECT_EQ(config.Nodi_List[2].identNum.mnemonic, "ident");
    EXPECT_EQ(heat.Var_List[0].snmp.description, ""); // not in the grid, untouched

    // rows naming no value change nothing
    const MeterConfig before = config;
    // The pairs name a missing node, a missing variable index, an unknown negative id, a
    // non-numeric node and an empty variable id. The equal XML shows that none of them wrote the
    // stray mnemonic.
    for (const auto& [node, variable] : {std::pair("9", "0"), {"1", "7"}, {"1", "-3"}, {"x", "0"}, {"2", ""}}) {
        g.setCell(1, mb::NodeId, node);
        g.setCell(1, mb::VariableId, variable);
        g.setCell(1, mb::Mnemonic, "stray");
        Copy_SNMP_Values(table, config);
    }
    EXPECT_EQ(meterConfigXml(config, *Variant::fromCode(21)), meterConfigXml(before, *Variant::fromCode(21)));
}

} // namespace
} // namespace mosaicor
