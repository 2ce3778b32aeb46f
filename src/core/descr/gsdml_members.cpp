/*
 * Holds the table of devices that have a GSDML generator and finds a device's entry by its variant
 * code. Each entry names its device identity, how the station name and the IO lengths are read,
 * which ParGen elements and default length apply, four flags, and a set of seven words. Word sets
 * are constexpr objects the entries point at, so several devices can share one. Codes are unique
 * in the table, so a lookup finds at most one entry.
 */
#include "core/descr/gsdml_members.h"

#include <array>

namespace mosaicor {
namespace {

// Shared by codes 0 and 27; changing a word here changes both entries.
constexpr GsdmlWords kCan{"CAN", "Profinet CAN Adapter", "device CAN", "CAN", "CAN", "CAN", "CAN"};
// Differs from the slave set below only in its second word.
constexpr GsdmlWords kDeviceNetMaster{
    "DEVICENET", "Profinet DEVICENET Master Adapter", "device DEVICENET", "DEVICENET", "DEVICENET ", "DEVICENET",
    "DEVICENET"};
constexpr GsdmlWords kDeviceNetSlave{
    "DEVICENET", "Profinet DEVICENET Slave Adapter", "device DEVICENET", "DEVICENET", "DEVICENET ", "DEVICENET",
    "DEVICENET"};
// Used only by code 3, the one entry with the IO limits 250 flag set.
constexpr GsdmlWords kProfibusSlave{"PROFIBUSslave",  "PROFIBUS Adapter", "device PROFIBUSSlave", "PROFIBUSSlave",
                                    "PROFIBUSSlave ", "PROFIBUSSlave",    "PROFIBUSSlave"};
// Shared by codes 4 and 25; the slave set below differs in the second, sixth and seventh words.
constexpr GsdmlWords kModbusMaster{
    "Serial",       "Profinet MODBUS Master Adapter", "dispositivo MODBUS", "MODBUS", "PROFIBUS slave", "MODBUS master",
    "MODBUS master"};
// Shared by codes 5 and 26, whose station rule keeps a stored name made of blanks.
constexpr GsdmlWords kModbusSlave{
    "Serial",      "Profinet MODBUS Slave Adapter", "dispositivo MODBUS", "MODBUS", "PROFIBUS slave", "MODBUS Slave",
    "MODBUS Slave"};
// Shared by codes 6 and 14, which both take lengths from the J1939 frame tables but differ in
// station rule.
constexpr GsdmlWords kJ1939{"J1939Device", "Profinet J1939 Adapter", "device J1939", "J1939", "J1939 Slave ", "J1939",
                            "J1939"};
// Used by code 7 only; code 28, also an NMEA 2000 member, uses the spaced set below.
constexpr GsdmlWords kNmea2000{"NMEA2000Device", "Profinet NMEA2000 Adapter", "device NMEA2000",
                               "NMEA2000",       "NMEA2000 Slave ",           "NMEA2000",
                               "NMEA2000"};
// Shared by codes 8 and 24; code 8 uses a fixed station name, while code 24 reads it.
constexpr GsdmlWords kCanOpen{
    "CANOPEN", "Profinet CANOPEN Adapter", "CANOPEN Device", "CANOPEN", "CANOPEN Master ", "CANOPEN", "CANOPEN module"};
// Used by code 9, the only entry with the UTF-8 declaration flag set.
constexpr GsdmlWords kSerial{"Serial",      "Profinet SerialPort  Adapter", "device SerialPort ",
                             "SerialPort ", "SerialPort  Slave ",           "SerialPort ",
                             "SerialPort "};
// Used by code 10, whose MBus rule fixes the output length at 4 and so names no output element.
constexpr GsdmlWords kMBus{
    "MBmaster",   "Profinet MBUS master Adapter", "dispositivo MBUS", "MBUS", "MBUS master ", "MBUS master",
    "MBUS master"};
// Used by code 11, the only entry with the split at 1024 flag set.
constexpr GsdmlWords kModbusTcpMaster{"TCPmaster",        "Modbus TCP Master Adapter", "Modbus TCP Device",
                                      "Modbus TCP",       "Modbus TCP Master ",        "Modbus TCP",
                                      "Modbus TCP Master"};
// Used by code 12, whose element names spell Slave in mixed case, unlike the other element names.
constexpr GsdmlWords kModbusTcpSlave{"TCPSlave",       "Modbus TCP Slave Adapter", "device ModBusTCPSlave",
                                     "ModBusTCPSlave", "ModBusTCPSlave ",          "ModBusTCPSlave",
                                     "ModBusTCPSlave"};
// Used by code 13, a Fixed-station entry with a default length of 496.
constexpr GsdmlWords kEtherNetIp{
    "EtherNet/IP", "Profinet EtherNet/IP Adapter", "device EtherNet/IP", "EtherNet/IP", "EtherNet/IP", "EtherNet/IP",
    "EtherNet/IP"};
// Used by code 20, which reads its input length from PROFINET_NB_IN.
constexpr GsdmlWords kSnmpAgent{"SNMPAgent",  "SNMP Agent Adapter", "device SNMPAgent", "SNMPAgent",
                                "SNMPAgent ", "SNMPAgent",          "SNMPAgent"};
// Shared by codes 22 and 29; their DMX rule chooses the elements itself, so both entries name
// none.
constexpr GsdmlWords kDmx{"DMXSlave",  "DMX Adapter", "device DMXSlave", "DMXSlave",
                          "DMXSlave ", "DMXSlave",    "DMXSlave"};
// Used by code 28, whose byte-order mark flag is false.
constexpr GsdmlWords kNmea2000Spaced{"NMEA2000Device", "Profinet NMEA 2000 Adapter", "device NMEA 2000",
                                     "NMEA 2000",      "NMEA 2000 Slave ",           "NMEA 2000",
                                     "NMEA 2000"};
// Used by code 31 only.
constexpr GsdmlWords kEthernet{"ETHERNETDevice", "Profinet ETHERNET Adapter", "device ETHERNET",
                               "ETHERNET",       "ETHERNET Device ",          "ETHERNET",
                               "ETHERNET"};

using enum GsdmlForm;
using enum StationRule;
using enum LengthRule;

// code, DeviceID, ProductFamily, OrderNumber, station, lengths, input element, output element,
// default, form, BOM, UTF-8 declaration, IO limits 250, split at 1024, words
constexpr std::array kMembers = {
    GsdmlMember{0, "0x0A00", "GX-200", "GX-200-A1", Read, ParGen, "PROFINET_NB_OUT", "PROFINET_NB_IN", 1438, S, false,
                false, false, false, &kCan},
    GsdmlMember{27, "0x0A1B", "GX-227", "GX-227", Read, ParGen, "PROFINET_NB_OUT", "PROFINET_NB_IN", 1438, S, false,
                false, false, false, &kCan},
    GsdmlMember{1, "0x0A01", "GX-201", "GX-201-A1", Fixed, ParGen, "PROFINET_NB_IN", "PROFINET_NB_OUT", 1438, S, true,
                false, false, false, &kDeviceNetMaster},
    GsdmlMember{2, "0x0A02", "GX-202", "GX-202-A1", Fixed, ParGen, "DNETS_NB_OUT", "DNETS_NB_IN", 455, S, true, false,
                false, false, &kDeviceNetSlave},
    GsdmlMember{3, "0x0A03", "GX-203", "GX-203-A1", Fixed, ParGen, "PROFIBUS_SLAVE_NB_OUT", "PROFIBUS_SLAVE_NB_IN", 0,
                S, true, false, true, false, &kProfibusSlave},
    GsdmlMember{4, "0x0A04", "GX-204", "GX-204-A1", Read, ParGen, "MODBUS_MASTER_NB_OUT", "MODBUS_MASTER_NB_IN", 512, R,
                true, false, false, false, &kModbusMaster},
    GsdmlMember{25, "0x0A19", "GX-225", "GX-225", Read, ParGen, "MODBUS_MASTER_NB_OUT", "MODBUS_MASTER_NB_IN", 512, R,
                true, false, false, false, &kModbusMaster},
    GsdmlMember{5, "0x0A05", "GX-205", "GX-205-A1", ReadModbusSlave, ParGen, "MODBUS_SLAVE_NB_OUT",
                "MODBUS_SLAVE_NB_IN", 512, R0, false, false, false, false, &kModbusSlave},
    GsdmlMember{26, "0x0A1A", "GX-226", "GX-226", ReadModbusSlave, ParGen, "MODBUS_SLAVE_NB_OUT", "MODBUS_SLAVE_NB_IN",
                512, R0, false, false, false, false, &kModbusSlave},
    GsdmlMember{6, "0x0A06", "GX-206", "GX-206", Read, J1939, "", "", 0, S0, true, false, false, false, &kJ1939},
    GsdmlMember{7, "0x0A07", "GX-207", "GX-207", Read, Nmea2000, "", "", 0, S0, true, false, false, false, &kNmea2000},
    GsdmlMember{8, "0x0A08", "GX-208", "GX-208", Fixed, ParGen, "PROFINET_NB_OUT", "PROFINET_NB_IN", 1440, S, true,
                false, false, false, &kCanOpen},
    GsdmlMember{9, "0x0A09", "GX-209", "GX-209", Read, ParGen, "PROFINET_NB_IN", "PROFINET_NB_OUT", 500, S0, true, true,
                false, false, &kSerial},
    GsdmlMember{10, "0x0A0A", "GX-210", "GX-210-B2", ReadMBus, MBus, "PROFINET_NB_OUT", "", 1439, S, true, false, false,
                false, &kMBus},
    GsdmlMember{11, "0x0A0B", "GX-211", "GX-211", Read, ParGen, "MODBUS_TCP_MASTER_NB_OUT", "MODBUS_TCP_MASTER_NB_IN",
                512, S, true, false, false, true, &kModbusTcpMaster},
    GsdmlMember{12, "0x0A0C", "GX-212", "GX-212-A1", Read, ParGen, "MODBUS_TCP_Slave_NB_OUT", "MODBUS_TCP_Slave_NB_IN",
                512, S, true, false, false, false, &kModbusTcpSlave},
    GsdmlMember{13, "0x0A01", "GX-213", "GX-213-A1", Fixed, ParGen, "PROFINET_NB_OUT", "PROFINET_NB_IN", 496, S, true,
                false, false, false, &kEtherNetIp},
    GsdmlMember{14, "0x0A0E", "GX-214", "GX-214", Fixed, J1939, "", "", 0, S, true, false, false, false, &kJ1939},
    GsdmlMember{20, "0x0A14", "GX-220", "GX-220-A1", Read, ParGen, "PROFINET_NB_IN", "PROFINET_NB_OUT", 1024, S, true,
                false, false, false, &kSnmpAgent},
    GsdmlMember{22, "0x0A16", "GX-222", "GX-222-A1", Fixed, Dmx, "", "", 512, S, true, false, false, false, &kDmx},
    GsdmlMember{29, "0x0A1D", "GX-229", "GX-229", Fixed, Dmx, "", "", 512, S, true, false, false, false, &kDmx},
    GsdmlMember{24, "0x0A18", "GX-224", "GX-224", Read, ParGen, "PROFINET_NB_OUT", "PROFINET_NB_IN", 1440, S, true,
                false, false, false, &kCanOpen},
    GsdmlMember{28, "0x0A1C", "GX-228", "GX-228", Read, Nmea2000, "", "", 0, S0, false, false, false, false,
                &kNmea2000Spaced},
    GsdmlMember{31, "0x0A1F", "GX-231", "GX-231", Read, ParGen, "PROFINET_NB_OUT", "PROFINET_NB_IN", 512, S0, true,
                false, false, false, &kEthernet},
};

} // namespace

// A linear search over the table; the pointer refers to static storage and stays valid for the
// whole run.
const GsdmlMember* gsdmlMember(Variant variant) {
    for (const GsdmlMember& member : kMembers)
        if (member.code == variant.code()) return &member;
    // Null means the variant has no generator: gsdmlPrefix then falls back to its V2.25 prefix.
    return nullptr;
}

} // namespace mosaicor
