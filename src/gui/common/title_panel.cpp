/*
 * Builds the grey band that heads each dialog: a large tool-code label and a bold heading label
 * under it, both in grey text, at fixed positions. The heading starts empty, and the dialog owning
 * the panel fills it through setHeading whenever its texts change.
 */
#include "gui/common/title_panel.h"

#include <QLabel>

#include "gui/common/text.h"

namespace mosaicor::gui {

// Chosen by isOpenOnly(), so every open-only variant takes the smaller size.
int toolCodePointSize(const Variant& variant) { return variant.isOpenOnly() ? 18 : 24; }

TitlePanel::TitlePanel(const Variant& variant, QWidget* parent) : QWidget(parent) {
    setObjectName("TitlePanel");
    setAutoFillBackground(true);
    // setAutoFillBackground above makes the Window colour of this palette paint the band's
    // background.
    QPalette band = palette();
    band.setColor(QPalette::Window, QColor(0xF2, 0xF2, 0xF2));
    setPalette(band);
    toolCode_ = new QLabel(qs(variant.info().toolCode), this);
    toolCode_->setObjectName("L_ToolCode");
    QFont big = toolCode_->font();
    big.setPointSize(toolCodePointSize(variant));
    toolCode_->setFont(big);
    setTextColor(toolCode_, kGreyText);
    toolCode_->move(16, 8);
    placeLabel(toolCode_, 400, 40);
    heading_ = new QLabel(this);
    heading_->setObjectName("L_Heading");
    QFont bold = heading_->font();
    bold.setBold(true);
    heading_->setFont(bold);
    setTextColor(heading_, kGreyText);
    heading_->move(16, 42);
}

void TitlePanel::setHeading(const QString& heading) {
    heading_->setText(heading);
    // Re-placed after each new text so the label's size follows the heading, with the same 400 the
    // tool code gets.
    placeLabel(heading_, 400);
}

} // namespace mosaicor::gui
