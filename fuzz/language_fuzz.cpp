#include <cstdint>
#include <string_view>

#include "core/lang/language_file.h"
#include "core/lang/language_table.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static mosaicor::LanguageTable table;
    table.resetToEnglish();
    const std::string text = mosaicor::decodeLanguageFile(std::string_view(reinterpret_cast<const char*>(data), size));
    mosaicor::applyLanguageText(text, table);
    return 0;
}
