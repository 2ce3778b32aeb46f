/*
 * Tests the field rules applied when nodes and variables are entered or pasted, the copy helpers,
 * and the reading and updating of budget settings in a ParGen.xml written to a temporary
 * directory. The address checks take the address as text, so text that does not parse gets the
 * same range fault as an out-of-range number. Faults are compared by entry number, with -1
 * standing for no fault.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "core/mbus/meter_config.h"
#include "temp_dir.h"

namespace mosaicor {
namespace {

// The type argument selects the address in use: 0 polls by the primary address, 1 by the
// secondary.
TNodo node(std::int32_t primary, std::int32_t secondary, std::uint8_t type) {
    TNodo n;
    n.Node_ID_Primary = primary;
    n.Node_ID_Secondary = secondary;
    n.Node_ID_Type = type;
    return n;
}

// Node 0 is polled by primary address 5, node 1 by secondary address 12345678 (its primary
// address 7 is not in use).
MeterConfig twoNodes() {
    MeterConfig config;
    config.Nodi_List = {node(5, 1, 0), node(7, 12345678, 1)};
    return config;
}

// checkNewNode compares the typed address with the address each other node actually polls by,
// across both addressing types. modified is the index of the node being edited and is left out of
// the comparison; -1 means a new node. Node 1's unused primary address 7 is therefore free.
TEST(MeterRules, NodeAddressChecks) {
    const MeterConfig config = twoNodes();
    struct Case {
        const char* name;
        bool secondary;
        const char* address;
        int modified;
        int fault; // -1: accepted
    } cases[] = {
        {"primary in range", false, "6", -1, -1},
        {"primary above 255", false, "256", -1, 787},
        {"primary not a number", false, "5a", -1, 787},
        {"negative secondary", true, "-1", -1, 788},
        {"secondary above 99999999", true, "100000000", -1, 788},
        {"address of another node", false, "5", -1, 789},
        // the comparison ignores the addressing type
        {"primary equal to another node's secondary", true, "5", -1, 789},
        {"a node's unused primary address is free", false, "7", -1, -1},
        {"the modified node keeps its own address", false, "5", 0, -1},
        {"the modified node takes another's address", true, "12345678", 0, 789},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto fault = checkNewNode(config, c.secondary, c.address, c.modified);
        EXPECT_EQ(fault ? fault->entry : -1, c.fault);
    }
}

// Check_Node_ID2 compares only with nodes of the same addressing type, and uses range entries 807
// and 808 where checkNewNode uses 787 and 788. 12345678 typed as a primary address is refused as
// out of range, not as a duplicate.
TEST(MeterRules, PastedNodeCheckComparesWithinTheAddressingType) {
    const MeterConfig config = twoNodes();
    struct Case {
        const char* name;
        bool secondary;
        const char* address;
        int fault;
    } cases[] = {
        {"primary address of a primary node", false, "5", 789},
        {"secondary address only a primary node uses", true, "5", -1},
        {"primary address only a secondary node uses", false, "12345678", 807},
        {"secondary address of a secondary node", true, "12345678", 789},
        {"primary out of range", false, "300", 807},
        {"secondary out of range", true, "x", 808},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto fault = Check_Node_ID2(config, c.secondary, c.address);
        EXPECT_EQ(fault ? fault->entry : -1, c.fault);
    }
}

TEST(MeterRules, VariableFieldChecks) {
    // The field order is storage number, tariff, length, position and the variable-length flag.
    // Each value shown is the highest accepted, and a leading $ reads the text as hexadecimal.
    const VariableFieldTexts good{"4294967295", "$FFFFF", "191", "100", true};
    struct Case {
        const char* name;
        VariableFieldTexts fields;
        int fault;
    } cases[] = {
        {"every field at its top", good, -1},
        {"storage number above 32 bits", {"4294967296", "0", "0", "1", false}, 783},
        {"storage number in hex", {"$FFFFFFFF", "0", "0", "1", false}, -1},
        {"storage number not a number", {"12a", "0", "0", "1", false}, 783},
        {"tariff above 0xFFFFF", {"0", "1048576", "0", "1", false}, 784},
        {"length checked with variable length", {"0", "0", "192", "1", true}, 785},
        {"length ignored otherwise", {"0", "0", "192", "1", false}, -1},
        {"position 0", {"0", "0", "0", "0", false}, 786},
        {"position 101", {"0", "0", "0", "101", false}, 786},
        {"first fault wins", {"-1", "-1", "-1", "0", true}, 783},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto fault = checkNewVariable(c.fields);
        EXPECT_EQ(fault ? fault->entry : -1, c.fault);
    }
}

TEST(MeterRules, CopiesLeavePostOperationAndSnmpSettingsBehind) {
    TVariabile v;
    v.Description = "energy";
    v.Type_Of_Data = 2;
    v.Dimension = 7;
    v.Length = 12;
    v.Storage_Number = 0xFFFFFFFF;
    v.VIF_ASCII = "kWh";
    v.TP_Mod_Regs = true;
    v.ForceInteger32 = true;
    v.Position = 9;
    v.Post_Operation = 3;
    v.Conv_Float = true;
    v.snmp = {"public", true, true, 500, "energy", "10.0.0.1", "e"};
    TNodo n = node(5, 42, 1);
    n.Description = "heat";
    n.Node_State = 1;
    n.Cut_After = 4;
    n.nodeState.description = "state";
    n.Var_List = {v};

    // copyVariable clears the post operation, the float conversion and the SNMP block.
    const TVariabile copy = copyVariable(v);
    EXPECT_EQ(copy.Post_Operation, 0);
    EXPECT_FALSE(copy.Conv_Float);
    EXPECT_TRUE(copy.snmp.communityName.empty());
    EXPECT_FALSE(copy.snmp.onChange);
    EXPECT_FALSE(copy.snmp.onTimer);
    TVariabile kept = v;
    kept.Post_Operation = 0;
    kept.Conv_Float = false;
    // unsetSnmpSettings must equal the cleared SNMP block of a copy, or the two files below would
    // differ.
    kept.snmp = unsetSnmpSettings();
    // Every other field is carried: both write the same file.
    const auto file = [](const TVariabile& variable) {
        MeterConfig config;
        config.Nodi_List.emplace_back().Var_List = {variable};
        return meterConfigXml(config, *Variant::fromCode(21));
    };
    EXPECT_EQ(file(copy), file(kept));

    // copyNode keeps the addresses, Cut_After and Node_State, clears the node-state SNMP
    // description, and copies each variable with the same resets as copyVariable.
    const TNodo nodeCopy = copyNode(n);
    EXPECT_EQ(nodeCopy.Node_ID_Secondary, 42);
    EXPECT_EQ(nodeCopy.Node_ID_Type, 1);
    EXPECT_EQ(nodeCopy.Cut_After, 4);
    EXPECT_EQ(nodeCopy.Node_State, 1);
    EXPECT_TRUE(nodeCopy.nodeState.description.empty());
    ASSERT_EQ(nodeCopy.Var_List.size(), 1u);
    EXPECT_EQ(nodeCopy.Var_List[0].Post_Operation, 0);
    EXPECT_EQ(nodeCopy.Var_List[0].Length, 12);
}

// Reads the whole file as text.
std::string fileText(const std::filesystem::path& file) {
    std::ifstream in(file);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Without a file, or with a budget that is not a number, the plain variant falls back to 1439
// bytes, automatic count off, working mode 0 and map type 1. In every agent case the budget is
// 1024, and the map type is 1 only when SNMP_MAP reads variable after trimming; it is 0 for FIXED
// or when there is no file.
TEST(MeterRules, BudgetFromTheCommunicationParameters) {
    testing::TempDir dir;
    const std::filesystem::path parGen = dir.path() / "ParGen.xml";
    const Variant plain = *Variant::fromCode(10);
    const Variant agent = *Variant::fromCode(21);
    struct Case {
        const char* name;
        const char* file; // nullptr: no ParGen.xml
        Variant variant;
        MeterBudget expected;
    } cases[] = {
        {"no file", nullptr, plain, {false, 0, 1439, 1}},
        {"automatic count",
         "<Par_Gen><PROFINET_AUTO_CALC_BYTE>1</PROFINET_AUTO_CALC_BYTE><PROFINET_NB_OUT>200</PROFINET_NB_OUT></"
         "Par_Gen>",
         plain,
         {true, 0, 200, 1}},
        {"working mode, budget not a number",
         "<Par_Gen><Working_mode>1</Working_mode><PROFINET_NB_OUT>x</PROFINET_NB_OUT></Par_Gen>",
         plain,
         {false, 1, 1439, 1}},
        {"agent with the variable map",
         "<Par_Gen><SNMP_MAP> variable </SNMP_MAP></Par_Gen>",
         agent,
         {false, 0, 1024, 1}},
        {"agent with the fixed map", "<Par_Gen><SNMP_MAP>FIXED</SNMP_MAP></Par_Gen>", agent, {false, 0, 1024, 0}},
        {"agent without a file", nullptr, agent, {false, 0, 1024, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The file is removed before each case so that one case's file cannot leak into a case
        // that expects none.
        std::filesystem::remove(parGen);
        if (c.file) std::ofstream(parGen) << c.file;
        const MeterBudget budget = readMeterBudget(parGen, c.variant);
        EXPECT_EQ(budget.autoCount, c.expected.autoCount);
        EXPECT_EQ(budget.workingMode, c.expected.workingMode);
        EXPECT_EQ(budget.budget, c.expected.budget);
        EXPECT_EQ(budget.mapType, c.expected.mapType);
    }
}

// pushMeterByteCount adds PROFINET_NB_OUT before the closing root tag when the element is missing,
// replaces its value when it is present and keeps the other elements. On a malformed file it
// returns false and leaves the file as it was.
TEST(MeterRules, ByteCountPushKeepsTheOtherParameters) {
    testing::TempDir dir;
    const std::filesystem::path parGen = dir.path() / "ParGen.xml";
    std::ofstream(parGen) << "<Par_Gen><PROFINET_IP1>10</PROFINET_IP1></Par_Gen>";
    ASSERT_TRUE(pushMeterByteCount(parGen, 37));
    EXPECT_EQ(fileText(parGen),
              "<Par_Gen><PROFINET_IP1>10</PROFINET_IP1><PROFINET_NB_OUT>37</PROFINET_NB_OUT></Par_Gen>");
    ASSERT_TRUE(pushMeterByteCount(parGen, 1439));
    EXPECT_EQ(fileText(parGen),
              "<Par_Gen><PROFINET_IP1>10</PROFINET_IP1><PROFINET_NB_OUT>1439</PROFINET_NB_OUT></Par_Gen>");
    std::ofstream(parGen) << "<Par_Gen><PROFINET";
    EXPECT_FALSE(pushMeterByteCount(parGen, 5));
    EXPECT_EQ(fileText(parGen), "<Par_Gen><PROFINET");
}

} // namespace
} // namespace mosaicor
