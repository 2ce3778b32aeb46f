#pragma once

#include <string_view>

namespace mosaicor {

// The CANopen table files: SDO server and client (sections "SDO_Read" and "SDO_Write"), PDOs
// (sections "Receive_PDO" and "Transmit_PDO"), and node guarding and restart, whose "row"
// elements stand directly under the root.

inline constexpr std::string_view kSdoServerFile = "SDO_Server_CANopen.xml";
inline constexpr std::string_view kSdoClientFile = "SDO_Client_CANopen.xml";
inline constexpr std::string_view kPdoFile = "PDO_CANopen.xml";
inline constexpr std::string_view kNodeGuardFile = "NodeGuard.xml";
inline constexpr std::string_view kReStartFile = "ReStart_CANopen.xml";

inline constexpr std::string_view kSdoReadSection = "SDO_Read";
inline constexpr std::string_view kSdoWriteSection = "SDO_Write";
inline constexpr std::string_view kReceivePdoSection = "Receive_PDO";
inline constexpr std::string_view kTransmitPdoSection = "Transmit_PDO";

namespace sdo_server {
enum Column : int { Index, SubIndex, NByte, AddressB1, AddressB2, AddressB3, AddressB4, Mnemonic, kCount };
}
inline constexpr std::string_view kSdoServerAttributes[sdo_server::kCount] = {
    "Index", "SubIndex", "NByte", "Address_B1", "Address_B2", "Address_B3", "Address_B4", "Mnemonic"};

// By the write grid's columns; a read row has no On_Change.
namespace sdo_client {
enum Column : int {
    DeviceId,
    Index,
    SubIndex,
    NByte,
    PollTime,
    OnChange,
    AddressB1,
    AddressB2,
    AddressB3,
    AddressB4,
    Mnemonic,
    kCount
};
}
inline constexpr std::string_view kSdoClientAttributes[sdo_client::kCount] = {
    "Device_ID",  "Index",      "SubIndex",   "NByte",      "Poll_Time", "On_Change",
    "Address_B1", "Address_B2", "Address_B3", "Address_B4", "Mnemonic"};

// By the transmit grid's columns with the receive grid's TimeOut; each row has one of the two.
namespace pdo {
enum Column : int {
    CobId,
    AddId,
    Dimension,
    AddressB1,
    AddressB2,
    AddressB3,
    AddressB4,
    AddressB5,
    AddressB6,
    AddressB7,
    AddressB8,
    TimeOut,
    SendTime,
    OnChange,
    Mnemonic,
    kCount
};
}
inline constexpr std::string_view kPdoAttributes[pdo::kCount] = {
    "COB-ID",     "ADD_ID",     "Dimension",  "Address_B1", "Address_B2", "Address_B3", "Address_B4", "Address_B5",
    "Address_B6", "Address_B7", "Address_B8", "TimeOut",    "Send_Time",  "On_Change",  "Mnemonic"};

namespace node_guard {
enum Column : int { NodeId, GuardTime, LifeTimeFactor, Mnemonic, kCount };
}
inline constexpr std::string_view kNodeGuardAttributes[node_guard::kCount] = {"NodeID", "GuardTime", "LifeTimeFactor",
                                                                              "Mnemonic"};

namespace restart {
enum Column : int { EnableReStart, Mnemonic, kCount };
}
inline constexpr std::string_view kReStartAttributes[restart::kCount] = {"Enable_ReStart", "Mnemonic"};

} // namespace mosaicor
