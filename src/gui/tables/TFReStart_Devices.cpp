/*
 * Shows the restart list with two extra buttons at the window foot that turn every node on or off
 * at once. Clicking either button changes access_ directly, tells grid 0's model that all node
 * rows changed, and records one undo step.
 */
#include "gui/tables/TFReStart_Devices.h"

#include <QPushButton>

#include "gui/common/text.h"
#include "gui/tables/grid_model.h"

namespace mosaicor::gui {
namespace {

// The row buttons' place at the foot of every table window.
constexpr int kMargin = 8;
constexpr int kButtonWidth = 90;
constexpr int kButtonHeight = 28;
constexpr int kBottomHeight = 44;

} // namespace

TFReStart_Devices::TFReStart_Devices(Shell& shell, const LanguageTable& texts, QWidget* parent)
    : TableWindow(shell, texts, kRestartTableType, parent), access_(shell.variant()) {
    setTable(access_.table());
    selectAll_ = new QPushButton(this);
    selectAll_->setObjectName("Btn_SelectAll");
    clearAll_ = new QPushButton(this);
    clearAll_->setObjectName("Btn_ClearAll");
    // Centred in the bottom strip: (44 - 28) / 2 = 8, so a window 500 pixels high puts the buttons
    // at y = 500 - 44 + 8 = 464.
    const int y = layout().height - kBottomHeight + (kBottomHeight - kButtonHeight) / 2;
    int x = kMargin;
    for (QPushButton* button : {selectAll_, clearAll_}) {
        // With autoDefault off, a focused button does not become the dialog's default for Enter.
        button->setAutoDefault(false);
        button->setGeometry(x, y, kButtonWidth, kButtonHeight);
        x += kButtonWidth + kMargin;
    }
    connect(selectAll_, &QPushButton::clicked, this, &TFReStart_Devices::Btn_SelectAll_Click);
    connect(clearAll_, &QPushButton::clicked, this, &TFReStart_Devices::Btn_ClearAll_Click);
    Set_Lang();
}

void TFReStart_Devices::Set_Lang() {
    // The base texts come first; the two buttons are added on top.
    TableWindow::Set_Lang();
    selectAll_->setText(entry(texts(), 1604));
    clearAll_->setText(entry(texts(), 1605));
}

void TFReStart_Devices::Btn_SelectAll_Click() { setAll(true); }

void TFReStart_Devices::Btn_ClearAll_Click() { setAll(false); }

void TFReStart_Devices::setAll(bool enabled) {
    access_.setAll(enabled);
    // The model is told every node row changed, then recordEdit stores the whole change as one
    // undo step.
    model(0)->rowsChanged(1, kRestartNodes);
    recordEdit();
}

} // namespace mosaicor::gui
