#pragma once

#include <string_view>

#include "core/tables/node_guard_table.h"
#include "core/tables/pdo_table.h"
#include "core/tables/restart_table.h"
#include "core/tables/sdo_tables.h"

namespace mosaicor {

// The CANopen table files as the image compiler reads them: SDO server and client (sections
// kSdoReadSection and kSdoWriteSection), PDOs (kPdoReceiveSection and kPdoTransmitSection), and
// node guarding and restart, whose "row" elements stand directly under the root. Columns are
// those of the table windows but the last, the mnemonic, which the compiler does not read.

inline constexpr std::string_view kSdoServerAttributes[sdo_server::Mnemonic] = {
    "Index", "SubIndex", "NByte", "Address_B1", "Address_B2", "Address_B3", "Address_B4"};

// By the write grid's columns; a read row has no On_Change.
inline constexpr std::string_view kSdoClientAttributes[sdo_client_write::Mnemonic] = {
    "Device_ID", "Index",      "SubIndex",   "NByte",      "Poll_Time",
    "On_Change", "Address_B1", "Address_B2", "Address_B3", "Address_B4"};

// A PDO row of either grid read by one list: the transmit grid's columns with the receive
// grid's TimeOut; each row has one of the two times.
namespace pdo_row {
enum Column : int {
    CobId,
    AddId,
    Dimension,
    AddressB1,
    AddressB8 = AddressB1 + 7,
    TimeOut,
    SendTime,
    OnChange,
    kCount
};
}
inline constexpr std::string_view kPdoAttributes[pdo_row::kCount] = {
    "COB-ID",     "ADD_ID",     "Dimension",  "Address_B1", "Address_B2", "Address_B3", "Address_B4",
    "Address_B5", "Address_B6", "Address_B7", "Address_B8", "TimeOut",    "Send_Time",  "On_Change"};

inline constexpr std::string_view kNodeGuardAttributes[node_guard::Mnemonic] = {"NodeID", "GuardTime",
                                                                                "LifeTimeFactor"};

inline constexpr std::string_view kReStartAttributes[restart_devices::Mnemonic] = {"Enable_ReStart"};

} // namespace mosaicor
