#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace mosaicor {

// The one parser for numbers typed by users or stored in project files: a 32-bit signed
// integer, decimal or hexadecimal after "$", "x" or "0x" (either case), with leading blanks
// and a sign allowed. Hexadecimal takes up to 32 bits and wraps into the signed range.
// Anything else, trailing blanks included, is not a number.
bool parseInt32(std::string_view text, std::int32_t& value);

namespace number_detail {

enum class Quick { Number, NotANumber, Undecided };

// The value of a hexadecimal digit, or 16 for any other character.
inline unsigned hexDigit(char c) {
    if (c >= '0' && c <= '9') return static_cast<unsigned>(c - '0');
    const char lower = static_cast<char>(c | 0x20);
    if (lower >= 'a' && lower <= 'f') return static_cast<unsigned>(lower - 'a' + 10);
    return 16;
}

// The hexadecimal digits after the prefix: up to seven cannot leave the range.
template <typename AtEnd> Quick quickHexadecimal(const char* p, AtEnd atEnd, std::int32_t& result) {
    std::uint32_t value = 0;
    for (int digits = 0;; ++digits) {
        if (atEnd(p + digits)) {
            if (digits == 0) return Quick::NotANumber;
            result = static_cast<std::int32_t>(value);
            return Quick::Number;
        }
        if (digits == 7) return Quick::Undecided;
        const unsigned digit = hexDigit(p[digits]);
        if (digit > 15) return Quick::NotANumber;
        value = value * 16 + digit;
    }
}

// Most cells hold a short plain decimal, and the object indexes a short hexadecimal after "$"
// or "0x". Up to nine decimal or seven hexadecimal digits cannot leave the range, so they are
// taken here without the checks of the full parse; blanks, signs and longer numbers are left
// undecided for it. `atEnd` tells the end of a view or the zero that ends a C string.
template <typename AtEnd> Quick quickNumber(const char* p, AtEnd atEnd, std::int32_t& result) {
    if (atEnd(p)) return Quick::Undecided;
    unsigned digit = static_cast<unsigned>(static_cast<unsigned char>(*p)) - '0';
    // A digit first, the usual case, before the prefixes are looked for.
    const bool zeroX = digit == 0 && !atEnd(p + 1) && (p[1] == 'x' || p[1] == 'X');
    if (digit > 9 || zeroX) {
        if (zeroX || *p == '$' || *p == 'x' || *p == 'X') return quickHexadecimal(p + (zeroX ? 2 : 1), atEnd, result);
        return Quick::Undecided;
    }
    std::uint32_t value = digit;
    for (int digits = 1;; ++digits) {
        if (atEnd(p + digits)) {
            result = static_cast<std::int32_t>(value);
            return Quick::Number;
        }
        if (digits == 9) return Quick::Undecided;
        digit = static_cast<unsigned>(static_cast<unsigned char>(p[digits])) - '0';
        if (digit > 9) return Quick::NotANumber;
        value = value * 10 + digit;
    }
}

bool parseZeroTerminated(const char* text, std::int32_t& value);

} // namespace number_detail

// The same for a zero-terminated text. The short way inline: the image builders read most of
// their cells through it, and a value returned from another file is stored and reloaded.
inline bool parseInt32(const char* text, std::int32_t& value) {
    switch (number_detail::quickNumber(
        text, [](const char* p) { return *p == '\0'; }, value)) {
    case number_detail::Quick::Number:
        return true;
    case number_detail::Quick::NotANumber:
        return false;
    case number_detail::Quick::Undecided:
        break;
    }
    return number_detail::parseZeroTerminated(text, value);
}

// Inline, so that the optional stays in registers: returned from another file, it is stored
// and reloaded at a cost that shows in the image compiler's row loop.
inline std::optional<std::int32_t> parseInt32(std::string_view text) {
    std::int32_t value = 0;
    if (!parseInt32(text, value)) return std::nullopt;
    return value;
}

// A count, address or time typed in a parameter field: decimal digits only, no sign, no
// blanks, at most 2^31 - 1.
std::optional<std::int32_t> parseDecimal32(std::string_view text);
// The same as the parameter checks read it: -1 when the text is not such a number.
inline std::int32_t decimalField(std::string_view text) { return parseDecimal32(text).value_or(-1); }

// A numeric table cell: the number, or -1 when the text is not one.
inline std::int32_t numericCell(std::string_view text) { return parseInt32(text).value_or(-1); }

} // namespace mosaicor
