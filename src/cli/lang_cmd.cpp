/*
 * Implements the lang subcommand over a LanguageTable. `check` reads a file and turns each note
 * from checkLanguageText into a "file:line: reason" line. `get` and `dump` first pick a table: the
 * texts passed in, or English with a named language file applied. They then print one entry, every
 * entry tab-separated, or every entry as a language-file line. Usage errors return 2; unreadable
 * files and reported lines return 1.
 */
#include "cli/lang_cmd.h"

#include <optional>
#include <ostream>

#include "core/common/numbers.h"
#include "core/lang/language_file.h"
#include "core/lang/language_table.h"
#include "core/project/shell.h"

namespace mosaicor {
namespace {

int usage(std::ostream& err) {
    err << "usage: mosaicor-cli " << kLangUsage << '\n';
    return 2;
}

std::string reason(const LanguageLineNote& note) {
    // A repeated index is reported even when the note also carries a fault, because this test
    // comes first.
    if (note.overriddenBy > 0)
        return "STR" + std::to_string(note.index) + " is set again by line " + std::to_string(note.overriddenBy);
    switch (note.fault) {
    case LanguageLineFault::NotEntry:
        return "ignored: does not begin with \"STR\"";
    case LanguageLineFault::NoEquals:
        return "ignored: no \"=\" after the index";
    case LanguageLineFault::BadIndex:
        return "ignored: the index is not a decimal number";
    case LanguageLineFault::IndexTooLarge:
        return "ignored: the index is not below " + std::to_string(LanguageTable::kSize);
    case LanguageLineFault::EmptyText:
        return "ignored: the text is empty (the entry keeps its text)";
    // Blank, and any fault not named above, falls through to the plain "ignored".
    case LanguageLineFault::Blank:
        break;
    }
    return "ignored";
}

int check(const std::string& file, std::ostream& out, std::ostream& err) {
    const auto text = readLanguageFileText(file);
    if (!text) {
        err << "mosaicor-cli: cannot read the language file " << file << '\n';
        return 1;
    }
    const auto notes = checkLanguageText(*text);
    for (const LanguageLineNote& note : notes) out << file << ':' << note.line << ": " << reason(note) << '\n';
    // Any note at all makes the check fail with 1, after every note has been printed.
    return notes.empty() ? 0 : 1;
}

// The texts of the named language: English with that language's file applied.
std::optional<LanguageTable> namedLanguage(const Shell& shell, const std::string& name, std::ostream& err) {
    LanguageTable table;
    const auto file = findLanguageDirectoryFile(shell.dirs().language, name, kLanguageFileExtension);
    if (!file) {
        // When no English file is present, the default-constructed table stands for English; any
        // other missing language is an error.
        if (name == "English") return table;
        err << "mosaicor-cli: no language file " << name << kLanguageFileExtension << " in "
            << shell.dirs().language.string() << '\n';
        return std::nullopt;
    }
    if (!applyLanguageFile(*file, table)) {
        err << "mosaicor-cli: cannot read the language file " << file->string() << '\n';
        return std::nullopt;
    }
    return table;
}

int dumpLng(const LanguageTable& table, std::ostream& out, std::ostream& err) {
    // Writing stops at the first entry that cannot become a file line, after the earlier lines
    // have already gone to `out`.
    for (int i = 0; i < LanguageTable::kSize; ++i) {
        const auto line = languageFileLine(i, table.text(i));
        if (!line) {
            err << "mosaicor-cli: entry " << i << " cannot be written as a language file line\n";
            return 1;
        }
        out << *line << '\n';
    }
    return 0;
}

} // namespace

int runLangCommand(Shell& shell, const LanguageTable& texts, const std::vector<std::string>& args, std::ostream& out,
                   std::ostream& err) {
    if (args.empty()) return usage(err);
    const std::string& action = args[0];
    if (action == "check") return args.size() == 2 ? check(args[1], out, err) : usage(err);
    if (action != "get" && action != "dump") return usage(err);

    std::optional<std::string> language;
    std::optional<int> entry;
    bool lng = false;
    // Options may come in any order after the action. --language is taken once; a second one or a
    // stray word reaches the entry branch for get (and fails as a number) or usage for dump.
    // Example: "get 5 --language German" sets entry 5 and language German.
    for (std::size_t i = 1; i < args.size(); ++i) {
        if (args[i] == "--language" && i + 1 < args.size() && !language) {
            language = args[++i];
        } else if (args[i] == "--lng" && action == "dump") {
            lng = true;
        } else if (action == "get" && !entry) {
            const auto index = parseDecimal32(args[i]);
            if (!index || *index >= LanguageTable::kSize) {
                err << "mosaicor-cli: an entry is a number from 0 to " << LanguageTable::kSize - 1 << '\n';
                return 2;
            }
            entry = *index;
        } else {
            return usage(err);
        }
    }
    if (action == "get" && !entry) return usage(err);

    std::optional<LanguageTable> named;
    // On a failed lookup namedLanguage has already written the reason, so only the exit code
    // remains. On success `named` holds the table that `table` refers to for the rest of the call.
    if (language && !(named = namedLanguage(shell, *language, err))) return 1;
    const LanguageTable& table = named ? *named : texts;
    if (action == "get") {
        out << table.text(*entry) << '\n';
        return 0;
    }
    if (lng) return dumpLng(table, out, err);
    for (int i = 0; i < LanguageTable::kSize; ++i) out << i << '\t' << table.text(i) << '\n';
    return 0;
}

} // namespace mosaicor
