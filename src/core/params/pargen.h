#pragma once

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/common/atomic_file.h"
#include "core/common/fault.h"
#include "core/params/parameter_texts.h"
#include "core/variant/variant.h"

namespace mosaicor {

// The communication parameters of a project (ParGen.xml) as the window edits them.
// Text fields hold the text as typed (the checks read them as numbers); check boxes are
// bools; selection lists hold the 0-based position in their list. One struct carries the
// fields of every variant; a variant uses the part its file holds.

// An address block: IP, subnet mask and gateway octet fields with the gateway's check box.
struct AddressFields {
    std::array<std::string, 4> ip;
    std::array<std::string, 4> mask;
    std::array<std::string, 4> gateway;
    bool gatewayEnabled = false;
    friend bool operator==(const AddressFields&, const AddressFields&) = default;
};

// SNMP version and the SNMPv3 fields (SNMP agent variants and variant 20).
struct SnmpV3Fields {
    int version = 2; // position in "1" "2" "3"
    std::string user;
    int securityLevel = 0; // "NoAuth NoPriv" "Auth NoPriv" "Auth Priv"
    std::string authority;
    int authorityMode = 0; // "MD5" "SHA"
    std::string privacy;
    int privacyMode = 0; // "DES" "AES"
    bool privacyHex = false;
    friend bool operator==(const SnmpV3Fields&, const SnmpV3Fields&) = default;
};

struct ParGen {
    // Ethernet box (" PROFINET ", or " SNMP " for the SNMP agent variants).
    AddressFields ethernet;
    std::string port;
    std::string stationName;
    std::string bytesIn;
    std::string bytesOut;
    bool diagnostic = false;
    std::string diagnosticAddress;
    bool polls = false; // "En. Modbus Polls", "En. CAN Polls" for variant 0
    std::string pollsAddress;
    bool canOpenCmd = false;
    std::string canOpenCmdIndex;
    bool sendBackCan = false;
    bool replayTunnelPort = false;
    std::string snmpContact;
    std::string snmpLocation;
    int snmpMapType = 0; // "Fixed Map" "Dynamic Map (Recommended)"
    SnmpV3Fields snmp;   // also the SNMP group of variant 20
    bool singleSlaveMode = false;
    bool autoCalcBytes = false;
    int auxIntDim = 0; // "2 Bytes" "4 Bytes" "8 Bytes"
    int snmpMap = 0;   // variant 21: "Fixed" "Variable"

    struct CanFields {
        int baud = 0;
        friend bool operator==(const CanFields&, const CanFields&) = default;
    } can;
    struct DeviceNetMasterFields {
        std::string id;
        int baud = 0;
        friend bool operator==(const DeviceNetMasterFields&, const DeviceNetMasterFields&) = default;
    } deviceNetMaster;
    struct DeviceNetSlaveFields {
        std::string id;
        int baud = 0;
        std::string bytesIn;
        std::string bytesOut;
        friend bool operator==(const DeviceNetSlaveFields&, const DeviceNetSlaveFields&) = default;
    } deviceNetSlave;
    struct ProfibusSlaveFields {
        std::string id;
        int baud = 0;
        std::string bytesIn;
        std::string bytesOut;
        bool resetData = false;
        friend bool operator==(const ProfibusSlaveFields&, const ProfibusSlaveFields&) = default;
    } profibusSlave;
    struct ModbusMasterFields {
        int serial = 0; // "RS232" "RS485"
        int baud = 0;
        int parity = 0;   // "NONE" "ODD" "EVEN"
        int stopBits = 0; // "1 Stop Bit" "2 Stop Bits"
        std::string timeout;
        std::string cyclicDelay;
        bool enablePoll = false;
        bool clearData = false;
        int enableMode = 0;
        friend bool operator==(const ModbusMasterFields&, const ModbusMasterFields&) = default;
    } modbusMaster;
    struct ModbusSlaveFields {
        int serial = 0;
        int baud = 0;
        int parity = 0;
        int stopBits = 0;
        std::string id;
        bool readInputReg = false;
        bool swapBytes = false;
        friend bool operator==(const ModbusSlaveFields&, const ModbusSlaveFields&) = default;
    } modbusSlave;
    struct Nmea2000Fields {
        int baud = 0;
        std::string timeout;
        bool peerToPeer = false;
        friend bool operator==(const Nmea2000Fields&, const Nmea2000Fields&) = default;
    } nmea2000;
    struct J1939Fields {
        int baud = 0;
        std::string timeout;
        bool peerToPeer = false;
        std::string id;
        bool notStandardCancel = false;
        std::string notStandardCancelValue;
        friend bool operator==(const J1939Fields&, const J1939Fields&) = default;
    } j1939;
    struct CanOpenFields {
        std::string id;
        int baud = 0;
        bool setOperational = false;
        bool networkStart = false;
        std::string delay;
        std::string sdoTimeout;
        bool syncEnable = false;
        std::string syncTime;
        bool enableRestart = false;
        bool enableResetData = false;
        bool triggeredSdo = false;
        std::string triggeredSdoInput;
        std::string triggeredSdoOutput;
        std::string heartbeatTime;
        bool resetDataOnFault = false;
        bool idBaudFromProfinet = false;
        std::string idBaudAddress;
        friend bool operator==(const CanOpenFields&, const CanOpenFields&) = default;
    } canOpen;
    struct SerialFields {
        int serial = 0;
        int baud = 0;
        int parity = 0;
        int dataBits = 0; // "8 bits" "7 Bits"
        friend bool operator==(const SerialFields&, const SerialFields&) = default;
    } serial;
    struct MbusFields {
        int baud = 0;
        int parity = 0; // "NONE" "EVEN" "ODD"
        std::string cyclicDelay;
        std::string nodeStateValue;
        friend bool operator==(const MbusFields&, const MbusFields&) = default;
    } mbus;
    struct ModbusTcpMasterFields {
        std::string timeout;
        std::string cyclicDelay;
        AddressFields address;
        friend bool operator==(const ModbusTcpMasterFields&, const ModbusTcpMasterFields&) = default;
    } modbusTcpMaster;
    struct ModbusTcpSlaveFields {
        std::string port;
        AddressFields address;
        bool readInputReg = false;
        bool swapBytes = false;
        friend bool operator==(const ModbusTcpSlaveFields&, const ModbusTcpSlaveFields&) = default;
    } modbusTcpSlave;
    struct EtherNetIpFields {
        AddressFields address;
        std::string port;
        std::string bytesIn;
        std::string bytesOut;
        friend bool operator==(const EtherNetIpFields&, const EtherNetIpFields&) = default;
    } etherNetIp;
    struct SnmpAgentFields {
        AddressFields address;
        std::string stationName;
        friend bool operator==(const SnmpAgentFields&, const SnmpAgentFields&) = default;
    } snmpAgent; // variant 20; contact, location and SNMPv3 fields are the shared ones above
    struct DmxFields {
        std::string channels;
        int direction = 1; // "IN" "OUT"
        friend bool operator==(const DmxFields&, const DmxFields&) = default;
    } dmx;
    struct Ethernet2Fields {
        AddressFields address;
        std::string tcpPort;
        std::string udpPort;
        friend bool operator==(const Ethernet2Fields&, const Ethernet2Fields&) = default;
    } ethernet2; // variant 31

    friend bool operator==(const ParGen&, const ParGen&) = default;
};

// The values of a new project of the variant.
ParGen newParGen(Variant variant);

enum class ParGenStatus {
    Loaded,     // read from the file; missing elements took their defaults
    NewProject, // no file: the new-project defaults
    Unreadable, // the file is not XML: the new-project defaults and a fault naming file and reason
};

struct ParGenReadResult {
    ParGen model;
    ParGenStatus status = ParGenStatus::NewProject;
    std::optional<Fault> fault; // set only for Unreadable
    // The file's elements as it stores them, for the readers whose rule for a missing element
    // or a text that is not a number differs from the window's default; absent unless Loaded.
    ParameterTexts stored = ParameterTexts::absent();
};

// Reads ParGen.xml. Never throws: a missing file gives the new-project defaults, a missing
// or unreadable element its documented default.
ParGenReadResult readParGen(const std::filesystem::path& file, Variant variant);
// The same from the document text.
ParGenReadResult parseParGen(std::string_view xml, Variant variant);

// The whole file as saved: root Par_Gen, the SW_VERSION comment, the variant's elements.
std::string parGenXml(const ParGen& model, Variant variant);
SaveResult writeParGen(const std::filesystem::path& file, const ParGen& model, Variant variant);

// One element of the variant's file, as stored (the CLI shows and sets fields by these names).
struct ParGenValue {
    std::string element;
    std::string value;
};
std::vector<ParGenValue> parGenValues(const ParGen& model, Variant variant);

// Why a typed value was not taken.
struct ParGenRefusal {
    enum class Reason {
        NoSuchElement, // the variant's file has no such element
        NotAllowed,    // not one of `allowed`
        TooLong,       // more characters than `limit`
        Fixed,         // the variant keeps the element at `allowed[0]`
        Excluded,      // another field excludes the value; `fault` says which
    };
    Reason reason = Reason::NotAllowed;
    std::string element;
    std::vector<std::string> allowed;
    int limit = 0;
    std::optional<Fault> fault;
};

// Applies typed values in their order as the window's fields take them: a list takes its
// position or its shown text, a check box 0/1 or off/on, a text field at most the window's
// number of characters. On a refusal the model is left as it was.
std::optional<ParGenRefusal> applyParGenValues(ParGen& model, Variant variant, const std::vector<ParGenValue>& typed);

} // namespace mosaicor
