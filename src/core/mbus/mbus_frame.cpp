/*
 * Builds the byte sequences sent to the converter and to meters, and checks and parses those that
 * come back. Requests are either short frames (start, C, A, checksum, stop) or long frames. A long
 * frame wraps the user data between two 0x68 starts and a repeated length byte, then a checksum
 * over the user data and 0x16. The same checksum routine serves building and checking, so
 * isDataTelegram accepts the shape longFrame produces. Converter text commands and hex telegram
 * text are turned into bytes here as well.
 */
#include "core/mbus/mbus_frame.h"

#include <algorithm>

namespace mosaicor {
namespace {

constexpr std::uint8_t kSndNke = 0x40;
constexpr std::uint8_t kResetCi = 0x50;
constexpr std::uint8_t kSelectCi = 0x52;
constexpr std::uint8_t kLongStart = 0x68;
constexpr std::uint8_t kShortStart = 0x10;
constexpr std::uint8_t kStop = 0x16;

// The sum runs modulo 256, so it wraps: 0x7B + 0xFE gives 0x79.
std::uint8_t checksum(std::span<const std::uint8_t> bytes) {
    std::uint8_t sum = 0;
    for (std::uint8_t b : bytes) sum = static_cast<std::uint8_t>(sum + b);
    return sum;
}

MBusBytes shortFrame(std::uint8_t control, std::uint8_t address) {
    // The short frame's checksum covers only C and A, so control 0x40 with address 5 gives 0x45.
    return {kShortStart, control, address, static_cast<std::uint8_t>(control + address), kStop};
}

// A long frame around the user data that starts with C and A.
MBusBytes longFrame(std::span<const std::uint8_t> userData) {
    const std::size_t size = userData.size();
    // Six bytes surround the user data: two starts, two length bytes, the checksum and the stop
    // byte; the length field holds only the low eight bits of the size.
    MBusBytes frame(size + 6);
    frame[0] = frame[3] = kLongStart;
    frame[1] = frame[2] = static_cast<std::uint8_t>(size);
    std::copy(userData.begin(), userData.end(), frame.begin() + 4);
    frame[size + 4] = checksum(userData);
    frame[size + 5] = kStop;
    return frame;
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

} // namespace

MBusBytes setLineCommand(std::int32_t baudrate, std::int32_t parity) {
    MBusBytes command = textBytes(kSetLinePrefix);
    const auto raw = static_cast<std::uint32_t>(baudrate);
    // The baud rate goes out as four bytes, most significant first, so 2400 gives 00 00 09 60.
    for (int shift = 24; shift >= 0; shift -= 8) command.push_back(static_cast<std::uint8_t>(raw >> shift));
    command.push_back(',');
    // The converter numbers odd and even the other way round.
    command.push_back(parity == 1 ? 2 : parity == 2 ? 1 : 0);
    return command;
}

MBusBytes sndNkeFrame(std::uint8_t address) { return shortFrame(kSndNke, address); }

MBusBytes reqUd2Frame(std::uint8_t control, std::uint8_t address) { return shortFrame(control, address); }

MBusBytes applicationResetFrame(std::uint8_t control, std::uint8_t address) {
    const std::uint8_t userData[] = {control, address, kResetCi};
    return longFrame(userData);
}

MBusBytes secondarySelectionFrame(std::uint8_t control, const SecondaryDigits& digits) {
    // A negative digit is a wildcard and becomes nibble 0xF; each pair puts the earlier digit in
    // the high nibble.
    const auto nibble = [&](int i) { return static_cast<std::uint8_t>(digits[i] < 0 ? 0xF : digits[i] & 0xF); };
    const auto pair = [&](int first) { return static_cast<std::uint8_t>(nibble(first) << 4 | nibble(first + 1)); };
    // The identification goes least significant byte first: digits 1 to 8 given as 1,2,3,4,5,6,7,8
    // give 78 56 34 12. The four 0xFF bytes leave manufacturer, version and medium open.
    const std::uint8_t userData[] = {control, 0xFD, kSelectCi, pair(6), pair(4), pair(2),
                                     pair(0), 0xFF, 0xFF,      0xFF,    0xFF};
    return longFrame(userData);
}

SecondaryDigits identificationDigits(std::uint32_t identification) {
    SecondaryDigits digits{};
    // Digit i is the nibble at bit 28 − 4i, so 0x12345678 gives 1 through 8.
    for (int i = 0; i < 8; ++i) digits[i] = static_cast<std::int8_t>((identification >> (28 - 4 * i)) & 0xF);
    return digits;
}

bool isDataTelegram(std::span<const std::uint8_t> telegram) {
    const std::size_t size = telegram.size();
    if (size < kMinDataTelegram) return false;
    // Both start bytes and the equality of the two length bytes are checked; the length value is
    // not compared with the received size.
    if (telegram[0] != kLongStart || telegram[3] != kLongStart || telegram[1] != telegram[2]) return false;
    if (telegram[size - 1] != kStop) return false;
    // The checksum spans from the C field at offset 4 up to the byte before the checksum, which is
    // size − 6 bytes.
    return checksum(telegram.subspan(4, size - 6)) == telegram[size - 2];
}

bool equalsText(std::span<const std::uint8_t> bytes, std::string_view text) {
    return bytes.size() == text.size() &&
           std::equal(bytes.begin(), bytes.end(), text.begin(),
                      [](std::uint8_t b, char c) { return b == static_cast<std::uint8_t>(c); });
}

MBusBytes textBytes(std::string_view text) { return MBusBytes(text.begin(), text.end()); }

std::optional<MBusBytes> parseHexBytes(std::string_view text) {
    MBusBytes bytes;
    bytes.reserve(text.size() / 2);
    int high = -1;
    for (char c : text) {
        // A separator may stand between bytes but not inside one: "12 34" and "1234" give two
        // bytes, while "1 2" fails.
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == ',') {
            if (high >= 0) return std::nullopt;
            continue;
        }
        const int digit = hexDigit(c);
        if (digit < 0) return std::nullopt;
        if (high < 0) {
            high = digit;
        } else {
            bytes.push_back(static_cast<std::uint8_t>(high << 4 | digit));
            high = -1;
        }
    }
    // A trailing lone digit leaves the byte count odd, and the text is rejected.
    if (high >= 0) return std::nullopt;
    return bytes;
}

} // namespace mosaicor
