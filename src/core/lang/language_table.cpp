#include "core/lang/language_table.h"

namespace mosaicor {
namespace {

constexpr std::string_view kEnglish[] = {
#include "core/lang/english_texts.inc"
};
static_assert(std::size(kEnglish) == LanguageTable::kSize);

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

} // namespace mosaicor
