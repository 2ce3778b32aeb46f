/*
 * Answers two questions asked while building the window's group boxes: whether a FieldShow flag is
 * on in an already computed ParGenArrangement, and which language-table entry titles a group. Both
 * functions read only the arrangement, so arrangeParGen has to run before either is called.
 */
#include "core/params/pargen_fields.h"

namespace mosaicor {
// The four SNMP version flags (Version, UserLevel, Authority, Privacy, Hex) read snmpGroup when
// the field sits in the SNMP family's own group and snmp otherwise, so one FieldShow value follows
// two separately computed cascades.
bool fieldShown(FieldShow show, ParGroup group, const ParGenArrangement& a) {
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
    // Reached only for a value outside the enum; such a field stays hidden.
    return false;
}

// Only the Ethernet title depends on the arrangement, which picks it by whether the variant is an
// SNMP agent; every other group has a fixed entry, and a value outside the enum gives -1.
int groupTitleEntry(ParGroup group, const ParGenArrangement& a) {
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

} // namespace mosaicor
