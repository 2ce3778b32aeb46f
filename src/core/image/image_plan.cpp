/*
 * Tables, indexed by variant code, that give the buffers a build lays out, the sections each
 * buffer holds in order from offset 0, and the bank files written from those buffers. Each PlanRow
 * can serve several variant codes. On its first call, imagePlan flattens the rows into (code,
 * plan) pairs and then searches them by the variant's code. The plans point into static section
 * arrays and a static row vector, so the spans they hold stay valid for the whole run.
 * bufferCapacity, bufferName and sectionName map the enums to a size limit and display names.
 */
#include "core/image/image_plan.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace mosaicor {
namespace {

using S = Section;
using B = BufferId;

// The 2048-byte prefix of A that some converters load: only the parameter block.
constexpr std::size_t kPrefix = 2048;

// Each array lists one buffer's sections in layout order; a writer starts where the previous one
// ended.
constexpr Section kParam[] = {S::ParamBlock};
constexpr Section kAux[] = {S::AuxParamBlock};
constexpr Section kSnmp[] = {S::SnmpTables};
constexpr Section kCanFrames[] = {S::CanFrames};
constexpr Section kJ1939Frames[] = {S::J1939Frames};
constexpr Section kNmeaFrames[] = {S::NmeaFrames};
constexpr Section kCanOpenTables[] = {S::CanOpenTables};
constexpr Section kModbus[] = {S::ModbusEntries};
constexpr Section kModbusTcp[] = {S::ModbusTcpEntries};
constexpr Section kDmx[] = {S::DmxDefaultValues};
constexpr Section kParamSnmp[] = {S::ParamBlock, S::SnmpTables};
constexpr Section kParamModbus[] = {S::ParamBlock, S::ModbusEntries};
// For these variants the SNMP tables come first, so the parameter block does not start at offset 0
// of buffer A.
constexpr Section kSnmpParamModbus[] = {S::SnmpTables, S::ParamBlock, S::ModbusEntries};
constexpr Section kSnmpModbus[] = {S::SnmpTables, S::ModbusEntries};
constexpr Section kDeviceNetParam[] = {S::DeviceNet, S::ParamBlock};
constexpr Section kProfibus[] = {S::ProfibusSlaveBlock};
constexpr Section kEthernet[] = {S::EthernetBlock};
constexpr Section kParamNodes[] = {S::ParamBlock, S::CanOpenNodeList};
constexpr Section kParamNodesSnmp[] = {S::ParamBlock, S::CanOpenNodeList, S::SnmpTables};
constexpr Section kCanOpenTablesNodes[] = {S::CanOpenTables, S::CanOpenNodeList};
constexpr Section kSnmpParamModbusTcp[] = {S::SnmpTables, S::ParamBlock, S::ModbusTcpEntries};
constexpr Section kAuxDmx[] = {S::AuxParamBlock, S::DmxDefaultValues};
// The map section follows the parameter block and marker byte. Its writer takes the position where
// it starts, because its tables hold offsets counted from the buffer's start.
constexpr Section kMBus0[] = {S::MBusParamBlock, S::MBusMarker, S::MBusMapSection};
constexpr Section kMBus1[] = {S::MBusAuxBlock};
constexpr Section kMBus2[] = {S::MBusMarker, S::MBusMapSection};
constexpr Section kMBus3Snmp[] = {S::MBusSnmpEntries};

// One layout shared by every variant code in `codes`: the buffers with their sections, and the
// files cut from those buffers.
struct PlanRow {
    std::vector<int> codes;
    std::vector<BufferLayout> buffers;
    std::vector<BankFile> files;
};

// Sections per buffer and files per buffer, variant by variant.
const std::vector<PlanRow>& planRows() {
    // Built on the first call and kept. A buffer need not appear in every plan; code 9 uses A and
    // C but not B. One buffer can also feed several files; code 17 writes buffer C to both
    // "bank1.bin" and "bank1_K64.bin". MBus3 of code 10 has no sections but still has a bank file.
    static const std::vector<PlanRow> rows = {
        PlanRow{{0},
                {{B::A, kParam}, {B::B, kCanFrames}, {B::C, kAux}},
                {{"bank1.bin", B::A}, {"bank2.bin", B::B}, {"bank3.bin", B::C}}},
        PlanRow{{27}, {{B::A, kParam}, {B::B, kCanFrames}}, {{"bank1.bin", B::A}, {"bank2.bin", B::B}}},
        PlanRow{{15, 34}, {{B::A, kParamSnmp}, {B::B, kCanFrames}}, {{"bank1.bin", B::A}, {"bank2.bin", B::B}}},
        PlanRow{{1}, {{B::A, kDeviceNetParam}}, {{"bank.bin", B::A}}},
        PlanRow{{2}, {{B::A, kParam}}, {{"bank.bin", B::A, kPrefix}}},
        PlanRow{{3}, {{B::A, kProfibus}}, {{"bank.bin", B::A}}},
        PlanRow{{4, 2004},
                {{B::A, kParamModbus}, {B::B, kAux}, {B::C, kModbus}},
                {{"bank.bin", B::A}, {"bank1.bin", B::B}, {"bank2.bin", B::C}}},
        PlanRow{{18, 1018},
                {{B::A, kSnmpParamModbus}, {B::B, kAux}, {B::C, kSnmpModbus}},
                {{"bank.bin", B::A}, {"bank1.bin", B::B}, {"bank2.bin", B::C}}},
        PlanRow{{25}, {{B::A, kParamModbus}}, {{"bank.bin", B::A}}},
        PlanRow{{30}, {{B::A, kSnmpParamModbus}}, {{"bank.bin", B::A}}},
        PlanRow{{5, 26}, {{B::A, kParam}}, {{"bank.bin", B::A}}},
        PlanRow{{16}, {{B::A, kParamSnmp}}, {{"bank.bin", B::A}}},
        PlanRow{{6},
                {{B::A, kParam}, {B::B, kJ1939Frames}, {B::C, kAux}},
                {{"bank1.bin", B::A}, {"bank2.bin", B::B}, {"bank3.bin", B::C}}},
        PlanRow{{14}, {{B::A, kParam}, {B::B, kJ1939Frames}}, {{"bank1.bin", B::A}, {"bank2.bin", B::B}}},
        PlanRow{{32}, {{B::A, kParamSnmp}, {B::B, kJ1939Frames}}, {{"bank1.bin", B::A}, {"bank2.bin", B::B}}},
        PlanRow{{7, 28}, {{B::A, kParam}, {B::B, kNmeaFrames}}, {{"bank1.bin", B::A, kPrefix}, {"bank2.bin", B::B}}},
        PlanRow{{8},
                {{B::A, kParamNodes}, {B::B, kCanOpenTables}, {B::C, kAux}, {B::D, kCanOpenTablesNodes}},
                {{"bank1.bin", B::A}, {"bank2.bin", B::B}, {"bank3.bin", B::C}, {"bank4.bin", B::D}}},
        PlanRow{{24}, {{B::A, kParam}, {B::B, kCanOpenTables}}, {{"bank1.bin", B::A}, {"bank2.bin", B::B}}},
        PlanRow{{33}, {{B::A, kParamNodesSnmp}, {B::B, kCanOpenTables}}, {{"bank1.bin", B::A}, {"bank2.bin", B::B}}},
        PlanRow{{9}, {{B::A, kParam}, {B::C, kAux}}, {{"bank.bin", B::A, kPrefix}, {"bank_K64.bin", B::C}}},
        PlanRow{{10},
                {{B::MBus0, kMBus0}, {B::MBus1, kMBus1}, {B::MBus2, kMBus2}, {B::MBus3, {}}},
                {{"bank.bin", B::MBus0}, {"bank1.bin", B::MBus1}, {"bank2.bin", B::MBus2}, {"bank3.bin", B::MBus3}}},
        PlanRow{{21},
                {{B::MBus0, kMBus0}, {B::MBus1, kMBus1}, {B::MBus2, kMBus2}, {B::MBus3, kMBus3Snmp}},
                {{"bank.bin", B::MBus0}, {"bank1.bin", B::MBus1}, {"bank2.bin", B::MBus2}, {"bank3.bin", B::MBus3}}},
        PlanRow{{11},
                {{B::A, kParam}, {B::B, kModbusTcp}, {B::C, kAux}},
                {{"bank1.bin", B::A, kPrefix}, {"bank2.bin", B::B}, {"bank3.bin", B::C}}},
        PlanRow{{19}, {{B::A, kSnmpParamModbusTcp}}, {{"bank.bin", B::A}}},
        PlanRow{{12}, {{B::A, kParam}, {B::C, kAux}}, {{"bank.bin", B::A}, {"bank1.bin", B::C}}},
        PlanRow{{17},
                {{B::A, kParamSnmp}, {B::C, kAux}, {B::D, kSnmp}},
                {{"bank.bin", B::A}, {"bank1.bin", B::C}, {"bank1_K64.bin", B::C}, {"bank2_K64.bin", B::D}}},
        PlanRow{{13}, {{B::A, kParam}, {B::B, kAux}}, {{"bank.bin", B::A, kPrefix}, {"bank1.bin", B::B}}},
        PlanRow{{35},
                {{B::A, kParam}, {B::B, kAux}, {B::C, kSnmp}},
                {{"bank.bin", B::A, kPrefix}, {"bank1.bin", B::B}, {"bank2.bin", B::C}}},
        PlanRow{{20}, {{B::A, kParamSnmp}}, {{"bank.bin", B::A}}},
        PlanRow{{22}, {{B::A, kAuxDmx}}, {{"bank.bin", B::A}}},
        PlanRow{{29}, {{B::A, kAux}, {B::B, kDmx}}, {{"bank1.bin", B::A}, {"bank2.bin", B::B}}},
        // The parameter block alone: the file holds exactly its 2048 bytes.
        PlanRow{{23}, {{B::A, kParam}}, {{"bank.bin", B::A}}},
        PlanRow{{31}, {{B::A, kEthernet}}, {{"bank.bin", B::A}}},
    };
    // The reference stays valid because the vector is a function-local static.
    return rows;
}

} // namespace

// The capacity of each buffer, chosen by a switch with one case per enumerator.
std::size_t bufferCapacity(BufferId buffer) {
    switch (buffer) {
    case B::A:
        // One 2048-byte block plus 1024 slots of 32 bytes would do for most variants;
        // variant 19 lays out 57,344 bytes here (SNMP tables, the block, 960 Modbus TCP slots).
        return 57344;
    // B, C and D share a single capacity.
    case B::B:
    case B::C:
    case B::D:
        return 131073;
    case B::MBus0:
    case B::MBus2:
        return 200001;
    case B::MBus1:
        return 2048;
    case B::MBus3:
        return 400001;
    }
    // Reached only by a value outside the enumerators, because every enumerator returns above.
    return 0;
}

std::string_view bufferName(BufferId buffer) {
    constexpr std::string_view kNames[] = {"Image_A",      "Image_B",      "Image_C",      "Image_D",
                                           "MBus_Image_0", "MBus_Image_1", "MBus_Image_2", "MBus_Image_3"};
    // The names follow BufferId's order. For example, MBus0 has value 4 and maps to
    // "MBus_Image_0".
    return kNames[static_cast<std::size_t>(buffer)];
}

std::string_view sectionName(Section section) {
    constexpr std::string_view kNames[] = {
        "Param_Block",          "Aux_Param_Block",  "Modbus entries",     "SNMP tables",        "CAN frames",
        "J1939 frames",         "NMEA 2000 frames", "CANopen tables",     "CANopen node list",  "DeviceNet section",
        "PROFIBUS slave block", "Ethernet block",   "Modbus TCP entries", "DMX default values", "MBus_Param_Block",
        "M-Bus marker byte",    "MBus_Map_Section", "MBus_Aux_Block",     "M-Bus SNMP entries"};
    // There are 19 names for the 19 Section enumerators, in declaration order; adding a section
    // means adding its name at the same position.
    return kNames[static_cast<std::size_t>(section)];
}

const ImagePlan* imagePlan(const Variant& variant) {
    // The vector is built once, on the first call; initialising a function-local static is
    // thread-safe in C++11 and later.
    static const auto plans = [] {
        std::vector<std::pair<int, ImagePlan>> built;
        for (const PlanRow& row : planRows())
            for (int code : row.codes) built.push_back({code, ImagePlan{row.buffers, row.files}});
        return built;
    }();
    // A linear search for the variant's code. Each code appears in only one row, so at most one
    // entry matches.
    const auto found =
        std::find_if(plans.begin(), plans.end(), [&](const auto& entry) { return entry.first == variant.code(); });
    // Null for a code that has no row. Otherwise the pointer refers to the static vector, which
    // never changes after it is built.
    return found == plans.end() ? nullptr : &found->second;
}

} // namespace mosaicor
