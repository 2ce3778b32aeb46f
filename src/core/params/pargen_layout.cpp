#include "core/params/pargen_layout.h"

#include "core/params/pargen_elements.h"

namespace mosaicor {
namespace {

constexpr int kVersion3 = 2;
constexpr int kAuthPriv = 2;
constexpr int kAes = 1;
constexpr int kDynamicMap = 1;

SnmpV3Shown cascade(const SnmpV3Fields& snmp, bool hexAllowed) {
    SnmpV3Shown shown;
    shown.version = true;
    shown.userAndLevel = snmp.version == kVersion3;
    shown.authority = shown.userAndLevel && snmp.securityLevel != 0;
    shown.privacy = shown.userAndLevel && snmp.securityLevel == kAuthPriv;
    shown.hex = hexAllowed && shown.privacy && snmp.privacyMode == kAes;
    return shown;
}

} // namespace

std::optional<ParGroup> secondGroup(Variant v) {
    using G = ParGroup;
    if (v.is({0, 27, 15, 34})) return G::Can;
    if (v.is({1})) return G::DeviceNetMaster;
    if (v.is({2})) return G::DeviceNetSlave;
    if (v.is({3, 23})) return G::ProfibusSlave;
    if (v.is({4, 25, 18, 30, 1018})) return G::ModbusMaster;
    if (v.is({5, 26, 16})) return G::ModbusSlave;
    if (v.is({6, 14, 32})) return G::J1939;
    if (v.is({7, 28})) return G::Nmea2000;
    if (v.is({8, 24, 33})) return G::CanOpen;
    if (v.is({9})) return G::Serial;
    if (v.is({10, 21})) return G::MBus;
    if (v.is({11, 19})) return G::ModbusTcpMaster;
    if (v.is({12, 17})) return G::ModbusTcpSlave;
    if (v.is({13, 35})) return G::EtherNetIp;
    if (v.is({20})) return G::Snmp;
    if (v.is({22, 29})) return G::Dmx;
    if (v.is({31})) return G::Ethernet2;
    return std::nullopt;
}

ParGenArrangement arrangeParGen(Variant v, const ParGen& choices) {
    ParGenArrangement a;
    const bool agent = v.isSnmpAgent();
    a.second = secondGroup(v);
    for (const ParGenElement& element : parGenElements(v))
        if (a.second && element.group == *a.second) a.secondGroupElements.push_back(element.name);
    a.ethernetTitleEntry = agent ? 863 : 88;
    a.stationLabelEntry = agent ? 864 : 93;
    a.stationNameLimit = agent && !v.is({23}) ? 15 : 31;
    if (v.is({2004})) return a; // the address fields and the station name only

    if (v.hasTunnellingPort()) {
        a.port = PortField::Editable;
        a.portLabelEntry = 151;
    } else if (!agent) {
        a.port = PortField::Disabled;
        a.portLabelEntry = 92;
    }
    a.bytesIn = v.is({0, 1, 4, 5, 8, 9, 11, 12, 13, 20, 24, 25, 26, 27, 31});
    a.bytesOut = a.bytesIn || v.is({10});
    a.autoCalcBytes = a.workingMode = v.is({10});
    a.diagnostic = v.is({0, 1, 4, 8, 11, 25, 27});
    a.polls = v.is({0, 4, 25});
    a.pollsLabelEntry = v.is({0}) ? 1838 : 957;
    a.canOpenCmd = v.is({8});
    a.canMessages = v.is({0, 27, 15, 34});
    a.contactAndLocation = v.is({15, 16, 17, 18, 19, 21, 30, 32, 33, 34, 35, 1018});
    a.auxIntDim = a.snmpMap = v.is({21});
    a.mapType = v.is({16, 17, 18, 19});

    const bool alwaysVersion = v.is({15, 21, 34});
    const bool withMapType = v.is({16, 17, 18, 19, 30, 32, 33, 35, 1018});
    if (alwaysVersion || (withMapType && choices.snmpMapType == kDynamicMap)) {
        a.snmp = cascade(choices.snmp, true);
        const bool hexSet = a.snmp.hex && choices.snmp.privacyHex;
        a.snmp.privacyLimit = alwaysVersion ? (hexSet ? 30 : 15) : (hexSet ? 32 : 16);
    }
    if (v.is({20})) a.snmpGroup = cascade(choices.snmp, false);
    return a;
}

GroupStack stackGroups(int ethernetContentBottom, bool ethernetExpanded, std::optional<int> secondContentBottom,
                       bool secondExpanded) {
    const auto height = [](int contentBottom, bool expanded) {
        return expanded ? contentBottom + 15 : kCollapsedGroupHeight;
    };
    GroupStack stack;
    stack.ethernet = {70, height(ethernetContentBottom, ethernetExpanded)};
    int lowest = stack.ethernet.top + stack.ethernet.height;
    if (secondContentBottom) {
        stack.second = GroupPlacement{lowest + 6, height(*secondContentBottom, secondExpanded)};
        lowest = stack.second->top + stack.second->height;
    }
    stack.buttonsTop = lowest + 13;
    stack.clientHeight = lowest + 54;
    return stack;
}

} // namespace mosaicor
