#pragma once

#include <array>
#include <string>
#include <string_view>

#include "core/common/fault.h"

namespace mosaicor {

// The 2100 translatable texts, addressed by index. A new table holds the built-in English.
class LanguageTable {
public:
    static constexpr int kSize = 2100;

    LanguageTable();

    void resetToEnglish();
    // Out-of-range indexes give an empty text rather than undefined behaviour.
    const std::string& text(int index) const;
    void set(int index, std::string text);

private:
    std::array<std::string, kSize> texts_;
};

std::string_view englishText(int index);

// The one message renderer: "Error row " + row + fault text + appended bound, or the
// fault text alone, or the fixed English text of a file, build or shell fault.
std::string renderFault(const Fault& fault, const LanguageTable& table);

} // namespace mosaicor
