#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace mosaicor {

using MBusBytes = std::vector<std::uint8_t>;

// The converter relays M-Bus frames on this UDP port while its analyzer mode is on.
inline constexpr std::uint16_t kAnalyzerPort = 10000;
inline constexpr int kMaxPrimaryAddress = 250;
inline constexpr std::uint8_t kAddressSelected = 253;   // reads the meter chosen by a secondary selection
inline constexpr std::uint8_t kAddressEveryMeter = 254; // every meter answers: for a meter alone on its line
inline constexpr std::uint8_t kAddressBroadcast = 255;  // every meter, none answers
inline constexpr std::uint8_t kAck = 0xE5;
// Answers beyond this cannot come from a meter (a telegram has at most 261 bytes).
inline constexpr std::size_t kAnswerBufferSize = 2051;
// The shortest data telegram taken: fixed header, one byte of records, checksum and stop.
inline constexpr std::size_t kMinDataTelegram = 22;
inline constexpr std::size_t kCiOffset = 6;
inline constexpr std::size_t kRecordsOffset = 19;

// The converter's text commands and answers in analyzer mode.
inline constexpr std::string_view kEnableAnalyzer = "Zorvex_Enable_Analyzer_Mode";
inline constexpr std::string_view kDisableAnalyzer = "Zorvex_Disable_Analyzer_Mode";
inline constexpr std::string_view kSetLinePrefix = "Zorvex_S_M:";
inline constexpr std::string_view kAnalyzerEnabled = "\n\rAnalyzer_Mode Enabled!\n\r";
inline constexpr std::string_view kAnalyzerDisabled = "\n\rAnalyzer_Mode Disabled!\n\r";
inline constexpr std::string_view kLineSet = "\n\rDone!";
inline constexpr std::string_view kNoSlave = "NO_SLAVE\n\r";

// Parity as the scan settings hold it: 0 none, 1 even, 2 odd.
MBusBytes setLineCommand(std::int32_t baudrate, std::int32_t parity);

// EN 13757-2 requests.
MBusBytes sndNkeFrame(std::uint8_t address);
MBusBytes reqUd2Frame(std::uint8_t control, std::uint8_t address);
MBusBytes applicationResetFrame(std::uint8_t control, std::uint8_t address);
// Digits 1 to 8 of the identification number, -1 for a wildcard digit; manufacturer,
// version and medium are wildcards.
using SecondaryDigits = std::array<std::int8_t, 8>;
MBusBytes secondarySelectionFrame(std::uint8_t control, const SecondaryDigits& digits);
// The eight digits of an identification number (its hex digits), first digit first.
SecondaryDigits identificationDigits(std::uint32_t identification);

// The frame check a data telegram must pass: long frame start and length bytes, stop byte,
// checksum over the user data, longer than 21 bytes.
bool isDataTelegram(std::span<const std::uint8_t> telegram);

bool equalsText(std::span<const std::uint8_t> bytes, std::string_view text);
MBusBytes textBytes(std::string_view text);

// Hex bytes as telegram files hold them: pairs of hex digits, separated by blanks or not.
// Nothing when the text holds anything else or an odd digit.
std::optional<MBusBytes> parseHexBytes(std::string_view text);

} // namespace mosaicor
