#pragma once

#include <string_view>

namespace mosaicor {

// The NMEA 2000 frame files: "row" elements directly under the root "Receive_NMEA_2000" in both.
// The attributes are those the compiler reads: a row's mnemonic is not.

namespace nmea_receive {
enum Column : int { Pgn, SourceAddress, Tp, Fp, TpStart, TpNByte, Delete, kCount };
}
inline constexpr std::string_view kNmeaReceiveAttributes[nmea_receive::kCount] = {"PGN",      "SA",       "TP",    "FP",
                                                                                  "TP_Start", "TP_NByte", "Delete"};

namespace nmea_send {
enum Column : int { Priority, Pgn, SourceAddress, Fp, TpNByte, OnRequest, OnDataChange, OnTimer, SendTimer, kCount };
}
inline constexpr std::string_view kNmeaSendAttributes[nmea_send::kCount] = {
    "Priority", "PGN", "SA", "FP", "TP_NByte", "On_Request", "On_Data_Change", "On_Timer", "SendTimer"};

} // namespace mosaicor
