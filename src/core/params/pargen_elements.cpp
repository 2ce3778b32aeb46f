#include "core/params/pargen_elements.h"

#include <array>
#include <map>
#include <mutex>
#include <optional>

#include "core/common/numbers.h"
#include "core/common/snmp_codes.h"

// An accessor usable on both the model and a const model.
#define FIELD(path)                                                                                                    \
    [](auto& p) -> auto& { return p.path; }

namespace mosaicor {
namespace {

constexpr std::array<std::string_view, 3> kSecurityLevels = {"NoAuth NoPriv", "Auth NoPriv", "Auth Priv"};
constexpr std::array<std::string_view, 2> kAuthorityModes = {"MD5", "SHA"};
constexpr std::array<std::string_view, 2> kPrivacyModes = {"DES", "AES"};
constexpr std::array<std::string_view, 2> kSnmpMaps = {"Fixed", "Variable"};

// List sizes, for positions that a file holds but no list has.
constexpr int kCanBauds = 10;
constexpr int kCanOpenBauds = 9; // also NMEA 2000 and J1939
constexpr int kDeviceNetBauds = 3;
constexpr int kProfibusBauds = 1;
constexpr int kModbusMasterBauds = 11;
constexpr int kModbusSlaveBauds = 10;
constexpr int kSerialBauds = 8;
constexpr int kMBusBauds = 8;
constexpr int kTwo = 2; // serial line, stop bits, data bits, map type, enable mode, direction
constexpr int kParities = 3;
constexpr int kAuxIntDims = 3;

std::string flag(bool set) { return set ? "1" : "0"; }

template <std::size_t N> std::string listText(const std::array<std::string_view, N>& texts, int position) {
    const bool inList = position >= 0 && static_cast<std::size_t>(position) < N;
    return std::string(texts[inList ? static_cast<std::size_t>(position) : 0]);
}

class Builder {
public:
    explicit Builder(Variant variant) : v(variant) {}

    Variant v;
    ParGroup group = ParGroup::Ethernet;
    std::vector<ParGenElement> items;

    void add(std::string name, std::function<void(ParGen&, const ElementSource&)> load,
             std::function<std::string(const ParGen&)> store) {
        items.push_back({std::move(name), group, std::move(load), std::move(store)});
    }

    // A text field, stored as typed.
    template <class F>
    void text(std::string name, F field, std::string fresh, std::optional<std::string> missing = {}) {
        std::string absent = missing.value_or(fresh);
        add(
            std::move(name),
            [=](ParGen& p, const ElementSource& s) { field(p) = s.text ? s.text : (s.fresh ? fresh : absent); },
            [=](const ParGen& p) { return field(p); });
    }

    // A check box: set only by the text "1"; a missing element clears it.
    template <class F> void check(std::string name, F field, bool fresh = false) {
        add(
            std::move(name),
            [=](ParGen& p, const ElementSource& s) {
                field(p) = s.fresh ? fresh : (s.text && std::string_view(s.text) == "1");
            },
            [=](const ParGen& p) { return flag(field(p)); });
    }

    // A selection list stored as its position; a position that is not a number, or that
    // the list does not have, takes the missing default.
    template <class F> void list(std::string name, F field, int count, int fresh, std::optional<int> missing = {}) {
        const int absent = missing.value_or(fresh);
        add(
            std::move(name),
            [=](ParGen& p, const ElementSource& s) {
                if (s.fresh) {
                    field(p) = fresh;
                    return;
                }
                const auto position = s.text ? parseInt32(s.text) : std::nullopt;
                field(p) = position && *position >= 0 && *position < count ? *position : absent;
            },
            [=](const ParGen& p) { return std::to_string(field(p)); });
    }

    // An element written with a fixed text whatever the model holds; reading sets the model
    // to the value the text stands for.
    template <class F, class T> void fixed(std::string name, F field, T value, std::string stored) {
        add(
            std::move(name), [=](ParGen& p, const ElementSource&) { field(p) = value; },
            [=](const ParGen&) { return stored; });
    }

    // IP, mask and gateway octets with the gateway box: prefix + IP1..IP4, SM1..SM4, GAT1..GAT4, EN_GAT.
    template <class F>
    void address(const std::string& prefix, F block, const std::string& lastIpOctet,
                 std::optional<std::string> missingLastIpOctet = {}) {
        const std::array<std::string, 4> ip = {"192", "168", "0", lastIpOctet};
        const std::array<std::string, 4> mask = {"255", "255", "255", "0"};
        const std::array<std::string, 4> gateway = {"192", "168", "0", "1"};
        for (std::size_t i = 0; i < 4; ++i)
            text(
                prefix + "IP" + std::to_string(i + 1), [=](auto& p) -> auto& { return block(p).ip[i]; }, ip[i],
                i == 3 ? missingLastIpOctet : std::nullopt);
        for (std::size_t i = 0; i < 4; ++i)
            text(
                prefix + "SM" + std::to_string(i + 1), [=](auto& p) -> auto& { return block(p).mask[i]; }, mask[i]);
        for (std::size_t i = 0; i < 4; ++i)
            text(
                prefix + "GAT" + std::to_string(i + 1), [=](auto& p) -> auto& { return block(p).gateway[i]; },
                gateway[i]);
        check(
            prefix + "EN_GAT", [=](auto& p) -> auto& { return block(p).gatewayEnabled; });
    }

    void contactAndLocation() {
        text("SNMP_Contact", FIELD(snmpContact), "");
        text("SNMP_Location", FIELD(snmpLocation), "");
    }

    // Version elements: version 3 is assumed, then every element reading "1" picks its
    // version, the later ones winning. Then the SNMPv3 texts, read back through the codes.
    void snmpVersionAndV3(bool withHex) {
        for (int version = 0; version < 3; ++version)
            add(
                "SNMP_VERSION" + std::to_string(version + 1),
                [version](ParGen& p, const ElementSource& s) {
                    if (version == 0) p.snmp.version = 2;
                    if (s.text && std::string_view(s.text) == "1") p.snmp.version = version;
                },
                [version](const ParGen& p) { return flag(p.snmp.version == version); });
        text("SNMP_VER3_USER", FIELD(snmp.user), "");
        add(
            "SNMP_VER3_SECURITY_LEVEL",
            [](ParGen& p, const ElementSource& s) {
                p.snmp.securityLevel = s.text ? snmpSecurityLevelCode(s.text) : 0;
            },
            [](const ParGen& p) { return listText(kSecurityLevels, p.snmp.securityLevel); });
        text("SNMP_VER3_AUTHORITY", FIELD(snmp.authority), "");
        add(
            "SNMP_VER3_AUTHORITY_MODE",
            [](ParGen& p, const ElementSource& s) { p.snmp.authorityMode = s.text ? snmpAuthProtocolCode(s.text) : 0; },
            [](const ParGen& p) { return listText(kAuthorityModes, p.snmp.authorityMode); });
        text("SNMP_VER3_PRIVACY", FIELD(snmp.privacy), "");
        add(
            "SNMP_VER3_PRIVACY_MODE",
            [](ParGen& p, const ElementSource& s) {
                p.snmp.privacyMode = s.text ? snmpPrivacyProtocolCode(s.text) : 0;
            },
            [](const ParGen& p) { return listText(kPrivacyModes, p.snmp.privacyMode); });
        if (withHex) check("SNMP_VER3_PRIVACY_HEX", FIELD(snmp.privacyHex));
    }

    void mapType() {
        // These agents keep the dynamic map and do not show the choice.
        if (v.is({30, 32, 1018}))
            fixed("SNMP_MapType", FIELD(snmpMapType), 1, "1");
        else if (v.is({18}))
            list("SNMP_MapType", FIELD(snmpMapType), kTwo, 1, 0);
        else
            list("SNMP_MapType", FIELD(snmpMapType), kTwo, 0);
    }

    void diagnostic() {
        check("PROFINET_ENABLE_DIAGNOSTIC", FIELD(diagnostic));
        text("PROFINET_DIAGNOSTIC_ADDRESS", FIELD(diagnosticAddress), "0");
    }

    void polls() {
        check("PROFINET_ENABLE_MODBUS_POLLS", FIELD(polls));
        text("PROFINET_MODBUS_POLLS_ADDRESS", FIELD(pollsAddress), "0");
    }

    void bytes(const std::string& in, const std::string& out, const std::string& fresh) {
        text(in, FIELD(bytesIn), fresh);
        text(out, FIELD(bytesOut), fresh);
    }

    void canMessages() {
        check("PROFINET_SEND_BACK_CAN_MESS", FIELD(sendBackCan));
        check("PROFINET_SEND_REPLAY_TUNNEL_PORT", FIELD(replayTunnelPort));
    }

    void j1939() {
        group = ParGroup::J1939;
        list("J1939_BAUDRATE", FIELD(j1939.baud), kCanOpenBauds, 5);
        text("J1939_TIMEOUT", FIELD(j1939.timeout), "0");
        check("J1939_PEER_TO_PEER", FIELD(j1939.peerToPeer));
        text("J1939_ID", FIELD(j1939.id), "0");
        check("J1939_EN_NOT_STANDARD_CANCEL_DATA", FIELD(j1939.notStandardCancel));
        text("J1939_NOT_STANDARD_CANCEL_DATA_VALUE", FIELD(j1939.notStandardCancelValue), "255");
    }

    void common() {
        address("PROFINET_", FIELD(ethernet), "5");
        if (v.hasTunnellingPort())
            text("PROFINET_PORT", FIELD(port), "2000");
        else // the window always shows 34964 here, whatever the file holds
            fixedPortShownAs34964();
        text("PROFINET_NAME_STA", FIELD(stationName), "devicename1");
    }

    void fixedPortShownAs34964() {
        add(
            "PROFINET_PORT", [](ParGen& p, const ElementSource&) { p.port = "34964"; },
            [](const ParGen& p) { return p.port; });
    }

    void snmpAgentSection() {
        if (v.is(Family::MBus)) contactAndLocation();
        snmpVersionAndV3(true);
        if (v.is(Family::MBus)) {
            add(
                "SNMP_MAP", [](ParGen& p, const ElementSource& s) { p.snmpMap = s.text ? snmpMapModeCode(s.text) : 0; },
                [](const ParGen& p) { return listText(kSnmpMaps, p.snmpMap); });
        }
    }

    void variantSection();
};

void Builder::variantSection() {
    using F = Family;
    const int c = v.code();
    const bool agent = v.isSnmpAgent();
    if (v.is(F::Can) && !agent) {
        canMessages();
        bytes("PROFINET_NB_IN", "PROFINET_NB_OUT", "1439");
        diagnostic();
        if (c == 0) polls();
        group = ParGroup::Can;
        list("CAN_BAUDRATE", FIELD(can.baud), kCanBauds, 9);
    } else if (v.is(F::DeviceNetMaster)) {
        bytes("PROFINET_NB_IN", "PROFINET_NB_OUT", "1439");
        diagnostic();
        group = ParGroup::DeviceNetMaster;
        text("DNETM_ID_DEV", FIELD(deviceNetMaster.id), "0");
        list("DNETM_BAUDRATE", FIELD(deviceNetMaster.baud), kDeviceNetBauds, 2);
    } else if (v.is(F::DeviceNetSlave)) {
        group = ParGroup::DeviceNetSlave;
        text("DNETS_ID_DEV", FIELD(deviceNetSlave.id), "10");
        list("DNETS_BAUDRATE", FIELD(deviceNetSlave.baud), kDeviceNetBauds, 2);
        text("DNETS_NB_IN", FIELD(deviceNetSlave.bytesIn), "455");
        text("DNETS_NB_OUT", FIELD(deviceNetSlave.bytesOut), "455");
    } else if (v.is(F::ProfibusSlave)) {
        group = ParGroup::ProfibusSlave;
        text("PROFIBUS_SLAVE_ID_DEV", FIELD(profibusSlave.id), "10");
        list("PROFIBUS_SLAVE_BAUDRATE", FIELD(profibusSlave.baud), kProfibusBauds, 0);
        text("PROFIBUS_SLAVE_NB_IN", FIELD(profibusSlave.bytesIn), "244");
        text("PROFIBUS_SLAVE_NB_OUT", FIELD(profibusSlave.bytesOut), "244");
        if (c == 3) check("PROFIBUS_SLAVE_RESET_DATA", FIELD(profibusSlave.resetData));
    } else if (v.is(F::ModbusMaster) && !agent) {
        bytes("MODBUS_MASTER_NB_IN", "MODBUS_MASTER_NB_OUT", "512");
        diagnostic();
        polls();
        group = ParGroup::ModbusMaster;
        list("MODBUS_MASTER_SERIAL", FIELD(modbusMaster.serial), kTwo, 0);
        list("MODBUS_MASTER_BAUDRATE", FIELD(modbusMaster.baud), kModbusMasterBauds, 7);
        list("MODBUS_MASTER_PARITY", FIELD(modbusMaster.parity), kParities, 0);
        list("MODBUS_MASTER_STOPBITS", FIELD(modbusMaster.stopBits), kTwo, 0);
        text("MODBUS_MASTER_TIMEOUT", FIELD(modbusMaster.timeout), "1000");
        text("MODBUS_MASTER_CYCLICDELAY", FIELD(modbusMaster.cyclicDelay), "100");
        check("MODBUS_MASTER_ENABLE_POLL", FIELD(modbusMaster.enablePoll));
        check("MODBUS_MASTER_CLEAR_DATA", FIELD(modbusMaster.clearData));
        list("MODBUS_MASTER_ENABLE_MODE", FIELD(modbusMaster.enableMode), kTwo, 0);
    } else if (v.is(F::ModbusMaster)) {
        contactAndLocation();
        mapType();
        group = ParGroup::ModbusMaster;
        list("MODBUS_MASTER_SERIAL", FIELD(modbusMaster.serial), kTwo, 0);
        list("MODBUS_MASTER_BAUDRATE", FIELD(modbusMaster.baud), kModbusMasterBauds, 7);
        list("MODBUS_MASTER_PARITY", FIELD(modbusMaster.parity), kParities, 0);
        text("MODBUS_MASTER_TIMEOUT", FIELD(modbusMaster.timeout), "1000");
        text("MODBUS_MASTER_CYCLICDELAY", FIELD(modbusMaster.cyclicDelay), "100");
    } else if (v.is(F::J1939) && agent) {
        contactAndLocation();
        mapType();
        j1939();
    } else if (v.is(F::ModbusSlave) && !agent) {
        bytes("MODBUS_SLAVE_NB_IN", "MODBUS_SLAVE_NB_OUT", "512");
        group = ParGroup::ModbusSlave;
        list("MODBUS_SLAVE_SERIAL", FIELD(modbusSlave.serial), kTwo, 0);
        list("MODBUS_SLAVE_BAUDRATE", FIELD(modbusSlave.baud), kModbusSlaveBauds, 7);
        list("MODBUS_SLAVE_PARITY", FIELD(modbusSlave.parity), kParities, 0);
        list("MODBUS_SLAVE_STOPBITS", FIELD(modbusSlave.stopBits), kTwo, 0);
        text("MODBUS_SLAVE_IDDEVICE", FIELD(modbusSlave.id), "10");
        check("MODBUS_SLAVE_READ_INPUT_REG", FIELD(modbusSlave.readInputReg), true);
    } else if (v.is(F::J1939)) {
        j1939();
    } else if (v.is(F::Nmea2000)) {
        group = ParGroup::Nmea2000;
        list("NMEA2000_BAUDRATE", FIELD(nmea2000.baud), kCanOpenBauds, 5);
        text("NMEA2000_TIMEOUT", FIELD(nmea2000.timeout), "0");
        check("NMEA2000_PEER_TO_PEER", FIELD(nmea2000.peerToPeer));
    } else if (v.is(F::CanOpen)) {
        if (agent) contactAndLocation();
        bytes("PROFINET_NB_IN", "PROFINET_NB_OUT", "1439");
        if (c == 8) {
            diagnostic();
            check("PROFINET_ENABLE_CANOPEN_CMD", FIELD(canOpenCmd));
            text("PROFINET_CANOPEN_CMD_INDEX", FIELD(canOpenCmdIndex), "0");
        }
        group = ParGroup::CanOpen;
        text("CANopen_IDDev", FIELD(canOpen.id), "1");
        list("CANopen_BAUDRATE", FIELD(canOpen.baud), kCanOpenBauds, 5);
        check("CANopen_Set_Operational", FIELD(canOpen.setOperational));
        check("CANopen_Network_Start", FIELD(canOpen.networkStart));
        text("CANopen_Delay", FIELD(canOpen.delay), "0");
        text("CANopen_SDO_TimeOut", FIELD(canOpen.sdoTimeout), "10000");
        check("CANopen_Sync_Enable", FIELD(canOpen.syncEnable));
        text("CANopen_Sync_Time", FIELD(canOpen.syncTime), "1000");
        if (v.has(kNodeGuarding)) {
            check("CANopen_Enable_Restart", FIELD(canOpen.enableRestart));
            check("CANopen_Enable_Reset_Data", FIELD(canOpen.enableResetData));
        }
        check("CANopen_Triggered_SDO_Enable", FIELD(canOpen.triggeredSdo));
        text("CANopen_Triggered_SDO_Address_Input", FIELD(canOpen.triggeredSdoInput), "0");
        text("CANopen_Triggered_SDO_Address_Output", FIELD(canOpen.triggeredSdoOutput), "0");
        text("CANopen_HeartBeat_Time", FIELD(canOpen.heartbeatTime), "1000");
        if (!agent) {
            check("CANopen_Reset_Data_PROFINET_Fault", FIELD(canOpen.resetDataOnFault));
            check("CANopen_Enable_ID_Baud_ProfiNet", FIELD(canOpen.idBaudFromProfinet));
            text("CANopen_ID_Baud_ProfiNet", FIELD(canOpen.idBaudAddress), "0");
        }
    } else if (v.is(F::Serial)) {
        bytes("PROFINET_NB_IN", "PROFINET_NB_OUT", "500");
        group = ParGroup::Serial;
        list("SERIAL_SERIAL", FIELD(serial.serial), kTwo, 0);
        list("SERIAL_BAUDRATE", FIELD(serial.baud), kSerialBauds, 7);
        list("SERIAL_PARITY", FIELD(serial.parity), kParities, 0);
        list("SERIAL_DATABITS", FIELD(serial.dataBits), kTwo, 0);
    } else if (v.is(F::MBus)) {
        if (!agent) {
            text("PROFINET_NB_OUT", FIELD(bytesOut), "1439");
            check("PROFINET_AUTO_CALC_BYTE", FIELD(autoCalcBytes));
        } else {
            fixed("PROFINET_NB_OUT", FIELD(bytesOut), std::string("1024"), "1024");
            fixed("PROFINET_AUTO_CALC_BYTE", FIELD(autoCalcBytes), false, "0");
        }
        check("Working_mode", FIELD(singleSlaveMode));
        group = ParGroup::MBus;
        list("Meter_Baud", FIELD(mbus.baud), kMBusBauds, 0);
        list("Meter_Par", FIELD(mbus.parity), kParities, 2);
        text("Meter_Req_Delay", FIELD(mbus.cyclicDelay), "100");
        text("Meter_NS_Error_Code", FIELD(mbus.nodeStateValue), "0");
        if (agent) {
            group = ParGroup::Ethernet;
            list("SNMP_AUX_INT_DIM", FIELD(auxIntDim), kAuxIntDims, 0);
        }
    } else if (v.is(F::ModbusTcpMaster)) {
        if (!agent) {
            bytes("MODBUS_TCP_MASTER_NB_IN", "MODBUS_TCP_MASTER_NB_OUT", "512");
            diagnostic();
        } else {
            contactAndLocation();
            mapType();
        }
        group = ParGroup::ModbusTcpMaster;
        text("Modbus_TCP_Master_TimeOut", FIELD(modbusTcpMaster.timeout), "1000");
        text("Modbus_TCP_Master_Cyclic", FIELD(modbusTcpMaster.cyclicDelay), "100");
        address("Modbus_TCP_Master_", FIELD(modbusTcpMaster.address), "5");
    } else if (v.is(F::ModbusTcpSlave)) {
        if (!agent) bytes("MODBUS_TCP_Slave_NB_IN", "MODBUS_TCP_Slave_NB_OUT", "512");
        group = ParGroup::ModbusTcpSlave;
        text("Modbus_TCP_Slave_Port", FIELD(modbusTcpSlave.port), "502");
        address("Modbus_TCP_Slave_", FIELD(modbusTcpSlave.address), "5");
        check("Modbus_TCP_Slave_READ_INPUT_REG", FIELD(modbusTcpSlave.readInputReg), true);
        if (agent) {
            group = ParGroup::Ethernet;
            contactAndLocation();
            mapType();
            group = ParGroup::ModbusTcpSlave;
            check("Modbus_TCP_Slave_SWAPBYTES", FIELD(modbusTcpSlave.swapBytes));
        }
    } else if (v.is(F::EtherNetIp)) {
        bytes("PROFINET_NB_IN", "PROFINET_NB_OUT", "496");
        group = ParGroup::EtherNetIp;
        address("EtherNetIP_", FIELD(etherNetIp.address), "10", "5");
        text("EtherNetIP_PORT", FIELD(etherNetIp.port), "44818");
        if (agent) {
            text("EtherNetIP_Num_Byte_In", FIELD(etherNetIp.bytesIn), "500");
            text("EtherNetIP_Num_Byte_Out", FIELD(etherNetIp.bytesOut), "496");
        }
    } else if (v.is(F::Can)) {
        canMessages();
        list("SNMP_AUX_INT_DIM", FIELD(auxIntDim), kAuxIntDims, 0);
        contactAndLocation();
        group = ParGroup::Can;
        list("CAN_BAUDRATE", FIELD(can.baud), kCanBauds, 9);
    } else if (v.is(F::ModbusSlave)) {
        group = ParGroup::ModbusSlave;
        list("MODBUS_SLAVE_SERIAL", FIELD(modbusSlave.serial), kTwo, 0);
        list("MODBUS_SLAVE_BAUDRATE", FIELD(modbusSlave.baud), kModbusSlaveBauds, 7);
        list("MODBUS_SLAVE_PARITY", FIELD(modbusSlave.parity), kParities, 0);
        text("MODBUS_SLAVE_IDDEVICE", FIELD(modbusSlave.id), "10");
        check("MODBUS_SLAVE_SWAPBYTES", FIELD(modbusSlave.swapBytes));
        group = ParGroup::Ethernet;
        contactAndLocation();
        mapType();
    } else if (v.is(F::Snmp)) {
        // The area of this variant holds at most 1023 bytes; a larger default would be refused by its own check.
        bytes("PROFINET_NB_IN", "PROFINET_NB_OUT", "1023");
        group = ParGroup::Snmp;
        address("SNMP_", FIELD(snmpAgent.address), "11");
        text("SNMP_Name_of_Station", FIELD(snmpAgent.stationName), "snmpname1");
        contactAndLocation();
        snmpVersionAndV3(false);
    } else if (v.is(F::Dmx)) {
        // The channel count sits in the element of the direction: NB_IN for OUT, NB_OUT for IN.
        group = ParGroup::Dmx;
        add(
            "PROFINET_NB_IN", [](ParGen&, const ElementSource&) {},
            [](const ParGen& p) { return p.dmx.direction == 0 ? std::string("1") : p.dmx.channels; });
        add(
            "PROFINET_NB_OUT", [](ParGen&, const ElementSource&) {},
            [](const ParGen& p) { return p.dmx.direction == 0 ? p.dmx.channels : std::string("1"); });
        add(
            "DMX_TYPE",
            [](ParGen& p, const ElementSource& s) {
                p.dmx.direction = s.text && std::string_view(s.text) == "0" ? 0 : 1;
                const pugi::xml_node channels =
                    s.root.child(p.dmx.direction == 0 ? "PROFINET_NB_OUT" : "PROFINET_NB_IN");
                p.dmx.channels = !s.fresh && channels ? channels.text().get() : "512";
            },
            [](const ParGen& p) { return std::to_string(p.dmx.direction); });
    } else if (v.is(F::Ethernet)) {
        bytes("PROFINET_NB_IN", "PROFINET_NB_OUT", "1439");
        group = ParGroup::Ethernet2;
        address("Ethernet_", FIELD(ethernet2.address), "10");
        text("Ethernet_TCP_Port", FIELD(ethernet2.tcpPort), "2000");
        text("Ethernet_UDP_Port", FIELD(ethernet2.udpPort), "2000");
    }
}

std::vector<ParGenElement> buildElements(Variant variant) {
    Builder b(variant);
    b.common();
    if (variant.isSnmpAgent()) b.snmpAgentSection();
    b.variantSection();
    return std::move(b.items);
}

} // namespace

const std::vector<ParGenElement>& parGenElements(Variant variant) {
    static std::mutex guard;
    static std::map<int, std::vector<ParGenElement>> cache;
    const std::lock_guard lock(guard);
    auto [it, added] = cache.try_emplace(variant.code());
    if (added) it->second = buildElements(variant);
    return it->second;
}

} // namespace mosaicor

#undef FIELD
