#pragma once

#include <string>
#include <string_view>

namespace mosaicor {

// Blanks as typed text may carry them: spaces, tabs and other control characters.
inline bool isBlank(char c) { return static_cast<unsigned char>(c) <= ' '; }
std::string_view trimBlanks(std::string_view text);
// ASCII letters in upper case; other bytes as they are.
std::string upperCase(std::string_view text);
// Two bytes that are equal or the two cases of one ASCII letter, which differ in bit 5.
inline bool sameLetterIgnoringCase(char a, char b) {
    if (a == b) return true;
    const char lower = static_cast<char>(a | 0x20);
    return (a ^ b) == 0x20 && lower >= 'a' && lower <= 'z';
}
// ASCII letters compared without regard to case, as lists, names and keywords are.
bool sameIgnoringCase(std::string_view a, std::string_view b);
// Project names, which the desktop's file system compares without regard to case: UTF-8
// texts whose Latin, Greek and Cyrillic letters match in either case.
bool sameNameIgnoringCase(std::string_view a, std::string_view b);

// The length of the well-formed UTF-8 sequence at `at`, 0 when there is none (a stray byte, an
// overlong form, a surrogate or a sequence cut short).
std::size_t utf8SequenceLength(std::string_view text, std::size_t at);

// Characters of a UTF-8 text, as a text field counts them against its length limit.
std::size_t characterCount(std::string_view utf8);

// Where a byte offset of a text lies, as an editor shows it: line and column from 1, the
// column in characters; "\r\n", "\r" and "\n" end lines.
struct TextPosition {
    std::size_t line = 1;
    std::size_t column = 1;
    friend bool operator==(const TextPosition&, const TextPosition&) = default;
};
TextPosition textPosition(std::string_view text, std::size_t offset);

} // namespace mosaicor
