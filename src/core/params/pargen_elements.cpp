/*
 * Describes, per product variant, the ordered XML elements of a ParGen model. Each element has a
 * name, a window group, a field description, a loader from the element text (or defaults), a
 * writer back to text, and an apply step for typed values. Builder appends the common PROFINET
 * address, port and station elements, then the SNMP agent part for agents, then the family section
 * from a table indexed by family. Each element takes the builder's current group. Lists are built
 * once per variant code and cached. A typed value passes through storedForm, the setter, then the
 * writer, whose read-back exposes values the variant keeps fixed.
 */
#include "core/params/pargen_elements.h"

#include <algorithm>
#include <array>
#include <map>
#include <mutex>
#include <optional>

#include "core/common/numbers.h"
#include "core/common/snmp_codes.h"
#include "core/common/text.h"
#include "core/params/pargen_check.h"

// An accessor usable on both the model and a const model.
#define FIELD(path)                                                                                                    \
    [](auto& p) -> auto& { return p.path; }

namespace mosaicor {
namespace {

using Items = std::vector<const char*>;

// The list elements store positions into these tables, so entry order is part of the file format.
// The CANopen list lacks 62.5K, so position 3 is 62.5K here but 100K there.
const Items kCanBauds = {"10K", "20K", "50K", "62.5K", "100K", "125K", "250K", "500K", "800K", "1000K"};
const Items kCanOpenBauds = {"10K", "20K", "50K", "100K", "125K", "250K", "500K", "800K", "1000K"};
const Items kDeviceNetBauds = {"125K", "250K", "500K"};
const Items kProfibusBauds = {"Auto Baudrate"};
// The Modbus master check refuses positions 9 and 10, the last two entries, on RS232.
const Items kModbusMasterBauds = {"1200",  "2400",   "4800",   "9600",   "19200", "38400",
                                  "57600", "115200", "230400", "500000", "625000"};
const Items kModbusSlaveBauds = {"1200",  "2400",  "4800",   "9600",   "19200",
                                 "38400", "57600", "115200", "230400", "460800"};
const Items kSerialBauds = {"1200", "2400", "4800", "9600", "19200", "38400", "57600", "115200"};
const Items kMBusBauds = {"300", "600", "1200", "2400", "4800", "9600", "19200", "38400"};
const Items kSerialLines = {"RS232", "RS485"};
const Items kParities = {"NONE", "ODD", "EVEN"};
// The M-Bus parity order differs from kParities: position 1 is EVEN here and ODD there.
const Items kMBusParities = {"NONE", "EVEN", "ODD"};
// Position 1, two stop bits, is allowed by the Modbus checks only with parity position 0.
const Items kStopBits = {"1 Stop Bit", "2 Stop Bits"};
// Position 1, 7 bits, is refused by the serial check when parity is NONE.
const Items kDataBits = {"8 bits", "7 Bits"};
const Items kEnableModes = {"0=Enable, 1=Disable", "0=Disable, 1=Enable"};
const Items kMapTypes = {"Fixed Map", "Dynamic Map (Recommended)"};
const Items kSnmpMaps = {"Fixed", "Variable"};
// snmp.securityLevel holds a position in this list; positions 1 and 2 require passwords.
const Items kSecurityLevels = {"NoAuth NoPriv", "Auth NoPriv", "Auth Priv"};
const Items kAuthorityModes = {"MD5", "SHA"};
const Items kPrivacyModes = {"DES", "AES"};
const Items kAuxIntDims = {"2 Bytes", "4 Bytes", "8 Bytes"};
const Items kDmxDirections = {"IN", "OUT"};
// Version positions 0..2; the model's version 2 is the third entry.
const Items kVersions = {"1", "2", "3"};
// Offered as the choices of check-like fields; flagValue recognises exactly these four texts.
const Items kFlags = {"0", "1", "off", "on"};

std::string flag(bool set) { return set ? "1" : "0"; }

// A position outside the list writes the first entry, so a security level of 5 writes "NoAuth
// NoPriv".
std::string listText(const Items& texts, int position) {
    const bool inList = position >= 0 && static_cast<std::size_t>(position) < texts.size();
    return texts[inList ? static_cast<std::size_t>(position) : 0];
}

// Field descriptions.
FieldSpec T(int caption, int maxLength = 0) {
    FieldSpec f;
    f.kind = FieldKind::Text;
    f.captionEntry = caption;
    f.maxLength = maxLength;
    return f;
}

FieldSpec C(int caption) {
    FieldSpec f;
    f.kind = FieldKind::Check;
    f.captionEntry = caption;
    return f;
}

// Kind defaults to List; the version, text-list, working-mode and DMX elements pass their own
// kind.
FieldSpec L(int caption, const Items& items, FieldKind kind = FieldKind::List) {
    FieldSpec f;
    f.kind = kind;
    f.captionEntry = caption;
    f.items = items;
    return f;
}

// An all-default description, used for elements that the variant writes with a fixed text.
FieldSpec fixedField() { return {}; }

// The value that belongs to the check box before it.
FieldSpec beside() {
    FieldSpec f;
    f.kind = FieldKind::Text;
    f.placement = Placement::Beside;
    return f;
}

FieldSpec wide(FieldSpec f) {
    f.wide = true;
    return f;
}

FieldSpec narrow(FieldSpec f) {
    f.narrow = true;
    return f;
}

FieldSpec shownBy(FieldSpec f, FieldShow show) {
    f.show = show;
    return f;
}

FieldSpec fixedCaption(FieldSpec f, const char* caption) {
    f.captionFrom = CaptionFrom::Fixed;
    f.fixedCaption = caption;
    return f;
}

FieldSpec captionFrom(FieldSpec f, CaptionFrom from) {
    f.captionFrom = from;
    return f;
}

FieldSpec rearranging(FieldSpec f) {
    f.rearranges = true;
    return f;
}

// IP ADDRESS, SUBNET Mask and GATEWAY captions of each group with an address block.
struct AddressCaptions {
    int ip;
    int mask;
    int gateway;
};

// Keyed by the builder's current group, so a section must set the group before calling address.
// The common PROFINET block is added while the group is still Ethernet and takes the default
// captions.
AddressCaptions addressCaptions(ParGroup group) {
    switch (group) {
    case ParGroup::ModbusTcpMaster:
        return {713, 714, 715};
    case ParGroup::ModbusTcpSlave:
        return {716, 717, 718};
    case ParGroup::EtherNetIp:
        return {881, 882, 883};
    case ParGroup::Snmp:
        return {918, 919, 920};
    case ParGroup::Ethernet2:
        return {1806, 1807, 1808};
    default:
        return {89, 90, 91};
    }
}

// Only the first octet carries the caption and starts a row; the other three sit beside it with
// caption -1.
FieldSpec octet(int caption, std::size_t index) {
    FieldSpec f;
    f.kind = FieldKind::Octet;
    f.captionEntry = index == 0 ? caption : -1;
    f.placement = index == 0 ? Placement::NewRow : Placement::Beside;
    f.maxLength = 3;
    return f;
}

// The list position a typed value stands for: its position, or the entry it names, ignoring
// case and surrounding blanks.
std::optional<int> listPosition(const Items& items, std::string_view typed) {
    // A number below the list size is taken as a position; any other text is matched by name. "2"
    // in kParities is EVEN, while "19200" is too large for the 11-entry master baud list and
    // matches its name, position 4.
    const std::string_view key = trimBlanks(typed);
    if (const auto position = parseDecimal32(key); position && *position < static_cast<int>(items.size()))
        return *position;
    for (std::size_t i = 0; i < items.size(); ++i)
        if (sameIgnoringCase(items[i], key)) return static_cast<int>(i);
    return std::nullopt;
}

std::optional<bool> flagValue(std::string_view typed) {
    const std::string_view key = trimBlanks(typed);
    // Accepts " ON ", "1" and "off"; "yes" or "2" give none, which the caller turns into a
    // refusal.
    if (key == "1" || sameIgnoringCase(key, "on")) return true;
    if (key == "0" || sameIgnoringCase(key, "off")) return false;
    return std::nullopt;
}

// The values a refusal offers: the four flag texts for check-like kinds, the field's own entries
// for list kinds, nothing for free text.
std::vector<std::string> choices(const FieldSpec& field) {
    switch (field.kind) {
    case FieldKind::Check:
    case FieldKind::WorkingMode:
    case FieldKind::Version:
    case FieldKind::VersionFlag:
        return {kFlags.begin(), kFlags.end()};
    case FieldKind::List:
    case FieldKind::TextList:
    case FieldKind::DmxDirection:
        return {field.items.begin(), field.items.end()};
    default:
        return {};
    }
}

// The value the element's loader reads for a typed value, or none when the field does not take it.
std::optional<std::string> storedForm(const FieldSpec& field, std::string_view typed) {
    // " On " stores "1" for check-like kinds. List and DMX direction store the position as decimal
    // text. TextList stores the entry's own text, so "aes" becomes "AES". Every other kind keeps
    // the typed text untouched, blanks included.
    switch (field.kind) {
    case FieldKind::Check:
    case FieldKind::WorkingMode:
    case FieldKind::Version:
    case FieldKind::VersionFlag:
        if (const auto set = flagValue(typed)) return flag(*set);
        return std::nullopt;
    case FieldKind::List:
    case FieldKind::DmxDirection:
        if (const auto position = listPosition(field.items, typed)) return std::to_string(*position);
        return std::nullopt;
    case FieldKind::TextList:
        if (const auto position = listPosition(field.items, typed))
            return std::string(field.items[static_cast<std::size_t>(*position)]);
        return std::nullopt;
    default:
        return std::string(typed);
    }
}

// Takes the stored form of a typed value into the model; a refusal when another field
// excludes it.
using Setter = std::function<std::optional<ParGenRefusal>(ParGen&, const std::string&)>;

// Collects elements in the order the section methods add them. Each element takes the group
// current when it is added, so the order of group changes and calls decides where an element
// shows.
class Builder {
public:
    explicit Builder(Variant variant) : v(variant) {}

    Variant v;
    ParGroup group = ParGroup::Ethernet;
    std::vector<ParGenElement> items;

    void add(std::string name, FieldSpec field, std::function<void(ParGen&, const ElementSource&)> load,
             std::function<std::string(const ParGen&)> store, Setter set = {}) {
        // Without a setter, the loader runs on the stored text as if it had been read from a file.
        if (!set)
            set = [load](ParGen& p, const std::string& stored) -> std::optional<ParGenRefusal> {
                load(p, {stored.c_str(), false, {}});
                return std::nullopt;
            };
        // A value the variant keeps fixed reads back as something else than was typed.
        auto apply = [name, field, store, set](ParGen& p, std::string_view typed) -> std::optional<ParGenRefusal> {
            // A value the field cannot take is refused with its choices, before the model changes.
            const std::optional<std::string> stored = storedForm(field, typed);
            if (!stored) return ParGenRefusal{ParGenRefusal::Reason::NotAllowed, name, choices(field), 0, {}};
            // The setters of the mutually exclusive M-Bus boxes refuse here, before touching the
            // model.
            if (auto refused = set(p, *stored)) return refused;
            // On a variant without a tunnelling port, a typed "2000" loads as "34964". The
            // read-back differs, so a Fixed refusal carries "34964"; the model has already been
            // set at that point.
            if (std::string kept = store(p); kept != *stored)
                return ParGenRefusal{ParGenRefusal::Reason::Fixed, name, {std::move(kept)}, 0, {}};
            return std::nullopt;
        };
        items.push_back(
            {std::move(name), group, std::move(field), std::move(load), std::move(store), std::move(apply)});
    }

    // A text field, stored as typed.
    template <class F>
    void text(std::string name, FieldSpec field, F access, std::string fresh, std::optional<std::string> missing = {}) {
        // There are three sources: the element text when present, fresh for a new file, and
        // missing for an element absent from an existing file, which falls back to fresh.
        // EtherNetIP's last IP octet is "10" when new and "5" when missing.
        std::string absent = missing.value_or(fresh);
        add(
            std::move(name), std::move(field),
            [=](ParGen& p, const ElementSource& s) { access(p) = s.text ? s.text : (s.fresh ? fresh : absent); },
            [=](const ParGen& p) { return access(p); });
    }

    // A check box: set only by the text "1"; a missing element clears it.
    template <class F> void check(std::string name, FieldSpec field, F access, bool fresh = false, Setter set = {}) {
        add(
            std::move(name), std::move(field),
            [=](ParGen& p, const ElementSource& s) {
                // Only the exact file text "1" sets the box, so "on" or " 1" clear it. Typed
                // values reach the loader already turned into "1" or "0".
                access(p) = s.fresh ? fresh : (s.text && std::string_view(s.text) == "1");
            },
            [=](const ParGen& p) { return flag(access(p)); }, std::move(set));
    }

    // A selection list stored as its position; a position that is not a number, or that
    // the list does not have, takes the missing default.
    template <class F>
    void list(std::string name, FieldSpec field, F access, int fresh, std::optional<int> missing = {}) {
        // A new file takes fresh. An absent, non-numeric or out-of-range text takes missing, so
        // Meter_Par "5" in a three-entry list reads as 2.
        const int absent = missing.value_or(fresh);
        const int count = static_cast<int>(field.items.size());
        add(
            std::move(name), std::move(field),
            [=](ParGen& p, const ElementSource& s) {
                if (s.fresh) {
                    access(p) = fresh;
                    return;
                }
                const auto position = s.text ? parseInt32(s.text) : std::nullopt;
                access(p) = position && *position >= 0 && *position < count ? *position : absent;
            },
            [=](const ParGen& p) { return std::to_string(access(p)); });
    }

    // A selection list stored as its entry's text, read back through its code conversion.
    template <class F, class Code> void textList(std::string name, FieldSpec field, F access, Code code) {
        // The entries are copied because field is moved into add while the writer still needs
        // them. An absent element reads as 0, and the code function alone maps a present text.
        const Items entries = field.items;
        add(
            std::move(name), std::move(field),
            [=](ParGen& p, const ElementSource& s) { access(p) = s.text ? code(s.text) : 0; },
            [=](const ParGen& p) { return listText(entries, access(p)); });
    }

    // An element written with a fixed text whatever the model holds; reading sets the model
    // to the value the text stands for.
    template <class F, class T> void fixed(std::string name, F access, T value, std::string stored) {
        // The loader ignores the text and the writer ignores the model. A typed value therefore
        // loads the same value and reads back as stored, so any other text is refused as Fixed:
        // "500" on the M-Bus agent's bytes OUT comes back as "1024".
        add(
            std::move(name), fixedField(), [=](ParGen& p, const ElementSource&) { access(p) = value; },
            [=](const ParGen&) { return stored; });
    }

    // IP, mask and gateway octets with the gateway box: prefix + IP1..IP4, SM1..SM4, GAT1..GAT4, EN_GAT.
    template <class F>
    void address(const std::string& prefix, F block, const std::string& lastIpOctet,
                 std::optional<std::string> missingLastIpOctet = {}) {
        const AddressCaptions captions = addressCaptions(group);
        const std::array<std::string, 4> ip = {"192", "168", "0", lastIpOctet};
        const std::array<std::string, 4> mask = {"255", "255", "255", "0"};
        const std::array<std::string, 4> gateway = {"192", "168", "0", "1"};
        for (std::size_t i = 0; i < 4; ++i)
            text(
                prefix + "IP" + std::to_string(i + 1),
                octet(captions.ip, i), [=](auto& p) -> auto& { return block(p).ip[i]; }, ip[i],
                i == 3 ? missingLastIpOctet : std::nullopt);
        for (std::size_t i = 0; i < 4; ++i)
            text(
                prefix + "SM" + std::to_string(i + 1),
                octet(captions.mask, i), [=](auto& p) -> auto& { return block(p).mask[i]; }, mask[i]);
        for (std::size_t i = 0; i < 4; ++i)
            text(
                prefix + "GAT" + std::to_string(i + 1),
                octet(-1, i), [=](auto& p) -> auto& { return block(p).gateway[i]; }, gateway[i]);
        // The gateway caption sits on the box that labels the row, so the gateway octets get none.
        FieldSpec box = C(captions.gateway);
        box.placement = Placement::RowLabel;
        check(
            prefix + "EN_GAT", box, [=](auto& p) -> auto& { return block(p).gatewayEnabled; });
    }

    void contactAndLocation() {
        // In the SNMP group of variant 20 contact and location always show.
        const FieldShow show = group == ParGroup::Snmp ? FieldShow::Always : FieldShow::ContactLocation;
        text("SNMP_Contact", shownBy(wide(T(964, kContactLimit)), show), FIELD(snmpContact), "");
        text("SNMP_Location", shownBy(wide(T(965, kLocationLimit)), show), FIELD(snmpLocation), "");
    }

    // Version elements: version 3 is assumed, then every element reading "1" picks its
    // version, the later ones winning. The window edits the three through one list; a typed
    // "1" selects the element's version. Then the SNMPv3 texts, read back through the codes.
    void snmpVersionAndV3(bool withHex) {
        using S = FieldShow;
        // SNMP_VERSION1 carries the visible list; the other two are captionless flags. Each
        // element writes "1" only for the held version. A typed "0" changes nothing, so "0" typed
        // on the held version's element reads back "1" and is refused as Fixed.
        for (int version = 0; version < 3; ++version) {
            FieldSpec field = version == 0
                                  ? rearranging(shownBy(narrow(L(980, kVersions, FieldKind::Version)), S::Version))
                                  : FieldSpec{};
            if (version > 0) field.kind = FieldKind::VersionFlag;
            add(
                "SNMP_VERSION" + std::to_string(version + 1), std::move(field),
                [version](ParGen& p, const ElementSource& s) {
                    // Relies on SNMP_VERSION1 loading before the other two. With VERSION1 and
                    // VERSION2 both "1", the result is 1.
                    if (version == 0) p.snmp.version = 2;
                    if (s.text && std::string_view(s.text) == "1") p.snmp.version = version;
                },
                [version](const ParGen& p) { return flag(p.snmp.version == version); },
                [version](ParGen& p, const std::string& stored) -> std::optional<ParGenRefusal> {
                    if (stored == "1") p.snmp.version = version;
                    return std::nullopt;
                });
        }
        text("SNMP_VER3_USER", shownBy(wide(T(984, kSnmpUserLimit)), S::UserLevel), FIELD(snmp.user), "");
        textList("SNMP_VER3_SECURITY_LEVEL",
                 rearranging(shownBy(L(985, kSecurityLevels, FieldKind::TextList), S::UserLevel)),
                 FIELD(snmp.securityLevel), snmpSecurityLevelCode);
        text("SNMP_VER3_AUTHORITY", shownBy(wide(T(986, kAuthorityLimit)), S::Authority), FIELD(snmp.authority), "");
        textList("SNMP_VER3_AUTHORITY_MODE", shownBy(L(987, kAuthorityModes, FieldKind::TextList), S::Authority),
                 FIELD(snmp.authorityMode), snmpAuthProtocolCode);
        text("SNMP_VER3_PRIVACY", shownBy(wide(T(988)), S::Privacy), FIELD(snmp.privacy), "");
        textList("SNMP_VER3_PRIVACY_MODE", rearranging(shownBy(L(989, kPrivacyModes, FieldKind::TextList), S::Privacy)),
                 FIELD(snmp.privacyMode), snmpPrivacyProtocolCode);
        // Only the agent part asks for the hex box. The SNMP variant's section does not, and its
        // check never applies the hex rules.
        if (withHex) {
            FieldSpec hex = rearranging(shownBy(C(1800), S::Hex));
            hex.placement = Placement::Beside;
            hex.anchor = "SNMP_VER3_PRIVACY";
            check("SNMP_VER3_PRIVACY_HEX", hex, FIELD(snmp.privacyHex));
        }
    }

    void mapType() {
        const FieldSpec field = rearranging(shownBy(fixedCaption(L(-1, kMapTypes), "Map Type"), FieldShow::MapType));
        // Dynamic variants always write "1". ChosenDynamic starts new files at 1 and reads a
        // missing element as 0; the others use 0 in both cases.
        switch (v.snmp().mapType) {
        case SnmpMapType::Dynamic:
            fixed("SNMP_MapType", FIELD(snmpMapType), 1, "1");
            break;
        case SnmpMapType::ChosenDynamic:
            list("SNMP_MapType", field, FIELD(snmpMapType), 1, 0);
            break;
        case SnmpMapType::Chosen:
        case SnmpMapType::None:
            list("SNMP_MapType", field, FIELD(snmpMapType), 0);
            break;
        }
    }

    void diagnostic() {
        check("PROFINET_ENABLE_DIAGNOSTIC", shownBy(C(711), FieldShow::Diagnostic), FIELD(diagnostic));
        // The address shows under the same rule as its box and defaults to "0".
        text("PROFINET_DIAGNOSTIC_ADDRESS", shownBy(beside(), FieldShow::Diagnostic), FIELD(diagnosticAddress), "0");
    }

    void polls() {
        check("PROFINET_ENABLE_MODBUS_POLLS", captionFrom(shownBy(C(-1), FieldShow::Polls), CaptionFrom::Polls),
              FIELD(polls));
        text("PROFINET_MODBUS_POLLS_ADDRESS", shownBy(beside(), FieldShow::Polls), FIELD(pollsAddress), "0");
    }

    // The element names differ per family, but every pair writes the same bytesIn and bytesOut
    // fields, with one default for both.
    void bytes(const std::string& in, const std::string& out, const std::string& fresh) {
        text(in, shownBy(T(97), FieldShow::BytesIn), FIELD(bytesIn), fresh);
        text(out, shownBy(T(98), FieldShow::BytesOut), FIELD(bytesOut), fresh);
    }

    void canMessages() {
        check("PROFINET_SEND_BACK_CAN_MESS", shownBy(C(861), FieldShow::CanMessages), FIELD(sendBackCan));
        check("PROFINET_SEND_REPLAY_TUNNEL_PORT", shownBy(C(862), FieldShow::CanMessages), FIELD(replayTunnelPort));
    }

    void auxIntDim() {
        list("SNMP_AUX_INT_DIM", shownBy(narrow(L(900, kAuxIntDims)), FieldShow::AuxIntDim), FIELD(auxIntDim), 0);
    }

    void j1939() {
        group = ParGroup::J1939;
        // Uses the CANopen baud list; the fresh position 5 is "250K".
        list("J1939_BAUDRATE", L(130, kCanOpenBauds), FIELD(j1939.baud), 5);
        text("J1939_TIMEOUT", T(131), FIELD(j1939.timeout), "0");
        check("J1939_PEER_TO_PEER", C(132), FIELD(j1939.peerToPeer));
        text("J1939_ID", T(997), FIELD(j1939.id), "0");
        check("J1939_EN_NOT_STANDARD_CANCEL_DATA", fixedCaption(C(-1), "Enable Not Standard Cancel Data"),
              FIELD(j1939.notStandardCancel));
        // The default equals the top of the range its check allows.
        text("J1939_NOT_STANDARD_CANCEL_DATA_VALUE", beside(), FIELD(j1939.notStandardCancelValue), "255");
    }

    void modbusMasterLine(bool withStopBits) {
        list("MODBUS_MASTER_SERIAL", L(115, kSerialLines), FIELD(modbusMaster.serial), 0);
        list("MODBUS_MASTER_BAUDRATE", L(116, kModbusMasterBauds), FIELD(modbusMaster.baud), 7);
        list("MODBUS_MASTER_PARITY", L(117, kParities), FIELD(modbusMaster.parity), 0);
        // Without the stop bits element the model keeps its stopBits value; the agent check never
        // reads it.
        if (withStopBits) list("MODBUS_MASTER_STOPBITS", L(959, kStopBits), FIELD(modbusMaster.stopBits), 0);
        text("MODBUS_MASTER_TIMEOUT", T(118), FIELD(modbusMaster.timeout), "1000");
        text("MODBUS_MASTER_CYCLICDELAY", T(119), FIELD(modbusMaster.cyclicDelay), "100");
    }

    void common() {
        address("PROFINET_", FIELD(ethernet), "5");
        const FieldSpec port = captionFrom(shownBy(T(-1), FieldShow::Port), CaptionFrom::Port);
        // Tunnelling variants read the port as typed, defaulting to "2000". The others load
        // "34964" whatever the file holds, so any other typed port is refused as Fixed through the
        // read-back.
        if (v.hasTunnellingPort())
            text("PROFINET_PORT", port, FIELD(port), "2000");
        else // the window always shows 34964 here, whatever the file holds
            add(
                "PROFINET_PORT", port, [](ParGen& p, const ElementSource&) { p.port = "34964"; },
                [](const ParGen& p) { return p.port; });
        text("PROFINET_NAME_STA", captionFrom(T(-1), CaptionFrom::Station), FIELD(stationName), "devicename1");
    }

    void snmpAgentSection() {
        // The M-Bus agent gets contact and location here, while the group is still Ethernet; the
        // other agent families add them in their own sections.
        if (v.is(Family::MBus)) contactAndLocation();
        snmpVersionAndV3(true);
        if (v.is(Family::MBus))
            textList("SNMP_MAP", shownBy(L(1837, kSnmpMaps, FieldKind::TextList), FieldShow::SnmpMap), FIELD(snmpMap),
                     snmpMapModeCode);
    }

    // The elements of each family, after the common ones.
    void canSection();
    void deviceNetMasterSection();
    void deviceNetSlaveSection();
    void profibusSlaveSection();
    void modbusMasterSection();
    void modbusSlaveSection();
    void j1939Section();
    void nmea2000Section();
    void canOpenSection();
    void serialSection();
    void mbusSection();
    void modbusTcpMasterSection();
    void modbusTcpSlaveSection();
    void etherNetIpSection();
    void snmpSection();
    void ethernetSection();
    void dmx();
};

// The PROFINET-side elements stay in the Ethernet group; only the baud element joins the CAN
// group.
void Builder::canSection() {
    canMessages();
    if (v.isSnmpAgent()) {
        auxIntDim();
        contactAndLocation();
    } else {
        // The 1439-byte default equals the upper bound the CAN check allows.
        bytes("PROFINET_NB_IN", "PROFINET_NB_OUT", "1439");
        diagnostic();
        if (v.hasPollsArea()) polls();
    }
    group = ParGroup::Can;
    list("CAN_BAUDRATE", L(100, kCanBauds), FIELD(can.baud), 9);
}

void Builder::deviceNetMasterSection() {
    bytes("PROFINET_NB_IN", "PROFINET_NB_OUT", "1439");
    diagnostic();
    group = ParGroup::DeviceNetMaster;
    text("DNETM_ID_DEV", T(102), FIELD(deviceNetMaster.id), "0");
    list("DNETM_BAUDRATE", L(103, kDeviceNetBauds), FIELD(deviceNetMaster.baud), 2);
}

void Builder::deviceNetSlaveSection() {
    group = ParGroup::DeviceNetSlave;
    text("DNETS_ID_DEV", T(105), FIELD(deviceNetSlave.id), "10");
    list("DNETS_BAUDRATE", L(106, kDeviceNetBauds), FIELD(deviceNetSlave.baud), 2);
    text("DNETS_NB_IN", T(107), FIELD(deviceNetSlave.bytesIn), "455");
    text("DNETS_NB_OUT", T(108), FIELD(deviceNetSlave.bytesOut), "455");
}

void Builder::profibusSlaveSection() {
    group = ParGroup::ProfibusSlave;
    text("PROFIBUS_SLAVE_ID_DEV", T(110), FIELD(profibusSlave.id), "10");
    list("PROFIBUS_SLAVE_BAUDRATE", L(111, kProfibusBauds), FIELD(profibusSlave.baud), 0);
    text("PROFIBUS_SLAVE_NB_IN", T(112), FIELD(profibusSlave.bytesIn), "244");
    text("PROFIBUS_SLAVE_NB_OUT", T(113), FIELD(profibusSlave.bytesOut), "244");
    // The PROFIBUS SNMP agent has no reset-data choice.
    if (!v.isSnmpAgent()) check("PROFIBUS_SLAVE_RESET_DATA", C(970), FIELD(profibusSlave.resetData));
}

// The agent has no PROFINET area, diagnostic, polls, stop bits, enable, clear or mode elements, so
// it returns right after the serial line.
void Builder::modbusMasterSection() {
    if (v.isSnmpAgent()) {
        contactAndLocation();
        mapType();
        group = ParGroup::ModbusMaster;
        modbusMasterLine(false);
        return;
    }
    bytes("MODBUS_MASTER_NB_IN", "MODBUS_MASTER_NB_OUT", "512");
    diagnostic();
    polls();
    group = ParGroup::ModbusMaster;
    modbusMasterLine(true);
    check("MODBUS_MASTER_ENABLE_POLL", C(966), FIELD(modbusMaster.enablePoll));
    check("MODBUS_MASTER_CLEAR_DATA", C(1835), FIELD(modbusMaster.clearData));
    list("MODBUS_MASTER_ENABLE_MODE", L(1852, kEnableModes), FIELD(modbusMaster.enableMode), 0);
}

void Builder::modbusSlaveSection() {
    // The agent's serial elements go to the Modbus slave group, then the group returns to Ethernet
    // for contact, location and map type. It has no stop bits element, which is why its check
    // skips the stop bits rule.
    if (v.isSnmpAgent()) {
        group = ParGroup::ModbusSlave;
        list("MODBUS_SLAVE_SERIAL", L(121, kSerialLines), FIELD(modbusSlave.serial), 0);
        list("MODBUS_SLAVE_BAUDRATE", L(122, kModbusSlaveBauds), FIELD(modbusSlave.baud), 7);
        list("MODBUS_SLAVE_PARITY", L(123, kParities), FIELD(modbusSlave.parity), 0);
        text("MODBUS_SLAVE_IDDEVICE", T(124), FIELD(modbusSlave.id), "10");
        check("MODBUS_SLAVE_SWAPBYTES", C(1804), FIELD(modbusSlave.swapBytes));
        group = ParGroup::Ethernet;
        contactAndLocation();
        mapType();
        return;
    }
    bytes("MODBUS_SLAVE_NB_IN", "MODBUS_SLAVE_NB_OUT", "512");
    group = ParGroup::ModbusSlave;
    list("MODBUS_SLAVE_SERIAL", L(121, kSerialLines), FIELD(modbusSlave.serial), 0);
    list("MODBUS_SLAVE_BAUDRATE", L(122, kModbusSlaveBauds), FIELD(modbusSlave.baud), 7);
    list("MODBUS_SLAVE_PARITY", L(123, kParities), FIELD(modbusSlave.parity), 0);
    list("MODBUS_SLAVE_STOPBITS", L(1829, kStopBits), FIELD(modbusSlave.stopBits), 0);
    text("MODBUS_SLAVE_IDDEVICE", T(124), FIELD(modbusSlave.id), "10");
    // New files start with input registers read, but a missing element in an existing file clears
    // the box.
    check("MODBUS_SLAVE_READ_INPUT_REG", C(968), FIELD(modbusSlave.readInputReg), true);
}

void Builder::j1939Section() {
    if (v.isSnmpAgent()) {
        contactAndLocation();
        mapType();
    }
    j1939();
}

void Builder::nmea2000Section() {
    group = ParGroup::Nmea2000;
    list("NMEA2000_BAUDRATE", L(126, kCanOpenBauds), FIELD(nmea2000.baud), 5);
    text("NMEA2000_TIMEOUT", T(127), FIELD(nmea2000.timeout), "0");
    check("NMEA2000_PEER_TO_PEER", C(128), FIELD(nmea2000.peerToPeer));
}

// Unlike most agents, the CANopen agent keeps the PROFINET area. The element conditions (command
// area, node guarding, non-agent for the ID/baud pair) match the tests of the CANopen check.
void Builder::canOpenSection() {
    const bool agent = v.isSnmpAgent();
    if (agent) contactAndLocation();
    bytes("PROFINET_NB_IN", "PROFINET_NB_OUT", "1439");
    if (v.hasCanOpenCommand()) {
        diagnostic();
        check("PROFINET_ENABLE_CANOPEN_CMD", shownBy(C(974), FieldShow::CanOpenCmd), FIELD(canOpenCmd));
        text("PROFINET_CANOPEN_CMD_INDEX", shownBy(beside(), FieldShow::CanOpenCmd), FIELD(canOpenCmdIndex), "0");
    }
    group = ParGroup::CanOpen;
    // The default "1" is the lowest ID the check accepts.
    text("CANopen_IDDev", T(134), FIELD(canOpen.id), "1");
    list("CANopen_BAUDRATE", L(135, kCanOpenBauds), FIELD(canOpen.baud), 5);
    check("CANopen_Set_Operational", C(136), FIELD(canOpen.setOperational));
    check("CANopen_Network_Start", C(137), FIELD(canOpen.networkStart));
    text("CANopen_Delay", beside(), FIELD(canOpen.delay), "0");
    text("CANopen_SDO_TimeOut", T(138), FIELD(canOpen.sdoTimeout), "10000");
    check("CANopen_Sync_Enable", C(904), FIELD(canOpen.syncEnable));
    text("CANopen_Sync_Time", beside(), FIELD(canOpen.syncTime), "1000");
    if (v.has(kNodeGuarding)) {
        check("CANopen_Enable_Restart", C(975), FIELD(canOpen.enableRestart));
        check("CANopen_Enable_Reset_Data", C(977), FIELD(canOpen.enableResetData));
    }
    check("CANopen_Triggered_SDO_Enable", C(990), FIELD(canOpen.triggeredSdo));
    text("CANopen_Triggered_SDO_Address_Input", T(991), FIELD(canOpen.triggeredSdoInput), "0");
    text("CANopen_Triggered_SDO_Address_Output", T(992), FIELD(canOpen.triggeredSdoOutput), "0");
    text("CANopen_HeartBeat_Time", T(1831), FIELD(canOpen.heartbeatTime), "1000");
    if (!agent) {
        check("CANopen_Reset_Data_PROFINET_Fault", C(1844), FIELD(canOpen.resetDataOnFault));
        check("CANopen_Enable_ID_Baud_ProfiNet", C(1847), FIELD(canOpen.idBaudFromProfinet));
        text("CANopen_ID_Baud_ProfiNet", beside(), FIELD(canOpen.idBaudAddress), "0");
    }
}

void Builder::serialSection() {
    // The default equals the serial check's upper bound of 500.
    bytes("PROFINET_NB_IN", "PROFINET_NB_OUT", "500");
    group = ParGroup::Serial;
    list("SERIAL_SERIAL", L(140, kSerialLines), FIELD(serial.serial), 0);
    list("SERIAL_BAUDRATE", L(141, kSerialBauds), FIELD(serial.baud), 7);
    list("SERIAL_PARITY", L(142, kParities), FIELD(serial.parity), 0);
    list("SERIAL_DATABITS", L(1833, kDataBits), FIELD(serial.dataBits), 0);
}

void Builder::mbusSection() {
    const bool agent = v.isSnmpAgent();
    // Only non-agents edit bytes OUT and the automatic count, whose setter and the working mode
    // setter refuse each other's box. This holds only for typed values: a file with both texts "1"
    // loads both boxes set.
    if (!agent) {
        text("PROFINET_NB_OUT", shownBy(T(98), FieldShow::BytesOut), FIELD(bytesOut), "1439");
        // The automatic count and the single slave mode exclude each other.
        check("PROFINET_AUTO_CALC_BYTE", shownBy(C(857), FieldShow::AutoCalc), FIELD(autoCalcBytes), false,
              [](ParGen& p, const std::string& stored) -> std::optional<ParGenRefusal> {
                  if (stored == "1" && p.singleSlaveMode)
                      return ParGenRefusal{ParGenRefusal::Reason::Excluded,
                                           "PROFINET_AUTO_CALC_BYTE",
                                           {},
                                           0,
                                           Fault::message(kMsgAutoCalcNeedsNormalMode)};
                  p.autoCalcBytes = stored == "1";
                  return std::nullopt;
              });
    } else {
        // Agents always write "1024" and "0", whatever the model holds.
        fixed("PROFINET_NB_OUT", FIELD(bytesOut), std::string("1024"), "1024");
        fixed("PROFINET_AUTO_CALC_BYTE", FIELD(autoCalcBytes), false, "0");
    }
    // The list has no entries; for this kind the refusal choices are the flag texts.
    FieldSpec mode = shownBy(L(94, {}, FieldKind::WorkingMode), FieldShow::WorkingMode);
    check("Working_mode", mode, FIELD(singleSlaveMode), false,
          [](ParGen& p, const std::string& stored) -> std::optional<ParGenRefusal> {
              if (stored == "1" && p.autoCalcBytes)
                  return ParGenRefusal{ParGenRefusal::Reason::Excluded,
                                       "Working_mode",
                                       {},
                                       0,
                                       Fault::message(kMsgSingleSlaveNeedsNoAutoCalc)};
              p.singleSlaveMode = stored == "1";
              return std::nullopt;
          });
    group = ParGroup::MBus;
    list("Meter_Baud", L(144, kMBusBauds), FIELD(mbus.baud), 0);
    // The default position 2 is ODD in the M-Bus parity list.
    list("Meter_Par", L(145, kMBusParities), FIELD(mbus.parity), 2);
    text("Meter_Req_Delay", T(146), FIELD(mbus.cyclicDelay), "100");
    FieldSpec nodeState = T(147);
    // The node state field carries a second caption entry.
    nodeState.secondCaptionEntry = 148;
    text("Meter_NS_Error_Code", nodeState, FIELD(mbus.nodeStateValue), "0");
    if (agent) {
        // The agent's auxiliary integer size goes back to the Ethernet group.
        group = ParGroup::Ethernet;
        auxIntDim();
    }
}

void Builder::modbusTcpMasterSection() {
    const bool agent = v.isSnmpAgent();
    // All these elements are added before the group changes, so they show in the Ethernet group.
    if (!agent) {
        bytes("MODBUS_TCP_MASTER_NB_IN", "MODBUS_TCP_MASTER_NB_OUT", "512");
        diagnostic();
    } else {
        contactAndLocation();
        mapType();
    }
    group = ParGroup::ModbusTcpMaster;
    text("Modbus_TCP_Master_TimeOut", T(647), FIELD(modbusTcpMaster.timeout), "1000");
    text("Modbus_TCP_Master_Cyclic", T(648), FIELD(modbusTcpMaster.cyclicDelay), "100");
    // The group is set first, so the address takes the Modbus TCP master captions.
    address("Modbus_TCP_Master_", FIELD(modbusTcpMaster.address), "5");
}

void Builder::modbusTcpSlaveSection() {
    const bool agent = v.isSnmpAgent();
    // Agents have no PROFINET area elements, and their check skips the area.
    if (!agent) bytes("MODBUS_TCP_Slave_NB_IN", "MODBUS_TCP_Slave_NB_OUT", "512");
    group = ParGroup::ModbusTcpSlave;
    text("Modbus_TCP_Slave_Port", T(650), FIELD(modbusTcpSlave.port), "502");
    address("Modbus_TCP_Slave_", FIELD(modbusTcpSlave.address), "5");
    check("Modbus_TCP_Slave_READ_INPUT_REG", C(969), FIELD(modbusTcpSlave.readInputReg), true);
    // Contact, location and map type go to the Ethernet group, and the group is restored before
    // the swap bytes box.
    if (agent) {
        group = ParGroup::Ethernet;
        contactAndLocation();
        mapType();
        group = ParGroup::ModbusTcpSlave;
        check("Modbus_TCP_Slave_SWAPBYTES", C(1828), FIELD(modbusTcpSlave.swapBytes));
    }
}

void Builder::etherNetIpSection() {
    const bool agent = v.isSnmpAgent();
    // The agent's window and image use contact and location; they go where 18 and 1018 keep them.
    if (agent) contactAndLocation();
    bytes("PROFINET_NB_IN", "PROFINET_NB_OUT", "496");
    group = ParGroup::EtherNetIp;
    // The last IP octet is "10" in new files and "5" when the element is missing.
    address("EtherNetIP_", FIELD(etherNetIp.address), "10", "5");
    text("EtherNetIP_PORT", T(884), FIELD(etherNetIp.port), "44818");
    // The defaults 500 and 496 equal the upper bounds of the agent check.
    if (agent) {
        text("EtherNetIP_Num_Byte_In", T(1840), FIELD(etherNetIp.bytesIn), "500");
        text("EtherNetIP_Num_Byte_Out", T(1841), FIELD(etherNetIp.bytesOut), "496");
    }
}

void Builder::snmpSection() {
    // The area of this variant holds at most 1023 bytes; a larger default would be refused by its own check.
    bytes("PROFINET_NB_IN", "PROFINET_NB_OUT", "1023");
    group = ParGroup::Snmp;
    // The group was set just before, so the address takes the SNMP captions.
    address("SNMP_", FIELD(snmpAgent.address), "11");
    text("SNMP_Name_of_Station", T(864), FIELD(snmpAgent.stationName), "snmpname1");
    // In the Snmp group, contact and location always show.
    contactAndLocation();
    // No hex box here, matching the SNMP check.
    snmpVersionAndV3(false);
}

void Builder::ethernetSection() {
    bytes("PROFINET_NB_IN", "PROFINET_NB_OUT", "1439");
    group = ParGroup::Ethernet2;
    // The address takes the Ethernet2 captions, set just before.
    address("Ethernet_", FIELD(ethernet2.address), "10");
    text("Ethernet_TCP_Port", T(1809), FIELD(ethernet2.tcpPort), "2000");
    text("Ethernet_UDP_Port", T(1810), FIELD(ethernet2.udpPort), "2000");
}

// The channel count sits in the element of the direction: NB_IN for OUT, NB_OUT for IN; the
// other element holds "1". A direction change keeps the channel count.
void Builder::dmx() {
    group = ParGroup::Dmx;
    // Direction 1 is OUT in kDmxDirections, so the NB_IN element is added first and alone has the
    // channel kind. Both loaders do nothing; DMX_TYPE's loader reads the matching element from the
    // root.
    for (const int direction : {1, 0}) {
        FieldSpec channels = T(938);
        channels.kind = direction == 1 ? FieldKind::DmxChannel : FieldKind::None;
        add(
            direction == 1 ? "PROFINET_NB_IN" : "PROFINET_NB_OUT", std::move(channels),
            [](ParGen&, const ElementSource&) {},
            [direction](const ParGen& p) { return p.dmx.direction == direction ? p.dmx.channels : std::string("1"); },
            [direction](ParGen& p, const std::string& stored) -> std::optional<ParGenRefusal> {
                // Typing into the other direction's element changes nothing, and its read-back "1"
                // refuses any other text as Fixed.
                if (p.dmx.direction == direction) p.dmx.channels = stored;
                return std::nullopt;
            });
    }
    add(
        "DMX_TYPE", narrow(L(950, kDmxDirections, FieldKind::DmxDirection)),
        [](ParGen& p, const ElementSource& s) {
            // Only the text "0" selects IN; an absent element or any other text selects OUT.
            p.dmx.direction = s.text && std::string_view(s.text) == "0" ? 0 : 1;
            const pugi::xml_node channels = s.root.child(p.dmx.direction == 0 ? "PROFINET_NB_OUT" : "PROFINET_NB_IN");
            // A new file, or one without the direction's element, starts with 512 channels.
            p.dmx.channels = !s.fresh && channels ? channels.text().get() : "512";
        },
        [](const ParGen& p) { return std::to_string(p.dmx.direction); },
        [](ParGen& p, const std::string& stored) -> std::optional<ParGenRefusal> {
            // storedForm has already turned the typed value into a position, so only "0" or "1"
            // arrives.
            p.dmx.direction = stored == "0" ? 0 : 1;
            return std::nullopt;
        });
}

// Each family's parameter elements and the group of the window that shows them.
struct FamilyElements {
    Family family;
    ParGroup group;
    void (Builder::*section)();
};

// familyElements indexes this array by family value, so each entry must sit at its family's
// position.
constexpr std::array kFamilyElements = {
    FamilyElements{Family::Can, ParGroup::Can, &Builder::canSection},
    FamilyElements{Family::DeviceNetMaster, ParGroup::DeviceNetMaster, &Builder::deviceNetMasterSection},
    FamilyElements{Family::DeviceNetSlave, ParGroup::DeviceNetSlave, &Builder::deviceNetSlaveSection},
    FamilyElements{Family::ProfibusSlave, ParGroup::ProfibusSlave, &Builder::profibusSlaveSection},
    FamilyElements{Family::ModbusMaster, ParGroup::ModbusMaster, &Builder::modbusMasterSection},
    FamilyElements{Family::ModbusSlave, ParGroup::ModbusSlave, &Builder::modbusSlaveSection},
    FamilyElements{Family::J1939, ParGroup::J1939, &Builder::j1939Section},
    FamilyElements{Family::Nmea2000, ParGroup::Nmea2000, &Builder::nmea2000Section},
    FamilyElements{Family::CanOpen, ParGroup::CanOpen, &Builder::canOpenSection},
    FamilyElements{Family::Serial, ParGroup::Serial, &Builder::serialSection},
    FamilyElements{Family::MBus, ParGroup::MBus, &Builder::mbusSection},
    FamilyElements{Family::ModbusTcpMaster, ParGroup::ModbusTcpMaster, &Builder::modbusTcpMasterSection},
    FamilyElements{Family::ModbusTcpSlave, ParGroup::ModbusTcpSlave, &Builder::modbusTcpSlaveSection},
    FamilyElements{Family::EtherNetIp, ParGroup::EtherNetIp, &Builder::etherNetIpSection},
    FamilyElements{Family::Snmp, ParGroup::Snmp, &Builder::snmpSection},
    FamilyElements{Family::Dmx, ParGroup::Dmx, &Builder::dmx},
    FamilyElements{Family::Ethernet, ParGroup::Ethernet2, &Builder::ethernetSection},
};
static_assert(coversEveryFamily(kFamilyElements));

const FamilyElements& familyElements(Family family) { return kFamilyElements[static_cast<std::size_t>(family)]; }

std::vector<ParGenElement> buildElements(Variant variant) {
    Builder b(variant);
    // The common elements come first, while the group is still Ethernet, and the agent part
    // precedes the family section.
    b.common();
    if (variant.isSnmpAgent()) b.snmpAgentSection();
    (b.*familyElements(variant.family()).section)();
    return std::move(b.items);
}

} // namespace

const std::vector<ParGenElement>& parGenElements(Variant variant) {
    static std::mutex guard;
    // Keyed by variant code, so variants with the same code share one list. std::map nodes do not
    // move on insertion, so references returned earlier stay valid as other variants are added.
    static std::map<int, std::vector<ParGenElement>> cache;
    const std::lock_guard lock(guard);
    // try_emplace inserts an empty list, which is filled once, under the lock.
    auto [it, added] = cache.try_emplace(variant.code());
    if (added) it->second = buildElements(variant);
    return it->second;
}

ParGroup familyGroup(Family family) { return familyElements(family).group; }

// Linear search by exact name. The first match is returned, or nullptr when the variant has no
// such element.
const ParGenElement* findParGenElement(Variant variant, std::string_view name) {
    const auto& elements = parGenElements(variant);
    const auto found =
        std::find_if(elements.begin(), elements.end(), [&](const ParGenElement& e) { return e.name == name; });
    return found == elements.end() ? nullptr : &*found;
}

// The same choices a NotAllowed refusal from apply offers.
std::vector<std::string> parGenChoices(const ParGenElement& element) { return choices(element.field); }

} // namespace mosaicor

#undef FIELD
