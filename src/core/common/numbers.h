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
// The same for a zero-terminated text.
bool parseInt32(const char* text, std::int32_t& value);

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
