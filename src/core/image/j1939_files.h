#pragma once

#include <string_view>

namespace mosaicor {

// The J1939 frame files: "row" elements directly under the root "Receive_J1939" in both.
// The attributes are those the compiler reads: a row's mnemonic is not.

namespace j1939_receive {
enum Column : int { DataPage, Pgn, SourceAddress, Tp, TpStart, TpNByte, Delete, OnRequest, OnReqTime, kCount };
}
inline constexpr std::string_view kJ1939ReceiveAttributes[j1939_receive::kCount] = {
    "DP", "PGN", "SA", "TP", "TP_Start", "TP_NByte", "Delete", "OnRequest", "OnReq_Time"};

// TType: older files carry "T_Type" instead of the three trigger switches.
namespace j1939_send {
enum Column : int {
    Priority,
    DataPage,
    Pgn,
    SourceAddress,
    TpNByte,
    OnRequest,
    OnDataChange,
    OnTimer,
    SendTimer,
    TType,
    kCount
};
}
inline constexpr std::string_view kJ1939SendAttributes[j1939_send::kCount] = {
    "Priority", "DP", "PGN", "SA", "TP_NByte", "On_Request", "On_Data_Change", "On_Timer", "SendTimer", "T_Type"};

} // namespace mosaicor
