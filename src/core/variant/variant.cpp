/*
 * Holds the compile-time tables that describe every converter variant, and the lookups over them.
 * Step buttons, project file names and families are found by using their enum value as an index.
 * Variant records are found by code, and SNMP agent settings are keyed by code. A Variant points
 * into kVariants and derives its SNMP settings, family, table files and step rows from these
 * tables. Variant::steps assembles the rows from a fixed head and tail around middleSteps, which
 * filters the family's steps by capability and then adds SNMP or description-file rows.
 */
#include "core/variant/variant.h"

#include <array>

namespace mosaicor {
namespace {

using SB = StepButton;
using F = Family;

// stepButtonInfo indexes this table by the StepButton value, so each row must sit at its
// enumerator's position; a new button goes in at the same place as in the enum. allStepButtons
// returns the whole table in this order. Two rows, NodeGuard and ReStart, carry -1 in the third
// field and a literal caption in the fourth.
constexpr std::array kButtons = {
    StepButtonInfo{SB::New, "Btn_New", 17, {}},
    StepButtonInfo{SB::Open, "Btn_Open", 18, {}},
    StepButtonInfo{SB::PrmGen, "Btn_Prm_Gen", 19, {}},
    StepButtonInfo{SB::CreateBin, "Btn_CreateBin", 20, {}},
    StepButtonInfo{SB::ProfinetXml, "Btn_PROFINET_XML", 21, {}},
    StepButtonInfo{SB::CanRecFrame, "Btn_CAN_Rec_Frame", 22, {}},
    StepButtonInfo{SB::CanSendFrame, "Btn_CAN_Send_Frame", 23, {}},
    StepButtonInfo{SB::CanRecInfo, "Btn_CAN_Rec_Info", 24, {}},
    StepButtonInfo{SB::CanSendInfo, "Btn_CAN_Send_Info", 25, {}},
    StepButtonInfo{SB::DNetNet, "Btn_DNet_Net", 26, {}},
    StepButtonInfo{SB::DNetOffset, "Btn_DNet_Offset", 27, {}},
    StepButtonInfo{SB::ModMSetAccess, "Btn_ModM_SetAccess", 28, {}},
    StepButtonInfo{SB::J1939RecFrame, "Btn_J1939_Rec_Frame", 29, {}},
    StepButtonInfo{SB::J1939SendFrame, "Btn_J1939_Send_Frame", 30, {}},
    StepButtonInfo{SB::NmeaRecFrame, "Btn_NMEA_Rec_Frame", 31, {}},
    StepButtonInfo{SB::NmeaSendFrame, "Btn_NMEA_Send_Frame", 32, {}},
    StepButtonInfo{SB::SdoServerCanOpen, "Btn_SDO_Server_CANopen", 33, {}},
    StepButtonInfo{SB::SdoClientCanOpen, "Btn_SDO_Client_CANopen", 34, {}},
    StepButtonInfo{SB::PdoCanOpen, "Btn_PDO_CANopen", 35, {}},
    StepButtonInfo{SB::NodeGuardCanOpen, "Btn_NodeGuard_CANopen", -1, "Set Node Guarding"},
    StepButtonInfo{SB::ReStartDevicesCanOpen, "Btn_ReStart_Devices_CANopen", -1, "ReStart Devices"},
    StepButtonInfo{SB::MBus, "Btn_MBus", 36, {}},
    StepButtonInfo{SB::ProfibusGsd, "Btn_PROFIBUS_GSD", 37, {}},
    StepButtonInfo{SB::CanOpenEds, "Btn_CANopen_EDS", 899, {}},
    StepButtonInfo{SB::DmxDefault, "Btn_DMX_Default", 940, {}},
    StepButtonInfo{SB::SnmpTrap, "Btn_SNMP_Trap", 961, {}},
    StepButtonInfo{SB::SnmpMib, "Btn_SNMP_MIB", 962, {}},
    StepButtonInfo{SB::ScanDecode, "Btn_ScanDecode", 972, {}},
};

// projectFileName indexes this table by the ProjectFile value, and the first member of each pair
// is never read. Only the row order ties a name to its file, so it must follow the enum's order.
constexpr std::array kFileNames = {
    std::pair{ProjectFile::ParGen, std::string_view{"ParGen.xml"}},
    std::pair{ProjectFile::SnmpTrap, std::string_view{"SNMP_Trap.xml"}},
    std::pair{ProjectFile::CanRecFrames, std::string_view{"CAN_Rec_Frames.xml"}},
    std::pair{ProjectFile::CanSendFrames, std::string_view{"CAN_Send_Frames.xml"}},
    std::pair{ProjectFile::CanRecInfo, std::string_view{"CAN_Rec_Info.xml"}},
    std::pair{ProjectFile::CanSendInfo, std::string_view{"CAN_Send_Info.xml"}},
    std::pair{ProjectFile::DNetMNet, std::string_view{"DNETM_Net.xml"}},
    std::pair{ProjectFile::DNetMDefOff, std::string_view{"DNETM_DefOff.xml"}},
    std::pair{ProjectFile::ModbusMSetAccess, std::string_view{"ModbusM_SetAccess.xml"}},
    std::pair{ProjectFile::J1939RecFrames, std::string_view{"J1939_Rec_Frames.xml"}},
    std::pair{ProjectFile::J1939SendFrames, std::string_view{"J1939_Send_Frames.xml"}},
    std::pair{ProjectFile::NmeaRecFrames, std::string_view{"NMEA_Rec_Frames.xml"}},
    std::pair{ProjectFile::NmeaSendFrames, std::string_view{"NMEA_Send_Frames.xml"}},
    std::pair{ProjectFile::SdoServerCanOpen, std::string_view{"SDO_Server_CANopen.xml"}},
    std::pair{ProjectFile::SdoClientCanOpen, std::string_view{"SDO_Client_CANopen.xml"}},
    std::pair{ProjectFile::PdoCanOpen, std::string_view{"PDO_CANopen.xml"}},
    std::pair{ProjectFile::ReStartCanOpen, std::string_view{"ReStart_CANopen.xml"}},
    std::pair{ProjectFile::NodeGuard, std::string_view{"NodeGuard.xml"}},
    std::pair{ProjectFile::MBus, std::string_view{"M_Bus.xml"}},
    std::pair{ProjectFile::ModbusTcpMSetAccess, std::string_view{"ModbusTCPM_SetAccess.xml"}},
    std::pair{ProjectFile::DmxDefaultValues, std::string_view{"DMX_Default_Values.xml"}},
};

// Every variant record. Variant::fromCode finds one by a linear scan on its code, and a Variant
// keeps the address of its entry, which stays valid because the table is static. Codes 0 to 35 run
// in order, followed by the two OEM records 1018 and 2004. Each code must appear once, since only
// the first match is ever found. Capability flags are OR-ed bits, tested with Variant::has as in
// middleSteps.
constexpr std::array kVariants = {
    VariantInfo{0, "TX-200", "PROFINET / CAN - Converter", "Zorvex - Mosaicor TX-200 - PROFINET / CAN ", "GX-200",
                "MX-200", "1.114", "200", F::Can, kTunnellingPort | kPollsArea | kExchangeSizes | kDiagnostic},
    VariantInfo{1, "TX-201", "PROFINET / DeviceNet Master - Converter",
                "Zorvex - Mosaicor TX-201 - PROFINET / DeviceNet m ", "GX-201", "MX-201", "1.102", "201",
                F::DeviceNetMaster, kExchangeSizes | kDiagnostic},
    VariantInfo{2, "TX-202", "PROFINET / DeviceNet Slave - Converter",
                "Zorvex - Mosaicor TX-202 - PROFINET / DeviceNet s ", "GX-202", "MX-202", "1.104", "202",
                F::DeviceNetSlave, 0},
    VariantInfo{3, "TX-203", "PROFINET / PROFIBUS Slave - Converter",
                "Zorvex - Mosaicor TX-203 - PROFINET / PROFIBUS s ", "GX-203", "MX-203", "1.204", "203",
                F::ProfibusSlave, 0},
    VariantInfo{4, "TX-204", "PROFINET / Modbus Master - Converter", "Zorvex - Mosaicor TX-204 - PROFINET / Modbus m ",
                "GX-204", "MX-204", "1.816", "204", F::ModbusMaster,
                kTunnellingPort | kAdvancedFunctions | kPollsArea | kExchangeSizes | kDiagnostic},
    VariantInfo{5, "TX-205", "PROFINET / Modbus Slave - Converter", "Zorvex - Mosaicor TX-205 - PROFINET / Modbus s ",
                "GX-205", "MX-205", "1.206", "205", F::ModbusSlave, kExchangeSizes},
    VariantInfo{6, "TX-206", "PROFINET / J1939 - Converter", "Zorvex - Mosaicor TX-206 - PROFINET / J1939 ", "GX-206",
                "MX-206", "1.207", "206", F::J1939, 0},
    VariantInfo{7, "TX-207", "PROFINET / NMEA 2000 - Converter", "Zorvex - Mosaicor TX-207 - PROFINET / NMEA 2000 ",
                "GX-207", "MX-207", "1.004", "207", F::Nmea2000, 0},
    VariantInfo{8, "TX-208", "PROFINET / CANopen - Converter", "Zorvex - Mosaicor TX-208 - PROFINET / CANopen ",
                "GX-208", "MX-208", "1.511", "208", F::CanOpen,
                kTunnellingPort | kNodeGuarding | kCanOpenCommand | kExchangeSizes | kDiagnostic},
    VariantInfo{9, "TX-209", "PROFINET / Serial - Converter", "Zorvex - Mosaicor TX-209 - PROFINET / Serial ", "GX-209",
                "MX-209", "1.100", "209", F::Serial, kExchangeSizes},
    VariantInfo{10, "TX-210", "PROFINET / M-Bus - Converter", "Zorvex - Mosaicor TX-210 - PROFINET / M-Bus ", "GX-210",
                "MX-210", "1.310", "210", F::MBus, 0},
    VariantInfo{11, "TX-211", "PROFINET / Modbus TCP Master - Converter",
                "Zorvex - Mosaicor TX-211 - PROFINET / Modbus TCP Master ", "GX-211", "MX-211", "1.204", "211",
                F::ModbusTcpMaster, kExchangeSizes | kDiagnostic},
    VariantInfo{12, "TX-212", "PROFINET / Modbus TCP Slave - Converter",
                "Zorvex - Mosaicor TX-212 - PROFINET / Modbus TCP Slave ", "GX-212", "MX-212", "1.300", "212",
                F::ModbusTcpSlave, kExchangeSizes},
    VariantInfo{13, "TX-213", "PROFINET / EtherNet/IP - Converter",
                "Zorvex - Mosaicor TX-213 - PROFINET / EtherNet/IP ", "GX-213", "MX-213", "1.101", "213", F::EtherNetIp,
                kExchangeSizes},
    VariantInfo{14, "TX-214", "PROFINET / J1939 - Converter", "Zorvex - Mosaicor TX-214 - PROFINET / J1939 ", "GX-214",
                "MX-214", "1.100", "214", F::J1939, 0},
    VariantInfo{15, "TX-215", "CAN / SNMP - Converter", "Zorvex - Mosaicor TX-215 - CAN / SNMP ", "GX-215", "MX-215",
                "1.202", "215", F::Can, kSnmpAgent | kTunnellingPort | kSnmpSteps},
    VariantInfo{16, "TX-216", "Modbus Slave / SNMP - Converter", "Zorvex - Mosaicor TX-216 - Modbus Slave / SNMP ",
                "GX-216", "MX-216", "1.103", "216", F::ModbusSlave, kSnmpAgent | kSnmpSteps},
    VariantInfo{17, "TX-217", "Modbus TCP Slave / SNMP - Converter",
                "Zorvex - Mosaicor TX-217 - Modbus TCP Slave / SNMP ", "GX-217", "MX-217", "1.200", "217",
                F::ModbusTcpSlave, kSnmpAgent | kSnmpSteps},
    VariantInfo{18, "TX-218", "Modbus Master / SNMP - Converter", "Zorvex - Mosaicor TX-218 - Modbus Master / SNMP ",
                "GX-218", "MX-218", "1.700", "218", F::ModbusMaster, kSnmpAgent | kSnmpSteps},
    VariantInfo{19, "TX-219", "Modbus TCP Master / SNMP - Converter",
                "Zorvex - Mosaicor TX-219 - Modbus TCP Master / SNMP ", "GX-219", "MX-219", "1.505", "219",
                F::ModbusTcpMaster, kSnmpAgent | kSnmpSteps},
    VariantInfo{20, "TX-220", "PROFINET Slave / SNMP - Converter", "Zorvex - Mosaicor TX-220 - PROFINET Slave / SNMP ",
                "GX-220", "MX-220", "1.200", "220", F::Snmp, kSnmpSteps | kExchangeSizes},
    VariantInfo{21, "TX-221", "M-Bus Master / SNMP Agent - Converter",
                "Zorvex - Mosaicor TX-221 - M-Bus Master / SNMP Agent ", "GX-221", "MX-221", "1.202", "221", F::MBus,
                kSnmpAgent | kSnmpSteps},
    VariantInfo{22, "TX-222", "DMX / PROFINET - Converter", "Zorvex - Mosaicor TX-222 - DMX / PROFINET ", "GX-222",
                "MX-222", "1.002", "222", F::Dmx, 0},
    VariantInfo{23, "TX-223", "PROFIBUS slave / SNMP Agent - Converter",
                "Zorvex - Mosaicor TX-223 - PROFIBUS slave / SNMP Agent ", "GX-223", "MX-223", "1.000", "223",
                F::ProfibusSlave, kSnmpAgent},
    VariantInfo{24, "TX-224", "PROFINET / CANopen - Converter", "Zorvex - Mosaicor TX-224 - PROFINET / CANopen ",
                "GX-224", "MX-224", "1.000", "224", F::CanOpen, kTunnellingPort | kExchangeSizes,
                "1.511"}, // its CANopen tables keep the master's version
    VariantInfo{25, "TX-225", "PROFINET / Modbus Master - Converter", "Zorvex - Mosaicor TX-225 - PROFINET / Modbus m ",
                "GX-225", "MX-225", "1.003", "225", F::ModbusMaster,
                kTunnellingPort | kAdvancedFunctions | kPollsArea | kExchangeSizes | kDiagnostic | kWideNameWindow},
    VariantInfo{26, "TX-226", "PROFINET / Modbus Slave - Converter", "Zorvex - Mosaicor TX-226 - PROFINET / Modbus s ",
                "GX-226", "MX-226", "1.000", "226", F::ModbusSlave, kExchangeSizes | kWideNameWindow},
    VariantInfo{27, "TX-227", "PROFINET / CAN - Converter", "Zorvex - Mosaicor TX-227 - PROFINET / CAN ", "GX-227",
                "MX-227", "1.000", "227", F::Can, kTunnellingPort | kExchangeSizes | kDiagnostic},
    VariantInfo{28, "TX-228", "PROFINET / NMEA 2000 - Converter", "Zorvex - Mosaicor TX-228 - PROFINET / NMEA 2000 ",
                "GX-228", "MX-228", "1.001", "228", F::Nmea2000, 0},
    VariantInfo{29, "TX-229", "DMX / PROFINET - Converter", "Zorvex - Mosaicor TX-229 - DMX / PROFINET ", "GX-229",
                "MX-229", "1.000", "229", F::Dmx, kWideNameWindow},
    VariantInfo{30, "TX-230", "Modbus Master / SNMP Agent - Converter",
                "Zorvex - Mosaicor TX-230 - Modbus Master / SNMP Agent ", "GX-230", "MX-230", "1.002", "230",
                F::ModbusMaster, kSnmpAgent | kSnmpSteps},
    VariantInfo{31, "TX-231", "Ethernet / PROFINET - Converter", "Zorvex - Mosaicor TX-231 - Ethernet / PROFINET ",
                "GX-231", "MX-231", "1.005", "231", F::Ethernet, kExchangeSizes},
    VariantInfo{32, "TX-232", "J1939 / SNMP Agent - Converter", "Zorvex - Mosaicor TX-232 - J1939 / SNMP Agent ",
                "GX-232", "MX-232", "1.000", "232", F::J1939, kSnmpAgent | kSnmpSteps},
    VariantInfo{33, "TX-233", "CANopen / SNMP Agent - Converter", "Zorvex - Mosaicor TX-233 - CANopen / SNMP Agent ",
                "GX-233", "MX-233", "1.001", "233", F::CanOpen, kSnmpAgent | kSnmpSteps | kNodeGuarding},
    VariantInfo{34, "TX-234", "CAN / SNMP Agent - Converter", "Zorvex - Mosaicor TX-234 - CAN / SNMP Agent ", "GX-234",
                "MX-234", "1.000", "234", F::Can, kSnmpAgent | kTunnellingPort | kSnmpSteps},
    VariantInfo{35, "TX-235", "SNMP Agent / EtherNet/IP Slave - Converter",
                "Zorvex - Mosaicor TX-235 - SNMP Agent / EtherNet/IP Slave ", "GX-235", "", "1.000", "235",
                F::EtherNetIp, kSnmpAgent | kSnmpSteps},
    // The OEM builds show their own brand and codes; the device code is the tool code. 2004's
    // table files name no version.
    VariantInfo{1018,
                "BK-88 Desktop",
                "Modbus Master / SNMP - Converter",
                "OEM-B - Mosaicor BK-88 Desktop - Modbus Master / SNMP ",
                "BK-88 Desktop",
                "",
                "1.700",
                "218",
                F::ModbusMaster,
                kSnmpAgent | kSnmpSteps | kOem,
                {},
                "OEM-B",
                "Ethernet_Update_OMB.exe"},
    VariantInfo{2004, "KA-4402", "PROFINET / Modbus Master - Converter",
                "OEM-A - Mosaicor KA-4402 - PROFINET / Modbus m ", "KA-4402", "", "1.816", "204", F::ModbusMaster,
                kTunnellingPort | kOem | kOpenOnly | kPollsArea, "", "OEM-A", "Ethernet_Update_OMA.exe"},
};

// Built at compile time by copying each record's code in table order. allCodes therefore yields 0
// to 35, then 1018 and 2004, with one entry per record.
constexpr std::array kCodes = [] {
    std::array<int, kVariants.size()> codes{};
    for (std::size_t i = 0; i < kVariants.size(); ++i) codes[i] = kVariants[i].code;
    return codes;
}();

using M = SnmpMapType;

// SNMP agent settings, keyed by variant code and scanned linearly by Variant::snmp. Fields left
// out of each designated initializer take SnmpAgentInfo's defaults, so 21 and 35, which set no
// tablesAt, keep its default. A code missing here gets the default-built record instead of an
// error.
constexpr std::array kSnmpAgents = {
    std::pair{15, SnmpAgentInfo{.versionAlways = true, .tablesAt = 0x68800}},
    std::pair{16, SnmpAgentInfo{.mapType = M::Chosen, .tablesAt = 0x68800}},
    std::pair{17, SnmpAgentInfo{.mapType = M::Chosen,
                                .extendedTable = true,
                                .onCommandColumn = true,
                                .conversion = true,
                                .auxTables = true,
                                .tablesAt = 0x68800}},
    std::pair{18, SnmpAgentInfo{.mapType = M::ChosenDynamic,
                                .stepsFollowMap = true,
                                .extendedTable = true,
                                .conversion = true,
                                .auxTables = true,
                                .tablesAt = 0x62000}},
    std::pair{19, SnmpAgentInfo{.mapType = M::Chosen,
                                .stepsFollowMap = true,
                                .extendedTable = true,
                                .conversion = true,
                                .tablesAt = 0x62000}},
    std::pair{20, SnmpAgentInfo{.extendedTable = true, .onCommandIgnored = true, .tablesAt = 0x68800}},
    // Its map is the "SNMP_MAP" mode of the M-Bus parameters, not a map type.
    std::pair{21, SnmpAgentInfo{.versionAlways = true,
                                .stepsFollowMap = true,
                                .extendedTable = true,
                                .conversion = true,
                                .onCommandIgnored = true}},
    std::pair{30, SnmpAgentInfo{.mapType = M::Dynamic, .extendedTable = true, .conversion = true, .tablesAt = 0x62000}},
    std::pair{32, SnmpAgentInfo{.mapType = M::Dynamic, .tablesAt = 0x68800}},
    std::pair{33, SnmpAgentInfo{.mapType = M::Dynamic, .extendedTable = true, .conversion = true, .tablesAt = 0x68A00}},
    std::pair{34, SnmpAgentInfo{.versionAlways = true, .tablesAt = 0x68800}},
    std::pair{35, SnmpAgentInfo{.mapType = M::Dynamic,
                                .extendedTable = true,
                                .conversion = true,
                                .onCommandIgnored = true,
                                .auxTables = true}},
    std::pair{
        1018,
        SnmpAgentInfo{
            .mapType = M::Dynamic, .extendedTable = true, .conversion = true, .auxTables = true, .tablesAt = 0x62000}},
};

using PF = ProjectFile;

// Each FamilyStep is a row of up to two buttons side by side, plus an optional capability bit that
// must be present for the row to show. CAN gets two rows: receive frames beside receive info, and
// send frames beside send info.
constexpr FamilyStep kCanSteps[] = {{{SB::CanRecFrame, SB::CanRecInfo}}, {{SB::CanSendFrame, SB::CanSendInfo}}};
constexpr PF kCanTables[] = {PF::CanRecFrames, PF::CanSendFrames, PF::CanRecInfo, PF::CanSendInfo};
constexpr FamilyStep kDeviceNetMasterSteps[] = {{{SB::DNetNet, SB::DNetOffset}}};
constexpr PF kDeviceNetMasterTables[] = {PF::DNetMNet, PF::DNetMDefOff};
// The {} leaves the row's second button empty, so Set Access stands alone.
constexpr FamilyStep kModbusMasterSteps[] = {{{SB::ModMSetAccess, {}}}};
constexpr PF kModbusMasterTables[] = {PF::ModbusMSetAccess};
// J1939 and NMEA 2000 each offer a receive row and a send row, with one button apiece.
constexpr FamilyStep kJ1939Steps[] = {{{SB::J1939RecFrame, {}}}, {{SB::J1939SendFrame, {}}}};
constexpr PF kJ1939Tables[] = {PF::J1939RecFrames, PF::J1939SendFrames};
constexpr FamilyStep kNmeaSteps[] = {{{SB::NmeaRecFrame, {}}}, {{SB::NmeaSendFrame, {}}}};
constexpr PF kNmeaTables[] = {PF::NmeaRecFrames, PF::NmeaSendFrames};
// Every CANopen variant keeps the node guarding and restart files; only those with node
// guarding offer their steps.
constexpr FamilyStep kCanOpenSteps[] = {
    {{SB::SdoServerCanOpen, {}}},
    {{SB::SdoClientCanOpen, {}}},
    {{SB::PdoCanOpen, {}}},
    {{SB::NodeGuardCanOpen, {}}, kNodeGuarding},
    {{SB::ReStartDevicesCanOpen, {}}, kNodeGuarding},
};
// The steps are filtered by kNodeGuarding but the tables are not. A variant whose flags lack
// kNodeGuarding, such as 24, therefore shows three CANopen step rows yet still lists five table
// files.
constexpr PF kCanOpenTables[] = {PF::SdoServerCanOpen, PF::SdoClientCanOpen, PF::PdoCanOpen, PF::ReStartCanOpen,
                                 PF::NodeGuard};
constexpr FamilyStep kMBusSteps[] = {{{SB::MBus, {}}}};
constexpr PF kMBusTables[] = {PF::MBus};
// The Modbus TCP master has its own table but no steps array of its own; kFamilies gives it the
// Modbus master steps.
constexpr PF kModbusTcpMasterTables[] = {PF::ModbusTcpMSetAccess};
constexpr FamilyStep kDmxSteps[] = {{{SB::DmxDefault, {}}}};
constexpr PF kDmxTables[] = {PF::DmxDefaultValues};

// familyInfo indexes this table by the Family value, so the rows must follow the enum's order.
// Each row holds the family's step rows, its table files and an optional description-file button.
// Only the PROFIBUS slave (GSD) and CANopen (EDS) families set that button. Families with no steps
// add nothing to middleSteps before the SNMP or description rows.
constexpr std::array kFamilies = {
    FamilyInfo{F::Can, kCanSteps, kCanTables, {}},
    FamilyInfo{F::DeviceNetMaster, kDeviceNetMasterSteps, kDeviceNetMasterTables, {}},
    FamilyInfo{F::DeviceNetSlave, {}, {}, {}},
    FamilyInfo{F::ProfibusSlave, {}, {}, SB::ProfibusGsd},
    FamilyInfo{F::ModbusMaster, kModbusMasterSteps, kModbusMasterTables, {}},
    FamilyInfo{F::ModbusSlave, {}, {}, {}},
    FamilyInfo{F::J1939, kJ1939Steps, kJ1939Tables, {}},
    FamilyInfo{F::Nmea2000, kNmeaSteps, kNmeaTables, {}},
    FamilyInfo{F::CanOpen, kCanOpenSteps, kCanOpenTables, SB::CanOpenEds},
    FamilyInfo{F::Serial, {}, {}, {}},
    FamilyInfo{F::MBus, kMBusSteps, kMBusTables, {}},
    // The Modbus TCP master table opens from the same "Set Access" step.
    FamilyInfo{F::ModbusTcpMaster, kModbusMasterSteps, kModbusTcpMasterTables, {}},
    FamilyInfo{F::ModbusTcpSlave, {}, {}, {}},
    FamilyInfo{F::EtherNetIp, {}, {}, {}},
    FamilyInfo{F::Snmp, {}, {}, {}},
    FamilyInfo{F::Dmx, kDmxSteps, kDmxTables, {}},
    FamilyInfo{F::Ethernet, {}, {}, {}},
};
// Compilation fails unless coversEveryFamily accepts kFamilies.
static_assert(coversEveryFamily(kFamilies));

// The steps between "Set Communication" and "Update Device": the family's tables, then the
// description files of the first side.
std::vector<StepRow> middleSteps(const Variant& v) {
    // Open-only variants get no middle rows, so steps() is just the open row, the parameter row
    // and Create Bin: three rows in all.
    if (v.isOpenOnly()) return {}; // only opens, sets and updates
    std::vector<StepRow> rows;
    // A step whose needs is zero always shows. Otherwise the variant must have that capability;
    // for example, the CANopen node guarding and restart rows appear only with kNodeGuarding.
    for (const FamilyStep& step : v.familyInfo().steps)
        if (!step.needs || v.has(static_cast<Capability>(step.needs))) rows.push_back(step.row);
    // Empty for families without a description file; in that case the last branch puts PROFINET
    // XML alone in its row.
    const std::optional<StepButton> descriptionFile = v.familyInfo().descriptionFile;
    // The branches in order: a variant with SNMP steps but no agent gets Trap, PROFINET XML and
    // MIB on three separate rows. An agent with SNMP steps gets Trap, then MIB beside the
    // description file. An agent without SNMP steps gets the description file alone; that branch
    // dereferences it, so it needs a family that has one. Every other variant gets PROFINET XML
    // beside the description file, e.g. PROFINET XML with EDS for CANopen.
    if (!v.isSnmpAgent() && v.hasSnmpSteps()) // a PROFINET slave beside its SNMP agent
        rows.insert(rows.end(), {{SB::SnmpTrap, {}}, {SB::ProfinetXml, {}}, {SB::SnmpMib, {}}});
    else if (v.hasSnmpSteps())
        rows.insert(rows.end(), {{SB::SnmpTrap, {}}, {SB::SnmpMib, descriptionFile}});
    else if (v.isSnmpAgent())
        rows.push_back({*descriptionFile, {}});
    else
        rows.push_back({SB::ProfinetXml, descriptionFile});
    return rows;
}

} // namespace

// Uses the enumerator as an index into kButtons, relying on the table order matching the enum.
const StepButtonInfo& stepButtonInfo(StepButton button) { return kButtons[static_cast<std::size_t>(button)]; }

std::span<const StepButtonInfo> allStepButtons() { return kButtons; }

// Uses the same index scheme as stepButtonInfo. The returned view refers to a literal, so it stays
// valid for the whole program.
std::string_view projectFileName(ProjectFile file) { return kFileNames[static_cast<std::size_t>(file)].second; }

// Returns the first record whose code matches. An unknown code, such as 36 or 1000, yields
// nullopt, so callers must check it before use.
std::optional<Variant> Variant::fromCode(int code) {
    for (const auto& info : kVariants)
        if (info.code == code) return Variant(&info);
    return std::nullopt;
}

// A view over the static kCodes, valid for the life of the program.
std::span<const int> Variant::allCodes() { return kCodes; }

// Scans kSnmpAgents for this variant's code. A code not listed, such as 0, gets the static kNone
// built from SnmpAgentInfo's defaults, so the returned reference stays valid either way.
const SnmpAgentInfo& Variant::snmp() const {
    static constexpr SnmpAgentInfo kNone{};
    for (const auto& [agent, info] : kSnmpAgents)
        if (agent == code()) return info;
    return kNone;
}

// Builds the rows from top to bottom. New sits beside Open when the variant has a
// new-configuration step, otherwise Open stands alone. Then come the parameter generator,
// middleSteps, and Create Bin last. For example, an open-only variant gives 3 rows. A CANopen
// variant with kNodeGuarding that takes middleSteps' last branch gives 1 + 1 + 5 + 1 + 1 = 9 rows.
std::vector<StepRow> Variant::steps() const {
    std::vector<StepRow> rows;
    if (hasNewConfiguration())
        rows.push_back({SB::New, SB::Open});
    else
        rows.push_back({SB::Open, {}});
    rows.push_back({SB::PrmGen, {}});
    for (const auto& row : middleSteps(*this)) rows.push_back(row);
    rows.push_back({SB::CreateBin, {}});
    return rows;
}

// OEM variants give 0; every other variant gives the row count of steps(), e.g. 9 in the CANopen
// case traced there.
int Variant::webLabelStep() const { return isOem() ? 0 : static_cast<int>(steps().size()); }

// Indexes kFamilies by the enum value, relying on the table following the enum's order.
const FamilyInfo& familyInfo(Family family) { return kFamilies[static_cast<std::size_t>(family)]; }

// Copies the family's table list into a new vector, in table order. A family without tables, such
// as Serial, gives an empty vector.
std::vector<ProjectFile> Variant::tableFiles() const {
    const std::span<const ProjectFile> tables = familyInfo().tables;
    return {tables.begin(), tables.end()};
}

// Appends ParGen and SnmpTrap after the family's tables for every variant, SNMP or not. For
// example, a CAN variant gives 4 + 2 = 6 files, and a Serial variant gives just those two.
std::vector<ProjectFile> Variant::projectFiles() const {
    std::vector<ProjectFile> files = tableFiles();
    files.push_back(ProjectFile::ParGen);
    files.push_back(ProjectFile::SnmpTrap);
    return files;
}

} // namespace mosaicor
