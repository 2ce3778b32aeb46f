/*
 * Decides whether an edited ParGen parameter model may be saved, returning the first Fault found
 * (a message entry, sometimes with the failing bound appended) or none. Controllo_Dati runs the
 * common checks in a fixed order: the PROFINET address, the SNMPv3 passwords of agent variants,
 * then the port. Unless the variant is open-only, it then calls the family's own check, picked
 * from a table indexed by family. Every check stops at its first failure, so the order of the
 * tests decides which message the user sees. fillAutoByteCount replaces the M-Bus bytes OUT with a
 * count taken from the meter file.
 */
#include "core/params/pargen_check.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <initializer_list>
#include <limits>

#include <pugixml.hpp>

#include "core/common/numbers.h"
#include "core/common/text.h"
#include "core/common/xml_file.h"
#include "core/params/pargen_layout.h"
#include "core/project/project.h"

namespace mosaicor {
namespace {

namespace fs = std::filesystem;

using Check = std::optional<Fault>;

// The appended text travels with the message, as upTo does with its bound.
Check fail(int entry, std::string appended = {}) { return Fault::message(entry, std::move(appended)); }

// Fields are read as decimal integers; anything else reads as -1 and fails every range.
int number(const std::string& text) { return decimalField(text); }

// Both ends are inclusive: range(text, 1, 500, …) accepts "1" and "500" and refuses "0" and "501".
bool inRange(const std::string& text, std::int64_t low, std::int64_t high) {
    const int value = number(text);
    return value >= low && value <= high;
}

// A range whose upper end depends on another field; the message carries the bound.
Check upTo(const std::string& text, int bound, int entry) {
    // The lower end is 0, and a negative bound lets nothing pass. With bytes OUT at 5, out - 8
    // gives -3, so even "0" fails with "-3" appended.
    return inRange(text, 0, bound) ? Check{} : fail(entry, std::to_string(bound));
}

// Fixed bounds, so the message needs no appended text.
Check range(const std::string& text, std::int64_t low, std::int64_t high, int entry) {
    return inRange(text, low, high) ? Check{} : fail(entry);
}

// IP octets, mask octets, then the gateway octets when its box is set; the mask and
// gateway messages follow the IP ones four entries apart.
Check addressFault(const AddressFields& address, int firstEntry) {
    // The entry is derived from the octet's position. With firstEntry 152, the second mask octet
    // fails with 152 + 4 + 1 = 157 and the third gateway octet with 152 + 8 + 2 = 162.
    for (int i = 0; i < 4; ++i)
        if (!inRange(address.ip[i], 0, 255)) return fail(firstEntry + i);
    for (int i = 0; i < 4; ++i)
        if (!inRange(address.mask[i], 0, 255)) return fail(firstEntry + 4 + i);
    // While the gateway box is cleared its octets are not read, so they may hold any text.
    if (address.gatewayEnabled)
        for (int i = 0; i < 4; ++i)
            if (!inRange(address.gateway[i], 0, 255)) return fail(firstEntry + 8 + i);
    return {};
}

// Accepts low..65535 inclusive, minus the excluded ports. A non-number reads as -1 and is refused
// whenever low is 0 or more.
bool portAllowed(const std::string& text, std::int64_t low, std::initializer_list<int> excluded) {
    const int port = number(text);
    return port >= low && port <= 65535 && std::find(excluded.begin(), excluded.end(), port) == excluded.end();
}

// snmp.version holds a position in the version list, so 2 stands for version 3.
constexpr int kVersion3 = 2;
// Positions in the security level list: 1 is "Auth NoPriv" and 2 is "Auth Priv"; position 0 needs
// no password.
constexpr int kAuthNoPriv = 1;
constexpr int kAuthPriv = 2;

Check authorityFault(const SnmpV3Fields& snmp) {
    if (snmp.securityLevel != kAuthNoPriv && snmp.securityLevel != kAuthPriv) return {};
    // Passwords count characters, as the fields' length limits do.
    return characterCount(trimBlanks(snmp.authority)) >= 8 ? Check{} : fail(1836);
}

// Only "Auth Priv" tests the privacy password. With hex in force the even count is tested before
// the digits: "ABC" fails with 1801 and "0G" with 1802. An empty password passes both tests.
Check privacyFault(const SnmpV3Fields& snmp, bool hexInForce) {
    if (snmp.securityLevel != kAuthPriv) return {};
    const std::string_view password = trimBlanks(snmp.privacy);
    if (!hexInForce) return characterCount(password) <= 16 ? Check{} : fail(1803);
    if (characterCount(password) % 2 != 0) return fail(1801);
    const bool allHex = std::all_of(password.begin(), password.end(), [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
    });
    return allHex ? Check{} : fail(1802);
}

// Tunnelling variants take any port from 1 to 65535 outside the listed ones. The other variants
// must hold 34964, which their PROFINET_PORT loader always sets, and their SNMP agents skip the
// test.
Check portFault(const ParGen& p, Variant v) {
    if (v.hasTunnellingPort())
        return portAllowed(p.port, 1, {5000, 10000, 10001, 34962, 34963, 34964}) ? Check{}
                                                                                 : fail(v.isSnmpAgent() ? 877 : 164);
    if (v.isSnmpAgent()) return {};
    return number(p.port) == 34964 ? Check{} : fail(165);
}

// Every check in the braced list has already run before firstOf sees it; only the first fault is
// kept. It therefore suits only tests that read no bound from a field checked in the same list.
Check firstOf(std::initializer_list<Check> checks) {
    for (const Check& check : checks)
        if (check) return check;
    return {};
}

// The family's own fields. Each check runs its tests in order; the lambdas keep tests that read a
// bound from an earlier field from running before that field has passed.
using FamilyCheck = Check (*)(const ParGen&, Variant, const PollCounts&);

Check ethernetBytes(const ParGen& p, int high) {
    return firstOf({range(p.bytesIn, 1, high, 166), range(p.bytesOut, 1, high, 167)});
}

// The PROFINET side of the CAN and DeviceNet masters: the area sizes, the diagnostic and the polls.
Check fieldbusMasterSideFault(const ParGen& p, Variant v, int pollsCount) {
    // The area sizes pass first, so out is a valid count below. Bytes OUT 100 lets the diagnostic
    // address reach 92, and with 10 CAN polls the polls address reach 90.
    if (auto f = ethernetBytes(p, 1439)) return f;
    const int out = number(p.bytesOut);
    if (p.diagnostic)
        if (auto f = upTo(p.diagnosticAddress, out - 8, 712)) return f;
    if (v.hasPollsArea() && p.polls)
        if (auto f = upTo(p.pollsAddress, out - pollsCount, 1839)) return f;
    return {};
}

Check canFault(const ParGen& p, Variant v, const PollCounts& polls) {
    // The CAN SNMP agent has no PROFINET area, diagnostic or polls elements.
    if (v.isSnmpAgent()) return {};
    return fieldbusMasterSideFault(p, v, polls.can);
}

Check deviceNetMasterFault(const ParGen& p, Variant v, const PollCounts& polls) {
    // Applies the same master-side checks, including the CAN poll count, before the node ID in
    // 0..63.
    if (auto f = fieldbusMasterSideFault(p, v, polls.can)) return f;
    return range(p.deviceNetMaster.id, 0, 63, 168);
}

Check deviceNetSlaveFault(const ParGen& p, Variant, const PollCounts&) {
    return firstOf({range(p.deviceNetSlave.id, 0, 63, 169), range(p.deviceNetSlave.bytesIn, 0, 455, 170),
                    range(p.deviceNetSlave.bytesOut, 0, 455, 171)});
}

Check profibusSlaveFault(const ParGen& p, Variant, const PollCounts&) {
    return firstOf({range(p.profibusSlave.id, 1, 125, 172), range(p.profibusSlave.bytesIn, 0, 244, 173),
                    range(p.profibusSlave.bytesOut, 0, 244, 174)});
}

// On RS232, baud positions 9 and 10 (the 500000 and 625000 entries) are refused before anything
// else. Agents stop after the timing fields. The diagnostic address may reach bytes OUT - 1; bytes
// IN 512 with 12 polls lets the polls address reach 500.
Check modbusMasterFault(const ParGen& p, Variant v, const PollCounts& polls) {
    const auto& m = p.modbusMaster;
    constexpr int kRs232 = 0, kBaud500000 = 9, kBaud625000 = 10;
    if (m.serial == kRs232 && (m.baud == kBaud500000 || m.baud == kBaud625000)) return fail(967);
    if (auto f = firstOf({range(m.timeout, 0, 100000, 175), range(m.cyclicDelay, 0, 10000, 176)})) return f;
    if (v.isSnmpAgent()) return {};
    if (auto f = ethernetBytes(p, 1439)) return f;
    if (p.diagnostic)
        if (auto f = upTo(p.diagnosticAddress, number(p.bytesOut) - 1, 712)) return f;
    if (p.polls)
        if (auto f = upTo(p.pollsAddress, number(p.bytesIn) - polls.modbus, 958)) return f;
    // Positions in the stop bit and parity lists: two stop bits are allowed only with no parity.
    constexpr int kTwoStopBits = 1, kNoParity = 0;
    if (m.stopBits == kTwoStopBits && m.parity != kNoParity) return fail(960);
    return {};
}

Check modbusSlaveFault(const ParGen& p, Variant v, const PollCounts&) {
    // The agent has no stop bits element, so only its ID is tested.
    if (v.isSnmpAgent()) return range(p.modbusSlave.id, 1, 247, 177);
    // The stop bits rule comes before the ID here, so when both are wrong 1830 is reported.
    if (p.modbusSlave.stopBits == 1 && p.modbusSlave.parity != 0) return fail(1830);
    if (auto f = range(p.modbusSlave.id, 1, 247, 177)) return f;
    return ethernetBytes(p, 1439);
}

Check j1939Fault(const ParGen& p, Variant, const PollCounts&) {
    // The cancel value is tested only while its box is set.
    if (auto f = firstOf({range(p.j1939.timeout, 0, 100000, 178), range(p.j1939.id, 0, 255, 998)})) return f;
    if (p.j1939.notStandardCancel) return range(p.j1939.notStandardCancelValue, 0, 255, 999);
    return {};
}

Check nmea2000Fault(const ParGen& p, Variant, const PollCounts&) { return range(p.nmea2000.timeout, 0, 100000, 179); }

// in and out are read before the area sizes pass but are used only after. The diagnostic address
// may reach out - 8 and the command index out - 14, both only for variants with the command area.
Check canOpenFault(const ParGen& p, Variant v, const PollCounts&) {
    const auto& co = p.canOpen;
    const int in = number(p.bytesIn);
    const int out = number(p.bytesOut);
    if (auto f = ethernetBytes(p, 1439)) return f;
    if (v.hasCanOpenCommand() && p.diagnostic)
        if (auto f = upTo(p.diagnosticAddress, out - 8, 712)) return f;
    if (v.hasCanOpenCommand() && p.canOpenCmd)
        if (auto f = upTo(p.canOpenCmdIndex, out - 14, 976)) return f;
    if (auto f = range(co.id, 1, 127, 180)) return f;
    if (co.networkStart)
        if (auto f = range(co.delay, 0, 255, 181)) return f;
    if (auto f = range(co.sdoTimeout, 0, 100000, 182)) return f;
    if (co.syncEnable)
        if (auto f = range(co.syncTime, 1, 4000000, 905)) return f;
    if (co.triggeredSdo) {
        // Areas too small for triggered SDO get their own messages before any bound is derived.
        // Bytes IN 20 allows input addresses 0..10; bytes OUT 4 fails with 995 at once.
        if (in < 10) return fail(993);
        if (auto f = upTo(co.triggeredSdoInput, in - 10, 994)) return f;
        if (out < 5) return fail(995);
        if (auto f = upTo(co.triggeredSdoOutput, out - 5, 996)) return f;
    }
    if (auto f = range(co.heartbeatTime, 10, 30000, 1832)) return f;
    // The ID and baud address must leave 2 bytes of the input area; SNMP agents have no such
    // element.
    if (!v.isSnmpAgent() && co.idBaudFromProfinet) return upTo(co.idBaudAddress, in - 2, 1848);
    return {};
}

Check serialFault(const ParGen& p, Variant, const PollCounts&) {
    if (auto f = firstOf({range(p.bytesIn, 1, 500, 183), range(p.bytesOut, 1, 500, 184)})) return f;
    constexpr int kSevenBits = 1, kNoParity = 0;
    // Positions in the data bit and parity lists: 7 bits with no parity is refused.
    return p.serial.dataBits == kSevenBits && p.serial.parity == kNoParity ? fail(1834) : Check{};
}

Check mbusFault(const ParGen& p, Variant v, const PollCounts&) {
    // The agent's bytes OUT is written as a fixed text, so only other variants test it.
    if (!v.isSnmpAgent())
        if (auto f = range(p.bytesOut, 1, 1439, 167)) return f;
    return firstOf({range(p.mbus.cyclicDelay, 0, 864000, 185), range(p.mbus.nodeStateValue, 0, 255, 186)});
}

Check modbusTcpMasterFault(const ParGen& p, Variant v, const PollCounts&) {
    // Timeout and cyclic delay come first, then the area (except for agents), then the server
    // address with entries from 719.
    if (auto f = firstOf(
            {range(p.modbusTcpMaster.timeout, 0, 100000, 651), range(p.modbusTcpMaster.cyclicDelay, 0, 10000, 652)}))
        return f;
    if (!v.isSnmpAgent())
        if (auto f = ethernetBytes(p, 1439)) return f;
    return addressFault(p.modbusTcpMaster.address, 719);
}

Check modbusTcpSlaveFault(const ParGen& p, Variant v, const PollCounts&) {
    const int port = number(p.modbusTcpSlave.port);
    // The slave port must lie in 0..65535, must not be 10000 and must differ from the PROFINET
    // port. With both at 2000 it fails with 653.
    if (port < 0 || port > 65535 || port == 10000 || port == number(p.port)) return fail(653);
    if (!v.isSnmpAgent())
        if (auto f = ethernetBytes(p, 1439)) return f;
    return addressFault(p.modbusTcpSlave.address, 731);
}

Check etherNetIpFault(const ParGen& p, Variant v, const PollCounts&) {
    const bool agent = v.isSnmpAgent();
    // Non-agents bound the PROFINET area at 496 bytes. Agents instead bound their own EtherNet/IP
    // sizes, after the address block.
    if (!agent)
        if (auto f = firstOf({range(p.bytesIn, 1, 496, 885), range(p.bytesOut, 1, 496, 886)})) return f;
    if (auto f = addressFault(p.etherNetIp.address, 887)) return f;
    if (agent) return firstOf({range(p.etherNetIp.bytesIn, 0, 500, 1842), range(p.etherNetIp.bytesOut, 0, 496, 1843)});
    return {};
}

Check snmpFault(const ParGen& p, Variant, const PollCounts&) {
    if (auto f = firstOf({range(p.bytesIn, 1, 1023, 922), range(p.bytesOut, 1, 1023, 923)})) return f;
    if (auto f = addressFault(p.snmpAgent.address, 924)) return f;
    if (p.snmp.version != kVersion3) return {};
    // The authority rule of the other SNMP agents holds here too.
    if (auto f = authorityFault(p.snmp)) return f;
    // This variant has no hex box, so the 16-character privacy limit applies.
    return privacyFault(p.snmp, false);
}

Check dmxFault(const ParGen& p, Variant, const PollCounts&) { return range(p.dmx.channels, 1, 512, 939); }

Check ethernetFault(const ParGen& p, Variant, const PollCounts&) {
    if (auto f = ethernetBytes(p, 1439)) return f;
    if (auto f = addressFault(p.ethernet2.address, 1811)) return f;
    // TCP and UDP share one reserved list, and both accept 0 as the low end.
    const std::initializer_list<int> reserved = {5000, 36962, 36963, 36964, 49154, 49155};
    if (!portAllowed(p.ethernet2.tcpPort, 0, reserved)) return fail(1823);
    if (!portAllowed(p.ethernet2.udpPort, 0, reserved)) return fail(1824);
    return {};
}

struct FamilyChecks {
    Family family;
    FamilyCheck check;
};

// Controllo_Dati indexes this array by the family's numeric value, so each entry must sit at its
// family's position.
constexpr std::array kFamilyChecks = {
    FamilyChecks{Family::Can, canFault},
    FamilyChecks{Family::DeviceNetMaster, deviceNetMasterFault},
    FamilyChecks{Family::DeviceNetSlave, deviceNetSlaveFault},
    FamilyChecks{Family::ProfibusSlave, profibusSlaveFault},
    FamilyChecks{Family::ModbusMaster, modbusMasterFault},
    FamilyChecks{Family::ModbusSlave, modbusSlaveFault},
    FamilyChecks{Family::J1939, j1939Fault},
    FamilyChecks{Family::Nmea2000, nmea2000Fault},
    FamilyChecks{Family::CanOpen, canOpenFault},
    FamilyChecks{Family::Serial, serialFault},
    FamilyChecks{Family::MBus, mbusFault},
    FamilyChecks{Family::ModbusTcpMaster, modbusTcpMasterFault},
    FamilyChecks{Family::ModbusTcpSlave, modbusTcpSlaveFault},
    FamilyChecks{Family::EtherNetIp, etherNetIpFault},
    FamilyChecks{Family::Snmp, snmpFault},
    FamilyChecks{Family::Dmx, dmxFault},
    FamilyChecks{Family::Ethernet, ethernetFault},
};
static_assert(coversEveryFamily(kFamilyChecks));

} // namespace

void fillAutoByteCount(ParGen& model, Variant variant, const fs::path& mbusFile) {
    // Only non-agent M-Bus models with the automatic count set are changed; their bytes OUT
    // becomes the decimal count from the meter file.
    if (variant.is(Family::MBus) && !variant.isSnmpAgent() && model.autoCalcBytes)
        model.bytesOut = std::to_string(mbusAutoByteCount(mbusFile));
}

// The PROFINET address takes entries from 865 for SNMP agents and from 152 otherwise. The password
// and port checks run before the family check, so their faults win.
std::optional<Fault> Controllo_Dati(const ParGen& model, Variant variant, const PollCounts& polls) {
    const bool agent = variant.isSnmpAgent();
    if (auto f = addressFault(model.ethernet, agent ? 865 : 152)) return f;
    if (agent && model.snmp.version == kVersion3) {
        if (auto f = authorityFault(model.snmp)) return f;
        // The hex rules apply only when the arranged layout marks hex for this model and the box
        // is set. Otherwise the 16-character limit holds.
        if (auto f = privacyFault(model.snmp, arrangeParGen(variant, model).snmp.hex && model.snmp.privacyHex))
            return f;
    }
    if (auto f = portFault(model, variant)) return f;
    // The open-only build shows only the address fields and the station name; its hidden values
    // are kept as loaded.
    if (variant.isOpenOnly()) return {};
    return kFamilyChecks[static_cast<std::size_t>(variant.family())].check(model, variant, polls);
}

} // namespace mosaicor
