#pragma once

// For any window test: expectNoClippedText(window) fails the running test when a shown text
// of the window (every tab page included, grid cells and tree items with their content)
// does not fit its widget, naming the window, the
// widget, the text and both widths. The window must be shown first; pages that are not tabs
// (hidden panels, collapsed groups) are looked at in the state the test has put them in.

#include <QStringList>
#include <QtTest>

#include "gui/common/text_fit.h"

inline void expectNoClippedText(QWidget* window) {
    QStringList clipped;
    for (const mosaicor::gui::ClippedText& text : mosaicor::gui::clippedTexts(window))
        clipped << mosaicor::gui::describe(text);
    QVERIFY2(clipped.isEmpty(), qPrintable("texts cut off:\n" + clipped.join('\n')));
}
