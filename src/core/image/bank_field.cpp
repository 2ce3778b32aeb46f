/*
 * Renders a field's bytes as the text `image explain` prints, choosing the format by the field's
 * kind. Numbers are read little-endian by `number`, and the hex kinds go through `hex`.
 */
#include "core/image/bank_field.h"

#include <cstdio>

namespace mosaicor {
namespace {

std::string hex(std::uint64_t value, int digits) {
    char text[24];
    // "%0*llX" pads to `digits` upper-case digits, so hex(10, 4) gives "0x000A".
    std::snprintf(text, sizeof text, "0x%0*llX", digits, static_cast<unsigned long long>(value));
    return text;
}

// Builds the value low byte first: bytes 34 12 with width 2 give 0x1234 = 4660. The caller keeps
// offset + width inside `bytes`.
std::uint64_t number(std::span<const std::uint8_t> bytes, std::size_t offset, std::size_t width) {
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < width; ++i) value |= std::uint64_t{bytes[offset + i]} << (8 * i);
    return value;
}

} // namespace

std::string renderField(std::span<const std::uint8_t> bytes, const BankField& f) {
    switch (f.kind) {
    case BankFieldKind::U8:
        return std::to_string(bytes[f.offset]);
    case BankFieldKind::U16:
        return std::to_string(number(bytes, f.offset, 2));
    case BankFieldKind::U32:
        return std::to_string(number(bytes, f.offset, 4));
    case BankFieldKind::Hex8:
        return hex(bytes[f.offset], 2);
    case BankFieldKind::Hex16:
        return hex(number(bytes, f.offset, 2), 4);
    case BankFieldKind::Hex32:
        return hex(number(bytes, f.offset, 4), 8);
    case BankFieldKind::Address:
        return std::to_string(bytes[f.offset]) + "." + std::to_string(bytes[f.offset + 1]) + "." +
               std::to_string(bytes[f.offset + 2]) + "." + std::to_string(bytes[f.offset + 3]);
    case BankFieldKind::NumberAddress:
        // Prints the last byte first, so bytes 1 0 168 192 read 192.168.0.1.
        return std::to_string(bytes[f.offset + 3]) + "." + std::to_string(bytes[f.offset + 2]) + "." +
               std::to_string(bytes[f.offset + 1]) + "." + std::to_string(bytes[f.offset]);
    case BankFieldKind::Text: {
        std::string text = "\"";
        // Stops at the first zero byte or after `width` bytes. Bytes outside printable ASCII print
        // as escapes, so 0x1B shows as \x1B.
        for (std::size_t i = 0; i < f.width && bytes[f.offset + i] != 0; ++i) {
            const std::uint8_t c = bytes[f.offset + i];
            text += c >= 0x20 && c < 0x7F ? std::string(1, static_cast<char>(c)) : "\\x" + hex(c, 2).substr(2);
        }
        return text + "\"";
    }
    case BankFieldKind::HexBytes: {
        std::string text;
        // Every byte prints, zeros included, as two digits without the 0x prefix, with single
        // spaces between.
        for (std::size_t i = 0; i < f.width; ++i) text += (i ? " " : "") + hex(bytes[f.offset + i], 2).substr(2);
        return text;
    }
    }
    // Reached only for a kind value outside the listed enumerators.
    return {};
}

} // namespace mosaicor
