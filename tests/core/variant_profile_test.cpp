/*
 * Renders every variant's whole profile as text and compares it with a golden file; on a mismatch
 * it writes the current text to the temporary directory. The profile covers family, capabilities,
 * SNMP agent data, versions, steps, files, table types, image sections, bank files, job kind and
 * updater name. The name arrays are indexed by enum values, and the print order is fixed, so
 * reordering any of them changes the golden text. A second test requires each file a family lists
 * as a table to belong to exactly one table type.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/image/image_plan.h"
#include "core/tables/table_types.h"
#include "core/update/job_file.h"
#include "core/update/updater.h"
#include "core/variant/variant.h"

namespace mosaicor {
namespace {

// Every variant's whole profile, as one readable text: a change to a variant shows as a diff of
// tests/data/variant_profiles.txt. After an intended change, copy the text the failure names
// over that file.

constexpr std::string_view kFamilyNames[] = {
    "CAN",
    "DeviceNet master",
    "DeviceNet slave",
    "PROFIBUS slave",
    "Modbus master",
    "Modbus slave",
    "J1939",
    "NMEA 2000",
    "CANopen",
    "Serial",
    "M-Bus",
    "Modbus TCP master",
    "Modbus TCP slave",
    "EtherNet/IP",
    "SNMP",
    "DMX",
    "Ethernet",
};

// The names are indexed by Family value, so their count must equal Family::Ethernet + 1. Adding or
// dropping a name without changing the enum fails to compile.
static_assert(std::size(kFamilyNames) == static_cast<std::size_t>(Family::Ethernet) + 1);

// Capabilities print in this array's order, not the enum's. A capability missing from this table
// never appears in a profile.
constexpr std::pair<Capability, std::string_view> kCapabilityNames[] = {
    {kSnmpAgent, "snmp-agent"},
    {kTunnellingPort, "tunnelling-port"},
    {kSnmpSteps, "snmp-steps"},
    {kAdvancedFunctions, "advanced"},
    {kOem, "oem"},
    {kNodeGuarding, "node-guarding"},
    {kOpenOnly, "open-only"},
    {kPollsArea, "polls-area"},
    {kCanOpenCommand, "canopen-command"},
    {kExchangeSizes, "exchange-sizes"},
    {kDiagnostic, "diagnostic"},
    {kWideNameWindow, "wide-name-window"},
};

// Indexed by the map type's enum value cast to an index.
constexpr std::string_view kMapTypeNames[] = {"none", "chosen", "chosen, dynamic first", "dynamic"};

void printSnmp(std::ostream& out, const SnmpAgentInfo& agent) {
    // A default-constructed SnmpAgentInfo prints nothing, not even a line, so variants without
    // agent data have no snmp line.
    if (agent == SnmpAgentInfo{}) return;
    out << "  snmp: map type " << kMapTypeNames[static_cast<std::size_t>(agent.mapType)];
    // Pointers to bool members let one loop print each set flag, in this order, after the map
    // type.
    constexpr std::pair<bool SnmpAgentInfo::*, std::string_view> kFlags[] = {
        {&SnmpAgentInfo::versionAlways, "version-always"}, {&SnmpAgentInfo::stepsFollowMap, "steps-follow-map"},
        {&SnmpAgentInfo::extendedTable, "extended-table"}, {&SnmpAgentInfo::onCommandColumn, "on-command-column"},
        {&SnmpAgentInfo::conversion, "conversion"},        {&SnmpAgentInfo::onCommandIgnored, "on-command-ignored"},
        {&SnmpAgentInfo::auxTables, "aux-tables"},
    };
    for (const auto& [flag, name] : kFlags)
        if (agent.*flag) out << ", " << name;
    // tablesAt prints in uppercase hex only when it is nonzero. std::dec restores decimal output
    // for the rest of the profile.
    if (agent.tablesAt) out << ", tables at 0x" << std::hex << std::uppercase << agent.tablesAt << std::dec;
    out << "\n";
}

// Indexed by the value updateJob returns.
constexpr std::string_view kJobNames[] = {"standard", "M-Bus", "new boot", "command line"};

std::string profile(const Variant& v) {
    std::ostringstream out;
    const VariantInfo& info = v.info();
    out << "variant " << v.code() << " " << info.toolCode << " (" << info.description << ")\n";
    out << "  family: " << kFamilyNames[static_cast<std::size_t>(v.family())] << "\n";
    out << "  capabilities:";
    for (const auto& [capability, name] : kCapabilityNames)
        if (v.has(capability)) out << " " << name;
    out << "\n";
    printSnmp(out, v.snmp());
    out << "  version " << info.version << ", table files " << v.tableFileVersion() << ", brand "
        << (info.oemBrand.empty() ? "own" : info.oemBrand) << "\n";
    out << "  steps:";
    for (const StepRow& row : v.steps()) {
        out << " " << stepButtonInfo(row.left).objectName;
        if (row.right) out << "+" << stepButtonInfo(*row.right).objectName;
    }
    out << "\n  files:";
    for (ProjectFile file : v.projectFiles()) out << " " << projectFileName(file);
    out << "\n  tables:";
    for (const TableType* type : tableTypesOf(v)) out << " " << projectFileName(type->file) << "=" << type->window;
    out << "\n  sections:";
    // Variants without an image plan print an empty sections line and no bank files line.
    if (const ImagePlan* plan = imagePlan(v)) {
        for (const BufferLayout& layout : plan->buffers) {
            out << " " << bufferName(layout.buffer) << "[";
            for (std::size_t i = 0; i < layout.sections.size(); ++i)
                out << (i ? "," : "") << sectionName(layout.sections[i]);
            out << "]";
        }
        out << "\n  bank files:";
        for (const BankFile& file : plan->files) out << " " << file.name << "=" << bufferName(file.buffer);
    }
    out << "\n  job: " << kJobNames[static_cast<std::size_t>(updateJob(v))]
        << (readsMapTypeSnmp(v) ? ", firmware by map type" : "") << ", updater " << updaterProgramName(v) << "\n";
    return out.str();
}

// The golden file is read in binary so line endings compare byte for byte. A missing file reads as
// empty, which fails the test and writes out the current text.
TEST(VariantProfile, EveryVariantMatchesTheCheckedInProfile) {
    std::string actual;
    for (int code : Variant::allCodes()) actual += profile(*Variant::fromCode(code));
    const std::filesystem::path golden = std::filesystem::path(MOSAICOR_TEST_DATA) / "variant_profiles.txt";
    std::ifstream in(golden, std::ios::binary);
    const std::string expected{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (actual != expected) {
        const std::filesystem::path written = std::filesystem::temp_directory_path() / "variant_profiles.txt";
        // Writing to the temporary directory replaces any copy left by an earlier failing run.
        std::ofstream(written, std::ios::binary) << actual;
        FAIL() << "the profiles differ from " << golden << "; the current ones are in " << written;
    }
}

// A family's table files are its table types: a file that no table type reads would be derived
// for every project of the family but never checked, exported or built.
TEST(FamilyDescriptor, EveryTableFileIsOneTableType) {
    // Every table file of every family must match exactly one entry in tableTypes(): zero means no
    // type reads it, and two mean the file is ambiguous.
    for (std::size_t family = 0; family < kFamilyCount; ++family)
        for (ProjectFile file : familyInfo(static_cast<Family>(family)).tables) {
            const auto types = std::ranges::count_if(tableTypes(), [&](const TableType* t) { return t->file == file; });
            EXPECT_EQ(types, 1) << kFamilyNames[family] << " " << projectFileName(file);
        }
}

} // namespace
} // namespace mosaicor
