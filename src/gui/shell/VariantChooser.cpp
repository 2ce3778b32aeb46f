/*
 * Builds a modal list of converter variants, one row per code, in the order that chooserOrder
 * gives for the last choice. A search box narrows the list. Each row keeps its numeric code in the
 * item data, so filtering and the final answer never depend on the text shown. Typing in the
 * search box hides the rows that do not match, moves the selection to a visible row if needed, and
 * disables OK when nothing matches. chosenCode reads the answer after the dialog closes.
 */
#include "gui/shell/VariantChooser.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "core/project/start_variant.h"
#include "gui/common/text.h"

namespace mosaicor::gui {

VariantChooser::VariantChooser(std::optional<int> lastChoice, QWidget* parent) : QDialog(parent) {
    setObjectName("VariantChooser");
    setWindowTitle("Mosaicor");
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel("Which converter do you configure?", this));
    search_ = new QLineEdit(this);
    search_->setObjectName("search");
    search_->setPlaceholderText("Search: code, tool code or protocol");
    search_->setClearButtonEnabled(true);
    layout->addWidget(search_);
    list_ = new QTreeWidget(this);
    list_->setObjectName("variants");
    list_->setHeaderLabels({"Code", "Tool code", "Description"});
    list_->setRootIsDecorated(false);
    list_->setUniformRowHeights(true);
    for (int code : chooserOrder(lastChoice)) {
        const VariantInfo& info = Variant::fromCode(code)->info();
        auto* item = new QTreeWidgetItem(list_, {QString::number(code), qs(info.toolCode), qs(info.description)});
        // Keeps the code in UserRole so that filter and chosenCode can read it back without
        // parsing the first column's text.
        item->setData(0, Qt::UserRole, code);
    }
    // Only the code and tool code columns are sized to their contents; the description column
    // takes the rest of the width (see the stretch below).
    for (int column = 0; column < 2; ++column) list_->resizeColumnToContents(column);
    list_->header()->setStretchLastSection(true);
    list_->setMinimumSize(560, 420);
    // Preselects the first row, so pressing Enter or OK before typing anything picks the first
    // variant in chooserOrder.
    list_->setCurrentItem(list_->topLevelItem(0));
    layout->addWidget(list_);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    ok_ = buttons->button(QDialogButtonBox::Ok);
    ok_->setObjectName("Btn_OK");
    buttons->button(QDialogButtonBox::Cancel)->setObjectName("Btn_Cancel");
    layout->addWidget(buttons);

    connect(search_, &QLineEdit::textChanged, this, &VariantChooser::filter);
    // Activating a row (double-click or Enter) accepts the dialog directly, and chosenCode then
    // returns that row's code.
    connect(list_, &QTreeWidget::itemActivated, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    search_->setFocus();
}

std::optional<int> VariantChooser::chosenCode() const {
    const QTreeWidgetItem* item = list_->currentItem();
    // A current item that the search has hidden counts as no choice, so a stale selection is never
    // returned.
    if (!item || item->isHidden()) return std::nullopt;
    return item->data(0, Qt::UserRole).toInt();
}

void VariantChooser::filter(const QString& search) {
    const std::string text = search.toStdString();
    QTreeWidgetItem* first = nullptr;
    for (int row = 0; row < list_->topLevelItemCount(); ++row) {
        QTreeWidgetItem* item = list_->topLevelItem(row);
        // Each row's code is turned back into its variant and tested against the search text; rows
        // that fail are hidden, not removed.
        const bool shown = chooserMatches(*Variant::fromCode(item->data(0, Qt::UserRole).toInt()), text);
        item->setHidden(!shown);
        if (shown && !first) first = item;
    }
    // The selection follows the search, so Enter takes the first converter that matches.
    if (!chosenCode()) list_->setCurrentItem(first);
    // With no visible row, OK is disabled, and chosenCode would return nothing anyway.
    ok_->setEnabled(first != nullptr);
}

} // namespace mosaicor::gui
