/*
 * Builds the SNMP trap access window of the M-Bus meters. It has a title band, a grid whose
 * GridModel wraps access_'s rows, and OK and Cancel buttons. The model is made in the constructor,
 * with each column's read-only flag and header hints. The table view is made lazily by view(): on
 * the first setVisible(true), or when a refused cell must be shown. From then on, Set_Lang and
 * placeControls also fit and place it. OK runs Controllo_dati, which lets access_ check the rows;
 * on a fault it marks the refused cell and shows the rendered message instead of accepting.
 */
#include "gui/mbus/TFSNMP_Trap_Access_MBus.h"

#include <QPushButton>
#include <QTableView>
#include <array>

#include "core/tables/snmp_trap_table.h"
#include "gui/common/messages.h"
#include "gui/common/text.h"
#include "gui/common/title_panel.h"
#include "gui/tables/grid_delegate.h"
#include "gui/tables/grid_model.h"
#include "gui/tables/grid_view.h"

namespace mosaicor::gui {
namespace {

namespace mb = snmp_mbus;

constexpr int kWidth = 1256;
constexpr int kHeight = 337;
constexpr int kButtonWidth = 100;
constexpr int kButtonHeight = 28;
// Column widths in grid column order; the Mnemonic column takes the rest.
constexpr std::array<int, mb::kCount> kWidths{50, 50, 190, 190, 110, 60, 70, 70, 70, 100, 110, 110, 0};

} // namespace

TFSNMP_Trap_Access_MBus::TFSNMP_Trap_Access_MBus(Shell& shell, const LanguageTable& texts, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint |
                          Qt::WindowCloseButtonHint),
      shell_(shell), texts_(texts) {
    setObjectName("TFSNMP_Trap_Access_MBus");
    resize(kWidth, kHeight);
    setMinimumSize(400, 250);
    title_ = new TitlePanel(shell.variant(), this);
    model_ = new GridModel(access_.grid(), texts, kSnmpMBusNumberHeader, this);
    model_->setObjectName("Model_SNMP_MBus");
    // Each of the mb::kCount columns takes its read-only flag from snmpMBusColumnReadOnly before
    // any view exists, hidden columns included.
    for (int column = 0; column < mb::kCount; ++column)
        model_->setColumnReadOnly(column, snmpMBusColumnReadOnly(column));
    model_->setHeaderHints(snmpMBusHintEntry);
    ok_ = new QPushButton(this);
    ok_->setObjectName("Btn_OK");
    ok_->resize(kButtonWidth, kButtonHeight);
    cancel_ = new QPushButton(this);
    cancel_->setObjectName("Btn_Cancel");
    cancel_->resize(kButtonWidth, kButtonHeight);
    connect(ok_, &QPushButton::clicked, this, &TFSNMP_Trap_Access_MBus::Btn_OK_Click);
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    placeControls();
    Set_Lang();
}

void TFSNMP_Trap_Access_MBus::Set_Lang() {
    setWindowTitle(entry(texts_, 1900));
    title_->setHeading(entry(texts_, 1901));
    ok_->setText(entry(texts_, 1902));
    ok_->setToolTip(entry(texts_, 1904));
    cancel_->setText(entry(texts_, 1903));
    cancel_->setToolTip(entry(texts_, 1905));
    model_->retranslate();
    // Before the first opening there is no view, so only the model's titles are retranslated;
    // afterwards the columns are refitted to the new titles.
    if (view_) fitColumnsToTitles(view_);
}

QTableView* TFSNMP_Trap_Access_MBus::view() {
    if (view_) return view_;
    view_ = createGridView(this);
    view_->setObjectName("SG_SNMP_MBus");
    setGridModel(view_, model_);
    setColumnWidths(view_, kWidths);
    // Grid column numbers go through GridModel::modelColumn to reach the view's column; columns
    // refused by snmpMBusColumnShown are hidden in the view but stay in the model.
    for (int column = 0; column < mb::kCount; ++column)
        view_->setColumnHidden(GridModel::modelColumn(column), !snmpMBusColumnShown(column));
    gridDelegate(view_)->setMaxLength(mb::CommunityName, kSnmpNameMaxLength);
    gridDelegate(view_)->setMaxLength(mb::Description, kSnmpNameMaxLength);
    installTableOptions(view_, shell_.settings());
    fitColumnsToTitles(view_);
    // The node names the row: it stays in view beside the row number.
    keepKeyColumnsInView(view_, GridModel::modelColumn(mb::Node));
    stretchLastColumn(view_);
    // Until now placeControls skipped the grid, so it is run again to give the new view its
    // geometry.
    placeControls();
    view_->show();
    return view_;
}

void TFSNMP_Trap_Access_MBus::reload() { model_->reload(); }

void TFSNMP_Trap_Access_MBus::setVisible(bool visible) {
    // The view is made before the dialog shows, so the grid exists and is placed on the first
    // opening.
    if (visible) view();
    QDialog::setVisible(visible);
}

bool TFSNMP_Trap_Access_MBus::Controllo_dati() {
    if (const auto fault = access_.check()) {
        // Only a positive row points at a cell to mark; the view is made here if the window was
        // never shown. The message is shown in every case.
        if (fault->row > 0) showRefusedCell(view(), fault->row, fault->column);
        showError(this, qs(renderFault(*fault, texts_)));
        return false;
    }
    return true;
}

void TFSNMP_Trap_Access_MBus::Btn_OK_Click() {
    if (Controllo_dati()) accept();
}

void TFSNMP_Trap_Access_MBus::resizeEvent(QResizeEvent* event) {
    placeControls();
    QDialog::resizeEvent(event);
}

// The grid takes the room between the title and the buttons, which keep to the bottom right.
void TFSNMP_Trap_Access_MBus::placeControls() {
    title_->setGeometry(0, 0, width(), kTitleHeight);
    // With the default 1256x337 size the buttons sit at y = 337 - 28 - 10 = 299, and the grid ends
    // at buttonsTop - 8 = 291, eight pixels above them.
    const int buttonsTop = height() - kButtonHeight - 10;
    if (view_) view_->setGeometry(8, kTitleHeight + 8, width() - 16, buttonsTop - kTitleHeight - 16);
    cancel_->move(width() - 8 - kButtonWidth, buttonsTop);
    ok_->move(cancel_->x() - 8 - kButtonWidth, buttonsTop);
}

} // namespace mosaicor::gui
