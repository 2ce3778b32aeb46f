/*
 * Lists the language files of a directory, shows them six to a page, and switches the loaded
 * language table when the user confirms a slot. The constructor scans the directory once, so files
 * added later appear only in a new LanguageChoice. Slots map to the sorted list through page_,
 * which previous and next keep within 1..pageCount. The language in use becomes whatever
 * loadLanguage reports, which may differ from the slot chosen.
 */
#include "core/lang/language_choice.h"

#include <algorithm>
#include <utility>

#include "core/lang/language_file.h"

namespace mosaicor {
namespace {

namespace fs = std::filesystem;

// ASCII-only lowering; bytes of non-ASCII UTF-8 names pass through unchanged.
char lowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Names that differ only in case still keep one fixed order.
bool lessIgnoringCase(const std::string& a, const std::string& b) {
    // The key pairs the folded name with the unfolded one, so "english" and "English" compare by
    // folded text first and then by raw bytes, where 'E' sorts before 'e'; the order never depends
    // on directory order.
    const auto key = [](const std::string& name) {
        std::string folded = name;
        for (char& c : folded) c = lowerAscii(c);
        return std::pair(std::move(folded), name);
    };
    return key(a) < key(b);
}

// Only the file name's characters are lowered before comparing, so "French.LNG" is accepted when
// the extension constant is written in lower case.
bool hasLanguageExtension(const std::string& fileName) {
    const std::string_view extension = kLanguageFileExtension;
    // Keeps the iterator arithmetic below from starting before the name.
    if (fileName.size() < extension.size()) return false;
    return std::equal(extension.begin(), extension.end(), fileName.end() - static_cast<long>(extension.size()),
                      [](char x, char y) { return x == lowerAscii(y); });
}

bool isWritableRegularFile(const fs::directory_entry& entry) {
    std::error_code ec;
    const fs::file_status status = entry.status(ec);
    // A status error counts as not writable; only the owner write bit is tested, not whether this
    // process may write.
    return !ec && fs::is_regular_file(status) && (status.permissions() & fs::perms::owner_write) != fs::perms::none;
}

} // namespace

std::vector<std::string> listLanguages(const fs::path& languageDirectory) {
    std::vector<std::string> languages;
    std::error_code ec;
    // An error while opening or advancing ends the listing and keeps what was gathered so far.
    for (fs::directory_iterator it(languageDirectory, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string fileName = it->path().filename().string();
        if (!hasLanguageExtension(fileName) || !isWritableRegularFile(*it)) continue;
        // Strips as many characters as the extension has, so the label keeps the file name's own
        // case.
        languages.push_back(fileName.substr(0, fileName.size() - std::string_view(kLanguageFileExtension).size()));
    }
    std::sort(languages.begin(), languages.end(), lessIgnoringCase);
    return languages;
}

std::optional<fs::path> languagePicture(const fs::path& languageDirectory, const std::string& language) {
    // The language's picture is searched like its language file: exact name first, then any case
    // of the extension.
    if (auto own = findLanguageDirectoryFile(languageDirectory, language, ".bmp")) return own;
    std::error_code ec;
    if (fs::path fallback = languageDirectory / kDefaultFlagFileName; fs::is_regular_file(fallback, ec))
        return fallback;
    return std::nullopt;
}

LanguageChoice::LanguageChoice(fs::path languageDirectory, std::string languageInUse)
    : languageDirectory_(std::move(languageDirectory)), languageInUse_(std::move(languageInUse)),
      languages_(listLanguages(languageDirectory_)) {}

int LanguageChoice::pageCount() const {
    // Rounds up: 7 languages give (7 + 5) / 6 = 2 pages; no languages give 0.
    return static_cast<int>((languages_.size() + kSlotsPerPage - 1) / kSlotsPerPage);
}

void LanguageChoice::previous() {
    // With pageCount 0, previousVisible and nextVisible are both false, so page_ stays 1.
    if (previousVisible()) --page_;
}

void LanguageChoice::next() {
    if (nextVisible()) ++page_;
}

const std::string* LanguageChoice::languageOfSlot(int slot) const {
    if (slot < 0 || slot >= kSlotsPerPage) return nullptr;
    // Page 2, slot 3 maps to index (2 - 1) * 6 + 3 = 9 of the sorted list; an index past the end,
    // as on a partly filled last page, gives no language.
    const auto at = static_cast<std::size_t>((page_ - 1) * kSlotsPerPage + slot);
    return at < languages_.size() ? &languages_[at] : nullptr;
}

std::vector<LanguageSlot> LanguageChoice::visibleSlots() const {
    std::vector<LanguageSlot> shown;
    // Slots without a language are skipped, so fewer than six entries can come back; pictures are
    // looked up again on each call.
    for (int slot = 0; slot < kSlotsPerPage; ++slot)
        if (const std::string* language = languageOfSlot(slot))
            shown.push_back({*language, languagePicture(languageDirectory_, *language)});
    return shown;
}

std::string LanguageChoice::pageLabel(const LanguageTable& texts) const {
    // With no languages this reads page 1 of 0.
    return texts.text(kTextPage) + std::to_string(page_) + texts.text(kTextPageOf) + std::to_string(pageCount());
}

std::string LanguageChoice::selectedLabel(const LanguageTable& texts) const {
    return texts.text(kTextSelectedLanguage) + languageInUse_;
}

std::string LanguageChoice::confirmationText(const LanguageTable& texts, int slot) const {
    const std::string* chosen = languageOfSlot(slot);
    if (!chosen) return {};
    return texts.text(kTextChangeLanguageFrom) + languageInUse_ + texts.text(kTextChangeLanguageTo) + *chosen +
           texts.text(kTextChangeLanguageEnd);
}

bool LanguageChoice::accept(int slot, LanguageTable& texts) {
    const std::string* chosen = languageOfSlot(slot);
    if (!chosen) return false;
    // Stores the name loadLanguage returns, which is the default language when the chosen file
    // cannot be read; the list and page are not rescanned.
    languageInUse_ = loadLanguage(texts, languageDirectory_, *chosen);
    return true;
}

} // namespace mosaicor
