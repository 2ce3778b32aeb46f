/*
 * Encodes the converter status-port commands as datagrams and decodes the read replies. Each
 * datagram starts with its command code. The B5 and B6 encoders validate the typed number and
 * return either a datagram or the bound's message. expectationAfter tracks which reply the last
 * command awaits. interpretReply accepts a datagram only when its sender, its first byte and its
 * payload size fit that expectation.
 */
#include "core/net/advanced_codec.h"

#include <algorithm>

#include "core/common/numbers.h"

namespace mosaicor {
namespace {

constexpr std::uint8_t code(AdvancedCommand command) { return static_cast<std::uint8_t>(command); }

// The datagram is the code, the value and the action. For example, "17" with Disable for B5 gives
// {0xB5, 17, 1}. Both upper bounds fit in a byte, so the value cast cannot wrap.
CommandOrFault encodeBounded(AdvancedCommand command, std::string_view text, int min, int max, int faultEntry,
                             PollAction action) {
    const auto value = parseInt32(text);
    if (!value || *value < min || *value > max) return Fault::message(faultEntry);
    return Datagram{code(command), static_cast<std::uint8_t>(*value), static_cast<std::uint8_t>(action)};
}

} // namespace

Datagram encodeReadStatus() { return {code(AdvancedCommand::ReadStatus)}; }

Datagram encodeWriteStatus(const std::vector<bool>& disabled) {
    // The datagram is always 130 bytes, the code plus the full mask. A zero bit means the poll
    // stays enabled.
    Datagram datagram(1 + kStatusMaskBytes, 0);
    datagram[0] = code(AdvancedCommand::WriteStatus);
    // Entries past the 1032 polls the mask covers are dropped. A shorter vector leaves the bits of
    // the remaining polls at zero.
    const std::size_t polls = std::min(disabled.size(), kStatusMaskBytes * 8);
    for (std::size_t p = 0; p < polls; ++p)
        if (disabled[p]) datagram[1 + p / 8] |= static_cast<std::uint8_t>(1u << (p % 8));
    return datagram;
}

Datagram encodeReadErrors() { return {code(AdvancedCommand::ReadErrors)}; }

Datagram encodeWriteTransparent(bool enable) {
    return {code(AdvancedCommand::WriteTransparent), static_cast<std::uint8_t>(enable ? 1 : 0)};
}

Datagram encodeReadTransparent() { return {code(AdvancedCommand::ReadTransparent)}; }

CommandOrFault encodeSlavePolls(std::string_view slaveIdText, PollAction action) {
    return encodeBounded(AdvancedCommand::SlavePolls, slaveIdText, kSlaveIdMin, kSlaveIdMax, kMsgSlaveIdBounds, action);
}

CommandOrFault encodeSinglePoll(std::string_view pollNumberText, PollAction action) {
    return encodeBounded(AdvancedCommand::SinglePoll, pollNumberText, kPollNumberMin, kPollNumberMax,
                         kMsgPollNumberBounds, action);
}

// Returning `current` for the writes means a B1 sent after B0 still expects the status reply.
ExpectedReply expectationAfter(AdvancedCommand command, ExpectedReply current) {
    switch (command) {
    case AdvancedCommand::ReadStatus:
        return ExpectedReply::Status;
    case AdvancedCommand::ReadErrors:
        return ExpectedReply::Errors;
    case AdvancedCommand::ReadTransparent:
        return ExpectedReply::Transparent;
    case AdvancedCommand::SlavePolls:
        return ExpectedReply::SlavePolls;
    case AdvancedCommand::SinglePoll:
        return ExpectedReply::SinglePoll;
    case AdvancedCommand::WriteStatus:
    case AdvancedCommand::WriteTransparent:
        break;
    }
    return current;
}

std::optional<AdvancedReply> interpretReply(ExpectedReply expected, const Ipv4Bytes& converter, const Ipv4Bytes& sender,
                                            std::span<const std::uint8_t> datagram) {
    // Only the sender's address is compared here; exchangeAdvanced also compares the port.
    if (sender != converter || datagram.empty()) return std::nullopt;
    const std::uint8_t first = datagram[0];
    const auto payload = datagram.subspan(1);
    switch (expected) {
    case ExpectedReply::Status: {
        // More state bytes than the mask has is not a reading of this protocol.
        if (first != code(AdvancedCommand::ReadStatus) || payload.empty() || payload.size() > kStatusMaskBytes)
            return std::nullopt;
        StatusReply reply;
        // Each state byte yields eight entries, lowest bit first, so a two-byte payload gives 16
        // entries for polls 0 to 15.
        reply.disabled.reserve(payload.size() * 8);
        for (const std::uint8_t state : payload)
            for (unsigned bit = 0; bit < 8; ++bit) reply.disabled.push_back(((state >> bit) & 1u) != 0);
        return reply;
    }
    case ExpectedReply::Errors: {
        // No counter at all, or more counters than the converter has polls, is no reading.
        const std::size_t counters = payload.size() / 4;
        if (first != code(AdvancedCommand::ReadErrors) || counters == 0 || counters > kMaxReplyPolls)
            return std::nullopt;
        ErrorsReply reply;
        for (std::size_t at = 0; at + 4 <= payload.size(); at += 4) {
            // The four bytes are read least significant first. A raw value above 0x7FFFFFFF comes
            // out negative after the cast.
            const std::uint32_t raw = std::uint32_t{payload[at]} | (std::uint32_t{payload[at + 1]} << 8) |
                                      (std::uint32_t{payload[at + 2]} << 16) | (std::uint32_t{payload[at + 3]} << 24);
            reply.counts.push_back(static_cast<std::int32_t>(raw));
        }
        return reply;
    }
    case ExpectedReply::Transparent:
        // The mode byte must be 0 or 1. Any bytes after it are ignored.
        if (first != code(AdvancedCommand::ReadTransparent) || payload.empty() || payload[0] > 1) return std::nullopt;
        return TransparentReply{payload[0] == 1};
    case ExpectedReply::None:
    case ExpectedReply::SlavePolls:
    case ExpectedReply::SinglePoll:
        break;
    }
    // None, B5 and B6 expectations never yield a reply.
    return std::nullopt;
}

std::string hexBytes(std::span<const std::uint8_t> bytes) {
    // {0xB0, 0x01} gives "b0 01". An empty span gives an empty string.
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string text;
    text.reserve(bytes.size() * 3);
    for (const std::uint8_t byte : bytes) {
        if (!text.empty()) text += ' ';
        text += kDigits[byte >> 4];
        text += kDigits[byte & 0x0f];
    }
    return text;
}

} // namespace mosaicor
