/*
 * Escapes text for HTML in one pass, keeping well-formed UTF-8 and tab and line ends, and putting
 * the replacement text where HTML text may not hold a byte.
 */
#include "core/report/html_text.h"

#include "core/common/text.h"

namespace mosaicor {

std::string htmlText(std::string_view text) {
    constexpr std::string_view kReplacement = "\xEF\xBF\xBD";
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        // Bytes from 0x80 up are taken as whole UTF-8 sequences; utf8SequenceLength gives zero
        // when none starts here.
        if (c >= 0x80) {
            const std::size_t length = utf8SequenceLength(text, i);
            // C2 80 to C2 9F are the C1 controls.
            const bool control = length == 2 && c == 0xC2 && static_cast<unsigned char>(text[i + 1]) <= 0x9F;
            if (length == 0 || control)
                out += kReplacement;
            else
                out += text.substr(i, length);
            // A byte that starts no valid sequence is replaced alone and the scan resumes at the
            // next byte.
            i += length == 0 ? 1 : length;
            continue;
        }
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        case '\'':
            out += "&#39;";
            break;
        case '\t':
        case '\n':
        case '\r':
            out += static_cast<char>(c);
            break;
        default:
            if (c < 0x20 || c == 0x7F)
                out += kReplacement;
            else
                out += static_cast<char>(c);
        }
        ++i;
    }
    return out;
}

} // namespace mosaicor
