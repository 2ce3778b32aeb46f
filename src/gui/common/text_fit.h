#pragma once

#include <QString>
#include <vector>

class QFontMetrics;
class QWidget;

namespace mosaicor::gui {

// A text that its widget shows only in part.
struct ClippedText {
    QString window;  // the window's objectName
    QString widget;  // the widget, and where in it the text stands
    QString text;    // the whole text
    QString measure; // "width" or "height"
    int needed = 0;  // pixels the text needs
    int available = 0;
};

// Every text that a visible widget of the window cuts off, at the widget's own font: labels,
// buttons, check and radio boxes, tabs, the longest entry of each drop-down list, the column
// titles of grids, the cells of grids and the items of trees that hold a text (all rows, as
// far as a tree is expanded), group box titles and the window caption. A widget partly outside its
// parent counts only with the part that shows. Every page of the window's tab widgets is
// looked at in turn; the current pages are restored afterwards. The window must be shown.
std::vector<ClippedText> clippedTexts(QWidget* window);

// The width at which a label, button, check box or drop-down list shows its whole text (a
// list its longest entry), measured as the check above measures it: less than its present
// width where the text leaves room.
int widthToShowText(const QWidget* widget);

// "TFParGen: label L_X "Some text" needs 190 px width, has 180".
QString describe(const ClippedText& clipped);

// Pixels the widest line of the text needs in these metrics.
int textWidth(const QFontMetrics& metrics, const QString& text);
// The text a button, tab or group box title shows for its caption: "&&" is one ampersand,
// another "&" marks the shortcut and is not drawn.
QString withoutMnemonics(const QString& caption);

} // namespace mosaicor::gui
