/*
 * Provides the cell editors and the cell painting of a GridModel's table. createEditor picks a
 * spin box, combo box or line edit from the column's spec and choice list. setEditorData loads
 * that editor from the cell's edit text, and setModelData writes it back only when a value was
 * chosen. Indexes whose model is not a GridModel fall back to the standard delegate. paint draws a
 * framed box over check-indicator cells, and helpEvent shows the full text of a clipped cell as
 * its tooltip.
 */
#include "gui/tables/grid_delegate.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QCompleter>
#include <QHelpEvent>
#include <QLineEdit>
#include <QPainter>
#include <QSpinBox>
#include <QToolTip>

#include "gui/common/text_fit.h"
#include "gui/tables/grid_model.h"

namespace mosaicor::gui {
namespace {

// Null for an index of any other model, which callers take as the sign to defer to the base
// delegate.
const GridModel* gridModelOf(const QModelIndex& index) { return qobject_cast<const GridModel*>(index.model()); }

// Shown for the empty cell in the spin box of a long number list.
constexpr auto kNoEntry = " ";

} // namespace

GridDelegate::GridDelegate(QObject* parent) : QStyledItemDelegate(parent) {}

// A later call for the same column replaces the earlier limit. Columns never set get no limit,
// since createEditor applies only a limit it finds here.
void GridDelegate::setMaxLength(int gridColumn, int length) { maxLength_[gridColumn] = length; }

// A check-box cell gets the box of a check box, framed whether ticked or not (the item
// views' own indicator of some styles shows a bare tick), drawn over the item's indicator
// where clicks toggle it.
void GridDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    QStyledItemDelegate::paint(painter, option, index);
    // The passed option lacks the index's own data, so a copy is filled from the index to learn
    // its check state and features.
    QStyleOptionViewItem item = option;
    initStyleOption(&item, index);
    if (!(item.features & QStyleOptionViewItem::HasCheckIndicator)) return;
    const QWidget* view = option.widget;
    QStyle* style = view ? view->style() : QApplication::style();
    QStyleOptionButton box;
    if (view) box.initFrom(view);
    box.rect = style->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &item, view);
    // Focus and hover are cleared so the box looks the same whether or not the cell is current or
    // under the mouse.
    box.state &= ~(QStyle::State_HasFocus | QStyle::State_MouseOver);
    box.state |= item.checkState == Qt::Checked ? QStyle::State_On : QStyle::State_Off;
    style->drawPrimitive(QStyle::PE_IndicatorCheckBox, &box, painter, view);
}

QWidget* GridDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                    const QModelIndex& index) const {
    const GridModel* model = gridModelOf(index);
    if (!model || index.column() == GridModel::kNumberColumn)
        return QStyledItemDelegate::createEditor(parent, option, index);
    const int column = GridModel::gridColumn(index.column());
    const ColumnSpec& spec = model->grid().column(column);
    const ChoiceList& choices = model->grid().choices(column);
    const auto limit = maxLength_.find(column);

    // Returning no editor keeps the view from opening one, so the check state changes only through
    // the item's indicator.
    if (spec.editor == EditorKind::CheckBox) return nullptr;
    if (spec.editor == EditorKind::List && choices.numeric() && choices.size() > kLongestDropDown) {
        auto* spin = new QSpinBox(parent);
        spin->setObjectName("GridNumberEditor");
        // Example: a numeric list of 5000 entries gives a spin box from -1 to 4999. The value -1
        // shows as the blank kNoEntry text and means no entry.
        spin->setRange(-1, choices.size() - 1);
        spin->setSpecialValueText(kNoEntry);
        return spin;
    }
    if (spec.editor == EditorKind::List || choices.size() > 0) {
        auto* combo = new QComboBox(parent);
        combo->setObjectName("GridListEditor");
        combo->setModel(new ChoiceListModel(choices, combo));
        // Only non-list columns become editable and take the length limit; a fixed list's text
        // always comes from its entries.
        if (spec.editor != EditorKind::List) {
            combo->setEditable(true);
            combo->setInsertPolicy(QComboBox::NoInsert);
            // Texts such as community names are case-sensitive: completion offers the
            // entries that begin as typed, and Enter never swaps the text for an entry that
            // differs from it only in case.
            combo->completer()->setCaseSensitivity(Qt::CaseSensitive);
            if (limit != maxLength_.end()) combo->lineEdit()->setMaxLength(limit->second);
        }
        return combo;
    }
    auto* edit = new QLineEdit(parent);
    edit->setObjectName("GridTextEditor");
    edit->setFrame(false);
    if (limit != maxLength_.end()) edit->setMaxLength(limit->second);
    return edit;
}

void GridDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
    const GridModel* model = gridModelOf(index);
    if (!model) {
        QStyledItemDelegate::setEditorData(editor, index);
        return;
    }
    const int column = GridModel::gridColumn(index.column());
    const QString text = index.data(Qt::EditRole).toString();
    if (auto* spin = qobject_cast<QSpinBox*>(editor)) {
        // The spin box holds the position of the cell's text within the choice list, matching how
        // its value is written back as a number.
        spin->setValue(model->grid().choices(column).indexOf(text.toStdString()));
    } else if (auto* combo = qobject_cast<QComboBox*>(editor)) {
        if (combo->isEditable())
            combo->setEditText(text);
        else
            combo->setCurrentIndex(model->grid().choices(column).indexOf(text.toStdString()));
    } else if (auto* edit = qobject_cast<QLineEdit*>(editor)) {
        edit->setText(text);
    } else {
        QStyledItemDelegate::setEditorData(editor, index);
    }
}

void GridDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const {
    if (auto* spin = qobject_cast<QSpinBox*>(editor)) {
        // Leaving the blank entry keeps the cell as it was.
        if (spin->value() >= 0) model->setData(index, QString::number(spin->value()));
    } else if (auto* combo = qobject_cast<QComboBox*>(editor)) {
        // A fixed list with nothing chosen keeps the cell as it was.
        if (combo->isEditable() || combo->currentIndex() >= 0) model->setData(index, combo->currentText());
    } else if (auto* edit = qobject_cast<QLineEdit*>(editor)) {
        // A line edit always writes its text, even when it is empty.
        model->setData(index, edit->text());
    } else {
        QStyledItemDelegate::setModelData(editor, model, index);
    }
}

bool GridDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                             const QModelIndex& index) {
    // Applies only when the model gives no tooltip of its own; otherwise the standard handling
    // shows it.
    if (event->type() == QEvent::ToolTip && index.data(Qt::ToolTipRole).toString().isEmpty()) {
        const QString text = index.data(Qt::DisplayRole).toString();
        const QWidget* widget = option.widget ? option.widget : view;
        // The text counts as clipped once it does not fit between a margin on each side. Example:
        // with a margin of 3, a 100-pixel cell tips any text wider than 94 pixels.
        const int margin = widget->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
        if (!text.isEmpty() && textWidth(option.fontMetrics, text) + 2 * margin > option.rect.width()) {
            QToolTip::showText(event->globalPos(), text, view);
            // Reporting the event as handled keeps the base class from replacing or hiding this
            // tooltip.
            return true;
        }
    }
    return QStyledItemDelegate::helpEvent(event, view, option, index);
}

} // namespace mosaicor::gui
