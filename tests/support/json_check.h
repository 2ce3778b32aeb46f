/*
 * Validates a whole text as a single JSON value by recursive descent, moving the cursor at_
 * through text_. valid() skips blanks, parses one value at depth 0 and accepts only if nothing but
 * blanks follows. Each container passes depth + 1 down and value() rejects depth above 64, which
 * bounds recursion. The cursor is never rewound, since any failure rejects the whole text.
 */
#pragma once

#include <cstddef>
#include <string_view>

namespace mosaicor::testing {

// Whether the text is one JSON value with blanks around it, by the strict grammar: strings of
// well-formed UTF-8 without raw control characters, escapes of the standard kinds only,
// numbers without leading zeros. Depth is bounded so that a fuzzer cannot overflow the stack.
class JsonCheck {
public:
    static bool valid(std::string_view text) {
        JsonCheck check(text);
        check.blanks();
        if (!check.value(0)) return false;
        check.blanks();
        return check.at_ == text.size();
    }

private:
    explicit JsonCheck(std::string_view text) : text_(text) {}

    bool more() const { return at_ < text_.size(); }
    // peek() yields '\0' past the end, so every comparison at the end simply fails without a
    // bounds check of its own.
    char peek() const { return more() ? text_[at_] : '\0'; }
    bool take(char c) {
        if (peek() != c) return false;
        ++at_;
        return true;
    }
    void blanks() {
        while (more() && (peek() == ' ' || peek() == '\t' || peek() == '\n' || peek() == '\r')) ++at_;
    }
    bool word(std::string_view w) {
        if (text_.substr(at_, w.size()) != w) return false;
        at_ += w.size();
        return true;
    }
    // The first character picks the branch; anything else, including '\0' at the end, falls to
    // number(), which rejects it.
    bool value(int depth) {
        if (depth > 64) return false;
        switch (peek()) {
        case '{':
            return object(depth);
        case '[':
            return array(depth);
        case '"':
            return string();
        case 't':
            return word("true");
        case 'f':
            return word("false");
        case 'n':
            return word("null");
        default:
            return number();
        }
    }
    bool object(int depth) {
        // object and array are entered only from value() on their opening character, so this first
        // take always succeeds.
        take('{');
        blanks();
        if (take('}')) return true;
        for (;;) {
            blanks();
            if (!string()) return false;
            blanks();
            if (!take(':')) return false;
            blanks();
            if (!value(depth + 1)) return false;
            blanks();
            if (take('}')) return true;
            if (!take(',')) return false;
        }
    }
    bool array(int depth) {
        take('[');
        blanks();
        if (take(']')) return true;
        for (;;) {
            blanks();
            if (!value(depth + 1)) return false;
            blanks();
            if (take(']')) return true;
            if (!take(',')) return false;
        }
    }
    bool digits() {
        const std::size_t start = at_;
        while (more() && peek() >= '0' && peek() <= '9') ++at_;
        return at_ > start;
    }
    bool number() {
        take('-');
        // A leading 0 ends the integer part: in "012", take('0') succeeds and "12" is left over,
        // so valid() finds at_ short of the end and fails.
        if (!take('0') && !(peek() >= '1' && peek() <= '9' && digits())) return false;
        // A dot or exponent marker must be followed by at least one digit, so "1." and "1e+" fail.
        if (take('.') && !digits()) return false;
        if (take('e') || take('E')) {
            if (!take('+')) take('-');
            if (!digits()) return false;
        }
        return true;
    }
    bool string() {
        if (!take('"')) return false;
        while (more()) {
            const auto c = static_cast<unsigned char>(text_[at_]);
            if (c == '"') {
                ++at_;
                return true;
            }
            // Raw bytes below 0x20 are control characters, which must appear escaped.
            if (c < 0x20) return false;
            if (c == '\\') {
                ++at_;
                const char e = peek();
                ++at_;
                if (e == 'u') {
                    for (int i = 0; i < 4; ++i, ++at_) {
                        const char h = peek();
                        if (!((h >= '0' && h <= '9') || (h >= 'a' && h <= 'f') || (h >= 'A' && h <= 'F'))) return false;
                    }
                } else if (std::string_view("\"\\/bfnrt").find(e) == std::string_view::npos || e == '\0') {
                    return false;
                }
                continue;
            }
            if (c < 0x80) {
                ++at_;
                continue;
            }
            if (!utf8()) return false;
        }
        return false;
    }
    bool utf8() {
        const auto byte = [&](std::size_t k) {
            return at_ + k < text_.size() ? static_cast<unsigned char>(text_[at_ + k]) : 0;
        };
        const unsigned char lead = byte(0);
        const std::size_t length = lead >= 0xC2 && lead <= 0xDF   ? 2
                                   : lead >= 0xE0 && lead <= 0xEF ? 3
                                   : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                                  : 0;
        if (length == 0) return false;
        // low and high narrow the second byte: after E0 at least A0 excludes overlong forms, after
        // ED at most 9F excludes surrogates, after F0 at least 90 excludes overlong four-byte
        // forms, after F4 at most 8F keeps code points at or below U+10FFFF. E0 80 80 fails since
        // 80 is below A0.
        const unsigned char low = lead == 0xE0 ? 0xA0 : lead == 0xF0 ? 0x90 : 0x80;
        const unsigned char high = lead == 0xED ? 0x9F : lead == 0xF4 ? 0x8F : 0xBF;
        if (byte(1) < low || byte(1) > high) return false;
        for (std::size_t k = 2; k < length; ++k)
            if ((byte(k) & 0xC0) != 0x80) return false;
        at_ += length;
        return true;
    }

    std::string_view text_;
    std::size_t at_ = 0;
};

} // namespace mosaicor::testing
