/*
 * Keeps the built-in English texts in a compile-time array whose size is checked against the
 * table, and a table of owned strings that a translation overwrites entry by entry. Indexes
 * outside 0 to 2099 are ignored by set() and read as an empty text. renderFault builds a message
 * from a fault's table entries, or returns its fixed text unchanged.
 */
#include "core/lang/language_table.h"

namespace mosaicor {
namespace {

constexpr std::string_view kEnglish[] = {
#include "core/lang/english_texts.inc"
};
static_assert(std::size(kEnglish) == LanguageTable::kSize);

// A lasting empty string, so text() can return a reference for a bad index.
const std::string kEmpty;

} // namespace

std::string_view englishText(int index) {
    if (index < 0 || index >= LanguageTable::kSize) return {};
    return kEnglish[index];
}

LanguageTable::LanguageTable() { resetToEnglish(); }

void LanguageTable::resetToEnglish() {
    for (int i = 0; i < kSize; ++i) texts_[static_cast<std::size_t>(i)] = std::string(kEnglish[i]);
}

const std::string& LanguageTable::text(int index) const {
    if (index < 0 || index >= kSize) return kEmpty;
    return texts_[static_cast<std::size_t>(index)];
}

void LanguageTable::set(int index, std::string text) {
    if (index < 0 || index >= kSize) return;
    texts_[static_cast<std::size_t>(index)] = std::move(text);
}

std::string renderFault(const Fault& fault, const LanguageTable& table) {
    if (!fault.fixedText.empty()) return fault.fixedText;
    std::string message;
    if (fault.row > 0) message = table.text(fault.rowEntry) + std::to_string(fault.row);
    const std::string& text = table.text(fault.entry);
    // A few texts name the place of their bound with "%d"; the others take it at the end.
    if (const auto placeholder = text.find("%d"); placeholder != std::string::npos && !fault.appended.empty())
        return message + text.substr(0, placeholder) + fault.appended + text.substr(placeholder + 2);
    // Only the first "%d" is replaced, and that path returns before the fault's parts are added:
    // "Over %d" with appended "9" gives "Over 9".
    message += text + fault.appended;
    for (const FaultPart& part : fault.parts) message += table.text(part.entry) + part.appended;
    return message;
}

} // namespace mosaicor
