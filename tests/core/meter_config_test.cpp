/*
 * Exercises the meter-network configuration functions on small networks built from the two helpers
 * below: byte counting, the byte limits for each variant, the XML round trip, the defaults applied
 * on reading, the checks on a stored config and the address-map text. The table-driven tests run
 * each case under SCOPED_TRACE so a failure names its case. The two variants differ in the byte
 * limit applied and in what the file stores, so several tests run the same config against both.
 */
#include <gtest/gtest.h>

#include "core/lang/language_table.h"
#include "core/mbus/meter_config.h"
#include "temp_dir.h"

namespace mosaicor {
namespace {

// Codes 10 and 21 are assumed to be known, because fromCode's result is dereferenced unchecked.
// The tests treat 21 as the agent, whose file carries SNMP settings.
const Variant kPlain = *Variant::fromCode(10);
const Variant kAgent = *Variant::fromCode(21);

// Only description, dimension and scale are set. Every other field keeps its TVariabile default,
// which the address-map test shows to be enabled.
TVariabile variable(std::int32_t dimension, bool scale = false) {
    TVariabile v;
    v.Description = "flow";
    v.Dimension = dimension;
    v.Scale = scale;
    return v;
}

TNodo node(std::int32_t primary, std::vector<TVariabile> variables = {}) {
    TNodo n;
    n.Description = "meter";
    n.Node_ID_Primary = primary;
    n.Var_List = std::move(variables);
    return n;
}

// The mapped node counts 10 bytes, matching the address map below: node state 1, identification
// number 4, a dimension-2 variable 4 and its scale 1. An empty or disabled network reports 1,
// while a lone 40-byte variable reports exactly 40, so that 1 is not added on top of used bytes.
TEST(MeterConfig, ByteCount) {
    TNodo mapped = node(5, {variable(2, true)});
    mapped.Node_State = 1;
    mapped.Ident_Num = 1;
    TNodo byPosition = node(6);
    byPosition.Var_List_Type = 1;
    TVariabile timePoint = variable(0);
    // In a by-position node a TP_Mod_Regs variable counts 6 bytes here, although the address map
    // sizes the same variable by its dimension as 1.
    timePoint.TP_Mod_Regs = true;
    byPosition.Var_List = {timePoint};
    TNodo converted = node(7);
    TVariabile floatValue = variable(3);
    // A dimension-3 variable converted to float counts 4 bytes.
    floatValue.Conv_Float = true;
    converted.Var_List = {floatValue};
    TNodo disabled = mapped;
    disabled.Enable = false;

    struct Case {
        const char* name;
        std::vector<TNodo> nodes;
        int bytes;
    } cases[] = {
        {"empty network", {}, 1},
        {"node state, identification, 32 bits with scale", {mapped}, 10},
        {"the same node disabled", {disabled}, 1},
        {"time point of a by-position node", {byPosition}, 6},
        {"converted to float", {converted}, 4},
        {"variable length",
         {node(8, {[] {
                   // Dimension 7 is the variable-length case: its Length, not its dimension, gives
                   // its size.
                   TVariabile v = variable(7);
                   v.Length = 40;
                   return v;
               }()})},
         40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Calcola_Byte_Usati(MeterConfig{c.nodes}), c.bytes);
    }
}

TEST(MeterConfig, AreaLimits) {
    // Builds a one-node config whose only variable is count bytes long, so the byte total equals
    // count and each call tests one exact total.
    const auto bytes = [](int count) {
        TVariabile v = variable(7);
        v.Length = count;
        return MeterConfig{{node(1, {v})}};
    };
    const LanguageTable texts;
    // For the agent variant 1024 bytes pass and 1025 are refused even with the last argument
    // false, and the refusal renders through a default LanguageTable as this fixed English text.
    EXPECT_FALSE(checkMeterBytes(bytes(1024), kAgent, false));
    const auto refused = checkMeterBytes(bytes(1025), kAgent, false);
    ASSERT_TRUE(refused);
    EXPECT_EQ(renderFault(*refused, texts), "Error!! Bytes Used for the configuration are more of 1024");
    // For the plain variant with the last argument true, 1439 bytes pass and 1440 are refused with
    // entry 809; with the argument false the same 1440 bytes pass.
    EXPECT_FALSE(checkMeterBytes(bytes(1439), kPlain, true));
    ASSERT_TRUE(checkMeterBytes(bytes(1440), kPlain, true));
    EXPECT_EQ(checkMeterBytes(bytes(1440), kPlain, true)->entry, 809);
    EXPECT_FALSE(checkMeterBytes(bytes(1440), kPlain, false)); // normal mode only warns
}

TEST(MeterConfig, FileRoundTripKeepsEveryField) {
    TNodo n = node(12, {variable(2, true)});
    n.Node_ID_Type = 1;
    n.Node_ID_Secondary = 12345678;
    n.Cut_After = 9;
    n.nodeState.communityName = "public";
    n.nodeState.onTimer = false;
    n.Var_List[0].Storage_Number = 0xFFFFFFFF;
    n.Var_List[0].VIF_ASCII = "kWh";
    n.Var_List[0].Conv_Float = true;
    n.Var_List[0].snmp.timer = 250;
    TNodo off = node(13);
    off.Enable = false;
    const MeterConfig config{{n, off}};
    // Writes, parses and rewrites under each variant. An identical second text shows that every
    // field the variant stores survives parsing, including a storage number of 0xFFFFFFFF and a
    // disabled node.
    for (const Variant& variant : {kPlain, kAgent}) {
        SCOPED_TRACE(variant.code());
        const std::string xml = meterConfigXml(config, variant);
        const MeterConfigRead read = parseMeterConfig(xml, variant);
        ASSERT_FALSE(read.fault);
        EXPECT_EQ(meterConfigXml(read.config, variant), xml);
        EXPECT_EQ(read.config.Nodi_List[0].Var_List[0].Storage_Number, 0xFFFFFFFFu);
        EXPECT_FALSE(read.config.Nodi_List[1].Enable);
    }
    // The SNMP settings are stored by the agent only.
    EXPECT_EQ(meterConfigXml(config, kPlain).find("NS_Community_Name"), std::string::npos);
    EXPECT_NE(meterConfigXml(config, kAgent).find("NS_Community_Name=\"public\""), std::string::npos);
    // The text opens with the first node's enable flag and primary address as attributes, and ends
    // with a comment placed after the root element.
    EXPECT_TRUE(meterConfigXml(config, kPlain).starts_with("<M-Bus_Network><Nodo Enable_Node=\"1\" ID_Primary=\"12\""));
    EXPECT_TRUE(meterConfigXml(config, kPlain).ends_with("</M-Bus_Network><!--SW_VERSION = 1.310-->"));
}

TEST(MeterConfig, ReadingDefaultsAndTheOlderAddress) {
    // An old-style ID attribute fills whichever address Node_ID_Type selects: 77 goes to the
    // secondary address of the type-1 node, whose primary stays at its default 1, and 5 goes to
    // the primary address of the untyped node.
    const MeterConfigRead read = parseMeterConfig(
        R"(<M-Bus_Network><Nodo ID="77" Node_ID_Type="1"><Variabile/></Nodo><Nodo Enable_Node="x" ID="5"/></M-Bus_Network>)",
        kAgent);
    ASSERT_FALSE(read.fault);
    const TNodo& first = read.config.Nodi_List.at(0);
    EXPECT_EQ(first.Node_ID_Secondary, 77);
    EXPECT_EQ(first.Node_ID_Primary, 1);
    // The first node has no Enable_Node attribute and is still enabled.
    EXPECT_TRUE(first.Enable);
    EXPECT_TRUE(first.nodeState.onChange); // only "0" turns these off
    const TVariabile& v = first.Var_List.at(0);
    EXPECT_FALSE(v.Enable); // only "1" turns these on
    // A bare Variabile element gets position 1.
    EXPECT_EQ(v.Position, 1);
    EXPECT_EQ(read.config.Nodi_List.at(1).Node_ID_Primary, 5);
    // A truncated document yields a fault rather than a partial config.
    EXPECT_TRUE(parseMeterConfig("<M-Bus_Network><Nodo", kPlain).fault);
}

// checkMeterConfig reports the same entries as the add-node and add-variable checks and returns
// only the first fault it finds; -1 marks a config expected to pass.
TEST(MeterConfig, StoredNodesAndVariablesAreCheckedAsWhenAdded) {
    TNodo secondary = node(1);
    secondary.Node_ID_Type = 1;
    secondary.Node_ID_Secondary = 5;
    TVariabile badPosition = variable(0);
    // Position 101 is one past the top of 100, length 192 is one past 191, and tariff 0x100000 is
    // one past 0xFFFFF.
    badPosition.Position = 101;
    TVariabile badLength = variable(7);
    badLength.Length = 192;
    TVariabile badTariff = variable(0);
    badTariff.Tariff = 0x100000;
    struct Case {
        const char* name;
        std::vector<TNodo> nodes;
        int entry;
    } cases[] = {
        {"valid", {node(1), node(2, {variable(2)})}, -1},
        {"primary out of range", {node(256)}, 787},
        {"secondary out of range",
         {[] {
             TNodo n = node(1);
             n.Node_ID_Type = 1;
             n.Node_ID_Secondary = 100000000;
             return n;
         }()},
         788},
        {"primary equal to another's secondary", {node(5), secondary}, 789},
        {"tariff", {node(1, {badTariff})}, 784},
        {"variable length", {node(1, {badLength})}, 785},
        {"position", {node(1, {badPosition})}, 786},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto fault = checkMeterConfig(MeterConfig{c.nodes});
        EXPECT_EQ(fault ? fault->entry : -1, c.entry);
    }
}

TEST(MeterConfig, AddressMap) {
    // Rows list the enabled mapped values in order with running positions: node state at 0 (1
    // byte), identification number at 1 (4), flow at 5 (4), its scale at 9 (1), then the next
    // node's variable at 10. The disabled second variable gets no row, and every line ends in
    // CRLF.
    TNodo n = node(5, {variable(2, true), variable(0)});
    n.Node_State = 1;
    n.Ident_Num = 1;
    n.Var_List[1].Enable = false;
    TNodo byPosition = node(9);
    byPosition.Var_List_Type = 1;
    TVariabile tp = variable(0);
    tp.Description = "time";
    tp.TP_Mod_Regs = true; // not a "Time Point": the map sizes it by its dimension
    byPosition.Var_List = {tp};
    EXPECT_EQ(addressMapText(MeterConfig{{n, byPosition}}),
              "ID Node; Node Description; Variable Description; Position; Length;\r\n"
              "5; meter; Node State; 0; 1;\r\n"
              "5; meter; Identification Number; 1; 4;\r\n"
              "5; meter; flow; 5; 4;\r\n"
              "5; meter; Scale - flow; 9; 1;\r\n"
              "9; meter; time; 10; 1;\r\n");
}

} // namespace
} // namespace mosaicor
