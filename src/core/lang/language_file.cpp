/*
 * Turns language files into table entries. The bytes are read whole under a size limit, decoded to
 * UTF-8 by byte order mark, by UTF-8 validity, or else as Windows-1252, and split into lines; each
 * "STR<index> = text" line sets one entry, later lines replacing earlier ones. checkLanguageText
 * runs the same line reader to report faults and overridden lines, and languageFileLine writes a
 * line only when reading it back yields the same entry. loadLanguage resets the table before
 * applying a file, so entries a file omits keep their reset text.
 */
#include "core/lang/language_file.h"

#include <algorithm>
#include <array>
#include <fstream>
#include <map>
#include <vector>

#include "core/common/numbers.h"
#include "core/project/settings.h"

namespace mosaicor {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kPilcrow = "\xC2\xB6";
constexpr std::string_view kCommentMark = "/#/";
constexpr std::string_view kEntryPrefix = "STR";
// Inserted for each byte or unit that cannot be decoded.
constexpr char32_t kReplacement = 0xFFFD;

// Windows-1252 0x80..0x9F; the five unassigned bytes keep their C1 control code points.
constexpr std::array<char16_t, 32> kCp1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// Encodes by range: one byte below 0x80, two below 0x800, three below 0x10000, four otherwise;
// U+20AC gives E2 82 AC.
void appendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// Length of the well-formed UTF-8 sequence at `at`, 0 when there is none (overlong forms,
// surrogates and code points above U+10FFFF are not well-formed).
std::size_t utf8SequenceLength(std::string_view s, std::size_t at) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
    const unsigned char lead = byte(at);
    // ASCII is always a complete one-byte sequence.
    if (lead < 0x80) return 1;
    std::size_t length;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    // Leads C0 and C1 are excluded because they could only start overlong two-byte forms.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        // E0 needs a second byte of at least A0 to rule out overlong three-byte forms; ED stops at
        // 9F to keep out surrogates.
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        // F0 needs at least 90 to rule out overlong four-byte forms; F4 stops at 8F so nothing
        // passes U+10FFFF.
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else {
        return 0;
    }
    // A sequence cut off by the end of the text counts as malformed.
    if (s.size() - at < length) return 0;
    if (byte(at + 1) < low || byte(at + 1) > high) return 0;
    for (std::size_t i = 2; i < length; ++i)
        if (byte(at + i) < 0x80 || byte(at + i) > 0xBF) return 0;
    return length;
}

bool isValidUtf8(std::string_view s) {
    for (std::size_t at = 0; at < s.size();) {
        const std::size_t length = utf8SequenceLength(s, at);
        if (length == 0) return false;
        at += length;
    }
    return true;
}

// Each byte that starts no well-formed sequence becomes one replacement character and reading
// resumes at the next byte; bytes 'A' FF 'B' give "A", U+FFFD, "B".
std::string sanitizeUtf8(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (std::size_t at = 0; at < s.size();) {
        const std::size_t length = utf8SequenceLength(s, at);
        if (length == 0) {
            appendUtf8(out, kReplacement);
            ++at;
        } else {
            out.append(s.substr(at, length));
            at += length;
        }
    }
    return out;
}

// Reads two-byte units in the given order; a high surrogate followed by a low one becomes one code
// point, e.g. D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600, and any lone surrogate
// becomes a replacement character.
std::string decodeUtf16(std::string_view s, bool bigEndian) {
    std::string out;
    out.reserve(s.size());
    const auto unitAt = [&](std::size_t i) -> char32_t {
        const auto first = static_cast<unsigned char>(s[i]);
        const auto second = static_cast<unsigned char>(s[i + 1]);
        return bigEndian ? (char32_t(first) << 8 | second) : (char32_t(second) << 8 | first);
    };
    std::size_t at = 0;
    for (; at + 1 < s.size(); at += 2) {
        const char32_t unit = unitAt(at);
        // at + 3 < size makes sure both bytes of the following unit exist before it is read.
        if (unit >= 0xD800 && unit <= 0xDBFF && at + 3 < s.size()) {
            const char32_t next = unitAt(at + 2);
            if (next >= 0xDC00 && next <= 0xDFFF) {
                appendUtf8(out, 0x10000 + ((unit - 0xD800) << 10) + (next - 0xDC00));
                // Together with the loop's step this skips both units of the pair.
                at += 2;
                continue;
            }
        }
        appendUtf8(out, unit >= 0xD800 && unit <= 0xDFFF ? kReplacement : unit);
    }
    if (at < s.size()) appendUtf8(out, kReplacement); // odd trailing byte
    return out;
}

std::string decodeCp1252(std::string_view s) {
    std::string out;
    out.reserve(s.size() + s.size() / 2);
    for (const char c : s) {
        const auto byte = static_cast<unsigned char>(c);
        // Only 0x80..0x9F differ from Latin-1; every other byte maps to the code point of the same
        // value, e.g. 0xE9 becomes U+00E9, encoded C3 A9.
        if (byte >= 0x80 && byte <= 0x9F)
            appendUtf8(out, kCp1252High[byte - 0x80]);
        else
            appendUtf8(out, byte);
    }
    return out;
}

bool isTrimmed(char c) {
    const auto byte = static_cast<unsigned char>(c);
    // Trimming treats every control byte, space and DEL as blank; bytes of 0x80 and above are
    // kept, so non-ASCII spaces survive.
    return byte <= 0x20 || byte == 0x7F;
}

std::string_view trim(std::string_view s) {
    while (!s.empty() && isTrimmed(s.front())) s.remove_prefix(1);
    while (!s.empty() && isTrimmed(s.back())) s.remove_suffix(1);
    return s;
}

bool isUtf8Continuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

bool isPlainFileName(std::string_view name) {
    if (name.empty()) return false;
    for (const char c : name)
        if (c == '\0' || c == '/' || c == static_cast<char>(fs::path::preferred_separator)) return false;
    return true;
}

bool equalsIgnoringAsciiCase(std::string_view a, std::string_view b) {
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [&](char x, char y) { return lower(x) == lower(y); });
}

bool isRegularFile(const fs::path& file) {
    std::error_code ec;
    return fs::is_regular_file(file, ec);
}

std::optional<std::string> readWholeFile(const fs::path& file) {
    if (!isRegularFile(file)) return std::nullopt; // a FIFO or device would block or never end
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::string bytes;
    std::vector<char> chunk(64 * 1024);
    // Reads 64 KiB at a time and gives up as soon as the total would pass kMaxLanguageFileSize, so
    // an oversized file is never held whole.
    while (in) {
        in.read(chunk.data(), static_cast<std::streamsize>(chunk.size()));
        const auto got = static_cast<std::size_t>(in.gcount());
        if (bytes.size() + got > kMaxLanguageFileSize) return std::nullopt;
        bytes.append(chunk.data(), got);
    }
    // bad() tells a read error from the normal end of file, which sets only eof and fail.
    if (in.bad()) return std::nullopt;
    return bytes;
}

} // namespace

// A byte order mark wins first; otherwise text that is already valid UTF-8 is kept as it is, and
// anything else is taken as Windows-1252, which decodes every byte. Empty input is valid UTF-8 and
// stays empty.
std::string decodeLanguageFile(std::string_view bytes) {
    // After a UTF-8 mark, malformed bytes become replacement characters instead of falling back to
    // Windows-1252.
    if (bytes.starts_with("\xEF\xBB\xBF")) return sanitizeUtf8(bytes.substr(3));
    if (bytes.starts_with("\xFF\xFE")) return decodeUtf16(bytes.substr(2), false);
    if (bytes.starts_with("\xFE\xFF")) return decodeUtf16(bytes.substr(2), true);
    if (isValidUtf8(bytes)) return std::string(bytes);
    return decodeCp1252(bytes);
}

// Gives either a line or the reason there is none; a successful read reports Blank as its fault,
// which checkLanguageText relies on.
LanguageLineRead readLanguageLine(std::string_view line) {
    using Fault = LanguageLineFault;
    line = trim(line);
    if (line.empty()) return {std::nullopt, Fault::Blank};
    if (!line.starts_with(kEntryPrefix)) return {std::nullopt, Fault::NotEntry};
    const std::size_t equals = line.find('=');
    // An "=" right after "STR" leaves no room for an index.
    if (equals == std::string_view::npos || equals <= kEntryPrefix.size()) return {std::nullopt, Fault::NoEquals};

    // The character just before "=" is always dropped, whatever it is.
    std::size_t indexEnd = equals - 1;
    while (indexEnd > kEntryPrefix.size() && isUtf8Continuation(line[indexEnd])) --indexEnd;
    // The index runs from after "STR" up to the dropped character, stepping back over continuation
    // bytes so a multi-byte character is dropped whole; "STR12 =x" drops the space and reads 12,
    // while "STR12=x" drops the '2' and reads 1.
    const std::string_view indexText = trim(line.substr(kEntryPrefix.size(), indexEnd - kEntryPrefix.size()));
    if (indexText.empty() ||
        !std::all_of(indexText.begin(), indexText.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return {std::nullopt, Fault::BadIndex};
    const auto index = parseInt32(indexText);
    // A value parseInt32 cannot give, or one at or past LanguageTable::kSize, is reported as too
    // large.
    if (!index || *index >= LanguageTable::kSize) return {std::nullopt, Fault::IndexTooLarge};

    std::string_view text = trim(line.substr(equals + 1));
    // Everything from the first "/#/" on is a comment, so a text cannot hold that mark itself.
    if (const std::size_t comment = text.find(kCommentMark); comment != std::string_view::npos)
        text = trim(text.substr(0, comment));
    // An empty text, also one that held only a comment, leaves the entry as it was.
    if (text.empty()) return {std::nullopt, Fault::EmptyText};
    // Pilcrows let a translator keep blanks at the ends: "¶ text ¶".
    if (text.starts_with(kPilcrow)) text.remove_prefix(kPilcrow.size());
    // The text stops at the next pilcrow, so anything after a closing one is dropped: "¶ a ¶ b"
    // keeps " a ".
    if (const std::size_t pilcrow = text.find(kPilcrow); pilcrow != std::string_view::npos)
        text = text.substr(0, pilcrow);
    return {LanguageLine{*index, std::string(text)}, Fault::Blank};
}

std::optional<LanguageLine> parseLanguageLine(std::string_view line) { return readLanguageLine(line).line; }

namespace {

// Calls `visit` with each line of the text and its 1-based number; "\r\n", "\r" and "\n" end lines.
template <class Visit> void forEachLine(std::string_view utf8Text, Visit visit) {
    std::size_t start = 0;
    int number = 0;
    // An empty text yields one empty line, and a text ending in a line break yields a final empty
    // line; numbers count from 1.
    while (start <= utf8Text.size()) {
        const std::size_t end = std::min(utf8Text.find_first_of("\r\n", start), utf8Text.size());
        visit(utf8Text.substr(start, end - start), ++number);
        if (end == utf8Text.size()) break;
        // "\r\n" is one break, but a lone "\r" or "\n" is one each, so "\n\r" ends two lines.
        start = end + (utf8Text.substr(end).starts_with("\r\n") ? 2 : 1);
    }
}

} // namespace

void applyLanguageText(std::string_view utf8Text, LanguageTable& table) {
    forEachLine(utf8Text, [&](std::string_view text, int) {
        // Lines that do not parse are skipped without notice.
        if (auto line = parseLanguageLine(text)) table.set(line->index, std::move(line->text));
    });
}

std::vector<LanguageLineNote> checkLanguageText(std::string_view utf8Text) {
    std::vector<LanguageLineNote> notes;
    std::map<int, std::size_t> lastSetter; // entry -> note of the line that set it last
    forEachLine(utf8Text, [&](std::string_view text, int number) {
        const LanguageLineRead read = readLanguageLine(text);
        if (!read.line) {
            // Blank lines give no note; every other failure gives one with no index.
            if (read.fault != LanguageLineFault::Blank) notes.push_back({number, read.fault, -1, 0});
            return;
        }
        const auto [previous, first] = lastSetter.try_emplace(read.line->index, notes.size());
        if (!first) {
            notes[previous->second].overriddenBy = number;
            previous->second = notes.size();
        }
        notes.push_back({number, LanguageLineFault::Blank, read.line->index, 0});
    });
    // A good line's note survives only if a later line overrode it, so the result holds faults and
    // overridden lines; the last setter of each index is dropped.
    std::erase_if(notes, [](const LanguageLineNote& note) {
        return note.fault == LanguageLineFault::Blank && note.overriddenBy == 0;
    });
    return notes;
}

std::optional<std::string> readLanguageFileText(const fs::path& file) {
    const auto bytes = readWholeFile(file);
    if (!bytes) return std::nullopt;
    return decodeLanguageFile(*bytes);
}

std::optional<std::string> languageFileLine(int index, std::string_view text) {
    std::string line = "STR" + std::to_string(index) + " = ";
    // Wraps the text in pilcrows when it is empty or begins or ends with a byte that reading would
    // trim, so the blanks survive.
    const bool keepsEnds = text.empty() || isTrimmed(text.front()) || isTrimmed(text.back());
    line += keepsEnds ? std::string(kPilcrow) + std::string(text) + std::string(kPilcrow) : std::string(text);
    const auto read = parseLanguageLine(line);
    // Text that would not read back unchanged, such as one holding "/#/" or a pilcrow, or an index
    // past the table, gives none.
    if (!read || read->index != index || read->text != text) return std::nullopt;
    return line;
}

bool applyLanguageFile(const fs::path& file, LanguageTable& table) {
    const auto bytes = readWholeFile(file);
    // False only when the file cannot be read whole; once read, the text is applied even if no
    // line parses.
    if (!bytes) return false;
    applyLanguageText(decodeLanguageFile(*bytes), table);
    return true;
}

std::optional<fs::path> findLanguageDirectoryFile(const fs::path& languageDirectory, std::string_view name,
                                                  std::string_view extension) {
    // An empty name, or one holding NUL, '/' or the platform separator, finds no file.
    if (!isPlainFileName(name)) return std::nullopt;
    const std::string fileName = std::string(name) + std::string(extension);
    // An exact match is preferred; the directory is scanned only on a miss.
    if (const fs::path exact = languageDirectory / fileName; isRegularFile(exact)) return exact;

    // Files named on other systems often carry the extension in upper case.
    std::optional<fs::path> found;
    std::error_code ec;
    for (fs::directory_iterator it(languageDirectory, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string candidate = it->path().filename().string();
        // A candidate must carry the same base name in exact case and may differ only in the case
        // of the extension.
        if (candidate.size() != fileName.size() || !candidate.starts_with(name) ||
            !equalsIgnoringAsciiCase(std::string_view(candidate).substr(name.size()), extension))
            continue;
        if (!isRegularFile(it->path())) continue;
        // Among several matches, e.g. "French.LNG" and "French.Lng", the byte-wise smallest name
        // wins, so directory order has no effect.
        if (!found || candidate < found->filename().string()) found = it->path();
    }
    return found;
}

std::string loadLanguage(LanguageTable& table, const fs::path& languageDirectory, std::string_view name) {
    // Resetting first means no entries of a previously loaded language remain.
    table.resetToEnglish();
    if (const auto file = findLanguageDirectoryFile(languageDirectory, name, kLanguageFileExtension))
        if (applyLanguageFile(*file, table)) return std::string(name);
    // When the requested file is missing or unreadable, the default file is applied if found;
    // kDefaultLanguage is returned even when that file is missing too and only the reset texts
    // remain.
    if (const auto file = findLanguageDirectoryFile(languageDirectory, kDefaultLanguage, kLanguageFileExtension))
        applyLanguageFile(*file, table);
    return kDefaultLanguage;
}

} // namespace mosaicor
