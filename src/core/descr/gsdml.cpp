/*
 * Renders a GSDML device description as XML text and saves it. writeGsdml looks up the member for
 * the variant, reads its inputs, and passes both to GsdmlBuilder. The builder walks the document
 * top-down in one pass through an XmlLineWriter: profile header, device identity, access point,
 * modules, values, categories and texts. Three flags, fixed in the constructor from the member's
 * form and the data lengths, steer the variant-specific attributes. The IDs written in the module
 * and value sections must match the text IDs that texts() lists last.
 */
#include "core/descr/gsdml.h"

#include <algorithm>
#include <array>
#include <vector>

#include "core/common/atomic_file.h"
#include "core/descr/gsdml_lines.h"

namespace mosaicor {
namespace {

// Placed in front of the XML declaration, and only when the member asks for it.
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr std::string_view kNamespace = "http://www.profibus.com/GSDML/2003/11/DeviceProfile";
constexpr std::string_view kSchemaInstance = "http://www.w3.org/2001/XMLSchema-instance";
// E.g. an input of 1500 on a split member becomes 1024 in module 1 and 476 in module 2.
constexpr int kSplit = 1024; // the largest data item of one module (split members)

// One ExternalTextList entry. The ids are string literals; the values are built from parts, so
// they own their text.
struct TextRow {
    std::string_view id;
    std::string value;
};

// Holds references to the member and the inputs, so both must outlive the builder. Each private
// method writes one subtree and closes every element it opens.
class GsdmlBuilder {
public:
    // E.g. a split member with input 1500 and output 200 sets second_, since 1500 > 1024; the same
    // lengths on a member without splitting leave it false.
    GsdmlBuilder(const GsdmlMember& member, const GsdmlInputs& inputs)
        : m_(member), in_(inputs), s_(member.form == GsdmlForm::S || member.form == GsdmlForm::S0),
          zero_(member.form == GsdmlForm::R0 || member.form == GsdmlForm::S0),
          second_(member.splitAt1024 && (inputs.inputLength > kSplit || inputs.outputLength > kSplit)) {}

    // Opens and closes the nesting elements in matching order around the section methods, whose
    // call order is the element order of the file. The byte order mark goes in front only after
    // the writer's text is complete.
    std::string build() {
        w_.declaration(m_.utf8Declaration ? "UTF-8" : "iso-8859-1");
        w_.comment("A fieldbus integration example.");
        w_.open("ISO15745Profile",
                {{"xmlns", std::string(kNamespace)},
                 {"xmlns:xsi", std::string(kSchemaInstance)},
                 {"xsi:schemaLocation", std::string(kNamespace) + " ..\\xsd\\GSDML-DeviceProfile-v2.31.xsd"}});
        profileHeader();
        w_.open("ProfileBody");
        deviceIdentity();
        w_.open("ApplicationProcess");
        deviceAccessPoints();
        modules();
        values();
        categories();
        texts();
        w_.close("ApplicationProcess");
        w_.close("ProfileBody");
        w_.close("ISO15745Profile");
        return (m_.byteOrderMark ? std::string(kByteOrderMark) : std::string()) + w_.text();
    }

private:
    // A fixed profile header; nothing here depends on the member or the inputs.
    void profileHeader() {
        w_.open("ProfileHeader");
        w_.textElement("ProfileIdentification", "PROFINET Device Profile");
        w_.textElement("ProfileRevision", "1.00");
        w_.textElement("ProfileName", "Device Profile for PROFINET Devices");
        w_.textElement("ProfileSource", "PROFIBUS Nutzerorganisation e. V. (PNO)");
        w_.textElement("ProfileClassID", "Device");
        w_.open("ISO15745Reference");
        w_.textElement("ISO15745Part", "4");
        w_.textElement("ISO15745Edition", "1");
        w_.textElement("ProfileTechnology", "GSDML");
        w_.close("ISO15745Reference");
        w_.close("ProfileHeader");
    }

    // The device ID and product family come from the member; the vendor ID is fixed.
    void deviceIdentity() {
        w_.open("DeviceIdentity", {{"VendorID", "0x0C3D"}, {"DeviceID", std::string(m_.deviceId)}});
        w_.empty("InfoText", {{"TextId", "IDT_INFO_Device"}});
        w_.empty("VendorName", {{"Value", "Zorvex"}});
        w_.close("DeviceIdentity");
        w_.open("DeviceFunction");
        w_.empty("Family", {{"MainFamily", "Gateway"}, {"ProductFamily", std::string(m_.productFamily)}});
        w_.close("DeviceFunction");
    }

    // Writes the single access point. The station name fills both ImplementationType and
    // DNS_CompatibleName, the zero forms number the first subslot 0 instead of 1, and the IO
    // limits come from the member's 250 or 1440 setting.
    void deviceAccessPoints() {
        w_.open("DeviceAccessPointList");
        w_.open("DeviceAccessPointItem", {{"PNIO_Version", "V2.3"},
                                          {"RequiredSchemaVersion", "V2.25"},
                                          {"ID", "IDD_1"},
                                          {"PhysicalSlots", "0..4"},
                                          {"ModuleIdentNumber", "0x00000001"},
                                          {"MinDeviceInterval", "64"},
                                          {"ImplementationType", in_.stationName},
                                          {"DNS_CompatibleName", in_.stationName},
                                          {"FixedInSlots", "0"},
                                          {"ObjectUUID_LocalIndex", "1"},
                                          {"MultipleWriteSupported", "true"},
                                          {"MaxSupportedRecordSize", "8192"},
                                          {"ParameterizationSpeedupSupported", "true"},
                                          {"PowerOnToCommReady", "350"},
                                          {"DeviceAccessSupported", "true"},
                                          {"SharedDeviceSupported", "true"},
                                          {"CheckDeviceID_Allowed", "false"},
                                          {"NameOfStationNotTransferable", "true"}});
        w_.open("ModuleInfo");
        w_.empty("Name", {{"TextId", "IDT_NAME_DAP1"}});
        w_.empty("InfoText", {{"TextId", "IDT_INFO_DAP1"}});
        w_.empty("VendorName", {{"Value", "Zorvex"}});
        w_.empty("OrderNumber", {{"Value", std::string(m_.orderNumber)}});
        w_.close("ModuleInfo");
        w_.open("SubslotList");
        w_.empty("SubslotItem", {{"SubslotNumber", zero_ ? "0" : "1"}, {"TextId", "IDT_SUBSLOT_1"}});
        w_.empty("SubslotItem", {{"SubslotNumber", "32768"}, {"TextId", "IDT_SUBSLOT_Interface"}});
        w_.empty("SubslotItem", {{"SubslotNumber", "32769"}, {"TextId", "IDT_SUBSLOT_Port1"}});
        w_.empty("SubslotItem", {{"SubslotNumber", "32770"}, {"TextId", "IDT_SUBSLOT_Port2"}});
        w_.close("SubslotList");
        if (m_.ioLimits250)
            w_.empty("IOConfigData", {{"MaxInputLength", "250"}, {"MaxOutputLength", "250"}});
        else
            w_.empty("IOConfigData",
                     {{"MaxInputLength", "1440"}, {"MaxOutputLength", "1440"}, {"MaxDataLength", "2880"}});
        w_.open("UseableModules");
        // S forms fix module 1 in slot 1, while the others only allow it there. IDM_2 is listed
        // only when the builder writes a second module, so every reference has a ModuleItem to
        // point at.
        w_.empty("ModuleItemRef", {{"ModuleItemTarget", "IDM_1"}, {s_ ? "FixedInSlots" : "AllowedInSlots", "1"}});
        if (second_) w_.empty("ModuleItemRef", {{"ModuleItemTarget", "IDM_2"}, {"FixedInSlots", "2"}});
        w_.close("UseableModules");
        w_.open("VirtualSubmoduleList");
        w_.open("VirtualSubmoduleItem", {{"ID", "IDS_V1"}, {"SubmoduleIdentNumber", "0x00000000"}});
        w_.empty("IOData", {{"IOPS_Length", "1"}, {"IOCS_Length", "1"}});
        w_.open("ModuleInfo");
        w_.empty("Name", {{"TextId", "IDT_NAME_VS1"}});
        w_.empty("InfoText", {{"TextId", "IDT_INFO_VS1"}});
        w_.close("ModuleInfo");
        w_.close("VirtualSubmoduleItem");
        w_.close("VirtualSubmoduleList");
        systemDefinedSubmodules();
        w_.comment("This element tells the engineering tool that the DAP supports fieldbus integration (slot "
                   "clusters).");
        w_.comment("<FieldbusIntegrationSlots MaxSupported=\"127\" Range=\"100..9999\"/>");
        w_.close("DeviceAccessPointItem");
        w_.close("DeviceAccessPointList");
    }

    // Writes the interface submodule and the two port submodules; subslots 32768 to 32770 match
    // the SubslotItem entries of the access point.
    void systemDefinedSubmodules() {
        w_.open("SystemDefinedSubmoduleList");
        w_.open("InterfaceSubmoduleItem", {{"ID", "IDS_I"},
                                           {"SubmoduleIdentNumber", "0x00000001"},
                                           {"SubslotNumber", "32768"},
                                           {"TextId", "IDT_NAME_IS"},
                                           {"SupportedRT_Classes", "RT_CLASS_1"},
                                           {"SupportedProtocols", "SNMP;LLDP"},
                                           {"SupportedMibs", "MIB2"}});
        // Zero forms leave out NumberOfAR; S forms get the longer ReductionRatio list below.
        if (zero_)
            w_.open("ApplicationRelations");
        else
            w_.open("ApplicationRelations", {{"NumberOfAR", "2"}});
        w_.empty("TimingProperties",
                 {{"SendClock", "32"}, {"ReductionRatio", s_ ? "1 2 4 8 16 32 64 128 256 512" : "1 2 4 8 16 32"}});
        w_.close("ApplicationRelations");
        w_.close("InterfaceSubmoduleItem");
        for (const auto& [id, subslot, text] : {std::array<const char*, 3>{"IDS_P1", "32769", "IDT_NAME_PS1"},
                                                std::array<const char*, 3>{"IDS_P2", "32770", "IDT_NAME_PS2"}})
            w_.empty("PortSubmoduleItem", {{"ID", id},
                                           {"SubmoduleIdentNumber", "0x00000002"},
                                           {"SubslotNumber", subslot},
                                           {"TextId", text},
                                           {"MaxPortRxDelay", "350"},
                                           {"MaxPortTxDelay", "160"}});
        w_.close("SystemDefinedSubmoduleList");
    }

    // With splitting, each direction's first 1024 bytes go to module 1 and the rest to module 2;
    // without it, module 1 takes the full lengths.
    void modules() {
        w_.open("ModuleList");
        w_.comment("The \"normal\" module carrying the FAP.");
        if (m_.splitAt1024) {
            module(1, std::min(in_.inputLength, kSplit), std::min(in_.outputLength, kSplit));
            // A direction at or under 1024 gets a length of zero or less here, so its data item is
            // left out; e.g. output 200 gives 200 - 1024 = -824, and module 2 carries input only.
            if (second_) module(2, in_.inputLength - kSplit, in_.outputLength - kSplit);
        } else {
            module(1, in_.inputLength, in_.outputLength);
        }
        w_.close("ModuleList");
    }

    // Module n. A data item of length 0 or less is left out: engineering tools refuse it.
    void module(int n, std::int32_t input, std::int32_t output) {
        const std::string number = std::to_string(n);
        // These IDs must match the rows texts() writes. The M2 rows there are added under second_,
        // the same flag that makes this method run with n = 2.
        const std::string m = "IDT_NAME_M" + number;
        const std::string info = "IDT_INFO_M" + number;
        const std::string channel = m + "_IDT_REF_channel";
        const std::string base = m + "_Base_Parameters";
        const std::string id = "IDM_" + number;
        // Only the first module of a zero form gets module ident 0x00000001. The submodule item
        // below reuses the module ID, and its ident depends on n alone.
        w_.open("ModuleItem", {{"ID", id}, {"ModuleIdentNumber", zero_ && n == 1 ? "0x00000001" : "0x00000002"}});
        w_.open("ModuleInfo");
        w_.empty("Name", {{"TextId", m}});
        w_.empty("InfoText", {{"TextId", info}});
        w_.empty("OrderNumber", {{"Value", "12345-0040-M"}});
        w_.close("ModuleInfo");
        w_.open("VirtualSubmoduleList");
        w_.open("VirtualSubmoduleItem", {{"ID", id}, {"SubmoduleIdentNumber", n == 1 ? "0x00000001" : "0x00000002"}});
        w_.open("IOData", {{"IOPS_Length", "1"}, {"IOCS_Length", "1"}});
        // S forms use the IDT_Input_1 and IDT_Output_1 text IDs, which texts() also chooses by s_.
        if (input > 0) dataItem("Input", input, s_ ? "IDT_Input_1" : "IDT_Input");
        if (output > 0) dataItem("Output", output, s_ ? "IDT_Output_1" : "IDT_Output");
        w_.close("IOData");
        w_.open("RecordDataList");
        w_.open("ParameterRecordDataItem", {{"Index", "128"}, {"Length", "2"}});
        w_.empty("Name", {{"TextId", channel}});
        w_.empty("Const", {{"ByteOffset", "0"}, {"Data", "0x00,0x00"}});
        // This reference ties to the ValueItem that values() writes; DefaultValue 2 and
        // AllowedValues 0..2 match its three Assign contents.
        w_.empty("Ref", {{"TextId", "IDT_REF_reaction_to_cpu_stop"},
                         {"Visible", "true"},
                         {"DataType", "BitArea"},
                         {"ByteOffset", "0"},
                         {"BitOffset", "0"},
                         {"BitLength", "2"},
                         {"DefaultValue", "2"},
                         {"AllowedValues", "0..2"},
                         {"ValueItemTarget", "IDV_reaction_to_cpu_stop"},
                         {"ID", "IDT_REF_reaction_to_cpu_stop"}});
        if (!s_) w_.blankLine();
        // The channel menu points at the base menu, which in turn points at the parameter
        // reference above.
        w_.open("MenuList");
        w_.open("MenuItem", {{"ID", channel}});
        w_.empty("Name", {{"TextId", channel}});
        w_.empty("MenuRef", {{"MenuTarget", base}});
        w_.close("MenuItem");
        w_.open("MenuItem", {{"ID", base}});
        w_.empty("Name", {{"TextId", base}});
        w_.empty("ParameterRef", {{"ParameterTarget", "IDT_REF_reaction_to_cpu_stop"}});
        w_.close("MenuItem");
        w_.close("MenuList");
        w_.close("ParameterRecordDataItem");
        w_.close("RecordDataList");
        w_.open("ModuleInfo");
        w_.empty("Name", {{"TextId", m}});
        w_.empty("InfoText", {{"TextId", info}});
        w_.close("ModuleInfo");
        w_.close("VirtualSubmoduleItem");
        w_.close("VirtualSubmoduleList");
        w_.close("ModuleItem");
    }

    // Writes one direction's element holding a single octet-string data item of the given length.
    void dataItem(std::string_view direction, std::int32_t length, std::string_view textId) {
        w_.open(direction);
        w_.empty("DataItem",
                 {{"DataType", "OctetString"}, {"Length", std::to_string(length)}, {"TextId", std::string(textId)}});
        w_.close(direction);
    }

    // The Assign contents 0, 1 and 2 are the values that the module's BitArea reference allows;
    // their text IDs get their texts at the end of texts().
    void values() {
        w_.open("ValueList");
        w_.open("ValueItem", {{"ID", "IDV_reaction_to_cpu_stop"}});
        w_.open("Assignments");
        w_.empty("Assign", {{"TextId", "IDT_ASSIGN_do_set_substitude_values"}, {"Content", "0"}});
        w_.empty("Assign", {{"TextId", "IDT_ASSIGN_do_values_will_hold"}, {"Content", "1"}});
        w_.empty("Assign", {{"TextId", "IDT_ASSIGN_do_continue_counting"}, {"Content", "2"}});
        w_.close("Assignments");
        w_.close("ValueItem");
        w_.close("ValueList");
    }

    // The text IDs of both categories get their texts from texts().
    void categories() {
        w_.open("CategoryList");
        w_.open("CategoryItem", {{"ID", "IDC_DI"}, {"TextId", "IDT_CATEGORY_DI"}});
        w_.empty("InfoText", {{"TextId", "IDT_INFO_DI"}});
        w_.close("CategoryItem");
        w_.open("CategoryItem", {{"ID", "IDC_DO"}, {"TextId", "IDT_CATEGORY_DO"}});
        w_.empty("InfoText", {{"TextId", "IDT_INFO_DO"}});
        w_.close("CategoryItem");
        w_.close("CategoryList");
    }

    // Lists the text IDs the document refers to, in the order they are written. Entries that exist
    // only for a second module, or only for S or non-S forms, are added under the same flags that
    // write the references. The member's words table supplies the variant-dependent texts.
    void texts() {
        const GsdmlWords& words = *m_.words;
        std::vector<TextRow> rows = {
            {"IDT_INFO_Device", "Zorvex Gateways"},
            {"IDT_NAME_DAP1", std::string(words.nameDap)},
            {"IDT_INFO_DAP1", std::string(words.infoDap)},
            {"IDT_SUBSLOT_1", "Subslot 1"},
            {"IDT_SUBSLOT_Interface", "Interface"},
            {"IDT_SUBSLOT_Port1", "Port 1"},
            {"IDT_SUBSLOT_Port2", "Port 2"},
            {"IDT_RECORD_NAME_Head", "Parameters of head module"},
            {"IDT_REF_Power", "Percent power"},
            {"IDT_NAME_VS1", "Submodule V1"},
            {"IDT_INFO_VS1", "Description of submodule V1"},
            {"IDT_NAME_IS", "I"},
            {"IDT_NAME_PS1", "P1"},
            {"IDT_NAME_PS2", "P2"},
            {"IDT_NAME_M1", "Module"},
            {"IDT_INFO_M1", std::string(words.infoM1)},
        };
        // The name and info texts of the second module, added only when module 2 is written.
        if (second_) {
            rows.push_back({"IDT_NAME_M2", "Module2"});
            rows.push_back({"IDT_INFO_M2", "Modbus TCP Device 2"});
        }
        // Copied into strings so they can be joined with the literal parts below.
        const std::string fap(words.fap);
        const std::string master(words.master);
        const std::string module(words.module);
        rows.insert(rows.end(), {
                                    {"IDT_NAME_FAP", "FAP for " + fap},
                                    {"IDT_INFO_FAP", "Description of FAP for " + fap},
                                    {"IDT_RECORD_NAME_SlotCluster", "Parameters of the FAP"},
                                    {"IDT_REF_SlotClusterBegin", "Beginning of slot cluster"},
                                    {"IDT_NAME_M_PB1", std::string(words.namePb)},
                                    {"IDT_INFO_M_PB1", "Description of " + master},
                                    {"IDT_NAME_S_PB1", "Module of a " + master},
                                    {"IDT_INFO_S_PB1", "Description of module of a " + module},
                                    {"IDT_PB_Input", "Digital input " + module},
                                    {"IDT_PB_InputBit0", "Digital input bit " + module},
                                    {"IDT_NAME_S1", "Submodule 1"},
                                    {"IDT_INFO_S1", "Description of submodule 1"},
                                });
        if (s_) {
            rows.insert(rows.end(), {{"IDT_Input_1", "Input byte"}, {"IDT_Output_1", "Output word"}});
        } else {
            rows.insert(rows.end(), {{"IDT_Input", "Input byte"},
                                     {"IDT_NAME_S2", "Submodule 2"},
                                     {"IDT_INFO_S2", "Description of submodule 2"},
                                     {"IDT_Output", "Output byte"}});
        }
        rows.insert(rows.end(), {
                                    {"IDT_CATEGORY_DI", "Digital Input"},
                                    {"IDT_INFO_DI", "Description of digital input"},
                                    {"IDT_CATEGORY_DO", "Digital output"},
                                    {"IDT_INFO_DO", "Description of digital output"},
                                    {"IDT_NAME_M1_IDT_REF_channel", "Canale x"},
                                });
        if (second_) rows.push_back({"IDT_NAME_M2_IDT_REF_channel", "Canale x 2"});
        rows.insert(rows.end(), {{"IDT_REF_reaction_to_cpu_stop", "Reaction to CPU STOP"},
                                 {"IDT_NAME_M1_Base_Parameters", "Base Parameters"}});
        if (second_) rows.push_back({"IDT_NAME_M2_Base_Parameters", "Base Parameters 2"});

        w_.open("ExternalTextList");
        w_.open("PrimaryLanguage");
        for (const TextRow& row : rows) w_.empty("Text", {{"TextId", std::string(row.id)}, {"Value", row.value}});
        // The assignment texts have always been written value first.
        w_.empty("Text", {{"Value", "Output substitute value"}, {"TextId", "IDT_ASSIGN_do_set_substitude_values"}});
        w_.empty("Text", {{"Value", "Keep last value"}, {"TextId", "IDT_ASSIGN_do_values_will_hold"}});
        w_.empty("Text", {{"Value", "Continue operation"}, {"TextId", "IDT_ASSIGN_do_continue_counting"}});
        w_.close("PrimaryLanguage");
        w_.close("ExternalTextList");
    }

    // References, not copies: gsdmlDocument uses the builder only within its own call, and both
    // arguments live for the whole of that call.
    const GsdmlMember& m_;
    const GsdmlInputs& in_;
    const bool s_;      // S and S0 forms
    const bool zero_;   // R0 and S0 forms
    const bool second_; // split member with a length above 1024
    // Collects the document text as the methods write it; build() takes the text once all elements
    // are closed.
    XmlLineWriter w_;
};

} // namespace

// Makes a new builder for each call, so no state carries over between documents.
std::string gsdmlDocument(const GsdmlMember& member, const GsdmlInputs& inputs) {
    return GsdmlBuilder(member, inputs).build();
}

// Returns NoMember when the variant has no GSDML member, and reads and writes nothing in that
// case. A fault while reading the inputs or saving the file returns Failed with that fault. The
// inputs are read before anything is written.
GsdmlWrite writeGsdml(Variant variant, const GsdmlSources& sources, const std::filesystem::path& target) {
    const GsdmlMember* member = gsdmlMember(variant);
    if (!member) return {GsdmlWrite::Status::NoMember, {}};
    GsdmlInputRead read = readGsdmlInputs(*member, sources);
    if (read.fault) return {GsdmlWrite::Status::Failed, std::move(read.fault)};
    const SaveResult saved = writeFileAtomically(target, gsdmlDocument(*member, read.inputs));
    if (!saved) return {GsdmlWrite::Status::Failed, saved.fault};
    return {};
}

} // namespace mosaicor
