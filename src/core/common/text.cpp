#include "core/common/text.h"

#include <algorithm>

namespace mosaicor {
namespace {

bool isBlank(char c) { return static_cast<unsigned char>(c) <= ' '; }
char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

} // namespace

std::string_view trimBlanks(std::string_view text) {
    while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
    return text;
}

std::string upperCase(std::string_view text) {
    std::string result(text);
    std::transform(result.begin(), result.end(), result.begin(), upper);
    return result;
}

bool sameIgnoringCase(std::string_view a, std::string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) { return upper(x) == upper(y); });
}

} // namespace mosaicor

namespace mosaicor {

std::size_t characterCount(std::string_view utf8) {
    // Continuation bytes (10xxxxxx) belong to the character before them.
    return static_cast<std::size_t>(
        std::count_if(utf8.begin(), utf8.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

TextPosition textPosition(std::string_view text, std::size_t offset) {
    TextPosition position;
    const std::string_view before = text.substr(0, std::min(offset, text.size()));
    std::size_t lineStart = 0;
    for (std::size_t i = 0; i < before.size(); ++i) {
        if (before[i] != '\r' && before[i] != '\n') continue;
        if (before[i] == '\r' && i + 1 < before.size() && before[i + 1] == '\n') ++i;
        ++position.line;
        lineStart = i + 1;
    }
    position.column = characterCount(before.substr(lineStart)) + 1;
    return position;
}

} // namespace mosaicor
