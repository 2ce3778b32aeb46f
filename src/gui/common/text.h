#pragma once

#include <QString>
#include <string_view>

#include "core/lang/language_table.h"

namespace mosaicor::gui {

inline QString qs(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// A label shows "&&" as typed; the language table writes one visible ampersand that way.
inline QString labelText(std::string_view caption) { return qs(caption).replace("&&", "&"); }

// Button captions keep "&&", which Qt shows as one ampersand.
inline QString entry(const LanguageTable& texts, int index) { return qs(texts.text(index)); }

} // namespace mosaicor::gui
