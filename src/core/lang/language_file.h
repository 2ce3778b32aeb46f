#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/lang/language_table.h"

namespace mosaicor {

inline constexpr const char* kLanguageFileExtension = ".lng";
// Larger files are not language files (a full translation is about 100 KB); they are not read.
inline constexpr std::uintmax_t kMaxLanguageFileSize = 16u * 1024u * 1024u;

// A language file's bytes as UTF-8: UTF-8 with or without byte-order mark, UTF-16 LE or BE
// with byte-order mark, anything else as Windows-1252. Bad sequences in a file that declares
// UTF-8 or UTF-16 become U+FFFD.
std::string decodeLanguageFile(std::string_view bytes);

struct LanguageLine {
    int index = 0;
    std::string text;
    friend bool operator==(const LanguageLine&, const LanguageLine&) = default;
};

// Why a line of a language file sets no entry.
enum class LanguageLineFault {
    Blank,         // nothing but blanks (never reported)
    NotEntry,      // does not begin with "STR"
    NoEquals,      // no "=" after the index
    BadIndex,      // the index is not a decimal number
    IndexTooLarge, // the index is 2100 or more
    EmptyText,     // the text is empty, or only a comment
};

struct LanguageLineRead {
    std::optional<LanguageLine> line;
    LanguageLineFault fault = LanguageLineFault::Blank; // when no line
};

// One line of a language file ("STR12 = Information"), or why it names no entry.
LanguageLineRead readLanguageLine(std::string_view line);
// The entry the line sets, or nothing when the line names no entry or leaves it unchanged.
std::optional<LanguageLine> parseLanguageLine(std::string_view line);

// Applies every line of decoded file text in order; later lines win, bad lines are skipped.
void applyLanguageText(std::string_view utf8Text, LanguageTable& table);

// A line that sets nothing (`index` -1, `fault` why), or one whose entry a later line sets
// again (`overriddenBy` that line's number). Line numbers count from 1.
struct LanguageLineNote {
    int line = 0;
    LanguageLineFault fault = LanguageLineFault::Blank;
    int index = -1;
    int overriddenBy = 0;
    friend bool operator==(const LanguageLineNote&, const LanguageLineNote&) = default;
};
// Every ignored or overridden line of decoded file text, in line order.
std::vector<LanguageLineNote> checkLanguageText(std::string_view utf8Text);

// The decoded text of a language file, or nothing when it cannot be read whole (see
// applyLanguageFile).
std::optional<std::string> readLanguageFileText(const std::filesystem::path& file);

// The line "STR<index> = <text>" that the reader takes back as exactly that text, with
// pilcrows around a text whose ends are blanks; nothing when no line can carry the text.
std::optional<std::string> languageFileLine(int index, std::string_view text);

// Reads and applies the file. False, with the table untouched, when it is not a regular file
// that can be read whole (missing, a directory, unreadable, too large).
bool applyLanguageFile(const std::filesystem::path& file, LanguageTable& table);

// The regular file "<name><extension>" of the LANGUAGE directory, the extension matched without
// regard to case. Nothing for a name that is not a plain file name (a path cannot leave the
// directory).
std::optional<std::filesystem::path> findLanguageDirectoryFile(const std::filesystem::path& languageDirectory,
                                                               std::string_view name, std::string_view extension);

// Rebuilds the table from English, then applies the named language file. When it cannot be
// read the language becomes English and English.lng is applied if present. Returns the
// language name in use. Never reports anything.
std::string loadLanguage(LanguageTable& table, const std::filesystem::path& languageDirectory, std::string_view name);

} // namespace mosaicor
