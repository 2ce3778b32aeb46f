#pragma once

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

struct VariantInfo {
    int code;
    std::string_view toolCode;
    std::string_view description;
    std::string_view title;
    std::string_view deviceCode;
    std::string_view manualCode; // empty where the variant has none
    std::string_view version;
    std::string_view productNumber;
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
    bool hasScanDecode() const;
    // The variant's own table files, without ParGen.xml and SNMP_Trap.xml.
    std::vector<ProjectFile> tableFiles() const;
    // Every file Set_Files derives: the table files, ParGen.xml and SNMP_Trap.xml.
    std::vector<ProjectFile> projectFiles() const;

    bool isOem() const;
    bool isSnmpAgent() const;
    bool hasTunnellingPort() const;
    bool hasSnmpSteps() const;
    bool hasNewConfiguration() const { return code() != 2004; }
    // The options window's page of status and transparent-mode commands over UDP.
    bool hasAdvancedFunctions() const { return is({4, 25}); }

    bool is(std::initializer_list<int> codes) const;
    friend bool operator==(const Variant& a, const Variant& b) { return a.code() == b.code(); }

private:
    explicit Variant(const VariantInfo* info) : info_(info) {}
    const VariantInfo* info_;
};

} // namespace mosaicor
