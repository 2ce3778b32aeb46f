/*
 * Builds the image of the M-Bus variants. buildMBus loads ParGen.xml, the SNMP trap table and
 * M_Bus.xml, then hands them to buildMBusRecords. That function resets MBusRecords, writes the
 * firmware defaults and overlays the parameters. It then walks the meter nodes and their enabled
 * variables, giving each one consecutive exchange-area addresses. The writers in kMBusSections
 * later lay out the parameter and aux blocks, the marker byte, the map section and the SNMP
 * entries, in the order the image plan gives. putMapSection turns the node and variable lists into
 * tables that point to each other by absolute offsets, using counts and unit texts gathered
 * earlier. Whether the variant is the SNMP agent changes the defaults, the entry sizes and which
 * SNMP data is collected.
 */
#include "core/image/mbus_image.h"

#include <algorithm>
#include <array>
#include <charconv>

#include <pugixml.hpp>

#include "core/common/address.h"
#include "core/common/numbers.h"
#include "core/common/text.h"
#include "core/common/xml_file.h"
#include "core/common/xml_rows.h"
#include "core/image/param_fields.h"
#include "core/image/snmp_sections.h"
#include "core/tables/snmp_trap_table.h"

namespace mosaicor {
namespace {

// This one address is stored in the aux block as both the SNMP read-table pointer and the
// write-table pointer.
constexpr std::uint32_t kSnmpTablesAddress = 0x80000;
// Bits of a variable entry's flags. Bits 0x01 and 0x02 are set directly in readVariable.
constexpr std::uint8_t kFlagTimePoint = 0x04;
constexpr std::uint8_t kFlagForceInteger = 0x08;
constexpr std::uint8_t kFlagFloat = 0x10;

// The parameter area keeps the gateway as typed, also when it is switched off.
Ipv4Bytes typedGateway(const ParameterTexts& texts) {
    // Each byte falls back to its own default when its element is missing or not a number.
    constexpr std::int32_t kDefault[] = {192, 168, 0, 1};
    Ipv4Bytes gateway{};
    for (std::size_t i = 0; i < 4; ++i)
        gateway[i] = static_cast<std::uint8_t>(texts.number("PROFINET_GAT" + std::to_string(i + 1), kDefault[i]));
    return gateway;
}

// The marker byte of the converter's two M-Bus firmwares.
std::uint32_t firmwareMarker(bool snmpAgent) { return snmpAgent ? 0xE0 : 0xC0; }

void initParamRecord(BlockRecord& r, bool snmpAgent) {
    namespace f = mbusParamField;
    r.clear();
    r.put(f::kFieldbusBitRate, 125000);
    r.put(f::kBitRate, 9600);
    r.put(f::kDataBits, 8);
    putAddressBlock(r, f::kAddress, {{192, 168, 2, 205}, {255, 255, 255, 0}, {255, 255, 255, 255}});
    r.put(f::kPort, 10000);
    r.put(f::kPort2, 10001);
    r.put(f::kPort3, 10001);
    r.put(f::kFirmwareMarker, firmwareMarker(snmpAgent));
    r.put(f::kSecondBitRate, 2400);
    r.put(f::kSecondDataBits, 8);
    r.put(f::kSecondParity, 2);
    r.put(f::kMode96, firmwareMarker(snmpAgent));
}

// The same for the aux block: clear it, then write the defaults that stand when ParGen.xml is
// absent.
void initAuxRecord(BlockRecord& r, bool snmpAgent) {
    namespace f = mbusAuxField;
    r.clear();
    r.put(f::kBitRate0, 250000);
    r.put(f::kBitRate4, 250000);
    r.put(f::kBitRate8, 9600);
    putAddressBlock(r, f::kAddress, {{192, 168, 0, 5}, {255, 255, 255, 0}, {255, 255, 255, 255}});
    r.put(f::kPort, 10000);
    r.put(f::kFirmwareMarker, firmwareMarker(snmpAgent));
    r.put(f::kBitRate60, 9600);
    putAddress(r, f::kAddress72, {192, 168, 0, 10});
    r.put(f::kByte526, 1);
    r.put(f::kByte529, 1);
    r.put(f::kByte532, 8);
    r.put(f::kByte535, 8);
    r.put(f::kByte570, 191);
    r.put(f::kByte590, 1);
    r.put(f::kWord596, 0x68800);
    r.put(f::kWord600, 120000);
}

// Any other position, including 0 and out-of-range values, gives 0.
std::uint32_t parityCode(std::int32_t position) {
    if (position == 1) return 2; // EVEN
    if (position == 2) return 3; // ODD
    return 0;
}

// A parameter the converter cannot run without: missing or not a number stops the build.
std::optional<BuildFailure> requiredParameter(const ParameterTexts& texts, std::string_view element,
                                              std::int32_t& value) {
    // A present text that does not parse is reported as NotANumber with the text as detail; an
    // absent element is reported as MissingAttribute with empty detail.
    const auto text = texts.text(element);
    if (text && parseInt32(*text, value)) return std::nullopt;
    BuildFailure failure;
    failure.kind = text ? BuildFailure::Kind::NotANumber : BuildFailure::Kind::MissingAttribute;
    failure.file = projectFileName(ProjectFile::ParGen);
    failure.attribute = element;
    failure.detail = text.value_or("");
    return failure;
}

struct Settings {
    std::int32_t mapType = 0;
    bool singleSlave = false;
    std::uint32_t outputSize = 1439;
};

// Without ParGen.xml the defaults stay: fixed map, not single slave, 1439 output bytes.
Settings readSettings(const ParameterTexts& texts, bool snmpAgent) {
    Settings settings;
    if (!texts.exists()) return settings;
    // Blanks are trimmed and the text is upper-cased, so " variable " gives 1. Anything else,
    // including a missing element, gives 0.
    settings.mapType = upperCase(trimBlanks(texts.text("SNMP_MAP").value_or(""))) == "VARIABLE" ? 1 : 0;
    // Single-slave mode applies only to the non-agent firmware with Working_mode 1.
    settings.singleSlave = !snmpAgent && texts.number("Working_mode", 0) == 1;
    if (snmpAgent) {
        settings.outputSize = 1024;
    } else {
        const std::int32_t size = texts.number("PROFINET_NB_OUT", 1439);
        // The value is clamped to 1..1439; 0 becomes 1 and 5000 becomes 1439.
        settings.outputSize = word(std::clamp<std::int32_t>(size, 1, 1439));
    }
    return settings;
}

// The fields both blocks take from ParGen.xml.
std::optional<BuildFailure> readParameters(const ParameterTexts& texts, const Settings& settings, MBusRecords& r,
                                           std::int32_t& baud, std::int32_t& parity, std::int32_t& delay) {
    // The three required values are checked before anything is written, so a failure leaves both
    // records holding their defaults.
    if (auto failure = requiredParameter(texts, "Meter_Baud", baud)) return failure;
    if (auto failure = requiredParameter(texts, "Meter_Par", parity)) return failure;
    if (auto failure = requiredParameter(texts, "Meter_Req_Delay", delay)) return failure;
    // An index outside 0..7 gives 2400; see mbusBitRate.
    const std::uint32_t rate = mbusBitRate(baud);
    const AddressBlock address = readProfinetAddress(texts);
    const std::string_view station = stationName(texts);

    namespace pf = mbusParamField;
    namespace af = mbusAuxField;
    r.param.put(pf::kBitRate, rate);
    r.param.put(pf::kParity, parityCode(parity));
    putAddressBlock(r.param, pf::kAddress, address);
    r.param.put(pf::kPort2, 34964);
    r.param.put(pf::kPort3, 34964);
    r.param.put(pf::kSecondBitRate, rate);
    r.param.put(pf::kSecondParity, parityCode(parity));
    r.param.putText(pf::kStationName, station);
    r.param.put(pf::kWord116, 4);
    r.param.put(pf::kOutputBytes, settings.outputSize);

    putAddressBlock(r.aux, af::kAddress, address);
    r.aux.put(af::kModbusTcpPort, 502);
    r.aux.put(af::kModbusTcpPort2, 502);
    r.aux.putText(af::kStationName, station);
    r.aux.put(af::kWord360, 4);
    r.aux.put(af::kOutputBytes, settings.outputSize);
    r.aux.put(af::kBitRate, rate);
    r.aux.put(af::kParity, parityCode(parity));
    r.aux.put(af::kMapType, word(settings.mapType));

    if (r.snmpAgent) {
        const std::int32_t dimension = texts.number("SNMP_AUX_INT_DIM", 0);
        // SNMP_AUX_INT_DIM 1 gives 4, 2 gives 8, and any other value gives 2.
        r.param.put(pf::kAuxIntegerSize, dimension == 1 ? 4 : dimension == 2 ? 8 : 2);
        putSnmpAgentParameters(texts, r.aux,
                               SnmpAgentFields{af::kSnmpFlags, af::kSnmpUser, af::kSnmpAuthority, af::kSnmpPrivacy});
        r.aux.putText(af::kSnmpContact, texts.text("SNMP_Contact").value_or(""));
        r.aux.putText(af::kSnmpLocation, texts.text("SNMP_Location").value_or(""));
    }
    return std::nullopt;
}

// The data-field code of EN 13757-3 for a "Dimension" position.
std::uint8_t dataFieldCode(std::int32_t dimension) {
    // A position outside 0..7 gives 2; for example, position 3 gives 7.
    static constexpr std::uint8_t kCodes[] = {1, 2, 4, 7, 3, 6, 5, 13};
    return dimension >= 0 && dimension < 8 ? kCodes[dimension] : 2;
}

// Dimension 7 takes the variable's own Length. Positions 0 to 6 come from the table, so 4 gives 3
// bytes. Anything else gives 2.
std::uint32_t dimensionSize(std::int32_t dimension, std::uint8_t length) {
    static constexpr std::uint32_t kSizes[] = {1, 2, 4, 8, 3, 6, 4};
    if (dimension == 7) return length;
    return dimension >= 0 && dimension < 7 ? kSizes[dimension] : 2;
}

// The attributes of a variable the image reads, by their position in kVariableAttributes.
enum VariableAttribute : int {
    kEnable,
    kDescription,
    kType,
    kFunField,
    kDim,
    kUnit,
    kScale,
    kStoNumber,
    kTariff,
    kVife,
    kBcdToInt,
    kSwap,
    kVifAscii,
    kLength,
    kTpModRegs,
    kForceInteger32,
    kPosition,
    kPostOperation,
    kConvFloat,
    kVariableAttributeCount
};
// Each name sits at the index of its VariableAttribute enumerator, because FoundAttributes looks
// texts up by that index.
constexpr std::string_view kVariableAttributes[kVariableAttributeCount] = {
    "Enable",      "Desc",           "Type",     "Fun_Field",      "Dim",       "Unit",      "Scale",
    "StoNumber",   "Tariff",         "VIFE",     "BCDtoINT",       "SWAP",      "VIF_ASCII", "Length",
    "TP_Mod_Regs", "ForceInteger32", "Position", "Post_Operation", "Conv_Float"};

// An element's attributes found in one pass, each the first of its name (as a search by name
// finds it).
template <const auto& Names> class FoundAttributes {
public:
    // `wanted`: the bits (fieldBits) of the only attributes asked for; the pass ends once they
    // are found.
    explicit FoundAttributes(const pugi::xml_node& element, std::uint32_t wanted = ~std::uint32_t{0})
        : texts_(element, fieldNames<Names>, wanted) {}
    bool has(int a) const { return texts_[static_cast<std::size_t>(a)] != nullptr; }
    // The text; "" when the attribute is missing.
    const char* text(int a) const { return has(a) ? texts_[static_cast<std::size_t>(a)] : ""; }
    std::int32_t number(int a, std::int32_t fallback) const {
        std::int32_t value = fallback;
        // A missing attribute or a text that does not parse gives `fallback`.
        return has(a) && parseInt32(text(a), value) ? value : fallback;
    }
    // An exact compare, so "01" and " 1" do not count as one.
    bool isOne(int a) const { return sameZeroTerminated(text(a), "1"); }

private:
    // One slot per name in Names, filled with the first attribute of that name.
    FoundTexts<std::size(Names)> texts_;
};

// The description is matched only because the window writes it among the others: it keeps
// the pass in their order.
using VariableAttributes = FoundAttributes<kVariableAttributes>;

// The attributes of a node the image reads, by their position in kNodeAttributes; "ID" is
// the address of files older than the two kinds of address.
enum NodeAttribute : int {
    kEnableNode,
    kId,
    kIdPrimary,
    kIdSecondary,
    kNodeDescription,
    kSendNke,
    kResetApp,
    kNodeState,
    kIdentNum,
    kNodeBcdToInt,
    kSwapIn,
    kNodeIdType,
    kListType,
    kCutAfter,
    kNodeAttributeCount
};
constexpr std::string_view kNodeAttributes[kNodeAttributeCount] = {
    "Enable_Node", "ID",        "ID_Primary",  "ID_Secondary", "Descrizione",  "Send_SND_NKE",  "Reset_App",
    "Node_State",  "Ident_Num", "BCDtoINT_IN", "Swap_IN",      "Node_ID_Type", "Var_List_Type", "Cut_After"};

// The storage number is unsigned: its low 32 bits count. Every text the signed parse takes
// reads alike as unsigned but for decimals past its range, which take the wider parse.
std::uint32_t storageNumber(const VariableAttributes& attributes) {
    // A missing attribute reads "", which fails both parses and gives 0.
    const char* text = attributes.text(kStoNumber);
    std::int32_t number = 0;
    if (parseInt32(text, number)) return word(number);
    const std::string_view digits = text;
    std::uint64_t value = 0;
    // Only decimals the signed parse rejected get here. "4000000000" gives 4000000000, while text
    // with trailing characters gives 0.
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    // The cast keeps the low 32 bits, so 4294967297 gives 1.
    return error == std::errc() && end == digits.data() + digits.size() ? static_cast<std::uint32_t>(value) : 0;
}

// A required number of a variable that is missing or not a number.
BuildFailure variableFailure(const VariableAttributes& attributes, VariableAttribute a, int node, int row) {
    BuildFailure failure;
    failure.kind = attributes.has(a) ? BuildFailure::Kind::NotANumber : BuildFailure::Kind::MissingAttribute;
    failure.file = projectFileName(ProjectFile::MBus);
    // Nodes are numbered from 1 in file order, counting disabled ones too, so "Nodo 3" is the
    // third Nodo element.
    failure.section = "Nodo " + std::to_string(node);
    failure.row = row;
    failure.attribute = kVariableAttributes[a];
    failure.detail = attributes.text(a);
    return failure;
}

// A variable into `v`, a new entry, its unit text onto `r.unitTexts` and its "Dim" position
// into `dimension`. Kept out of the row loop: inlined there, it leaves the compiler no room to
// inline the matching of the row's attributes.
[[gnu::noinline]] std::optional<BuildFailure> readVariable(const VariableAttributes& attributes, int nodeNumber,
                                                           int row, std::int32_t mapType, MBusRecords& r,
                                                           MBusVariableEntry& v, std::int32_t& dimension) {
    // Type, Fun_Field and Dim are required and checked in that order; the first that fails ends
    // the read.
    const bool snmpAgent = r.snmpAgent;
    std::int32_t type = 0, function = 0;
    // A missing attribute reads "", which is not a number either.
    if (!parseInt32(attributes.text(kType), type)) return variableFailure(attributes, kType, nodeNumber, row);
    if (!parseInt32(attributes.text(kFunField), function))
        return variableFailure(attributes, kFunField, nodeNumber, row);
    if (!parseInt32(attributes.text(kDim), dimension)) return variableFailure(attributes, kDim, nodeNumber, row);
    v.type = static_cast<std::uint8_t>(type);
    // The window lists minimum before maximum; the telegram's function field has them the other way.
    v.function = static_cast<std::uint8_t>(function == 1 ? 2 : function == 2 ? 1 : function);
    v.dataField = dataFieldCode(dimension);
    // Only the non-agent firmware takes the scale.
    v.scale = !snmpAgent && attributes.isOne(kScale) ? 1 : 0;
    v.unit = static_cast<std::uint8_t>(attributes.number(kUnit, 0));
    v.storage = storageNumber(attributes);
    v.tariff = word(attributes.number(kTariff, 0));
    v.vife = static_cast<std::uint8_t>(attributes.number(kVife, 0));
    // The agent's fixed map leaves these four bits clear.
    if (!snmpAgent || mapType == 1) {
        if (attributes.isOne(kBcdToInt)) v.flags |= 0x01;
        if (attributes.isOne(kSwap)) v.flags |= 0x02;
        if (attributes.isOne(kTpModRegs)) v.flags |= kFlagTimePoint;
        if (attributes.isOne(kForceInteger32)) v.flags |= kFlagForceInteger;
    }
    // The float conversion exists only in the agent's variable map.
    if (snmpAgent && mapType == 1 && attributes.isOne(kConvFloat)) v.flags |= kFlagFloat;
    constexpr std::int32_t kVifInAscii = 21;
    if (type == kVifInAscii) {
        const std::string text = imageText(attributes.text(kVifAscii));
        // The text is appended reversed, so "kWh" is stored as "hWk". putMapSection finds each
        // text by summing the lengths in variable order, so texts must be appended in the same
        // order as the variables.
        r.unitTexts.append(text.rbegin(), text.rend());
        v.unitTextLength = text.size();
    }
    // Length counts only for dimension 7, which is the one case where dimensionSize uses it.
    v.length = dimension == 7 ? static_cast<std::uint8_t>(attributes.number(kLength, 0)) : 0;
    // A missing or non-numeric Position reads as 1.
    v.position = static_cast<std::uint8_t>(attributes.number(kPosition, 1));
    // Only the agent's entries have the post operation.
    if (snmpAgent) v.postOperation = static_cast<std::uint8_t>(attributes.number(kPostOperation, 0));
    return std::nullopt;
}

// The bytes a variable's value takes in the exchange area. In SNMP value mode every value takes 20
// bytes. A type-20 time point with its flag takes 6. A forced integer or float takes 4. Otherwise
// the dimension decides; for example, dimension 2 gives 4.
std::uint32_t valueSize(const MBusVariableEntry& v, std::int32_t dimension, bool snmpValues) {
    constexpr std::uint8_t kTimePoint = 20;
    if (snmpValues) return 20;
    if (v.type == kTimePoint && (v.flags & kFlagTimePoint)) return 6;
    if (v.flags & (kFlagForceInteger | kFlagFloat)) return 4;
    return dimensionSize(dimension, v.length);
}

struct SnmpSource {
    const char* prefix; // "NS_", "IN_" or "Var_"
    std::uint32_t bits;
    std::uint32_t address;
};

std::optional<BuildFailure> addSnmpEntry(pugi::xml_node node, const SnmpSource& source, MBusRecords& r) {
    // A full table fails with count one past the limit, which reports the entry that did not fit.
    if (r.snmpCount == kMBusSnmpSlots) {
        BuildFailure failure;
        failure.kind = BuildFailure::Kind::TooManyRows;
        failure.file = projectFileName(ProjectFile::MBus);
        failure.count = r.snmpCount + 1;
        failure.limit = kMBusSnmpSlots;
        return failure;
    }
    const std::string prefix = source.prefix;
    // Attribute names are the prefix plus the name; for example, prefix "NS_" reads "NS_OnTimer"
    // and "NS_Timer".
    const auto attribute = [&](const char* name) { return node.attribute((prefix + name).c_str()).value(); };
    // The count is raised before the entry is filled, so the entry is counted even though later
    // steps only set its fields.
    MBusSnmpEntry& entry = r.snmpEntries[r.snmpCount++];
    entry.clear();
    namespace f = snmpEntryField;
    entry.put(f::kPosition, source.address);
    entry.put(f::kBits, source.bits);
    // Only the exact text "1" sets the timer flag.
    if (std::string_view(attribute("OnTimer")) == "1") entry.put(f::kFlags, 0x04);
    // A Timer that is missing or not a number gives 0.
    entry.put(f::kTime, word(parseInt32(std::string_view(attribute("Timer"))).value_or(0)));
    // The meter's texts keep the last byte of their fields 0.
    entry.putText(f::kCommunity.offset, f::kCommunity.width - 1, attribute("Community_Name"));
    entry.putText(f::kDescription.offset, f::kDescription.width - 1, attribute("Desc"));
    Ipv4Bytes address{0, 0, 0, 0};
    // A part that is not a number from 0 to 255 is 0 in its byte.
    (void)parseDottedAddress(attribute("IP_Add"), address);
    entry.put(f::kAddress, addressAsNumber(address));
    return std::nullopt;
}

// A node's variables that are enabled, with their exchange-area addresses from `next` on; the
// node enters the table with the first of them.
std::optional<BuildFailure> readNode(const pugi::xml_node& node, int nodeNumber, const Settings& settings,
                                     std::uint32_t& next, MBusRecords& r) {
    // True for the agent's fixed map: values get SNMP sizes and an SNMP entry is collected per
    // value.
    const bool snmpValues = r.snmpAgent && settings.mapType == 0;
    // The description is never read, the post operation only for the agent and the float
    // conversion only for the agent's variable map: the pass over a variable ends at its last
    // attribute read.
    std::uint32_t variableFields = ~fieldBits({kDescription});
    if (!r.snmpAgent) variableFields &= ~fieldBits({kPostOperation});
    if (!r.snmpAgent || settings.mapType != 1) variableFields &= ~fieldBits({kConvFloat});
    const FoundAttributes<kNodeAttributes> found(node);
    // A node is skipped only when Enable_Node is present and not 1; without the attribute, the
    // node counts as enabled.
    if (found.has(kEnableNode) && found.number(kEnableNode, 0) != 1) return std::nullopt;
    MBusNodeEntry entry;
    entry.addressing = static_cast<std::uint8_t>(found.number(kNodeIdType, 0));
    // The older "ID" wins when present. Otherwise a nonzero addressing type reads ID_Secondary,
    // and a zero type reads ID_Primary.
    const int addressAttribute = found.has(kId) ? kId : entry.addressing != 0 ? kIdSecondary : kIdPrimary;
    // A missing or unreadable address gives 1.
    entry.address = word(found.number(addressAttribute, 1));
    entry.sendNke = static_cast<std::uint8_t>(found.number(kSendNke, 0));
    entry.resetApp = static_cast<std::uint8_t>(found.number(kResetApp, 0));
    entry.nodeState = static_cast<std::uint8_t>(found.number(kNodeState, 0));
    entry.identNum = static_cast<std::uint8_t>(found.number(kIdentNum, 0));
    entry.bcdToInt = static_cast<std::uint8_t>(found.number(kNodeBcdToInt, 0));
    entry.swap = static_cast<std::uint8_t>(found.number(kSwapIn, 0));
    entry.listType = static_cast<std::uint8_t>(found.number(kListType, 0));
    // The window offers 1 to 250 frames; anything else reads as the full 250.
    const std::int32_t cutAfter = found.number(kCutAfter, 249);
    // For example, Cut_After 9 gives 10 frames. A missing value (249), 250 or -1 gives 250.
    entry.frames = static_cast<std::uint8_t>(cutAfter >= 0 && cutAfter < 250 ? cutAfter + 1 : 250);
    // This is the index the node's first variable will take; putMapSection turns it into an offset
    // into the variable table.
    entry.firstVariable = r.variables.size();

    int row = 0;
    std::optional<BuildFailure> failure;
    // Keeps a failure and tells whether there was one; the optional is moved only then.
    const auto failed = [&failure](std::optional<BuildFailure>&& result) {
        if (result) failure = std::move(result);
        return failure.has_value();
    };
    forEachElement(node, [&](const pugi::xml_node& variable, const char* name) {
        // After a failure, every later element is skipped. Disabled variables still raise `row`,
        // so the reported row is the Variabile's position in its node.
        if (failure || !sameZeroTerminated(name, "Variabile")) return;
        ++row;
        const VariableAttributes attributes(variable, variableFields);
        if (!attributes.isOne(kEnable)) return;
        // The first enabled variable reserves the node-state and ident slots ahead of its value.
        // For example, with next at 0, both options on and no SNMP values: the node-state slot is
        // at 0, the ident slot at 1, and the first value at 5.
        if (entry.variableCount == 0) {
            entry.nodeStateAddress = next;
            if (entry.nodeState == 1) next += snmpValues ? 3 : 1;
            entry.identAddress = next;
            if (entry.identNum == 1) next += snmpValues ? 8 : 4;
            if (snmpValues && found.isOne(kNodeState))
                if (failed(addSnmpEntry(node, {"NS_", 24, entry.nodeStateAddress}, r))) return;
            if (snmpValues && found.isOne(kIdentNum))
                if (failed(addSnmpEntry(node, {"IN_", 64, entry.identAddress}, r))) return;
        }
        // The entry is appended before it is read. A failure ends the whole build, so a
        // half-filled entry is never laid out.
        MBusVariableEntry& v = r.variables.emplace_back();
        std::int32_t dimension = 0;
        if (failed(readVariable(attributes, nodeNumber, row, settings.mapType, r, v, dimension))) return;
        v.valueAddress = next;
        next += valueSize(v, dimension, snmpValues);
        v.scaleAddress = next;
        // The scale byte follows its value. For example, a 2-byte value at 5 with scale puts the
        // scale at 7 and moves next to 8.
        if (v.scale) next += 1;
        if (snmpValues)
            if (failed(addSnmpEntry(variable, {"Var_", 160, v.valueAddress}, r))) return;
        ++entry.variableCount;
    });
    // A node enters the table only when it has at least one enabled variable. Such a node takes no
    // exchange-area addresses either.
    if (!failure && entry.variableCount > 0) r.nodes.push_back(entry);
    return failure;
}

// The nodes and variables taken from M_Bus.xml, with their exchange-area addresses.
std::optional<BuildFailure> readMeters(const pugi::xml_document& meters, const Settings& settings, MBusRecords& r) {
    // In single-slave mode the first four bytes of the exchange area come before any node's data.
    std::uint32_t next = settings.singleSlave ? 4 : 0;
    int nodeNumber = 0;
    std::optional<BuildFailure> failure;
    // Only Nodo elements under the document's first child are read, and the first failure stops
    // the walk.
    forEachElement(meters.first_child(), [&](const pugi::xml_node& node, const char* name) {
        if (failure || !sameZeroTerminated(name, "Nodo")) return;
        failure = readNode(node, ++nodeNumber, settings, next, r);
    });
    return failure;
}

std::size_t variableEntrySize(const MBusRecords& r) {
    // The agent's variable entries have their own size, with room for the post operation.
    return r.snmpAgent ? kMBusAgentVariableEntrySize : kMBusVariableEntrySize;
}

// The node address as the node table holds it: most significant byte first.
std::uint32_t mostSignificantFirst(std::uint32_t address) {
    // Reverses the byte order; for example, 0x12345678 becomes 0x78563412.
    return (address >> 24) | (address >> 8 & 0xFF00) | (address << 8 & 0xFF0000) | address << 24;
}

// Lays out, from `base`: the header, the node table, the variable table, the reversed unit texts
// and, when present, the parameter area. Every stored offset is absolute in the buffer. For
// example, 2 nodes put the variable table at base + header size + 2 node-entry sizes.
std::size_t putMapSection(ImageBuffer& buffer, std::size_t base, ImageRecords& records) {
    const MBusRecords& r = records.family<MBusRecords>();
    const std::size_t nodeTable = base + kMBusMapHeaderSize;
    const std::size_t variableTable = nodeTable + kMBusNodeEntrySize * r.nodes.size();
    const std::size_t textStart = variableTable + variableEntrySize(r) * r.variables.size();
    const std::size_t parameterArea = textStart + r.unitTexts.size();

    ByteRecord<kMBusMapHeaderSize> header;
    header.put(mbusMapField::kNodeTable, static_cast<std::uint32_t>(nodeTable));
    header.put(mbusMapField::kParameterArea, static_cast<std::uint32_t>(parameterArea));
    ImageWriter out(buffer, base);
    out.putBytes(header.bytes());
    for (const MBusNodeEntry& n : r.nodes) {
        namespace f = mbusNodeField;
        // Every byte of the entries is one of their fields.
        const std::span<std::uint8_t> entry = out.take(kMBusNodeEntrySize);
        putField(entry, f::kAddressing, n.addressing);
        putField(entry, f::kAddress, mostSignificantFirst(n.address));
        putField(entry, f::kVariables, static_cast<std::uint32_t>(n.variableCount));
        putField(entry, f::kFirstVariable,
                 static_cast<std::uint32_t>(variableTable + variableEntrySize(r) * n.firstVariable));
        putField(entry, f::kSendNke, n.sendNke);
        putField(entry, f::kResetApp, n.resetApp);
        putField(entry, f::kNodeState, n.nodeState);
        putField(entry, f::kNodeStateAddress, n.nodeStateAddress);
        putField(entry, f::kIdentNum, n.identNum);
        putField(entry, f::kIdentAddress, n.identAddress);
        putField(entry, f::kBcdToInt, n.bcdToInt);
        putField(entry, f::kSwap, n.swap);
        putField(entry, f::kListType, n.listType);
        putField(entry, f::kFrames, n.frames);
    }
    std::size_t text = textStart;
    for (const MBusVariableEntry& v : r.variables) {
        namespace f = mbusVariableField;
        const std::span<std::uint8_t> entry = out.take(variableEntrySize(r));
        putField(entry, f::kType, v.type);
        putField(entry, f::kFunction, v.function);
        putField(entry, f::kDataField, v.dataField);
        putField(entry, f::kValueAddress, v.valueAddress);
        putField(entry, f::kScale, v.scale);
        putField(entry, f::kScaleAddress, v.scaleAddress);
        putField(entry, f::kUnit, v.unit);
        putField(entry, f::kStorage, v.storage);
        putField(entry, f::kTariff, v.tariff);
        putField(entry, f::kVife, v.vife);
        putField(entry, f::kFlags, v.flags);
        putField(entry, f::kLength, v.length);
        putField(entry, f::kUnitTextLength, static_cast<std::uint32_t>(v.unitTextLength));
        // The running offset adds up unit-text lengths in variable order, matching the order
        // readVariable appended the texts.
        putField(entry, f::kUnitTextAt, static_cast<std::uint32_t>(text));
        putField(entry, f::kPosition, v.position);
        if (r.snmpAgent) putField(entry, f::kPostOperation, v.postOperation);
        text += v.unitTextLength;
    }
    // The texts land at textStart, because the writer has just passed the last variable entry.
    out.putBytes({reinterpret_cast<const std::uint8_t*>(r.unitTexts.data()), r.unitTexts.size()});
    // The parameter area exists only when ParGen.xml was present; without it, the section ends
    // after the texts.
    if (r.parameterArea) out.putBytes(r.parameterArea->bytes());
    // The next section in the plan starts at this position.
    return out.position();
}

std::size_t putMarker(ImageBuffer& buffer, std::size_t at, ImageRecords&) {
    ImageWriter out(buffer, at);
    // A single byte, so the section after it starts one byte later.
    out.put8(0xC0);
    return out.position();
}

std::size_t putSnmpEntries(ImageBuffer& buffer, std::size_t at, ImageRecords& records) {
    const MBusRecords& r = records.family<MBusRecords>();
    // The variable map lays out the full SNMP read and write tables. The fixed map lays out only
    // the snmpCount entries collected while reading the meters.
    if (r.mapType == 1) return putSnmpTables(buffer, at, records.snmp);
    ImageWriter out(buffer, at);
    for (std::size_t i = 0; i < r.snmpCount; ++i) out.putBytes(r.snmpEntries[i].bytes());
    return out.position();
}

std::optional<BuildFailure> buildMBus(const Variant& variant, const ProjectPaths& files, ImageRecords& records) {
    ParameterLoad parGen = loadParameters(files);
    // Loads are checked in order: ParGen.xml first, then the trap table, then M_Bus.xml.
    if (parGen.failure) return parGen.failure;
    TableLoadResult trap = loadTable(files, ProjectFile::SnmpTrap);
    if (trap.failure) return trap.failure;
    pugi::xml_document meters;
    const auto path = files.find(ProjectFile::MBus);
    bool haveMeters = false;
    if (path != files.end()) {
        const XmlLoad load = loadXmlFile(path->second, meters);
        // A missing M_Bus.xml is not a failure, just a build with no nodes; only a file that
        // exists but cannot be loaded stops the build.
        if (!load.ok() && !load.missing()) {
            BuildFailure failure;
            failure.kind = BuildFailure::Kind::Unreadable;
            failure.file = projectFileName(ProjectFile::MBus);
            failure.cause = load.fault->file;
            return failure;
        }
        haveMeters = load.ok();
    }
    // A null document means no meter nodes are read.
    return buildMBusRecords(variant, parGen.texts, haveMeters ? &meters : nullptr, trap.table, records);
}

// Writers are matched by Section; the variant's image plan decides which of them run and in what
// order.
constexpr FamilySection kMBusSections[] = {
    {Section::MBusParamBlock,
     [](ImageBuffer& b, std::size_t at, ImageRecords& r) {
         // Both blocks are laid out through putChecksummedBlock from the records buildMBusRecords
         // filled.
         return putChecksummedBlock(b, at, r.family<MBusRecords>().param);
     }},
    {Section::MBusAuxBlock, [](ImageBuffer& b, std::size_t at,
                               ImageRecords& r) { return putChecksummedBlock(b, at, r.family<MBusRecords>().aux); }},
    {Section::MBusMarker, putMarker},
    {Section::MBusMapSection, putMapSection},
    {Section::MBusSnmpEntries, putSnmpEntries},
};

} // namespace

std::uint32_t mbusBitRate(std::int32_t index) {
    constexpr std::uint32_t kRates[] = {300, 600, 1200, 2400, 4800, 9600, 19200, 38400};
    // An index outside 0..7 gives 2400; for example, index 5 gives 9600.
    return index >= 0 && index < 8 ? kRates[index] : 2400;
}

std::optional<BuildFailure> buildMBusRecords(const Variant& variant, const ParameterTexts& parGen,
                                             const pugi::xml_document* meters, const TableData& snmpTrap,
                                             ImageRecords& records) {
    // The static cast requires `own` to be the MBusRecords that kMBusImage's makeRecords creates.
    MBusRecords& r = records.family<MBusRecords>();
    r.snmpAgent = variant.isSnmpAgent();
    // Every list and count is reset, so nothing from an earlier build reaches this image.
    initParamRecord(r.param, r.snmpAgent);
    initAuxRecord(r.aux, r.snmpAgent);
    r.nodes.clear();
    r.variables.clear();
    r.unitTexts.clear();
    r.parameterArea.reset();
    r.snmpCount = 0;
    // Only the agent's sections read the SNMP tables.
    if (r.snmpAgent) records.snmp.clear();

    const Settings settings = readSettings(parGen, r.snmpAgent);
    r.mapType = settings.mapType;
    std::int32_t baud = 0, parity = 0, delay = 0;
    // Without ParGen.xml, baud, parity and delay stay 0. The parameter area that uses them is not
    // made in that case either.
    if (parGen.exists())
        if (auto failure = readParameters(parGen, settings, r, baud, parity, delay)) return failure;
    if (meters)
        if (auto failure = readMeters(*meters, settings, r)) return failure;

    if (r.snmpAgent) {
        r.aux.put(mbusAuxField::kSnmpReadTable, kSnmpTablesAddress);
        r.aux.put(mbusAuxField::kSnmpWriteTable, kSnmpTablesAddress);
        if (settings.mapType == 1) {
            if (snmpTrap.exists())
                if (auto failure = readSnmpTables(variant, snmpTrap, records.snmp)) return failure;
            r.aux.put(mbusAuxField::kSnmpReadEntries, static_cast<std::uint32_t>(records.snmp.readCount));
            r.aux.put(mbusAuxField::kSnmpWriteEntries, static_cast<std::uint32_t>(records.snmp.writeCount));
        } else {
            // The fixed map records only a read count: the entries collected by readNode.
            r.aux.put(mbusAuxField::kSnmpReadEntries, static_cast<std::uint32_t>(r.snmpCount));
        }
    }

    if (parGen.exists()) {
        const AddressBlock address = readProfinetAddress(parGen);
        // Creating the area here makes putMapSection write it after the unit texts.
        ByteRecord<kMBusParameterAreaSize>& area = r.parameterArea.emplace();
        namespace f = mbusAreaField;
        putAddress(area, f::kAddress, address.address);
        putAddress(area, f::kMask, address.mask);
        putAddress(area, f::kGateway, typedGateway(parGen));
        area.put(f::kGatewayOn, word(parGen.number("PROFINET_EN_GAT", 0)));
        area.put(f::kPort, 34964);
        area.put(f::kOutputSize, settings.outputSize);
        area.put(f::kBaud, word(baud));
        area.put(f::kParity, word(parity));
        area.put(f::kRequestDelay, word(delay));
        area.put(f::kNodes, static_cast<std::uint32_t>(r.nodes.size()));
        // The agent always writes working mode 0.
        area.put(f::kWorkingMode, r.snmpAgent ? 0 : word(parGen.number("Working_mode", 0)));
        area.put(f::kNodeStateErrorCode, word(parGen.number("Meter_NS_Error_Code", 0)));
    }
    return std::nullopt;
}

// Makes a fresh MBusRecords for each build, which buildMBus and the section writers then use
// through records.family.
const ImageFamily kMBusImage{
    [] { return std::unique_ptr<FamilyRecords>(std::make_unique<MBusRecords>()); },
    buildMBus,
    kMBusSections,
};

} // namespace mosaicor
