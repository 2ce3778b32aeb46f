/*
 * Implements the integer parsers. parseInt32 first tries the short inline way and falls back to
 * parseUntil when that is undecided; parseUntil serves views and zero-terminated texts alike
 * through its end test. parseDecimal32 is a separate, stricter decimal parse.
 */
#include "core/common/numbers.h"

namespace mosaicor {

namespace {

// The parse over the characters before `atEnd`: the end of a view, or the zero that ends a
// C string, which spares measuring it first.
template <typename AtEnd> bool parseUntil(const char* p, AtEnd atEnd, std::int32_t& result) {
    while (!atEnd(p) && (*p == ' ' || *p == '\t')) ++p;
    bool negative = false;
    // The sign comes before the prefix, so "-$10" gives -16.
    if (!atEnd(p) && (*p == '+' || *p == '-')) negative = *p++ == '-';

    bool hex = false;
    if (!atEnd(p) && (*p == '$' || *p == 'x' || *p == 'X')) {
        hex = true;
        ++p;
    } else if (!atEnd(p) && p[0] == '0' && !atEnd(p + 1) && (p[1] == 'x' || p[1] == 'X')) {
        hex = true;
        p += 2;
    }
    // An empty text, or a sign or prefix with nothing after it, is not a number.
    if (atEnd(p)) return false;

    std::uint64_t value = 0;
    if (hex) {
        for (; !atEnd(p); ++p) {
            const unsigned digit = number_detail::hexDigit(*p);
            if (digit > 15) return false;
            value = value * 16 + digit;
            // The check after every digit keeps the value within 32 bits; leading zeros keep it
            // small, so "$000000001" still parses.
            if (value > 0xFFFFFFFFull) return false;
        }
        // Hexadecimal wraps through 32 bits: "$FFFFFFFF" gives -1 and "-$FFFFFFFF" gives 1.
        const auto wrapped = static_cast<std::int64_t>(static_cast<std::int32_t>(static_cast<std::uint32_t>(value)));
        result = static_cast<std::int32_t>(negative ? -wrapped : wrapped);
        return true;
    }
    for (; !atEnd(p); ++p) {
        const unsigned digit = static_cast<unsigned>(static_cast<unsigned char>(*p)) - '0';
        if (digit > 9) return false;
        value = value * 10 + digit;
        if (value > 0xFFFFFFFFull) return false;
    }
    const std::int64_t signedValue = negative ? -static_cast<std::int64_t>(value) : static_cast<std::int64_t>(value);
    // The sign is applied in 64 bits before the range test, so "-2147483648" passes and
    // "2147483648" fails.
    if (signedValue < INT32_MIN || signedValue > INT32_MAX) return false;
    result = static_cast<std::int32_t>(signedValue);
    return true;
}

} // namespace

bool parseInt32(std::string_view text, std::int32_t& result) {
    const char* const end = text.data() + text.size();
    const auto atEnd = [end](const char* p) { return p == end; };
    switch (number_detail::quickNumber(text.data(), atEnd, result)) {
    case number_detail::Quick::Number:
        return true;
    case number_detail::Quick::NotANumber:
        return false;
    case number_detail::Quick::Undecided:
        break;
    }
    return parseUntil(text.data(), atEnd, result);
}

// The full parse of what the inline short way left undecided.
bool number_detail::parseZeroTerminated(const char* text, std::int32_t& result) {
    return parseUntil(
        text, [](const char* p) { return *p == '\0'; }, result);
}

} // namespace mosaicor

namespace mosaicor {

std::optional<std::int32_t> parseDecimal32(std::string_view text) {
    if (text.empty()) return std::nullopt;
    std::int64_t value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
        // Testing after each digit stops before the 64-bit value can overflow, so "2147483648"
        // fails however many digits follow.
        if (value > INT32_MAX) return std::nullopt;
    }
    return static_cast<std::int32_t>(value);
}

} // namespace mosaicor
