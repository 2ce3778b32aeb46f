#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/params/pargen.h"

namespace mosaicor {

// The groups of the communication parameters window.
enum class ParGroup {
    Ethernet, // the top box: " PROFINET ", or " SNMP " for the SNMP agent variants
    Can,
    DeviceNetMaster,
    DeviceNetSlave,
    ProfibusSlave,
    ModbusMaster,
    ModbusSlave,
    Nmea2000,
    J1939,
    CanOpen,
    Serial,
    MBus,
    ModbusTcpMaster,
    ModbusTcpSlave,
    EtherNetIp,
    Snmp, // variant 20
    Dmx,
    Ethernet2, // variant 31
};

// The group shown below the Ethernet box; none for 2004.
std::optional<ParGroup> secondGroup(Variant variant);

enum class PortField { Hidden, Editable, Disabled };

// What the SNMPv3 cascade shows for the current list choices.
struct SnmpV3Shown {
    bool version = false;
    bool userAndLevel = false; // version "3"
    bool authority = false;    // and "Auth NoPriv" or "Auth Priv": password and mode
    bool privacy = false;      // and "Auth Priv": password and mode
    bool hex = false;          // and "AES" (Ethernet box only)
    int privacyLimit = 16;     // characters the privacy password accepts
};

// Which fields of the window show for the variant and the current list choices, with
// their captions (language entries) and length limits. Pure layout: it never changes
// what is stored.
struct ParGenArrangement {
    int ethernetTitleEntry = 88;
    PortField port = PortField::Hidden;
    int portLabelEntry = 92;
    int stationLabelEntry = 93;
    int stationNameLimit = 31;
    bool bytesIn = false;
    bool bytesOut = false;
    bool autoCalcBytes = false;
    bool workingMode = false;
    bool diagnostic = false;
    bool polls = false;
    int pollsLabelEntry = 957;
    bool canOpenCmd = false;
    bool canMessages = false; // "Send Back CAN Messages" and "Replay on the Tunneling Port"
    bool contactAndLocation = false;
    bool auxIntDim = false;
    bool snmpMap = false;
    bool mapType = false;
    SnmpV3Shown snmp;      // in the Ethernet box
    SnmpV3Shown snmpGroup; // in the SNMP group of variant 20
    std::optional<ParGroup> second;
    // Element names of the second group's fields, in file order.
    std::vector<std::string> secondGroupElements;
};

inline constexpr int kContactLimit = 16;
inline constexpr int kLocationLimit = 16;
inline constexpr int kSnmpUserLimit = 19;
inline constexpr int kAuthorityLimit = 15;

ParGenArrangement arrangeParGen(Variant variant, const ParGen& choices);

// Where the groups go: the Ethernet box at (8, 70), the second group 6 pixels below it, the
// buttons 13 pixels below the lowest group, a client area 312 wide. An expanded group is as
// high as the bottom of its last visible field + 15, a collapsed one shows its 26-pixel title.
struct GroupPlacement {
    int top = 0;
    int height = 0;
};
struct GroupStack {
    GroupPlacement ethernet;
    std::optional<GroupPlacement> second;
    int buttonsTop = 0;
    int clientWidth = 312;
    int clientHeight = 0;
};
inline constexpr int kCollapsedGroupHeight = 26;

// Content bottoms are relative to the group's top edge.
GroupStack stackGroups(int ethernetContentBottom, bool ethernetExpanded, std::optional<int> secondContentBottom,
                       bool secondExpanded);

} // namespace mosaicor
