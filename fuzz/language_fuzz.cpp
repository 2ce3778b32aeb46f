#include <cstdint>
#include <string_view>

#include "core/lang/language_file.h"
#include "core/lang/language_table.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static mosaicor::LanguageTable table;
    table.resetToEnglish();
    const std::string text = mosaicor::decodeLanguageFile(std::string_view(reinterpret_cast<const char*>(data), size));
    mosaicor::applyLanguageText(text, table);
    (void)mosaicor::checkLanguageText(text);
    // Every text a file can set is written back as a line that reads as the same text.
    for (int i = 0; i < mosaicor::LanguageTable::kSize; ++i) {
        if (table.text(i) == mosaicor::englishText(i)) continue;
        const auto line = mosaicor::languageFileLine(i, table.text(i));
        if (!line) __builtin_trap();
        const auto read = mosaicor::parseLanguageLine(*line);
        if (!read || read->index != i || read->text != table.text(i)) __builtin_trap();
    }
    return 0;
}
