/*
 * Checks Controllo_Dati, the ParGen validator, one altered field at a time. Each case starts from
 * newParGen for a variant, applies a change, and expects either no fault or the first fault with
 * its message entry and the bound text appended to it. Poll counts are passed in as a separate
 * argument. Further tests build those counts with countPolls from the Modbus and CAN table files,
 * sum M-Bus bytes with mbusAutoByteCount, check that every variant's new project passes, and check
 * that ParGen fields refuse anything but plain decimal digits.
 */
#include <gtest/gtest.h>

#include <functional>

#include "core/params/pargen_check.h"
#include "core/tables/poll_counts.h"
#include "temp_dir.h"

namespace mosaicor {
namespace {

Variant variant(int code) { return *Variant::fromCode(code); }

using Change = std::function<void(ParGen&)>;

// One validator case: the variant code, a label for the trace, the change applied to a new
// project, the expected entry (-1 for a pass), the text expected after the message, and the poll
// counts handed to the validator.
struct CheckCase {
    int code;
    const char* what;
    Change change;
    int entry; // -1: passes
    std::string appended = {};
    PollCounts polls = {};
};

// Fills the SNMP block for the SNMPv3 cases. Version 2 is the value under which these rules run,
// since the case that sets 1 expects them skipped. The "short authority" case fails with " 1234567
// " although it has nine characters, so surrounding blanks do not count towards the length.
void snmpV3(ParGen& p, int level, const std::string& authority, int privacyMode, bool hex, const std::string& privacy) {
    p.snmp.version = 2;
    p.snmp.securityLevel = level;
    p.snmp.authority = authority;
    p.snmp.privacyMode = privacyMode;
    p.snmp.privacyHex = hex;
    p.snmp.privacy = privacy;
}

// Built once in a function-local static, so the lambdas live for the whole run. Hex privacy
// (privacy mode 1 with the hex flag) must be an even count of hexadecimal digits, and 32 F's pass.
// With privacy mode 0 the hex flag is ignored, and variant 20 never applies it. For variant 25,
// tunnelling port 502 passes while 0, 5000, 10001, 34962 and 65536 are refused; variant 18 has no
// port check.
const std::vector<CheckCase>& checkCases() {
    static const std::vector<CheckCase> cases = {
        // Ethernet box addresses.
        {25, "IP octet 256", [](ParGen& p) { p.ethernet.ip[0] = "256"; }, 152},
        {25, "empty IP octet", [](ParGen& p) { p.ethernet.ip[3] = ""; }, 155},
        {25, "mask octet", [](ParGen& p) { p.ethernet.mask[1] = "-1"; }, 157},
        {25, "gateway off: not examined", [](ParGen& p) { p.ethernet.gateway[2] = "999"; }, -1},
        {25, "gateway on",
         [](ParGen& p) {
             // The gateway is examined only once it is enabled; the case before this one leaves it
             // off and passes with the same 999.
             p.ethernet.gatewayEnabled = true;
             p.ethernet.gateway[2] = "999";
         },
         162},
        {25, "address before port", [](ParGen& p) {
             // A bad mask and a bad port together report the mask's entry, so addresses are
             // checked before the port.
             p.ethernet.mask[3] = "x";
             p.port = "0";
         },
         159},
        {18, "SNMP agent IP", [](ParGen& p) { p.ethernet.ip[1] = "1.5"; }, 866},
        {18, "SNMP agent mask", [](ParGen& p) { p.ethernet.mask[0] = "300"; }, 869},
        {18, "SNMP agent gateway",
         [](ParGen& p) {
             p.ethernet.gatewayEnabled = true;
             p.ethernet.gateway[3] = "256";
         },
         876},
        // SNMPv3.
        {18, "short authority", [](ParGen& p) { snmpV3(p, 1, " 1234567 ", 0, false, ""); }, 1836},
        {18, "authority of 4 letters in 8 bytes",
         [](ParGen& p) { snmpV3(p, 1, "\xC3\xA4\xC3\xB6\xC3\xBC\xC3\x9F", 0, false, ""); }, 1836},
        {18, "privacy of 16 letters in 32 bytes",
         [](ParGen& p) {
             // Sixteen two-byte letters make 32 bytes and still pass, while the authority of 4
             // letters in 8 bytes fails, so lengths are counted in characters, not bytes.
             std::string privacy;
             for (int i = 0; i < 16; ++i) privacy += "\xC3\xA4";
             snmpV3(p, 2, "12345678", 0, false, privacy);
         },
         -1},
        {18, "authority of 8", [](ParGen& p) { snmpV3(p, 1, "12345678", 0, false, ""); }, -1},
        {18, "version 2: no SNMPv3 checks",
         [](ParGen& p) {
             // Level 1 with an empty authority would fail the SNMPv3 rules, and setting the
             // version to 1 skips them.
             snmpV3(p, 1, "", 0, false, "");
             p.snmp.version = 1;
         },
         -1},
        {18, "hex with odd length", [](ParGen& p) { snmpV3(p, 2, "12345678", 1, true, "abcdef1"); }, 1801},
        {18, "hex with a wrong character", [](ParGen& p) { snmpV3(p, 2, "12345678", 1, true, "ax1234"); }, 1802},
        {18, "hex of 32", [](ParGen& p) { snmpV3(p, 2, "12345678", 1, true, std::string(32, 'F')); }, -1},
        {18, "privacy of 17", [](ParGen& p) { snmpV3(p, 2, "12345678", 1, false, std::string(17, 'p')); }, 1803},
        {18, "hex set but DES: plain rule", [](ParGen& p) { snmpV3(p, 2, "12345678", 0, true, "xyz"); }, -1},
        {15, "privacy of 16 with the 15-character field", [](ParGen& p) { snmpV3(p, 2, "12345678", 0, false, "1234567890123456"); }, -1},
        {20, "variant 20 authority", [](ParGen& p) { snmpV3(p, 2, "short", 0, false, ""); }, 1836},
        {20, "variant 20 privacy, hex never applies",
         [](ParGen& p) { snmpV3(p, 2, "12345678", 1, true, std::string(17, 'A')); }, 1803},
        // Ports.
        {25, "tunnelling port 34962", [](ParGen& p) { p.port = "34962"; }, 164},
        {25, "tunnelling port 0", [](ParGen& p) { p.port = "0"; }, 164},
        {25, "tunnelling port 5000", [](ParGen& p) { p.port = "5000"; }, 164},
        {25, "tunnelling port 10001", [](ParGen& p) { p.port = "10001"; }, 164},
        {25, "tunnelling port 65536", [](ParGen& p) { p.port = "65536"; }, 164},
        {25, "tunnelling port 502", [](ParGen& p) { p.port = "502"; }, -1},
        {15, "SNMP tunnelling port", [](ParGen& p) { p.port = "10000"; }, 877},
        {18, "SNMP agents: no port check", [](ParGen& p) { p.port = "1"; }, -1},
        {9, "fixed port", [](ParGen& p) { p.port = "1234"; }, 165},
        // 0, 27, 1.
        {0, "bytes IN", [](ParGen& p) { p.bytesIn = "0"; }, 166},
        {27, "bytes OUT", [](ParGen& p) { p.bytesOut = "1440"; }, 167},
        {0, "diagnostic address OUT-8",
         [](ParGen& p) {
             // With bytes OUT 100, diagnostic address 93 fails for variant 0 and 92, eight below
             // OUT, is reported as the highest allowed; variant 25 later allows up to 99.
             p.bytesOut = "100";
             p.diagnostic = true;
             p.diagnosticAddress = "93";
         },
         712, "92"},
        {0, "diagnostic off: address not examined", [](ParGen& p) { p.diagnosticAddress = "5000"; }, -1},
        {0, "CAN polls address",
         [](ParGen& p) {
             // Three CAN polls from the case's counts lower the highest polls address to 100 - 3 =
             // 97, so 98 fails.
             p.bytesOut = "100";
             p.polls = true;
             p.pollsAddress = "98";
         },
         1839, "97", {0, 3}},
        {1, "DeviceNet master ID", [](ParGen& p) { p.deviceNetMaster.id = "64"; }, 168},
        {1, "variant 1 diagnostic",
         [](ParGen& p) {
             // With the rest of variant 1's new project left as it is, 1432 fails and 1431 is
             // reported as the bound.
             p.diagnostic = true;
             p.diagnosticAddress = "1432";
         },
         712, "1431"},
        // 2, 3, 23.
        {2, "DeviceNet slave ID", [](ParGen& p) { p.deviceNetSlave.id = "a"; }, 169},
        {2, "DeviceNet slave IN", [](ParGen& p) { p.deviceNetSlave.bytesIn = "456"; }, 170},
        {2, "DeviceNet slave OUT", [](ParGen& p) { p.deviceNetSlave.bytesOut = "-1"; }, 171},
        {3, "PROFIBUS ID", [](ParGen& p) { p.profibusSlave.id = "0"; }, 172},
        {23, "PROFIBUS IN", [](ParGen& p) { p.profibusSlave.bytesIn = "245"; }, 173},
        {3, "PROFIBUS OUT", [](ParGen& p) { p.profibusSlave.bytesOut = ""; }, 174},
        // Modbus master.
        {25, "RS232 at 625000 before everything else",
         [](ParGen& p) {
             // An invalid time-out is also present, but the baud-rate entry is reported, so the
             // RS232 speed rule runs first.
             p.modbusMaster.baud = 10;
             p.modbusMaster.timeout = "x";
         },
         967},
        {18, "RS232 at 500000", [](ParGen& p) { p.modbusMaster.baud = 9; }, 967},
        {25, "RS485 at 625000",
         [](ParGen& p) {
             // The same speed on serial setting 1 passes.
             p.modbusMaster.serial = 1;
             p.modbusMaster.baud = 10;
         },
         -1},
        {30, "Modbus master time-out", [](ParGen& p) { p.modbusMaster.timeout = "100001"; }, 175},
        {1018, "Modbus master cyclic delay", [](ParGen& p) { p.modbusMaster.cyclicDelay = "10001"; }, 176},
        {18, "no Ethernet byte counts for 18", [](ParGen& p) { p.bytesIn = "0"; }, -1},
        {4, "Modbus master IN", [](ParGen& p) { p.bytesIn = "1440"; }, 166},
        {25, "diagnostic address OUT-1 passes",
         [](ParGen& p) {
             // For variant 25 the diagnostic address may reach OUT - 1, so 99 passes with OUT 100.
             p.bytesOut = "100";
             p.diagnostic = true;
             p.diagnosticAddress = "99";
         },
         -1},
        {25, "diagnostic address past OUT-1",
         [](ParGen& p) {
             p.bytesOut = "100";
             p.diagnostic = true;
             p.diagnosticAddress = "100";
         },
         712, "99"},
        {25, "Modbus polls address counted for 25",
         [](ParGen& p) {
             // Two Modbus polls on bytes IN 100 leave 98 as the highest polls address, so 99 fails
             // here and variant 4 passes at 98 with the same counts.
             p.bytesIn = "100";
             p.polls = true;
             p.pollsAddress = "99";
         },
         958, "98", {2, 0}},
        {4, "Modbus polls address at the bound",
         [](ParGen& p) {
             p.bytesIn = "100";
             p.polls = true;
             p.pollsAddress = "98";
         },
         -1, {}, {2, 0}},
        {25, "two stop bits with EVEN",
         [](ParGen& p) {
             // Two stop bits fail with EVEN parity; the next case, with parity left at NONE,
             // passes.
             p.modbusMaster.stopBits = 1;
             p.modbusMaster.parity = 2;
         },
         960},
        {25, "two stop bits with NONE", [](ParGen& p) { p.modbusMaster.stopBits = 1; }, -1},
        {2004, "2004: hidden Modbus values unchecked",
         [](ParGen& p) {
             // Variant 2004 leaves the byte counts and Modbus master values unchecked, yet the
             // next case shows its port is still checked.
             p.bytesIn = "0";
             p.modbusMaster.timeout = "x";
         },
         -1},
        {2004, "2004: port still checked", [](ParGen& p) { p.port = "34964"; }, 164},
        // Modbus slave.
        {5, "Modbus slave two stop bits",
         [](ParGen& p) {
             // A slave ID of 0 is also set, yet the stop-bit entry is the one reported, so that
             // rule runs before the ID check.
             p.modbusSlave.stopBits = 1;
             p.modbusSlave.parity = 1;
             p.modbusSlave.id = "0";
         },
         1830},
        {26, "Modbus slave ID", [](ParGen& p) { p.modbusSlave.id = "248"; }, 177},
        {5, "Modbus slave OUT", [](ParGen& p) { p.bytesOut = "0"; }, 167},
        {16, "variant 16 ID", [](ParGen& p) { p.modbusSlave.id = "0"; }, 177},
        // J1939, NMEA 2000.
        {6, "J1939 time-out", [](ParGen& p) { p.j1939.timeout = "100001"; }, 178},
        {14, "J1939 device ID", [](ParGen& p) { p.j1939.id = "256"; }, 998},
        {32, "J1939 cancel value",
         [](ParGen& p) {
             // The cancel value is examined only while the non-standard cancel flag is on; the
             // next case leaves the flag off and passes with 300.
             p.j1939.notStandardCancel = true;
             p.j1939.notStandardCancelValue = "300";
         },
         999},
        {6, "cancel value off", [](ParGen& p) { p.j1939.notStandardCancelValue = "300"; }, -1},
        {28, "NMEA 2000 time-out", [](ParGen& p) { p.nmea2000.timeout = "-5"; }, 179},
        // CANopen.
        {24, "CANopen IN", [](ParGen& p) { p.bytesIn = "0"; }, 166},
        {8, "variant 8 diagnostic",
         [](ParGen& p) {
             // Variant 8 keeps the same OUT - 8 diagnostic bound as variant 0, giving 92 for OUT
             // 100.
             p.bytesOut = "100";
             p.diagnostic = true;
             p.diagnosticAddress = "93";
         },
         712, "92"},
        {8, "CANopen command index",
         [](ParGen& p) {
             // With OUT 100 the command index may not go past 86.
             p.bytesOut = "100";
             p.canOpenCmd = true;
             p.canOpenCmdIndex = "87";
         },
         976, "86"},
        {33, "CANopen device ID", [](ParGen& p) { p.canOpen.id = "128"; }, 180},
        {8, "network start delay",
         [](ParGen& p) {
             // The delay is checked here with network start switched on.
             p.canOpen.networkStart = true;
             p.canOpen.delay = "256";
         },
         181},
        {8, "SDO time-out", [](ParGen& p) { p.canOpen.sdoTimeout = "100001"; }, 182},
        {8, "sync time",
         [](ParGen& p) {
             p.canOpen.syncEnable = true;
             p.canOpen.syncTime = "0";
         },
         905},
        {8, "triggered SDO with IN 9",
         [](ParGen& p) {
             // Triggered SDO fails with only 9 bytes IN; with IN 20 the next case allows an input
             // address up to 10.
             p.bytesIn = "9";
             p.canOpen.triggeredSdo = true;
         },
         993},
        {8, "triggered SDO input address",
         [](ParGen& p) {
             p.bytesIn = "20";
             p.canOpen.triggeredSdo = true;
             p.canOpen.triggeredSdoInput = "11";
         },
         994, "10"},
        {8, "triggered SDO with OUT 4",
         [](ParGen& p) {
             // OUT 4 is too small for triggered SDO; with OUT 20 the following case allows an
             // output address up to 15.
             p.bytesOut = "4";
             p.canOpen.triggeredSdo = true;
         },
         995},
        {24, "triggered SDO output address",
         [](ParGen& p) {
             p.bytesOut = "20";
             p.canOpen.triggeredSdo = true;
             p.canOpen.triggeredSdoOutput = "16";
         },
         996, "15"},
        {8, "heartbeat", [](ParGen& p) { p.canOpen.heartbeatTime = "9"; }, 1832},
        {24, "ID and baud rate address",
         [](ParGen& p) {
             // With IN 50 the ID and baud address may reach 48, so 49 fails.
             p.bytesIn = "50";
             p.canOpen.idBaudFromProfinet = true;
             p.canOpen.idBaudAddress = "49";
         },
         1848, "48"},
        // Serial, M-Bus.
        {9, "serial IN", [](ParGen& p) { p.bytesIn = "501"; }, 183},
        {9, "serial OUT", [](ParGen& p) { p.bytesOut = "0"; }, 184},
        {9, "7 data bits without parity", [](ParGen& p) { p.serial.dataBits = 1; }, 1834},
        {9, "7 data bits with EVEN",
         [](ParGen& p) {
             // Seven data bits pass with EVEN parity, while the case before, without a parity,
             // fails.
             p.serial.dataBits = 1;
             p.serial.parity = 2;
         },
         -1},
        {10, "M-Bus OUT", [](ParGen& p) { p.bytesOut = "1440"; }, 167},
        {21, "M-Bus cyclic delay", [](ParGen& p) { p.mbus.cyclicDelay = "864001"; }, 185},
        {10, "M-Bus node state", [](ParGen& p) { p.mbus.nodeStateValue = "256"; }, 186},
        // Modbus TCP.
        {11, "Modbus TCP master time-out", [](ParGen& p) { p.modbusTcpMaster.timeout = "100001"; }, 651},
        {19, "Modbus TCP master cyclic", [](ParGen& p) { p.modbusTcpMaster.cyclicDelay = "10001"; }, 652},
        {11, "Modbus TCP master IN", [](ParGen& p) { p.bytesIn = "0"; }, 166},
        {19, "Modbus TCP master IP", [](ParGen& p) { p.modbusTcpMaster.address.ip[0] = "256"; }, 719},
        {11, "Modbus TCP master gateway",
         [](ParGen& p) {
             // An enabled gateway with an empty last octet fails just like an out-of-range one.
             p.modbusTcpMaster.address.gatewayEnabled = true;
             p.modbusTcpMaster.address.gateway[3] = "";
         },
         730},
        {12, "Modbus TCP slave port 10000", [](ParGen& p) { p.modbusTcpSlave.port = "10000"; }, 653},
        {17, "Modbus TCP slave port equal to the Ethernet port", [](ParGen& p) { p.modbusTcpSlave.port = "34964"; },
         653},
        {12, "Modbus TCP slave OUT", [](ParGen& p) { p.bytesOut = "0"; }, 167},
        {17, "Modbus TCP slave mask", [](ParGen& p) { p.modbusTcpSlave.address.mask[3] = "256"; }, 738},
        // EtherNet/IP.
        {13, "EtherNet/IP IN", [](ParGen& p) { p.bytesIn = "497"; }, 885},
        {13, "EtherNet/IP OUT", [](ParGen& p) { p.bytesOut = "0"; }, 886},
        {35, "35: Ethernet box bytes unchecked", [](ParGen& p) { p.bytesIn = "0"; }, -1},
        {35, "EtherNet/IP IP", [](ParGen& p) { p.etherNetIp.address.ip[2] = "x"; }, 889},
        {13, "EtherNet/IP gateway",
         [](ParGen& p) {
             p.etherNetIp.address.gatewayEnabled = true;
             p.etherNetIp.address.gateway[0] = "256";
         },
         895},
        {35, "EtherNet/IP bytes IN", [](ParGen& p) { p.etherNetIp.bytesIn = "501"; }, 1842},
        {35, "EtherNet/IP bytes OUT", [](ParGen& p) { p.etherNetIp.bytesOut = "497"; }, 1843},
        // SNMP, DMX, Ethernet.
        {20, "variant 20 IN", [](ParGen& p) { p.bytesIn = "1024"; }, 922},
        {20, "variant 20 OUT", [](ParGen& p) { p.bytesOut = "0"; }, 923},
        {20, "variant 20 SNMP IP", [](ParGen& p) { p.snmpAgent.address.ip[0] = "256"; }, 924},
        {20, "variant 20 SNMP gateway",
         [](ParGen& p) {
             p.snmpAgent.address.gatewayEnabled = true;
             p.snmpAgent.address.gateway[3] = "256";
         },
         935},
        {22, "DMX without channels", [](ParGen& p) { p.dmx.channels = "0"; }, 939},
        {29, "DMX 513 channels", [](ParGen& p) { p.dmx.channels = "513"; }, 939},
        {31, "Ethernet OUT", [](ParGen& p) { p.bytesOut = "0"; }, 167},
        {31, "Ethernet mask", [](ParGen& p) { p.ethernet2.address.mask[0] = "256"; }, 1815},
        {31, "Ethernet TCP port 36963", [](ParGen& p) { p.ethernet2.tcpPort = "36963"; }, 1823},
        {31, "Ethernet TCP port 34963", [](ParGen& p) { p.ethernet2.tcpPort = "34963"; }, -1},
        {31, "Ethernet UDP port 49155", [](ParGen& p) { p.ethernet2.udpPort = "49155"; }, 1824},
    };
    return cases;
}

TEST(ParGenCheck, FirstFaultWithItsEntryAndBound) {
    for (const CheckCase& c : checkCases()) {
        SCOPED_TRACE(std::to_string(c.code) + ": " + c.what);
        const Variant v = variant(c.code);
        // Each case starts from the variant's new project, which NewProjectsPass requires to be
        // fault-free, so any fault comes from the change.
        ParGen model = newParGen(v);
        c.change(model);
        // Only the first fault is returned, which is why cases that set two bad fields pin the
        // order of the checks.
        const auto fault = Controllo_Dati(model, v, c.polls);
        if (c.entry < 0) {
            EXPECT_FALSE(fault) << "entry " << fault->entry;
        } else {
            ASSERT_TRUE(fault);
            EXPECT_EQ(fault->entry, c.entry);
            EXPECT_EQ(fault->appended, c.appended);
            // The whole fault must equal the message built from the entry and the appended text.
            EXPECT_EQ(*fault, Fault::message(c.entry, c.appended));
        }
    }
}

// Every variant's new project must be accepted as it is.
// The device reads decimal numbers only: hexadecimal, a sign or blanks fail with the field's message.
TEST(ParGenCheck, FieldsReadDecimalIntegersOnly) {
    const Variant v = variant(25);
    // Unlike numericCell, which accepts all of these except "5 ", ParGen fields refuse
    // hexadecimal, signs and blanks, each failing with its field's own entry.
    for (const char* text : {"0x7D0", "$7D0", "x7d0", "+5", "-5", " 5", "5 "}) {
        SCOPED_TRACE(text);
        ParGen model = newParGen(v);
        model.modbusMaster.timeout = text;
        EXPECT_EQ(Controllo_Dati(model, v, {}), Fault::message(175));
        model = newParGen(v);
        model.ethernet.ip[0] = text;
        EXPECT_EQ(Controllo_Dati(model, v, {}), Fault::message(152));
    }
    ParGen model = newParGen(v);
    // Plain digits in the same field pass, so the faults above come from the form of the text
    // alone.
    model.modbusMaster.timeout = "2000";
    EXPECT_FALSE(Controllo_Dati(model, v, {}));
}

TEST(ParGenCheck, NewProjectsPass) {
    // Runs the validator with empty poll counts on every known variant's defaults.
    for (int code : Variant::allCodes()) {
        SCOPED_TRACE(code);
        const Variant v = variant(code);
        const auto fault = Controllo_Dati(newParGen(v), v, {});
        EXPECT_FALSE(fault) << "entry " << fault->entry;
    }
}

TEST(ParGenCheck, PollCountsFromTheTableFiles) {
    testing::TempDir dir;
    // Builds n enabled rows; the cases below vary only their number.
    const auto rows = [](int n) {
        std::string text;
        for (int i = 0; i < n; ++i) text += "<row Enable=\"Y\"/>";
        return text;
    };
    // Builds a Project over the temporary directory on every call, so files written later are
    // taken into account.
    const auto polls = [&](int code) { return countPolls(Project(variant(code), dir.path())); };
    EXPECT_EQ(polls(4).modbus, 0);
    // The version comment sits before Modbus_Read here, and the rows are still counted.
    testing::writeFile(dir / "ModbusM_SetAccess.xml", "<EtherNetIP_to_Modbus><!--SW_VERSION = 1.003--><Modbus_Read>" +
                                                          rows(9) + "</Modbus_Read><Modbus_Write>" + rows(7) +
                                                          "</Modbus_Write></EtherNetIP_to_Modbus>");
    EXPECT_EQ(polls(4).modbus, 2); // (9 + 7 + 7) / 8
    EXPECT_EQ(polls(4).can, 0);
    EXPECT_EQ(polls(2004).modbus, 2);
    EXPECT_EQ(polls(18).modbus, 0) << "an SNMP agent has no polls area";
    testing::writeFile(dir / "ModbusM_SetAccess.xml",
                       "<EtherNetIP_to_Modbus><Modbus_Read>" + rows(1) + "</Modbus_Read></EtherNetIP_to_Modbus>");
    // One read row still needs one poll: (1 + 7) / 8 = 1.
    EXPECT_EQ(polls(4).modbus, 1);

    EXPECT_EQ(polls(0).can, 0);
    testing::writeFile(dir / "CAN_Send_Frames.xml", "<R><Send_Frames>" + rows(17) + "</Send_Frames></R>");
    // 17 send frames give (17 + 7) / 8 = 3 polls.
    EXPECT_EQ(polls(0).can, 3);
    EXPECT_EQ(polls(0).modbus, 0);
    EXPECT_EQ(polls(27).can, 0) << "only variant 0 of the CAN family has the polls area";
    testing::writeFile(dir / "CAN_Rec_Frames.xml", "<R><Receive_Frames>" + rows(7) + "</Receive_Frames></R>");
    // Receive frames add to send frames before rounding up: 17 + 7 = 24 rows still make 3 polls,
    // and 17 + 8 = 25 make 4.
    EXPECT_EQ(polls(0).can, 3);
    testing::writeFile(dir / "CAN_Rec_Frames.xml", "<R><Receive_Frames>" + rows(8) + "</Receive_Frames></R>");
    EXPECT_EQ(polls(0).can, 4);
}

TEST(ParGenCheck, MBusAutomaticByteCount) {
    testing::TempDir dir;
    const auto file = dir / "M_Bus.xml";
    // With no file at all the count is 1.
    EXPECT_EQ(mbusAutoByteCount(file), 1);
    struct Case {
        const char* what;
        std::string meters;
        int bytes;
    };
    // A node state adds 1 and an ident number 4, giving 5. Scale adds 1 to a Dim 4 variable (3 +
    // 1). A variable without Enable="1" adds nothing, so the disabled-variable case counts only
    // its Dim 5 variable. Dim 7 takes its size from Length and adds nothing without one. Under
    // Var_List_Type 1 a time-point variable counts 5; otherwise only Type 20 makes it 5. Whenever
    // nothing contributes, the count is 1.
    const Case cases[] = {
        {"no meters", "", 1},
        {"disabled meter", R"(<Nodo Enable_Node="0" Node_State="1"><V Enable="1" Dim="3"/></Nodo>)", 1},
        {"node state and ident", R"(<Nodo Node_State="1" Ident_Num="1"/>)", 5},
        {"sizes by Dim",
         R"(<Nodo><V Enable="1" Dim="0"/><V Enable="1" Dim="2"/><V Enable="1" Dim="3"/><V Enable="1" Dim="4"/>)"
         R"(<V Enable="1" Dim="5"/><V Enable="1" Dim="6"/><V Enable="1" Dim="1"/><V Enable="1"/></Nodo>)",
         1 + 4 + 8 + 3 + 6 + 4 + 2 + 1},
        {"Dim 7 takes Length", R"(<Nodo><V Enable="1" Dim="7" Length="12"/><V Enable="1" Dim="7"/></Nodo>)", 12},
        {"disabled variable", R"(<Nodo><V Enable="0" Dim="3"/><V Dim="3"/><V Enable="1" Dim="5"/></Nodo>)", 6},
        {"time point by position is 5", R"(<Nodo Var_List_Type="1"><V Enable="1" Dim="3" TP_Mod_Regs="1"/></Nodo>)", 5},
        {"time point by type needs Type 20",
         R"(<Nodo><V Enable="1" Dim="3" TP_Mod_Regs="1" Type="20"/><V Enable="1" Dim="3" TP_Mod_Regs="1"/></Nodo>)",
         5 + 8},
        {"scale adds one", R"(<Nodo><V Enable="1" Dim="4" Scale="1"/></Nodo>)", 4},
        {"two meters", R"(<Nodo Node_State="1"/><Nodo><V Enable="1" Dim="2"/></Nodo>)", 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testing::writeFile(file, "<M_Bus>" + c.meters + "</M_Bus>");
        EXPECT_EQ(mbusAutoByteCount(file), c.bytes);
    }
    testing::writeFile(file, "<M_Bus><Nodo");
    // An unparsable file gives the same 1 as a missing one.
    EXPECT_EQ(mbusAutoByteCount(file), 1);
}

} // namespace
} // namespace mosaicor
