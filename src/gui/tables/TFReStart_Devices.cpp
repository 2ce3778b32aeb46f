#include "gui/tables/TFReStart_Devices.h"

#include <QPushButton>
#include <array>

#include "gui/common/text.h"
#include "gui/tables/fit_columns.h"
#include "gui/tables/grid_model.h"

namespace mosaicor::gui {
namespace {

constexpr int kWidth = 798;
constexpr int kHeight = 480;
// The row buttons' place at the foot of every table window.
constexpr int kMargin = 8;
constexpr int kButtonWidth = 90;
constexpr int kButtonHeight = 28;
constexpr int kBottomHeight = 44;

TableWindowLayout restartLayout() {
    TableWindowLayout layout;
    layout.objectName = "TFReStart_Devices";
    layout.width = kWidth;
    layout.height = kHeight;
    layout.captionEntry = 1600;
    layout.headingEntry = 1601;
    layout.ok = {1602};
    layout.cancel = {1603};
    layout.grids = {{"SG_ReStart", -1, 1606}};
    return layout;
}

constexpr std::array<int, restart_devices::kCount> kWidths{120, 0};

} // namespace

TFReStart_Devices::TFReStart_Devices(Shell& shell, const LanguageTable& texts, QWidget* parent)
    : TableWindow(shell, texts, restartLayout(), parent), access_(shell.variant()) {
    setTable(access_.table());
    selectAll_ = new QPushButton(this);
    selectAll_->setObjectName("Btn_SelectAll");
    clearAll_ = new QPushButton(this);
    clearAll_->setObjectName("Btn_ClearAll");
    const int y = kHeight - kBottomHeight + (kBottomHeight - kButtonHeight) / 2;
    int x = kMargin;
    for (QPushButton* button : {selectAll_, clearAll_}) {
        button->setAutoDefault(false);
        button->setGeometry(x, y, kButtonWidth, kButtonHeight);
        x += kButtonWidth + kMargin;
    }
    connect(selectAll_, &QPushButton::clicked, this, &TFReStart_Devices::Btn_SelectAll_Click);
    connect(clearAll_, &QPushButton::clicked, this, &TFReStart_Devices::Btn_ClearAll_Click);
    Set_Lang();
}

void TFReStart_Devices::Set_Lang() {
    TableWindow::Set_Lang();
    selectAll_->setText(entry(texts(), 1604));
    clearAll_->setText(entry(texts(), 1605));
}

void TFReStart_Devices::setUpViews() { fitColumnsToTitles(view(0), kWidths); }

void TFReStart_Devices::Btn_SelectAll_Click() { setAll(true); }

void TFReStart_Devices::Btn_ClearAll_Click() { setAll(false); }

void TFReStart_Devices::setAll(bool enabled) {
    access_.setAll(enabled);
    model(0)->rowsChanged(1, kRestartNodes);
    recordEdit();
}

std::filesystem::path TFReStart_Devices::tableFile() const { return shell().projectFile(ProjectFile::ReStartCanOpen); }

} // namespace mosaicor::gui
