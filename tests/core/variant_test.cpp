/*
 * Checks the variant table against expected values. A sample of codes is compared field by field:
 * title, tool code, step rows, web label step and project files. The set of codes must match the
 * build's MOSAICOR_VARIANT_CODES, and every variant must follow shared naming and step rules.
 * Named variant sets are gathered through predicate member pointers and compared as code lists in
 * allCodes order.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "core/variant/variant.h"

namespace mosaicor {
namespace {

using SB = StepButton;
using PF = ProjectFile;

// Each step row becomes "left" or "left+right" followed by ";". Two rows, one of them paired, give
// "Btn_New+Btn_Open;Btn_Prm_Gen;".
std::string describeSteps(const Variant& v) {
    std::string text;
    for (const StepRow& row : v.steps()) {
        text += stepButtonInfo(row.left).objectName;
        if (row.right) text += "+" + std::string(stepButtonInfo(*row.right).objectName);
        text += ";";
    }
    return text;
}

// webLabelStep is compared with Variant::webLabelStep as is. files must equal projectFiles in the
// same order.
struct VariantCase {
    int code;
    const char* title;
    const char* toolCode;
    const char* steps;
    int webLabelStep;
    std::vector<PF> files;
};

const VariantCase kCases[] = {
    {25,
     "Zorvex - Mosaicor TX-225 - PROFINET / Modbus m ",
     "TX-225",
     "Btn_New+Btn_Open;Btn_Prm_Gen;Btn_ModM_SetAccess;Btn_PROFINET_XML;Btn_CreateBin;",
     5,
     {PF::ModbusMSetAccess, PF::ParGen, PF::SnmpTrap}},
    {4,
     "Zorvex - Mosaicor TX-204 - PROFINET / Modbus m ",
     "TX-204",
     "Btn_New+Btn_Open;Btn_Prm_Gen;Btn_ModM_SetAccess;Btn_PROFINET_XML;Btn_CreateBin;",
     5,
     {PF::ModbusMSetAccess, PF::ParGen, PF::SnmpTrap}},
    {2004,
     "OEM-A - Mosaicor KA-4402 - PROFINET / Modbus m ",
     "KA-4402",
     "Btn_Open;Btn_Prm_Gen;Btn_CreateBin;",
     0,
     {PF::ModbusMSetAccess, PF::ParGen, PF::SnmpTrap}},
    {1018,
     "OEM-B - Mosaicor BK-88 Desktop - Modbus Master / SNMP ",
     "BK-88 Desktop",
     "Btn_New+Btn_Open;Btn_Prm_Gen;Btn_ModM_SetAccess;Btn_SNMP_Trap;Btn_SNMP_MIB;Btn_CreateBin;",
     0,
     {PF::ModbusMSetAccess, PF::ParGen, PF::SnmpTrap}},
    {10,
     "Zorvex - Mosaicor TX-210 - PROFINET / M-Bus ",
     "TX-210",
     "Btn_New+Btn_Open;Btn_Prm_Gen;Btn_MBus;Btn_PROFINET_XML;Btn_CreateBin;",
     5,
     {PF::MBus, PF::ParGen, PF::SnmpTrap}},
    {33,
     "Zorvex - Mosaicor TX-233 - CANopen / SNMP Agent ",
     "TX-233",
     "Btn_New+Btn_Open;Btn_Prm_Gen;Btn_SDO_Server_CANopen;Btn_SDO_Client_CANopen;Btn_PDO_CANopen;"
     "Btn_NodeGuard_CANopen;Btn_ReStart_Devices_CANopen;Btn_SNMP_Trap;Btn_SNMP_MIB+Btn_CANopen_EDS;Btn_CreateBin;",
     10,
     {PF::SdoServerCanOpen, PF::SdoClientCanOpen, PF::PdoCanOpen, PF::ReStartCanOpen, PF::NodeGuard, PF::ParGen,
      PF::SnmpTrap}},
    {0,
     "Zorvex - Mosaicor TX-200 - PROFINET / CAN ",
     "TX-200",
     "Btn_New+Btn_Open;Btn_Prm_Gen;Btn_CAN_Rec_Frame+Btn_CAN_Rec_Info;Btn_CAN_Send_Frame+Btn_CAN_Send_Info;"
     "Btn_PROFINET_XML;Btn_CreateBin;",
     6,
     {PF::CanRecFrames, PF::CanSendFrames, PF::CanRecInfo, PF::CanSendInfo, PF::ParGen, PF::SnmpTrap}},
    {3,
     "Zorvex - Mosaicor TX-203 - PROFINET / PROFIBUS s ",
     "TX-203",
     "Btn_New+Btn_Open;Btn_Prm_Gen;Btn_PROFINET_XML+Btn_PROFIBUS_GSD;Btn_CreateBin;",
     4,
     {PF::ParGen, PF::SnmpTrap}},
    {20,
     "Zorvex - Mosaicor TX-220 - PROFINET Slave / SNMP ",
     "TX-220",
     "Btn_New+Btn_Open;Btn_Prm_Gen;Btn_SNMP_Trap;Btn_PROFINET_XML;Btn_SNMP_MIB;Btn_CreateBin;",
     6,
     {PF::ParGen, PF::SnmpTrap}},
    {24,
     "Zorvex - Mosaicor TX-224 - PROFINET / CANopen ",
     "TX-224",
     "Btn_New+Btn_Open;Btn_Prm_Gen;Btn_SDO_Server_CANopen;Btn_SDO_Client_CANopen;Btn_PDO_CANopen;"
     "Btn_PROFINET_XML+Btn_CANopen_EDS;Btn_CreateBin;",
     7,
     {PF::SdoServerCanOpen, PF::SdoClientCanOpen, PF::PdoCanOpen, PF::ReStartCanOpen, PF::NodeGuard, PF::ParGen,
      PF::SnmpTrap}},
    {35,
     "Zorvex - Mosaicor TX-235 - SNMP Agent / EtherNet/IP Slave ",
     "TX-235",
     "Btn_New+Btn_Open;Btn_Prm_Gen;Btn_SNMP_Trap;Btn_SNMP_MIB;Btn_CreateBin;",
     5,
     {PF::ParGen, PF::SnmpTrap}},
};

TEST(VariantTable, TitlesStepsAndFiles) {
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.code);
        // ASSERT_TRUE ends this test on an unknown code before the optional is dereferenced.
        const auto v = Variant::fromCode(c.code);
        ASSERT_TRUE(v);
        EXPECT_EQ(v->info().title, c.title);
        EXPECT_EQ(v->info().toolCode, c.toolCode);
        EXPECT_EQ(describeSteps(*v), c.steps);
        EXPECT_EQ(v->webLabelStep(), c.webLabelStep);
        EXPECT_EQ(v->projectFiles(), c.files);
    }
}

TEST(VariantTable, HoldsExactlyTheBuildableCodes) {
    std::ostringstream codes;
    // tellp is zero only before the first code, so commas go only between codes. allCodes must
    // give codes in the same order as the build-defined string.
    for (int code : Variant::allCodes()) codes << (codes.tellp() > 0 ? "," : "") << code;
    EXPECT_EQ(codes.str(), MOSAICOR_VARIANT_CODES);
    // Codes outside the table, such as 36 or a negative number, give an empty optional.
    EXPECT_FALSE(Variant::fromCode(36));
    EXPECT_FALSE(Variant::fromCode(-1));
}

TEST(VariantTable, EveryVariantIsConsistent) {
    for (int code : Variant::allCodes()) {
        SCOPED_TRACE(code);
        const Variant v = *Variant::fromCode(code);
        const VariantInfo& info = v.info();
        EXPECT_TRUE(info.description.ends_with(" - Converter"));
        EXPECT_TRUE(info.title.ends_with(" ")) << "titles keep one trailing blank";
        EXPECT_NE(info.title.find(" - Mosaicor " + std::string(info.toolCode) + " - "), std::string::npos);
        // For codes up to 35 the names derive from the code. Code 7 gives nn "07", tool code
        // "TX-207", device code "GX-207" and product number "207".
        if (code <= 35) {
            const std::string nn = (code < 10 ? "0" : "") + std::to_string(code);
            EXPECT_EQ(info.toolCode, "TX-2" + nn);
            EXPECT_EQ(info.deviceCode, "GX-2" + nn);
            EXPECT_EQ(info.productNumber, "2" + nn);
            EXPECT_TRUE(info.title.starts_with("Zorvex - "));
        }
        const auto steps = v.steps();
        // steps[1] needs at least two rows. The second is always the general-parameters button,
        // while the first row differs between variants.
        EXPECT_EQ(steps[1].left, StepButton::PrmGen);
        EXPECT_EQ(steps.back().left, StepButton::CreateBin);
        // Only codes 10 and 21 have scan decoding.
        EXPECT_EQ(v.hasScanDecode(), code == 10 || code == 21);
    }
}

TEST(VariantTable, ButtonAndFileTablesMatchTheirIds) {
    // Looking up each button's info by its id must return the same record, so the table order and
    // the ids agree.
    for (const auto& info : allStepButtons()) EXPECT_EQ(stepButtonInfo(info.button).button, info.button);
    EXPECT_EQ(projectFileName(PF::DmxDefaultValues), "DMX_Default_Values.xml");
    EXPECT_EQ(projectFileName(PF::ModbusTcpMSetAccess), "ModbusTCPM_SetAccess.xml");
    EXPECT_EQ(stepButtonInfo(SB::NodeGuardCanOpen).fixedCaption, "Set Node Guarding");
}

TEST(VariantTable, NamedSets) {
    // set takes a const member predicate and collects matching codes in allCodes order, so each
    // expected vector must keep that order. value() throws if a listed code has no variant.
    const auto set = [](bool (Variant::*predicate)() const) {
        std::vector<int> codes;
        for (int code : Variant::allCodes())
            if ((Variant::fromCode(code).value().*predicate)()) codes.push_back(code);
        return codes;
    };
    EXPECT_EQ(set(&Variant::isSnmpAgent), (std::vector<int>{15, 16, 17, 18, 19, 21, 23, 30, 32, 33, 34, 35, 1018}));
    EXPECT_EQ(set(&Variant::hasTunnellingPort), (std::vector<int>{0, 4, 8, 15, 24, 25, 27, 34, 2004}));
    EXPECT_EQ(set(&Variant::hasSnmpSteps), (std::vector<int>{15, 16, 17, 18, 19, 20, 21, 30, 32, 33, 34, 35, 1018}));
    EXPECT_EQ(set(&Variant::isOem), (std::vector<int>{1018, 2004}));
}

} // namespace
} // namespace mosaicor
