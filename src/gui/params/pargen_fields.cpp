/*
 * Maps each ParGen.xml element of a group to the FieldSpec that describes its field, and decides
 * from the arrangement which fields show and which title entry a group takes. fieldSpec tries
 * rules in a fixed order: address-block names by their endings first, then the two DMX elements,
 * then the Ethernet group's byte counts, and last a shared table built once on first use. An
 * element no rule knows gets a default FieldSpec, whose kind is None. The small builders take a
 * FieldSpec by value and return it changed, so they nest.
 */
#include "gui/params/pargen_fields.h"

#include <map>
#include <optional>
#include <string>

namespace mosaicor::gui {
namespace {

using Items = std::vector<const char*>;

// A List field stores the position of its entry in these vectors, so inserting or reordering an
// entry changes what a stored number means; kMBusParities orders EVEN and ODD the other way round
// from kParities, so a stored 1 is EVEN for M-Bus but ODD for Modbus and Serial.
const Items kCanBauds = {"10K", "20K", "50K", "62.5K", "100K", "125K", "250K", "500K", "800K", "1000K"};
const Items kCanOpenBauds = {"10K", "20K", "50K", "100K", "125K", "250K", "500K", "800K", "1000K"};
const Items kDeviceNetBauds = {"125K", "250K", "500K"};
const Items kProfibusBauds = {"Auto Baudrate"};
const Items kModbusMasterBauds = {"1200",  "2400",   "4800",   "9600",   "19200", "38400",
                                  "57600", "115200", "230400", "500000", "625000"};
const Items kModbusSlaveBauds = {"1200",  "2400",  "4800",   "9600",   "19200",
                                 "38400", "57600", "115200", "230400", "460800"};
const Items kSerialBauds = {"1200", "2400", "4800", "9600", "19200", "38400", "57600", "115200"};
const Items kMBusBauds = {"300", "600", "1200", "2400", "4800", "9600", "19200", "38400"};
const Items kSerialLines = {"RS232", "RS485"};
const Items kParities = {"NONE", "ODD", "EVEN"};
const Items kMBusParities = {"NONE", "EVEN", "ODD"};
const Items kStopBits = {"1 Stop Bit", "2 Stop Bits"};
const Items kDataBits = {"8 bits", "7 Bits"};
const Items kEnableModes = {"0=Enable, 1=Disable", "0=Disable, 1=Enable"};
const Items kMapTypes = {"Fixed Map", "Dynamic Map (Recommended)"};
const Items kSnmpMaps = {"Fixed", "Variable"};
const Items kSecurityLevels = {"NoAuth NoPriv", "Auth NoPriv", "Auth Priv"};
const Items kAuthorityModes = {"MD5", "SHA"};
const Items kPrivacyModes = {"DES", "AES"};
const Items kAuxIntDims = {"2 Bytes", "4 Bytes", "8 Bytes"};
const Items kDmxDirections = {"IN", "OUT"};

// maxLength 0 leaves the line edit without a limit; a caption of -1, the FieldSpec default, is
// passed where another rule supplies the caption.
FieldSpec text(int caption, int maxLength = 0) {
    FieldSpec f;
    f.kind = FieldKind::Text;
    f.captionEntry = caption;
    f.maxLength = maxLength;
    return f;
}

FieldSpec check(int caption) {
    FieldSpec f;
    f.kind = FieldKind::Check;
    f.captionEntry = caption;
    return f;
}

// kind defaults to List, which stores a position; callers pass TextList, Version, WorkingMode or
// DmxDirection to change how the value is stored or shown. The items are pointers to string
// literals, which live as long as the program.
FieldSpec list(int caption, const Items& items, FieldKind kind = FieldKind::List) {
    FieldSpec f;
    f.kind = kind;
    f.captionEntry = caption;
    f.items = items;
    return f;
}

// The value that belongs to the check box before it.
FieldSpec beside() {
    // It has no caption of its own and joins the row of the field declared before it, normally the
    // check box that enables it.
    FieldSpec f;
    f.kind = FieldKind::Text;
    f.placement = Placement::Beside;
    return f;
}

// wide, narrow, shownBy, fixedCaption and captionFrom change a copy and return it, so they wrap
// one another, as in shownBy(wide(text(964, kContactLimit)), S::ContactLocation).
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

// Elements whose field is the same in every group that has them.
const std::map<std::string, FieldSpec, std::less<>>& commonFields() {
    // The function-local static is built once, at the first call, by the immediately invoked
    // lambda; std::less<> lets find take a string_view without building a std::string.
    static const std::map<std::string, FieldSpec, std::less<>> fields = [] {
        std::map<std::string, FieldSpec, std::less<>> f;
        using S = FieldShow;
        // Ethernet box
        f["PROFINET_PORT"] = captionFrom(shownBy(text(-1), S::Port), CaptionFrom::Port);
        f["PROFINET_NAME_STA"] = captionFrom(text(-1), CaptionFrom::Station);
        f["SNMP_Contact"] = shownBy(wide(text(964, kContactLimit)), S::ContactLocation);
        f["SNMP_Location"] = shownBy(wide(text(965, kLocationLimit)), S::ContactLocation);
        // One Version list with no items stands for all three version elements, taking entries 981
        // to 983; the second and third elements are not in this table, so fieldSpec gives them
        // kind None.
        FieldSpec version = narrow(list(980, {}, FieldKind::Version));
        f["SNMP_VERSION1"] = shownBy(version, S::Version);
        f["SNMP_VER3_USER"] = shownBy(wide(text(984, kSnmpUserLimit)), S::UserLevel);
        f["SNMP_VER3_SECURITY_LEVEL"] = shownBy(list(985, kSecurityLevels, FieldKind::TextList), S::UserLevel);
        f["SNMP_VER3_AUTHORITY"] = shownBy(wide(text(986, kAuthorityLimit)), S::Authority);
        f["SNMP_VER3_AUTHORITY_MODE"] = shownBy(list(987, kAuthorityModes, FieldKind::TextList), S::Authority);
        f["SNMP_VER3_PRIVACY"] = shownBy(wide(text(988)), S::Privacy);
        // With Beside plus an anchor the check box joins the row of SNMP_VER3_PRIVACY rather than
        // the field declared before it, and the Hex flag shows it on its own.
        FieldSpec hex = shownBy(check(1800), S::Hex);
        hex.placement = Placement::Beside;
        hex.anchor = "SNMP_VER3_PRIVACY";
        f["SNMP_VER3_PRIVACY_HEX"] = hex;
        f["SNMP_VER3_PRIVACY_MODE"] = shownBy(list(989, kPrivacyModes, FieldKind::TextList), S::Privacy);
        f["SNMP_MAP"] = shownBy(list(1837, kSnmpMaps, FieldKind::TextList), S::SnmpMap);
        f["SNMP_MapType"] = shownBy(fixedCaption(list(-1, kMapTypes), "Map Type"), S::MapType);
        f["SNMP_AUX_INT_DIM"] = shownBy(narrow(list(900, kAuxIntDims)), S::AuxIntDim);
        f["PROFINET_SEND_BACK_CAN_MESS"] = shownBy(check(861), S::CanMessages);
        f["PROFINET_SEND_REPLAY_TUNNEL_PORT"] = shownBy(check(862), S::CanMessages);
        f["PROFINET_ENABLE_DIAGNOSTIC"] = shownBy(check(711), S::Diagnostic);
        // The enable check box and the value beside it share one FieldShow, so the pair shows and
        // hides together; the Polls and CanOpenCmd pairs below work the same way.
        f["PROFINET_DIAGNOSTIC_ADDRESS"] = shownBy(beside(), S::Diagnostic);
        f["PROFINET_ENABLE_MODBUS_POLLS"] = captionFrom(shownBy(check(-1), S::Polls), CaptionFrom::Polls);
        f["PROFINET_MODBUS_POLLS_ADDRESS"] = shownBy(beside(), S::Polls);
        f["PROFINET_ENABLE_CANOPEN_CMD"] = shownBy(check(974), S::CanOpenCmd);
        f["PROFINET_CANOPEN_CMD_INDEX"] = shownBy(beside(), S::CanOpenCmd);
        f["PROFINET_AUTO_CALC_BYTE"] = shownBy(check(857), S::AutoCalc);
        // WorkingMode builds two radio buttons rather than a combo box, so the list has no items.
        FieldSpec mode = list(94, {}, FieldKind::WorkingMode);
        f["Working_mode"] = shownBy(mode, S::WorkingMode);
        // CAN, DeviceNet, PROFIBUS
        f["CAN_BAUDRATE"] = list(100, kCanBauds);
        f["DNETM_ID_DEV"] = text(102);
        f["DNETM_BAUDRATE"] = list(103, kDeviceNetBauds);
        f["DNETS_ID_DEV"] = text(105);
        f["DNETS_BAUDRATE"] = list(106, kDeviceNetBauds);
        f["DNETS_NB_IN"] = text(107);
        f["DNETS_NB_OUT"] = text(108);
        f["PROFIBUS_SLAVE_ID_DEV"] = text(110);
        f["PROFIBUS_SLAVE_BAUDRATE"] = list(111, kProfibusBauds);
        f["PROFIBUS_SLAVE_NB_IN"] = text(112);
        f["PROFIBUS_SLAVE_NB_OUT"] = text(113);
        f["PROFIBUS_SLAVE_RESET_DATA"] = check(970);
        // Modbus master and slave
        f["MODBUS_MASTER_SERIAL"] = list(115, kSerialLines);
        f["MODBUS_MASTER_BAUDRATE"] = list(116, kModbusMasterBauds);
        f["MODBUS_MASTER_PARITY"] = list(117, kParities);
        f["MODBUS_MASTER_STOPBITS"] = list(959, kStopBits);
        f["MODBUS_MASTER_TIMEOUT"] = text(118);
        f["MODBUS_MASTER_CYCLICDELAY"] = text(119);
        f["MODBUS_MASTER_ENABLE_POLL"] = check(966);
        f["MODBUS_MASTER_CLEAR_DATA"] = check(1835);
        f["MODBUS_MASTER_ENABLE_MODE"] = list(1852, kEnableModes);
        f["MODBUS_SLAVE_SERIAL"] = list(121, kSerialLines);
        f["MODBUS_SLAVE_BAUDRATE"] = list(122, kModbusSlaveBauds);
        f["MODBUS_SLAVE_PARITY"] = list(123, kParities);
        f["MODBUS_SLAVE_STOPBITS"] = list(1829, kStopBits);
        f["MODBUS_SLAVE_IDDEVICE"] = text(124);
        f["MODBUS_SLAVE_READ_INPUT_REG"] = check(968);
        f["MODBUS_SLAVE_SWAPBYTES"] = check(1804);
        // NMEA 2000, J1939
        f["NMEA2000_BAUDRATE"] = list(126, kCanOpenBauds);
        f["NMEA2000_TIMEOUT"] = text(127);
        f["NMEA2000_PEER_TO_PEER"] = check(128);
        f["J1939_BAUDRATE"] = list(130, kCanOpenBauds);
        f["J1939_TIMEOUT"] = text(131);
        f["J1939_PEER_TO_PEER"] = check(132);
        f["J1939_ID"] = text(997);
        f["J1939_EN_NOT_STANDARD_CANCEL_DATA"] = fixedCaption(check(-1), "Enable Not Standard Cancel Data");
        f["J1939_NOT_STANDARD_CANCEL_DATA_VALUE"] = beside();
        // CANopen
        f["CANopen_IDDev"] = text(134);
        f["CANopen_BAUDRATE"] = list(135, kCanOpenBauds);
        f["CANopen_Set_Operational"] = check(136);
        f["CANopen_Network_Start"] = check(137);
        f["CANopen_Delay"] = beside();
        f["CANopen_SDO_TimeOut"] = text(138);
        f["CANopen_Sync_Enable"] = check(904);
        f["CANopen_Sync_Time"] = beside();
        f["CANopen_Enable_Restart"] = check(975);
        f["CANopen_Enable_Reset_Data"] = check(977);
        f["CANopen_Triggered_SDO_Enable"] = check(990);
        f["CANopen_Triggered_SDO_Address_Input"] = text(991);
        f["CANopen_Triggered_SDO_Address_Output"] = text(992);
        f["CANopen_HeartBeat_Time"] = text(1831);
        f["CANopen_Reset_Data_PROFINET_Fault"] = check(1844);
        f["CANopen_Enable_ID_Baud_ProfiNet"] = check(1847);
        f["CANopen_ID_Baud_ProfiNet"] = beside();
        // Serial, M-Bus
        f["SERIAL_SERIAL"] = list(140, kSerialLines);
        f["SERIAL_BAUDRATE"] = list(141, kSerialBauds);
        f["SERIAL_PARITY"] = list(142, kParities);
        f["SERIAL_DATABITS"] = list(1833, kDataBits);
        f["Meter_Baud"] = list(144, kMBusBauds);
        f["Meter_Par"] = list(145, kMBusParities);
        f["Meter_Req_Delay"] = text(146);
        // secondCaptionEntry gives this text field a second caption line.
        FieldSpec nodeState = text(147);
        nodeState.secondCaptionEntry = 148;
        f["Meter_NS_Error_Code"] = nodeState;
        // Modbus TCP, EtherNet/IP, SNMP (variant 20), Ethernet (variant 31)
        f["Modbus_TCP_Master_TimeOut"] = text(647);
        f["Modbus_TCP_Master_Cyclic"] = text(648);
        f["Modbus_TCP_Slave_Port"] = text(650);
        f["Modbus_TCP_Slave_READ_INPUT_REG"] = check(969);
        f["Modbus_TCP_Slave_SWAPBYTES"] = check(1828);
        f["EtherNetIP_PORT"] = text(884);
        f["EtherNetIP_Num_Byte_In"] = text(1840);
        f["EtherNetIP_Num_Byte_Out"] = text(1841);
        f["SNMP_Name_of_Station"] = text(864);
        f["Ethernet_TCP_Port"] = text(1809);
        f["Ethernet_UDP_Port"] = text(1810);
        return f;
    }();
    return fields;
}

// IP ADDRESS, SUBNET Mask and GATEWAY captions of each group with an address block.
struct AddressCaptions {
    // Language table entries for the three rows of an address block.
    int ip;
    int mask;
    int gateway;
};

AddressCaptions addressCaptions(ParGroup group) {
    // Groups with an address block of their own get their own entries; every other group, Ethernet
    // included, takes the default three.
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

bool endsWith(std::string_view text, std::string_view end) {
    // The size check comes first because text.size() - end.size() would otherwise wrap around and
    // substr would throw.
    return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

// The octet fields: "IP1" … "GAT4" at the end of the element name.
std::optional<FieldSpec> addressField(ParGroup group, std::string_view element) {
    const AddressCaptions captions = addressCaptions(group);
    // It is tested before the octet loop; the gateway's enable check box takes the gateway caption
    // and stands in the label place of the gateway row.
    if (endsWith(element, "EN_GAT")) {
        FieldSpec f = check(captions.gateway);
        f.placement = Placement::RowLabel;
        return f;
    }
    const struct {
        const char* part;
        int caption;
    } parts[] = {{"GAT", -1}, {"IP", captions.ip}, {"SM", captions.mask}};
    for (const auto& part : parts)
        for (int octet = 1; octet <= 4; ++octet)
            if (endsWith(element, std::string(part.part) + std::to_string(octet))) {
                FieldSpec f;
                f.kind = FieldKind::Octet;
                f.captionEntry = octet == 1 ? part.caption : -1;
                f.placement = octet == 1 ? Placement::NewRow : Placement::Beside;
                // Three characters hold a decimal octet from 0 to 255.
                f.maxLength = 3;
                return f;
            }
    return std::nullopt;
}

} // namespace

FieldSpec fieldSpec(ParGroup group, std::string_view element) {
    // Address names are checked before everything else in every group, so an element ending in IP1
    // to GAT4 or EN_GAT is always an octet or gateway field, whatever the table holds.
    if (auto octet = addressField(group, element)) return *octet;
    if (group == ParGroup::Dmx) {
        // In the DMX group only this element and DMX_TYPE get a field; every other element,
        // common-table names included, returns kind None.
        if (element == "PROFINET_NB_IN") {
            FieldSpec channel = text(938);
            channel.kind = FieldKind::DmxChannel;
            return channel;
        }
        if (element == "DMX_TYPE") return narrow(list(950, kDmxDirections, FieldKind::DmxDirection));
        return {};
    }
    if (group == ParGroup::Ethernet) {
        // In the Ethernet group any name ending in _NB_IN or _NB_OUT takes the generic byte-count
        // caption and follows the bytesIn or bytesOut flag; other groups look these names up in
        // the table.
        if (endsWith(element, "_NB_IN")) return shownBy(text(97), FieldShow::BytesIn);
        if (endsWith(element, "_NB_OUT")) return shownBy(text(98), FieldShow::BytesOut);
    }
    const auto& fields = commonFields();
    const auto found = fields.find(element);
    if (found == fields.end()) return {};
    FieldSpec f = found->second;
    // In the SNMP group of variant 20 contact and location always show.
    if (group == ParGroup::Snmp && f.show == FieldShow::ContactLocation) f.show = FieldShow::Always;
    return f;
}

bool fieldShown(FieldShow show, ParGroup group, const ParGenArrangement& a) {
    // The SNMP v3 flags come from snmpGroup for the Snmp group and from snmp for every other
    // group, so the same element can show in one box and not in another.
    const SnmpV3Shown& snmp = group == ParGroup::Snmp ? a.snmpGroup : a.snmp;
    switch (show) {
    case FieldShow::Always:
        return true;
    case FieldShow::Port:
        return a.port != PortField::Hidden;
    case FieldShow::BytesIn:
        return a.bytesIn;
    case FieldShow::BytesOut:
        return a.bytesOut;
    case FieldShow::AutoCalc:
        return a.autoCalcBytes;
    case FieldShow::WorkingMode:
        return a.workingMode;
    case FieldShow::Diagnostic:
        return a.diagnostic;
    case FieldShow::Polls:
        return a.polls;
    case FieldShow::CanOpenCmd:
        return a.canOpenCmd;
    case FieldShow::CanMessages:
        return a.canMessages;
    case FieldShow::ContactLocation:
        return a.contactAndLocation;
    case FieldShow::AuxIntDim:
        return a.auxIntDim;
    case FieldShow::SnmpMap:
        return a.snmpMap;
    case FieldShow::MapType:
        return a.mapType;
    case FieldShow::Version:
        return snmp.version;
    case FieldShow::UserLevel:
        return snmp.userAndLevel;
    case FieldShow::Authority:
        return snmp.authority;
    case FieldShow::Privacy:
        return snmp.privacy;
    case FieldShow::Hex:
        return snmp.hex;
    }
    // The switch names every FieldShow value, so this is reached only with a value outside the
    // enumeration.
    return false;
}

int groupTitleEntry(ParGroup group, const ParGenArrangement& a) {
    // Only the Ethernet title depends on the arrangement; every other named group has a fixed
    // entry, and -1 is returned for a group the switch does not name.
    switch (group) {
    case ParGroup::Ethernet:
        return a.ethernetTitleEntry;
    case ParGroup::Can:
        return 99;
    case ParGroup::DeviceNetMaster:
        return 101;
    case ParGroup::DeviceNetSlave:
        return 104;
    case ParGroup::ProfibusSlave:
        return 109;
    case ParGroup::ModbusMaster:
        return 114;
    case ParGroup::ModbusSlave:
        return 120;
    case ParGroup::Nmea2000:
        return 125;
    case ParGroup::J1939:
        return 129;
    case ParGroup::CanOpen:
        return 133;
    case ParGroup::Serial:
        return 139;
    case ParGroup::MBus:
        return 143;
    case ParGroup::ModbusTcpMaster:
        return 646;
    case ParGroup::ModbusTcpSlave:
        return 649;
    case ParGroup::EtherNetIp:
        return 880;
    case ParGroup::Snmp:
        return 917;
    case ParGroup::Dmx:
        return 937;
    case ParGroup::Ethernet2:
        return 1805;
    }
    return -1;
}

} // namespace mosaicor::gui
