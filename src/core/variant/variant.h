#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace mosaicor {

// The step buttons of the main window; their order here is only an identity.
enum class StepButton {
    New,
    Open,
    PrmGen,
    CreateBin,
    ProfinetXml,
    CanRecFrame,
    CanSendFrame,
    CanRecInfo,
    CanSendInfo,
    DNetNet,
    DNetOffset,
    ModMSetAccess,
    J1939RecFrame,
    J1939SendFrame,
    NmeaRecFrame,
    NmeaSendFrame,
    SdoServerCanOpen,
    SdoClientCanOpen,
    PdoCanOpen,
    NodeGuardCanOpen,
    ReStartDevicesCanOpen,
    MBus,
    ProfibusGsd,
    CanOpenEds,
    DmxDefault,
    SnmpTrap,
    SnmpMib,
    ScanDecode,
};

struct StepButtonInfo {
    StepButton button;
    std::string_view objectName;
    int captionEntry;              // language table entry, or -1 for a fixed caption
    std::string_view fixedCaption; // the CANopen network buttons keep English captions
};

const StepButtonInfo& stepButtonInfo(StepButton button);
std::span<const StepButtonInfo> allStepButtons();

// One numbered step: a left-column button and possibly a right-column one.
struct StepRow {
    StepButton left;
    std::optional<StepButton> right;
};

enum class ProjectFile {
    ParGen,
    SnmpTrap,
    CanRecFrames,
    CanSendFrames,
    CanRecInfo,
    CanSendInfo,
    DNetMNet,
    DNetMDefOff,
    ModbusMSetAccess,
    J1939RecFrames,
    J1939SendFrames,
    NmeaRecFrames,
    NmeaSendFrames,
    SdoServerCanOpen,
    SdoClientCanOpen,
    PdoCanOpen,
    ReStartCanOpen,
    NodeGuard,
    MBus,
    ModbusTcpMSetAccess,
    DmxDefaultValues,
};

std::string_view projectFileName(ProjectFile file);

// What the converter joins on its second side (the first is PROFINET or, for the SNMP agent
// variants, the SNMP agent). Tables, parameter groups and image builders follow the family.
enum class Family {
    Can,
    DeviceNetMaster,
    DeviceNetSlave,
    ProfibusSlave,
    ModbusMaster,
    ModbusSlave,
    J1939,
    Nmea2000,
    CanOpen,
    Serial,
    MBus,
    ModbusTcpMaster,
    ModbusTcpSlave,
    EtherNetIp,
    Snmp, // a PROFINET slave whose other side is an SNMP agent alone
    Dmx,
    Ethernet, // the last family: kFamilyCount counts up to it
};

inline constexpr std::size_t kFamilyCount = static_cast<std::size_t>(Family::Ethernet) + 1;

// Whether a per-family table holds one entry per family, each at its family's index. Every such
// table asserts it, so a family left out, or a new family given no entry, fails to compile.
template <class Entries> constexpr bool coversEveryFamily(const Entries& entries) {
    std::size_t index = 0;
    for (const auto& entry : entries)
        if (static_cast<std::size_t>(entry.family) != index++) return false;
    return index == kFamilyCount;
}

// A step row of a family's tables; `needs`: the capability a variant must have to show it (0: none).
struct FamilyStep {
    StepRow row;
    unsigned needs = 0;
};

// What a family gives every variant of its kind: the steps of its tables, its table types (named
// by their files, which are the variant's table files) and the description file it offers beside
// the main one.
struct FamilyInfo {
    Family family;
    std::span<const FamilyStep> steps;
    std::span<const ProjectFile> tables;
    std::optional<StepButton> descriptionFile;
};

const FamilyInfo& familyInfo(Family family);

// Capability columns of the variant table.
enum Capability : unsigned {
    kSnmpAgent = 1u << 0,         // the SNMP agent replaces the PROFINET side
    kTunnellingPort = 1u << 1,    // the parameters carry a tunnelling port
    kSnmpSteps = 1u << 2,         // the main window offers the SNMP table and MIB steps
    kAdvancedFunctions = 1u << 3, // status and transparent-mode commands over UDP
    kOem = 1u << 4,               // built for another brand
    kNodeGuarding = 1u << 5,      // CANopen node guarding: its node list and the steps of both CANopen device tables
    kOpenOnly = 1u << 6,          // opens configurations made elsewhere: no New, no tables, the Ethernet box alone
    kPollsArea = 1u << 7,         // the polls enable bits have an address in the exchange area
    kCanOpenCommand = 1u << 8,    // the PROFINET command channel of the CANopen master
    kExchangeSizes = 1u << 9,     // the parameters window offers the numbers of bytes in and out
    kDiagnostic = 1u << 10,       // the parameters window offers the PROFINET diagnostic and its address
    kWideNameWindow = 1u << 11,   // the GSDML name window's fields stand 10 further right
};

// The SNMP map type ("SNMP_MapType") an agent's communication parameters hold.
enum class SnmpMapType {
    None,          // no map type
    Chosen,        // the user chooses it; a new project starts with the fixed map
    ChosenDynamic, // the user chooses it; a new project starts with the dynamic map
    Dynamic,       // always the dynamic map, never offered
};

// How an SNMP agent's windows and firmware differ from the other agents'. Every field is off for
// the variants that are no SNMP agent.
struct SnmpAgentInfo {
    SnmpMapType mapType = SnmpMapType::None;
    bool versionAlways = false;    // the SNMP version fields are shown whatever the map type
    bool stepsFollowMap = false;   // its SNMP steps are enabled only with the dynamic map (or "Variable" map mode)
    bool extendedTable = false;    // its SNMP table has the later column layout (on-command and conversion optional)
    bool onCommandColumn = false;  // ... and still shows the on-command column
    bool conversion = false;       // its rows carry a conversion code, shown with the dynamic map
    bool onCommandIgnored = false; // its converter sends no trap on command
    bool auxTables = false;        // a second processor loads its own copy of the tables
    // Where the firmware expects the read table; the write table follows 0x3000 further on. 0 where
    // the table words are not written.
    std::uint32_t tablesAt = 0;

    friend bool operator==(const SnmpAgentInfo&, const SnmpAgentInfo&) = default;
};

struct VariantInfo {
    int code;
    std::string_view toolCode;
    std::string_view description;
    std::string_view title;
    std::string_view deviceCode;
    std::string_view manualCode; // empty where the variant has none
    std::string_view version;
    std::string_view productNumber;
    Family family;
    unsigned capabilities;
    // The version the table files' comments name where it is not the variant's own.
    std::optional<std::string_view> tableFileVersion{};
    // The OEM builds' brand (the About box's logo) and updater program; empty for the maker's own.
    std::string_view oemBrand{};
    std::string_view oemUpdater{};
};

// A device variant. Only the programs' main() pick the build's code; everything else
// receives a Variant, so one test binary can exercise all of them.
class Variant {
public:
    static std::optional<Variant> fromCode(int code);
    static std::span<const int> allCodes();

    int code() const { return info_->code; }
    const VariantInfo& info() const { return *info_; }

    // Step rows from step 1 to "Update Device".
    std::vector<StepRow> steps() const;
    // 1-based step whose row carries the maker's web label; 0 where it is hidden.
    int webLabelStep() const;
    Family family() const { return info_->family; }
    const FamilyInfo& familyInfo() const { return mosaicor::familyInfo(family()); }
    bool is(Family family) const { return info_->family == family; }
    bool has(Capability capability) const { return (info_->capabilities & capability) != 0; }
    // The M-Bus variants scan and decode the bus through the converter.
    bool hasScanDecode() const { return is(Family::MBus); }
    // The variant's own table files, without ParGen.xml and SNMP_Trap.xml.
    std::vector<ProjectFile> tableFiles() const;
    // Every file Set_Files derives: the table files, ParGen.xml and SNMP_Trap.xml.
    std::vector<ProjectFile> projectFiles() const;

    bool isOem() const { return has(kOem); }
    bool isSnmpAgent() const { return has(kSnmpAgent); }
    bool hasTunnellingPort() const { return has(kTunnellingPort); }
    bool hasSnmpSteps() const { return has(kSnmpSteps); }
    bool isOpenOnly() const { return has(kOpenOnly); }
    bool hasNewConfiguration() const { return !isOpenOnly(); }
    bool hasPollsArea() const { return has(kPollsArea); }
    bool hasCanOpenCommand() const { return has(kCanOpenCommand); }
    // The firmware version the comments of the variant's table files name.
    std::string_view tableFileVersion() const { return info_->tableFileVersion.value_or(info_->version); }
    // The options window's page of status and transparent-mode commands over UDP.
    bool hasAdvancedFunctions() const { return has(kAdvancedFunctions); }
    const SnmpAgentInfo& snmp() const;
    // The user picks the SNMP map type in the communication parameters.
    bool choosesSnmpMapType() const {
        return snmp().mapType == SnmpMapType::Chosen || snmp().mapType == SnmpMapType::ChosenDynamic;
    }

    friend bool operator==(const Variant& a, const Variant& b) { return a.code() == b.code(); }

private:
    explicit Variant(const VariantInfo* info) : info_(info) {}
    const VariantInfo* info_;
};

} // namespace mosaicor
