#pragma once

#include <QWidget>

#include "core/variant/variant.h"

class QLabel;

namespace mosaicor::gui {

// Every window puts its title panel at the top, across its whole width, this high.
inline constexpr int kTitleHeight = 69;

// The grey band across the top of the dialogs: the tool code in large type and a heading.
class TitlePanel : public QWidget {
    Q_OBJECT
public:
    TitlePanel(const Variant& variant, QWidget* parent);
    void setHeading(const QString& heading);

private:
    QLabel* toolCode_;
    QLabel* heading_;
};

// 18 points for variant 2004, whose tool code is longer; 24 for the others.
int toolCodePointSize(const Variant& variant);

} // namespace mosaicor::gui
