#pragma once

#include <string_view>

namespace mosaicor {

// The CAN frame files and the info files that map each frame's data bytes. The attributes
// are those the compiler reads: a row's mnemonic is not.

inline constexpr std::string_view kCanReceiveSection = "Receive_Frames";
inline constexpr std::string_view kCanSendSection = "Send_Frames";

namespace can_receive {
enum Column : int { CobId, Type, Dimension, TimeOut, kCount };
}
inline constexpr std::string_view kCanReceiveAttributes[can_receive::kCount] = {"Cob_Id", "Type", "Dimension",
                                                                                "TimeOut"};

namespace can_send {
enum Column : int { CobId, Type, Dimension, SendType, TimerSend, kCount };
}
inline constexpr std::string_view kCanSendAttributes[can_send::kCount] = {"Cob_Id", "Type", "Dimension", "Send_Type",
                                                                          "Timer_Send"};

// Info rows stand directly under the root; row n maps the data bytes of frame n.
inline constexpr std::string_view kCanInfoAttributes[] = {"B1", "B2", "B3", "B4", "B5", "B6", "B7", "B8"};

inline constexpr std::string_view kCan29BitType = "2.0B (29 bits)";
inline constexpr std::string_view kCanOnDataChange = "On Data Change"; // either case; spelt as the window writes it

} // namespace mosaicor
