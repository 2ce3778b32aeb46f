/*
 * Builds every variant that has a builder, once from an empty project and once from a project with
 * every table filled, then reads each bank file back through explainBankFile. fillProject writes
 * the inputs. buildAndExplainAll checks that the files match the variant's plan and that every
 * section's sum holds. The last test looks up named field values in the explanations and compares
 * them with what the project set. Every build here uses a new ImageCompiler, so no result depends
 * on a variant built before it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "core/image/bank_explain.h"
#include "core/image/image_compiler.h"
#include "image_test_support.h"

namespace mosaicor {
namespace {

using namespace mosaicor::testing;

// Every table file a variant may have, filled, beside a ParGen.xml that sets the usual fields.
void fillProject(ImageProject& project) {
    project.writeParGen({{"PROFINET_IP1", "10"},
                         {"PROFINET_NAME_STA", "line-2"},
                         {"PROFINET_NB_IN", "64"},
                         {"PROFINET_NB_OUT", "64"},
                         {"SNMP_MapType", "1"},
                         {"SNMP_VERSION1", "1"},
                         {"SERIAL_DATABITS", "1"},
                         {"Meter_Baud", "5"},
                         {"Meter_Par", "1"},
                         {"Meter_Req_Delay", "100"}});
    // Two read rows and one write row, which variant 25 explains as an Entry_Count of 3 below.
    project.writeAccess({readRow(1, 0), readRow(2, 4)}, {writeRow(3, 0)});
    project.writeTrap({{{"Enable", "Y"}, {"Position", "1"}, {"Community_Name", "public"}}},
                      {{{"Enable", "Y"}, {"Position", "2"}}});
    // Two points of input registers, matching the explained byte count of 4 for variant 11 below,
    // that is 2 points at 2 bytes each.
    project.writeTcpAccess({{{"IP_Address", "10.0.0.9"},
                             {"Slave_ID", "1"},
                             {"Type", "Input Register"},
                             {"Address", "0"},
                             {"NPoint", "2"},
                             {"PollTime", "100"},
                             {"MaxError", "1"},
                             {"Position", "0"},
                             {"Bit", "0"}}},
                           {});
    // Node 4 is explained in variant 1 as "node 0 ID" 4 and gives the node byte 4 × 1024 + 0 =
    // 4096.
    project.writeText("DNETM_Net.xml", "<DNET_Net><row ID=\"4\" NB_IN=\"2\" NB_OUT=\"1\" Reset_DeviceNet=\"Y\" "
                                       "Reset_PROFINET=\"N\" Mnemonic=\"a\"/></DNET_Net>");
    project.writeText("DNETM_DefOff.xml", "<Define_Offset><Nodo_DNET><ByteIN><row Offset=\"3\" Mnemonic=\"\"/>"
                                          "</ByteIN><ByteOUT><row Offset=\"None\" Mnemonic=\"\"/></ByteOUT>"
                                          "</Nodo_DNET></Define_Offset>");
    // VIF_ASCII "kWh" has three characters, the unit text length that variant 10 explains.
    project.writeText("M_Bus.xml", "<M-Bus_Network><Nodo ID_Primary=\"5\" Node_State=\"1\"><Variabile Enable=\"1\" "
                                   "Type=\"21\" Fun_Field=\"0\" Dim=\"2\" VIF_ASCII=\"kWh\"/></Nodo></M-Bus_Network>");
    project.writeText("DMX_Default_Values.xml", "<DMX_Default_Values><Row Default_Value=\"9\" Mnemonic=\"\"/>"
                                                "</DMX_Default_Values>");
}

// Builds the project for every variant that has a builder and explains each file written:
// every file splits into the sections of its plan and every block's sum holds.
void buildAndExplainAll(const ImageProject& project) {
    for (int code : Variant::allCodes()) {
        const Variant variant = *Variant::fromCode(code);
        // Variants without a builder are skipped here, while EveryVariantHasABuilder in the build
        // tests expects every variant to have one.
        if (!imageBuildAvailable(variant)) continue;
        SCOPED_TRACE("variant " + std::to_string(code));
        ImageCompiler compiler;
        const auto failure = compiler.buildImage(variant, project.paths());
        ASSERT_FALSE(failure) << describe(*failure);
        const auto files = compiler.bankFiles();
        // The builder must write exactly as many files as the variant's plan lists.
        ASSERT_EQ(files.size(), imagePlan(variant)->files.size());
        for (const BankContent& file : files) {
            SCOPED_TRACE(std::string(file.name));
            const BankExplanation explanation = explainBankFile(variant, file.name, file.bytes);
            ASSERT_FALSE(explanation.failure) << describe(*explanation.failure);
            // An empty file (bank3.bin of variant 10, entries of an empty table) may have none.
            if (!file.bytes.empty()) {
                ASSERT_FALSE(explanation.sections.empty());
            }
            for (const ExplainedSection& section : explanation.sections) {
                // A section with no sum gives no value and passes; only a sum that was computed
                // and differs fails.
                EXPECT_NE(section.sumMatches, std::optional<bool>(false)) << section.name;
            }
        }
    }
}

TEST(ImageAllVariants, EmptyProjectsBuildAndExplain) {
    const ImageProject project;
    buildAndExplainAll(project);
}

TEST(ImageAllVariants, FilledProjectsBuildAndExplain) {
    ImageProject project;
    fillProject(project);
    buildAndExplainAll(project);
}

// The values the filled project sets, read back through the field descriptions the writers
// store through: the PROFINET side in every variant, then fields of each kind of block.
TEST(ImageAllVariants, FilledProjectsExplainTheirValues) {
    ImageProject project;
    fillProject(project);
    // Builds one variant from the filled project and gathers every explained field of every file
    // into a multimap keyed by field name, since the same name can appear in several sections.
    const auto explainedFields = [&](const Variant& variant) {
        std::multimap<std::string, std::string> fields;
        ImageCompiler compiler;
        EXPECT_FALSE(compiler.buildImage(variant, project.paths()));
        for (const BankContent& file : compiler.bankFiles())
            for (const ExplainedSection& section : explainBankFile(variant, file.name, file.bytes).sections)
                for (const ExplainedField& field : section.fields) fields.emplace(field.name, field.value);
        return fields;
    };
    const auto holds = [](const std::multimap<std::string, std::string>& fields, const std::string& name,
                          const std::string& value) {
        // A name passes when any one of its values matches, so a field repeated across sections
        // needs only one matching copy.
        const auto [first, last] = fields.equal_range(name);
        return std::any_of(first, last, [&](const auto& field) { return field.second == value; });
    };
    for (int code : Variant::allCodes()) {
        const Variant variant = *Variant::fromCode(code);
        if (!imageBuildAvailable(variant)) continue;
        SCOPED_TRACE("variant " + std::to_string(code));
        const auto fields = explainedFields(variant);
        EXPECT_TRUE(holds(fields, "IP address", "10.168.0.5"));
        // The station name is found by part of its field name, so every field whose name contains
        // the phrase is tried, and its value must include the quotes.
        const bool named = std::any_of(fields.begin(), fields.end(), [](const auto& field) {
            return field.first.find("name of station") != std::string::npos && field.second == "\"line-2\"";
        });
        EXPECT_TRUE(named);
    }
    // The rows of the filled tables, each in the entries of the families that read it.
    struct Case {
        // Variant code whose build must explain the field with the given value.
        int code;
        const char* field;
        const char* value;
    } cases[] = {
        {9, "data bits of lines 1 to 7", "08 08 07 07 08 08 08"}, // lines 3 and 4 follow line 0's 7 bits
        {9, "data bits", "7"},
        {9, "second data bits", "7"},
        {16, "SNMP flags", "0x00000001"},
        {16, "SNMP read entries", "1"},
        {16, "SNMP read 0 position", "1"},
        {16, "SNMP read 0 community", "\"public\""},
        {16, "SNMP write 0 position", "2"},
        {31, "input area bytes", "64"},
        {3, "bit rate 2", "125000"},
        {25, "Entry_Count", "3"},
        {25, "entry 1 slave", "2"},
        {25, "entry 1 position", "4"},
        {25, "entry 1 function", "3"},
        {25, "entry 2 slave", "3"},
        {25, "entry 2 function", "6"}, // a single register written
        {25, "entry 2 byte count", "2"},
        {11, "Modbus TCP entry 0 IP address", "10.0.0.9"},
        {11, "Modbus TCP entry 0 function", "4"},
        {11, "Modbus TCP entry 0 port", "502"},
        {11, "Modbus TCP entry 0 byte count", "4"},
        {1, "node 0 ID", "4"},
        {1, "node 0 input bytes", "2"},
        {1, "node 0 flags", "0x0001"},
        {1, "input offset 0 node byte (ID x 1024 + byte)", "4096"},
        {1, "input offset 0 PROFINET byte", "3"},
        {10, "M-Bus bit rate", "9600"},
        {10, "node 0 address (most significant first)", "00 00 00 05"},
        {10, "node 0 node state", "1"},
        {10, "variable 0 type", "21"},
        {10, "variable 0 unit text length", "3"},
        {10, "parameter area request delay", "100"},
        {10, "parameter area nodes", "1"},
        {21, "SNMP entry 0 bits", "24"},  // the node state
        {21, "SNMP entry 1 bits", "160"}, // the variable
        {21, "variable 0 post operation", "0"},
        {29, "channel 1 default value", "9"},
    };
    // Each case builds its variant again from the filled project, so the outcome of a case never
    // depends on the order of the cases.
    for (const Case& c : cases) {
        SCOPED_TRACE("variant " + std::to_string(c.code) + " " + c.field);
        EXPECT_TRUE(holds(explainedFields(*Variant::fromCode(c.code)), c.field, c.value));
    }
}

} // namespace
} // namespace mosaicor
