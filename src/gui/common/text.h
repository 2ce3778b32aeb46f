#pragma once

#include <QColor>
#include <QLabel>
#include <QString>
#include <string_view>

#include "core/lang/language_table.h"

namespace mosaicor::gui {

inline QString qs(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

// A label shows "&&" as typed; the language table writes one visible ampersand that way.
inline QString labelText(std::string_view caption) { return qs(caption).replace("&&", "&"); }

// Button captions keep "&&", which Qt shows as one ampersand.
inline QString entry(const LanguageTable& texts, int index) { return qs(texts.text(index)); }

// Labels get a fixed box instead of a measured one: measuring text at start-up would load
// and shape fonts for every window before any of them is seen.
inline void placeLabel(QLabel* label, int width, int height = 17) {
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->resize(width, height);
}

// Text colours go through the palette: a style sheet would give the widget a style of its
// own, worked out again at every show.
inline constexpr QColor kGreyText(0x80, 0x80, 0x80);
inline void setTextColor(QWidget* widget, const QColor& color) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, color);
    widget->setPalette(palette);
}

} // namespace mosaicor::gui
