#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "core/common/address.h"
#include "core/common/fault.h"

namespace mosaicor {

// The converter's status port: one datagram per command, at most one datagram back, the
// first byte of each being the command code. Multi-byte values are little-endian.
inline constexpr std::uint16_t kConverterStatusPort = 5000;

enum class AdvancedCommand : std::uint8_t {
    ReadStatus = 0xB0,       // reply: enable state of every poll
    WriteStatus = 0xB1,      // 129 mask bytes, no reply
    ReadErrors = 0xB2,       // reply: error counter of every poll
    WriteTransparent = 0xB3, // mode byte, no reply
    ReadTransparent = 0xB4,  // reply: mode byte
    SlavePolls = 0xB5,       // slave ID, action: the polls of one Modbus slave
    SinglePoll = 0xB6,       // poll number, action: one poll
};

using Datagram = std::vector<std::uint8_t>;

// Bit (p mod 8) of mask byte 1 + p div 8 stands for poll p, so the mask covers 1032 polls;
// the project's poll list holds at most 1024 of them.
inline constexpr std::size_t kStatusMaskBytes = 129;
inline constexpr std::size_t kMaxPolls = 1024;
// The most polls a reply can speak of: the polls the status mask covers.
inline constexpr std::size_t kMaxReplyPolls = kStatusMaskBytes * 8;

inline constexpr int kSlaveIdMin = 1;
inline constexpr int kSlaveIdMax = 247;
inline constexpr int kPollNumberMin = 0;
inline constexpr int kPollNumberMax = 255;

// Messages of the B5 and B6 bounds, and of the transparent-mode reply.
inline constexpr int kMsgSlaveIdBounds = 853;
inline constexpr int kMsgPollNumberBounds = 854;
inline constexpr int kTextTransparentDisabled = 851;
inline constexpr int kTextTransparentEnabled = 852;

enum class PollAction : std::uint8_t { Enable = 0, Disable = 1 };

Datagram encodeReadStatus();
// disabled[p] is true when poll p is to be disabled; polls past the mask are left out.
Datagram encodeWriteStatus(const std::vector<bool>& disabled);
Datagram encodeReadErrors();
Datagram encodeWriteTransparent(bool enable);
Datagram encodeReadTransparent();

// B5 and B6 from the texts the user typed: a number outside the bounds (or no number)
// gives the bound's message and no datagram.
using CommandOrFault = std::variant<Datagram, Fault>;
CommandOrFault encodeSlavePolls(std::string_view slaveIdText, PollAction action);
CommandOrFault encodeSinglePoll(std::string_view pollNumberText, PollAction action);

// The reply a sender waits for; set by the last command sent.
enum class ExpectedReply { None, Status, Errors, Transparent, SlavePolls, SinglePoll };

// The expectation after sending `command`: read commands and B5/B6 set their own, the
// writes B1 and B3 leave the current one.
ExpectedReply expectationAfter(AdvancedCommand command, ExpectedReply current);

struct StatusReply {
    std::vector<bool> disabled; // one entry per poll covered by the state bytes
    friend bool operator==(const StatusReply&, const StatusReply&) = default;
};
struct ErrorsReply {
    std::vector<std::int32_t> counts; // poll 0, 1, 2, ...
    friend bool operator==(const ErrorsReply&, const ErrorsReply&) = default;
};
struct TransparentReply {
    bool enabled = false;
    friend bool operator==(const TransparentReply&, const TransparentReply&) = default;
};
using AdvancedReply = std::variant<StatusReply, ErrorsReply, TransparentReply>;

// A datagram read against the reply expected when it arrives. Anything that is not that
// reply (another first byte, another sender, no reply expected, B5/B6, a reply without
// its payload) is ignored: no value.
std::optional<AdvancedReply> interpretReply(ExpectedReply expected, const Ipv4Bytes& converter, const Ipv4Bytes& sender,
                                            std::span<const std::uint8_t> datagram);

// Bytes as lower-case hex pairs separated by blanks, for logs and messages.
std::string hexBytes(std::span<const std::uint8_t> bytes);

} // namespace mosaicor
