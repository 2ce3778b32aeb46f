/*
 * Turns the meter network XML (Nodo elements holding Variabile elements) into a MeterConfig and
 * back, with the SNMP settings read and written only when the variant is an SNMP agent. It also
 * checks nodes and variables against their address and value ranges. It counts the output bytes
 * that the enabled nodes and variables use; Calcola_Byte_Usati feeds checkMeterBytes,
 * meterBytesWarning and, through pushMeterByteCount, the parameter file's PROFINET_NB_OUT.
 * addressMapText lays the same bytes out as a semicolon-separated map. Copies made with copyNode
 * and copyVariable drop the SNMP-agent settings.
 */
#include "core/mbus/meter_config.h"

#include <algorithm>
#include <charconv>

#include <pugixml.hpp>

#include "core/common/numbers.h"
#include "core/common/text.h"
#include "core/common/xml_file.h"
#include "core/params/pargen.h"

namespace mosaicor {
namespace {

constexpr const char* kRoot = "M-Bus_Network";

// A missing attribute gives the fallback, and so does one that is present but does not parse as an
// int32.
std::int32_t number(pugi::xml_node node, const char* name, std::int32_t fallback) {
    const pugi::xml_attribute attribute = node.attribute(name);
    return attribute ? parseInt32(attribute.value()).value_or(fallback) : fallback;
}

// Keeps only the low eight bits of the number: "300" gives 44 and "-1" gives 255.
std::uint8_t byteOf(pugi::xml_node node, const char* name, std::int32_t fallback = 0) {
    return static_cast<std::uint8_t>(number(node, name, fallback));
}

// Flags that are off only when the file says "0".
bool unlessZero(pugi::xml_node node, const char* name) { return std::string_view(node.attribute(name).value()) != "0"; }
// The opposite default: on only for exactly "1". A missing attribute (pugixml gives an empty
// value) or any other text reads as off.
bool isOne(pugi::xml_node node, const char* name) { return std::string_view(node.attribute(name).value()) == "1"; }

// Decimal only, and the whole text must parse: an empty text, "12a", a sign or "4294967296" (out
// of range) all give 0.
std::uint32_t unsignedNumber(pugi::xml_node node, const char* name) {
    const std::string_view text = node.attribute(name).value();
    std::uint32_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size() ? value : 0;
}

// Attribute names are the prefix glued to the field, such as "Var_Timer" or "NS_OnChange". A
// missing OnChange or OnTimer reads as on.
SnmpValueSettings readSnmp(pugi::xml_node node, const std::string& prefix) {
    const auto name = [&](const char* field) { return prefix + field; };
    SnmpValueSettings s;
    s.communityName = node.attribute(name("Community_Name").c_str()).value();
    s.onChange = unlessZero(node, name("OnChange").c_str());
    s.onTimer = unlessZero(node, name("OnTimer").c_str());
    s.timer = number(node, name("Timer").c_str(), 0);
    s.description = node.attribute(name("Desc").c_str()).value();
    s.ipAddress = node.attribute(name("IP_Add").c_str()).value();
    s.mnemonic = node.attribute(name("Mnemonic").c_str()).value();
    return s;
}

// Writes the same seven names that readSnmp reads, with the flags as "1"/"0", so a written node
// reads back the same.
void writeSnmp(pugi::xml_node node, const std::string& prefix, const SnmpValueSettings& s) {
    const auto add = [&](const char* field, const std::string& value) {
        node.append_attribute((prefix + field).c_str()) = value.c_str();
    };
    add("Community_Name", s.communityName);
    add("OnChange", s.onChange ? "1" : "0");
    add("OnTimer", s.onTimer ? "1" : "0");
    add("Timer", std::to_string(s.timer));
    add("Desc", s.description);
    add("IP_Add", s.ipAddress);
    add("Mnemonic", s.mnemonic);
}

// Position defaults to 1, the lowest value checkMeterConfig accepts; the numeric fields otherwise
// default to 0. Conv_Float and the SNMP settings are read only for an SNMP agent; otherwise they
// keep what a fresh TVariabile holds.
TVariabile readVariable(pugi::xml_node node, bool snmpAgent) {
    TVariabile v;
    v.Enable = isOne(node, "Enable");
    v.Description = node.attribute("Desc").value();
    v.Type_Of_Data = number(node, "Type", 0);
    v.Function_Field = number(node, "Fun_Field", 0);
    v.Dimension = number(node, "Dim", 0);
    v.Unita = number(node, "Unit", 0);
    v.Scale = isOne(node, "Scale");
    v.Storage_Number = unsignedNumber(node, "StoNumber");
    v.Tariff = number(node, "Tariff", 0);
    v.VIFE = byteOf(node, "VIFE");
    v.BCDtoINT = isOne(node, "BCDtoINT");
    v.SWAP = byteOf(node, "SWAP");
    v.VIF_ASCII = node.attribute("VIF_ASCII").value();
    v.Length = number(node, "Length", 0);
    v.TP_Mod_Regs = isOne(node, "TP_Mod_Regs");
    v.ForceInteger32 = isOne(node, "ForceInteger32");
    v.Position = number(node, "Position", 1);
    v.Post_Operation = byteOf(node, "Post_Operation");
    if (snmpAgent) {
        v.Conv_Float = isOne(node, "Conv_Float");
        v.snmp = readSnmp(node, "Var_");
    }
    return v;
}

TNodo readNode(pugi::xml_node node, bool snmpAgent) {
    TNodo n;
    // A node with no Enable_Node attribute counts as enabled.
    n.Enable = unlessZero(node, "Enable_Node");
    n.Node_ID_Type = byteOf(node, "Node_ID_Type");
    // The older layout is recognised only by an ID attribute with no ID_Primary. Node_ID_Type must
    // already be read, because it chooses the field: 1 fills the secondary address, and any other
    // type fills the primary. The other address keeps its TNodo default, and an unparsable ID
    // gives 1.
    if (const pugi::xml_attribute older = node.attribute("ID"); older && !node.attribute("ID_Primary")) {
        // The older files keep one address, of the node's addressing type.
        (n.Node_ID_Type == 1 ? n.Node_ID_Secondary : n.Node_ID_Primary) = parseInt32(older.value()).value_or(1);
    } else {
        n.Node_ID_Primary = number(node, "ID_Primary", 1);
        n.Node_ID_Secondary = number(node, "ID_Secondary", 1);
    }
    n.Description = node.attribute("Descrizione").value();
    n.Send_SNK = byteOf(node, "Send_SND_NKE");
    n.Reset_App = byteOf(node, "Reset_App");
    n.Node_State = byteOf(node, "Node_State");
    n.Ident_Num = byteOf(node, "Ident_Num");
    n.BCDtoINT_IN = byteOf(node, "BCDtoINT_IN");
    n.Swap_Ident = number(node, "Swap_IN", 0);
    n.Var_List_Type = byteOf(node, "Var_List_Type");
    n.Cut_After = byteOf(node, "Cut_After");
    if (snmpAgent) {
        n.nodeState = readSnmp(node, "NS_");
        n.identNum = readSnmp(node, "IN_");
    }
    // Variables stay in file order, which is the order the byte count and the address map walk
    // them.
    for (pugi::xml_node variable : node.children("Variabile")) n.Var_List.push_back(readVariable(variable, snmpAgent));
    return n;
}

// Takes the document's first child whatever its name, without checking it against kRoot, and reads
// only its Nodo children; anything else is ignored.
MeterConfig readDocument(const pugi::xml_document& document, const Variant& variant) {
    MeterConfig config;
    for (pugi::xml_node node : document.first_child().children("Nodo"))
        config.Nodi_List.push_back(readNode(node, variant.isSnmpAgent()));
    return config;
}

const char* flag(bool on) { return on ? "1" : "0"; }

// Dimension 0 to 6 takes its size from the table, 7 takes the variable's own Length, and any other
// value gives 2.
int valueSize(const TVariabile& v) {
    constexpr int kSizes[] = {1, 2, 4, 8, 3, 6, 4};
    if (v.Dimension == 7) return v.Length;
    return v.Dimension >= 0 && v.Dimension < 7 ? kSizes[v.Dimension] : 2;
}

// The Type_Of_Data that takes six bytes when TP_Mod_Regs is set.
constexpr std::int32_t kTimePoint = 20;

} // namespace

// Text handed in always counts as an existing file. A parse fault is reported under the project's
// M-Bus file name, and the config is then left empty.
MeterConfigRead parseMeterConfig(std::string_view xml, const Variant& variant) {
    MeterConfigRead read;
    pugi::xml_document document;
    const XmlLoad load = parseXmlText(projectFileName(ProjectFile::MBus), xml, document);
    read.exists = true;
    if (!load.ok()) {
        read.fault = *load.fault;
        return read;
    }
    read.config = readDocument(document, variant);
    return read;
}

// A missing file is not a fault: exists stays false and the config is empty. A file that is
// present but unreadable sets exists together with the fault.
MeterConfigRead readMeterConfig(const std::filesystem::path& file, const Variant& variant) {
    MeterConfigRead read;
    pugi::xml_document document;
    const XmlLoad load = loadXmlFile(file, document);
    if (load.missing()) return read;
    read.exists = true;
    if (!load.ok()) {
        read.fault = *load.fault;
        return read;
    }
    read.config = readDocument(document, variant);
    return read;
}

// Always writes both ID_Primary and ID_Secondary, so reading the output never takes the older
// single-ID path.
std::string meterConfigXml(const MeterConfig& config, const Variant& variant) {
    const bool snmpAgent = variant.isSnmpAgent();
    pugi::xml_document document;
    pugi::xml_node root = document.append_child(kRoot);
    // The comment goes after the root as its sibling. The root, appended first, stays the
    // document's first child, which readDocument and pushMeterByteCount rely on.
    document.append_child(pugi::node_comment).set_value("SW_VERSION = 1.310");
    for (const TNodo& n : config.Nodi_List) {
        pugi::xml_node node = root.append_child("Nodo");
        const auto add = [&](const char* name, const std::string& value) {
            node.append_attribute(name) = value.c_str();
        };
        add("Enable_Node", flag(n.Enable));
        add("ID_Primary", std::to_string(n.Node_ID_Primary));
        add("ID_Secondary", std::to_string(n.Node_ID_Secondary));
        add("Descrizione", n.Description);
        add("Send_SND_NKE", std::to_string(n.Send_SNK));
        add("Reset_App", std::to_string(n.Reset_App));
        add("Node_State", std::to_string(n.Node_State));
        add("Ident_Num", std::to_string(n.Ident_Num));
        add("BCDtoINT_IN", std::to_string(n.BCDtoINT_IN));
        add("Swap_IN", std::to_string(n.Swap_Ident));
        add("Node_ID_Type", std::to_string(n.Node_ID_Type));
        add("Var_List_Type", std::to_string(n.Var_List_Type));
        add("Cut_After", std::to_string(n.Cut_After));
        if (snmpAgent) {
            writeSnmp(node, "NS_", n.nodeState);
            writeSnmp(node, "IN_", n.identNum);
        }
        for (const TVariabile& v : n.Var_List) {
            pugi::xml_node variable = node.append_child("Variabile");
            const auto set = [&](const char* name, const std::string& value) {
                variable.append_attribute(name) = value.c_str();
            };
            set("Enable", flag(v.Enable));
            set("Desc", v.Description);
            set("Type", std::to_string(v.Type_Of_Data));
            set("Fun_Field", std::to_string(v.Function_Field));
            set("Dim", std::to_string(v.Dimension));
            set("Unit", std::to_string(v.Unita));
            set("Scale", flag(v.Scale));
            set("StoNumber", std::to_string(v.Storage_Number));
            set("Tariff", std::to_string(v.Tariff));
            set("VIFE", std::to_string(v.VIFE));
            set("BCDtoINT", flag(v.BCDtoINT));
            set("SWAP", std::to_string(v.SWAP));
            set("VIF_ASCII", v.VIF_ASCII);
            set("Length", std::to_string(v.Length));
            set("TP_Mod_Regs", flag(v.TP_Mod_Regs));
            set("ForceInteger32", flag(v.ForceInteger32));
            set("Position", std::to_string(v.Position));
            set("Post_Operation", std::to_string(v.Post_Operation));
            if (snmpAgent) {
                set("Conv_Float", flag(v.Conv_Float));
                writeSnmp(variable, "Var_", v.snmp);
            }
        }
    }
    // Collects pugixml's output into a string, so the same text serves callers and
    // writeMeterConfig.
    struct Sink : pugi::xml_writer {
        std::string text;
        void write(const void* data, std::size_t size) override { text.append(static_cast<const char*>(data), size); }
    } sink;
    // Raw format writes no indentation or newlines and no XML declaration.
    document.save(sink, "", pugi::format_raw | pugi::format_no_declaration);
    return sink.text;
}

SaveResult writeMeterConfig(const std::filesystem::path& file, const MeterConfig& config, const Variant& variant) {
    return writeFileAtomically(file, meterConfigXml(config, variant));
}

// For each enabled node: 1 byte for the node state, 4 for the identification number, and for each
// enabled variable 6 (TP_Mod_Regs with a list type of 1 or a time point), else 4 (ForceInteger32
// or Conv_Float), else valueSize, plus 1 for a scale. For example, node state plus identification
// plus a Dimension 2 variable with a scale gives 1+4+4+1 = 10. The total is capped at 2^30 after
// each node so it fits an int, and an empty or all-disabled config reports 1 rather than 0.
int Calcola_Byte_Usati(const MeterConfig& config) {
    long long total = 0;
    for (const TNodo& n : config.Nodi_List) {
        if (!n.Enable) continue;
        if (n.Node_State == 1) total += 1;
        if (n.Ident_Num == 1) total += 4;
        for (const TVariabile& v : n.Var_List) {
            if (!v.Enable) continue;
            if (v.TP_Mod_Regs && (n.Var_List_Type == 1 || v.Type_Of_Data == kTimePoint))
                total += 6;
            else if (v.ForceInteger32 || v.Conv_Float)
                total += 4;
            else
                total += valueSize(v);
            if (v.Scale) total += 1;
        }
        total = std::min<long long>(total, 1LL << 30);
    }
    return total == 0 ? 1 : static_cast<int>(total);
}

// Offsets start at 0 and run on across all nodes, each entry adding its size. A node with state
// and identification puts them at 0 and 1, and its first variable at 5. Lines end in CRLF after a
// header line.
std::string addressMapText(const MeterConfig& config) {
    std::string text = "ID Node; Node Description; Variable Description; Position; Length;\r\n";
    long long offset = 0;
    const auto line = [&](const TNodo& n, const std::string& item, int size) {
        text += std::to_string(n.address()) + "; " + n.Description + "; " + item + "; " + std::to_string(offset) +
                "; " + std::to_string(size) + ";\r\n";
        offset += size;
    };
    for (const TNodo& n : config.Nodi_List) {
        if (!n.Enable) continue;
        if (n.Node_State == 1) line(n, "Node State", 1);
        if (n.Ident_Num == 1) line(n, "Identification Number", 4);
        for (const TVariabile& v : n.Var_List) {
            if (!v.Enable) continue;
            const int size = v.Type_Of_Data == kTimePoint && v.TP_Mod_Regs ? 6 : v.ForceInteger32 ? 4 : valueSize(v);
            line(n, v.Description, size);
            if (v.Scale) line(n, "Scale - " + v.Description, 1);
        }
    }
    return text;
}

// An SNMP agent is limited to 1024 bytes (fault 936, naming the limit). Otherwise only the
// automatic count is checked, against 1439 (fault 809); with a manual count this never faults, and
// meterBytesWarning covers that case.
std::optional<Fault> checkMeterBytes(const MeterConfig& config, const Variant& variant, bool autoCount) {
    const int bytes = Calcola_Byte_Usati(config);
    if (variant.isSnmpAgent()) return bytes > 1024 ? std::optional(Fault::message(936, "1024")) : std::nullopt;
    if (autoCount && bytes > 1439) return Fault::message(809);
    return std::nullopt;
}

// Returns the first fault in node order. A Node_ID_Type of 0 checks the primary range 0 to 255,
// and any other type checks the secondary range up to 99999999. Every node's address() is compared
// with every other node's, whatever their types. For variables, Length is checked only for
// Dimension 7.
std::optional<Fault> checkMeterConfig(const MeterConfig& config) {
    const auto& nodes = config.Nodi_List;
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        const TNodo& n = nodes[i];
        if (n.Node_ID_Type == 0 && (n.Node_ID_Primary < 0 || n.Node_ID_Primary > 255)) return Fault::message(787);
        if (n.Node_ID_Type != 0 && (n.Node_ID_Secondary < 0 || n.Node_ID_Secondary > 99999999))
            return Fault::message(788);
        for (std::size_t j = 0; j < nodes.size(); ++j)
            if (j != i && nodes[j].address() == n.address()) return Fault::message(789);
        for (const TVariabile& v : n.Var_List) {
            if (v.Tariff < 0 || v.Tariff > 0xFFFFF) return Fault::message(784);
            if (v.Dimension == 7 && (v.Length < 0 || v.Length > 191)) return Fault::message(785);
            if (v.Position < 1 || v.Position > 100) return Fault::message(786);
        }
    }
    return std::nullopt;
}

namespace {

constexpr std::int32_t kMaxPrimary = 255;
constexpr std::int32_t kMaxSecondary = 99999999;

// The typed address within the range of its addressing, or nothing.
std::optional<std::int32_t> addressInRange(bool secondary, std::string_view text) {
    const std::optional<std::int32_t> address = parseInt32(text);
    if (!address || *address < 0 || *address > (secondary ? kMaxSecondary : kMaxPrimary)) return std::nullopt;
    return address;
}

} // namespace

// `modified` is the index of the node being edited, which is skipped so it can keep its own
// address; any value that is not an index, such as -1, checks a new node against all of them. A
// range fault is 788 for secondary and 787 for primary.
std::optional<Fault> checkNewNode(const MeterConfig& config, bool secondary, std::string_view addressText,
                                  int modified) {
    const std::optional<std::int32_t> address = addressInRange(secondary, addressText);
    if (!address) return Fault::message(secondary ? 788 : 787);
    for (std::size_t i = 0; i < config.Nodi_List.size(); ++i)
        if (static_cast<int>(i) != modified && config.Nodi_List[i].address() == *address) return Fault::message(789);
    return std::nullopt;
}

// Uses its own range faults (808/807) and compares only against nodes with the same addressing
// type, with no node skipped.
std::optional<Fault> Check_Node_ID2(const MeterConfig& config, bool secondary, std::string_view addressText) {
    const std::optional<std::int32_t> address = addressInRange(secondary, addressText);
    if (!address) return Fault::message(secondary ? 808 : 807);
    const std::uint8_t type = secondary ? 1 : 0;
    for (const TNodo& n : config.Nodi_List)
        if (n.Node_ID_Type == type && n.address() == *address) return Fault::message(789);
    return std::nullopt;
}

// Leading spaces are skipped, and a "$", "0x" or "x" prefix in either case switches to
// hexadecimal, so "0x1F" gives 31 and " 12" gives 12. The rest must parse completely: "12 ", "0x"
// alone or "" give -1. A leading minus parses as a negative value, which checkNewVariable's lower
// bound rejects.
std::int64_t storageNumberOf(std::string_view text) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    int base = 10;
    for (const std::string_view prefix : {"$", "0x", "0X", "x", "X"})
        if (text.starts_with(prefix)) {
            text.remove_prefix(prefix.size());
            base = 16;
            break;
        }
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, base);
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) return -1;
    return value;
}

// Faults come in a fixed order: storage number, tariff, length (only for a variable-length entry),
// then position. The storage bound 0xFFFFFFFF fits the int64 from storageNumberOf, so it cannot
// overflow.
std::optional<Fault> checkNewVariable(const VariableFieldTexts& fields) {
    const std::int64_t storage = storageNumberOf(fields.storageNumber);
    if (storage < 0 || storage > 0xFFFFFFFFLL) return Fault::message(783);
    const std::int32_t tariff = numericCell(fields.tariff);
    if (tariff < 0 || tariff > 0xFFFFF) return Fault::message(784);
    if (fields.variableLength) {
        const std::int32_t length = numericCell(fields.length);
        if (length < 0 || length > 191) return Fault::message(785);
    }
    const std::int32_t position = numericCell(fields.position);
    if (position < 1 || position > 100) return Fault::message(786);
    return std::nullopt;
}

// Copies everything a variable holds except Post_Operation, Conv_Float and the SNMP settings,
// which are reset to 0, false and unset.
TVariabile copyVariable(const TVariabile& v) {
    TVariabile copy;
    copy.Enable = v.Enable;
    copy.Description = v.Description;
    copy.Type_Of_Data = v.Type_Of_Data;
    copy.Function_Field = v.Function_Field;
    copy.Dimension = v.Dimension;
    copy.Unita = v.Unita;
    copy.Scale = v.Scale;
    copy.Storage_Number = v.Storage_Number;
    copy.Tariff = v.Tariff;
    copy.VIFE = v.VIFE;
    copy.BCDtoINT = v.BCDtoINT;
    copy.SWAP = v.SWAP;
    copy.Length = v.Length;
    copy.VIF_ASCII = v.VIF_ASCII;
    copy.TP_Mod_Regs = v.TP_Mod_Regs;
    copy.ForceInteger32 = v.ForceInteger32;
    copy.Position = v.Position;
    copy.Post_Operation = 0;
    copy.Conv_Float = false;
    copy.snmp = unsetSnmpSettings();
    return copy;
}

// The node's own SNMP settings are reset as well, and each variable goes through copyVariable, so
// a copy carries none of them.
TNodo copyNode(const TNodo& n) {
    TNodo copy;
    copy.Enable = n.Enable;
    copy.Description = n.Description;
    copy.Node_ID_Primary = n.Node_ID_Primary;
    copy.Node_ID_Secondary = n.Node_ID_Secondary;
    copy.Send_SNK = n.Send_SNK;
    copy.Reset_App = n.Reset_App;
    copy.Node_State = n.Node_State;
    copy.Ident_Num = n.Ident_Num;
    copy.BCDtoINT_IN = n.BCDtoINT_IN;
    copy.Swap_Ident = n.Swap_Ident;
    copy.Node_ID_Type = n.Node_ID_Type;
    copy.Var_List_Type = n.Var_List_Type;
    copy.Cut_After = n.Cut_After;
    copy.nodeState = unsetSnmpSettings();
    copy.identNum = unsetSnmpSettings();
    for (const TVariabile& v : n.Var_List) copy.Var_List.push_back(copyVariable(v));
    return copy;
}

// An SNMP agent gets a fixed 1024-byte budget and the model's SNMP map, and autoCount and
// workingMode keep their defaults. Otherwise, a bytesOut that does not parse leaves the default
// budget.
MeterBudget readMeterBudget(const std::filesystem::path& parGen, const Variant& variant) {
    const ParGenReadResult read = readParGen(parGen, variant);
    MeterBudget budget;
    if (variant.isSnmpAgent()) {
        budget.budget = 1024;
        budget.mapType = read.model.snmpMap;
        return budget;
    }
    budget.autoCount = read.model.autoCalcBytes;
    // The working mode as a number, where the parameters window knows only "1" and the rest.
    budget.workingMode = read.stored.number("Working_mode", 0);
    budget.budget = parseInt32(read.model.bytesOut).value_or(budget.budget);
    return budget;
}

// Warns only for a non-SNMP variant with a manual count in working mode 0 whose count exceeds the
// budget; the fault text carries the budget, for example " (512)".
std::optional<Fault> meterBytesWarning(const MeterConfig& config, const Variant& variant, const MeterBudget& budget) {
    if (variant.isSnmpAgent() || budget.autoCount || budget.workingMode != 0) return std::nullopt;
    if (Calcola_Byte_Usati(config) <= budget.budget) return std::nullopt;
    return Fault::message(860, " (" + std::to_string(budget.budget) + ")");
}

// If the file does not load, the fault is returned and nothing is written. Otherwise
// PROFINET_NB_OUT under the first child is created when absent, its text is replaced with the
// count, and the whole document is saved atomically.
SaveResult pushMeterByteCount(const std::filesystem::path& parGen, int bytes) {
    pugi::xml_document document;
    if (const XmlLoad load = loadXmlFile(parGen, document); !load.ok()) return {load.fault};
    pugi::xml_node root = document.first_child();
    pugi::xml_node element = root.child("PROFINET_NB_OUT");
    if (!element) element = root.append_child("PROFINET_NB_OUT");
    element.text().set(std::to_string(bytes).c_str());
    return saveXmlAtomically(parGen, document);
}

} // namespace mosaicor
