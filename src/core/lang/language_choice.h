#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "core/lang/language_table.h"

namespace mosaicor {

// Texts of the language page of the software options window.
inline constexpr int kTextSelectedLanguage = 55;
inline constexpr int kTextPage = 56;
inline constexpr int kTextPageOf = 57;
inline constexpr int kTextChangeLanguageFrom = 67;
inline constexpr int kTextChangeLanguageTo = 68;
inline constexpr int kTextChangeLanguageEnd = 69;

inline constexpr const char* kDefaultFlagFileName = "DefaultFlag.bmp";

// The names of the language files of the directory: every regular, writable "*.lng" file,
// without its extension, sorted without regard to case. An unreadable directory has none.
std::vector<std::string> listLanguages(const std::filesystem::path& languageDirectory);

// "<language>.bmp", else DefaultFlag.bmp, of the directory; nothing when neither exists.
std::optional<std::filesystem::path> languagePicture(const std::filesystem::path& languageDirectory,
                                                     const std::string& language);

struct LanguageSlot {
    std::string language; // the slot's label
    std::optional<std::filesystem::path> picture;
};

// The language page: the languages found when the options window is shown, six to a page, and
// the language in use, which changes when the user confirms a choice.
class LanguageChoice {
public:
    static constexpr int kSlotsPerPage = 6;

    LanguageChoice(std::filesystem::path languageDirectory, std::string languageInUse);

    const std::vector<std::string>& languages() const { return languages_; }
    const std::string& languageInUse() const { return languageInUse_; }

    int page() const { return page_; } // from 1; stays 1 when there is no language
    int pageCount() const;
    bool previousVisible() const { return page_ > 1; }
    bool nextVisible() const { return page_ < pageCount(); }
    void previous();
    void next();

    // The visible slots of the page, in slot order; the rest of the six are hidden.
    std::vector<LanguageSlot> visibleSlots() const;

    // "Page " + page + " / " + count
    std::string pageLabel(const LanguageTable& texts) const;
    // "Selected Language : " + language in use
    std::string selectedLabel(const LanguageTable& texts) const;
    // The question asked before changing to the language of a visible slot; empty for another slot.
    std::string confirmationText(const LanguageTable& texts, int slot) const;

    // Yes in the confirmation box: loads the table for the slot's language and makes it the
    // language in use ("English" when its file has gone meanwhile). False for a slot that
    // shows no language.
    bool accept(int slot, LanguageTable& texts);

private:
    const std::string* languageOfSlot(int slot) const;

    std::filesystem::path languageDirectory_;
    std::string languageInUse_;
    std::vector<std::string> languages_;
    int page_ = 1;
};

} // namespace mosaicor
