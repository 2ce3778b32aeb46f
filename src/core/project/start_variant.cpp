/*
 * Settles which variant a run serves and supports the variant chooser. startVariant weighs, in
 * order, the code a build is fixed to, a --variant option and a numeric suffix of the program
 * name, and returns either a code or an error text. chooserOrder and chooserMatches order and
 * filter the chooser's list. The last choice is kept in a one-line file in the base program
 * directory, shared by every variant.
 */
#include "core/project/start_variant.h"

#include <algorithm>
#include <charconv>
#include <fstream>

#include "core/common/atomic_file.h"

namespace mosaicor {
namespace {

constexpr const char* kValidCodes = "0 to 35, 1018 or 2004";

// A code written as decimal digits alone, as the variant table knows it.
std::optional<int> parseCode(std::string_view text) {
    // At most four digits keeps from_chars far from overflow and still admits 1018 and 2004;
    // leading zeros pass, so "07" reads as 7.
    if (text.empty() || text.size() > 4 ||
        !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    int code = 0;
    std::from_chars(text.data(), text.data() + text.size(), code);
    // Digits alone are not enough: the code must be one the variant table knows.
    if (!Variant::fromCode(code)) return std::nullopt;
    return code;
}

char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool containsIgnoringCase(std::string_view text, std::string_view part) {
    return std::search(text.begin(), text.end(), part.begin(), part.end(),
                       [](char a, char b) { return lower(a) == lower(b); }) != text.end();
}

} // namespace

StartVariant startVariant(std::optional<int> buildVariant, std::string_view programPath, std::string_view programBase,
                          const std::optional<std::string>& option) {
    std::optional<int> fromOption;
    if (option) {
        fromOption = parseCode(*option);
        // A malformed option is refused even in a build fixed to one variant, before the build
        // code is looked at.
        if (!fromOption) return {{}, "--variant \"" + *option + "\": not a variant code (" + kValidCodes + ")"};
    }
    if (buildVariant) {
        if (fromOption && *fromOption != *buildVariant)
            return {{},
                    "--variant " + *option + ": this build serves variant " + std::to_string(*buildVariant) + " only"};
        return {buildVariant, {}};
    }

    const std::string name = std::filesystem::path(programPath).filename().string();
    std::optional<int> fromName;
    const std::string prefix = std::string(programBase) + "-";
    // The name must be longer than "base-", so an empty suffix is never parsed; with base "tool",
    // "tool-20" gives 20.
    if (name.size() > prefix.size() && name.starts_with(prefix)) {
        const std::string_view suffix = std::string_view(name).substr(prefix.size());
        // A suffix with any non-digit, like "tool-gtk", is ignored, while an all-digit suffix that
        // names no known code is an error.
        if (std::all_of(suffix.begin(), suffix.end(), [](char c) { return c >= '0' && c <= '9'; })) {
            fromName = parseCode(suffix);
            if (!fromName) return {{}, "the program name " + name + " names no variant (" + kValidCodes + ")"};
        }
    }
    if (fromOption && fromName && *fromOption != *fromName)
        return {{},
                "--variant " + *option + " differs from variant " + std::to_string(*fromName) +
                    ", which the program name " + name + " serves"};
    // Without a build code the option wins, then the name; if neither gives a code, none is
    // returned and the caller must choose.
    return {fromOption ? fromOption : fromName, {}};
}

std::vector<int> chooserOrder(std::optional<int> lastChoice) {
    const auto codes = Variant::allCodes();
    std::vector<int> order(codes.begin(), codes.end());
    // Only the last choice moves: with codes 0, 1, 2, 3 and last choice 2, the rotation gives 2,
    // 0, 1, 3; a choice not among the codes leaves the order unchanged.
    if (const auto last = std::find(order.begin(), order.end(), lastChoice.value_or(-1)); last != order.end())
        std::rotate(order.begin(), last, last + 1);
    return order;
}

bool chooserMatches(const Variant& variant, std::string_view search) {
    const VariantInfo& info = variant.info();
    // Matching is by substring, ignoring ASCII case, over the decimal code, the tool code and the
    // description, so "20" matches 2004 as well as 20.
    return containsIgnoringCase(std::to_string(info.code), search) || containsIgnoringCase(info.toolCode, search) ||
           containsIgnoringCase(info.description, search);
}

std::optional<std::filesystem::path> lastChoiceFile(const std::filesystem::path& executableDirectory,
                                                    DirectoryEnvironment environment) {
    // MOSAICOR_HOME is dropped, on this copy only, and no variant sub-directory is passed, so
    // every build and every override share one last-choice file.
    environment.mosaicorHome.clear();
    const auto base = chooseProgramDirectory(executableDirectory, environment);
    if (!base) return std::nullopt;
    return *base / "last-variant";
}

std::optional<int> readLastChoice(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::string line;
    // Only the first line counts; a missing file or an empty first line gives none, and a trailing
    // carriage return makes the code unreadable.
    if (!std::getline(in, line)) return std::nullopt;
    return parseCode(line);
}

bool writeLastChoice(const std::filesystem::path& file, int code) {
    std::error_code ignored;
    // Errors from creating the directory are ignored; a failure then shows as a false result from
    // the write.
    std::filesystem::create_directories(file.parent_path(), ignored);
    return static_cast<bool>(writeFileAtomically(file, std::to_string(code) + "\n"));
}

} // namespace mosaicor
