#include "gui/tables/grid_view.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QStyle>
#include <QTableView>

#include "core/tables/table_options.h"
#include "gui/common/text_fit.h"
#include "gui/tables/grid_delegate.h"
#include "gui/tables/grid_model.h"

namespace mosaicor::gui {
namespace {

constexpr int kNumberColumnWidth = 40;

// Enter jump on a grid view. Cells are in window coordinates, which are the model's: row 0
// is the title row, column 0 the row numbers.
class EnterJump : public QObject {
public:
    EnterJump(QTableView* view, const Settings& settings) : QObject(view), view_(view), settings_(settings) {}

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != view_ || event->type() != QEvent::KeyPress || !settings_.jumpFieldTables)
            return QObject::eventFilter(watched, event);
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key != Qt::Key_Return && key != Qt::Key_Enter) return QObject::eventFilter(watched, event);
        jump();
        return true;
    }

private:
    void jump() {
        const QAbstractItemModel* model = view_->model();
        const QModelIndex current = view_->currentIndex();
        if (!current.isValid()) return;
        int lastColumn = model->columnCount() - 1;
        while (lastColumn > 0 && view_->isColumnHidden(lastColumn)) --lastColumn;
        std::optional<GridCell> target =
            enterJumpTarget({current.row() + 1, current.column()}, model->rowCount(), lastColumn);
        // Hidden columns in between are passed over; every column is tried at most once.
        for (int tries = 0; target && view_->isColumnHidden(target->column) && tries < lastColumn; ++tries)
            target = enterJumpTarget(*target, model->rowCount(), lastColumn);
        if (target && !view_->isColumnHidden(target->column))
            view_->setCurrentIndex(model->index(target->row - 1, target->column));
    }

    QTableView* view_;
    const Settings& settings_;
};

} // namespace

QTableView* createGridView(QWidget* parent) {
    auto* view = new QTableView(parent);
    // Headers are set up before the model arrives: a header that gets a model first measures
    // the text of every section, which for 512 rows costs more than the whole window.
    view->verticalHeader()->hide();
    view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    view->verticalHeader()->setDefaultSectionSize(kGridRowHeight);
    view->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    view->horizontalHeader()->setHighlightSections(false);
    view->setItemDelegate(new GridDelegate(view));
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setSelectionBehavior(QAbstractItemView::SelectItems);
    view->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                          QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked);
    view->setWordWrap(false);
    return view;
}

void setGridModel(QTableView* view, GridModel* model) {
    view->setModel(model);
    view->setColumnWidth(GridModel::kNumberColumn, kNumberColumnWidth);
}

GridDelegate* gridDelegate(QTableView* view) { return qobject_cast<GridDelegate*>(view->itemDelegate()); }

void setColumnWidths(QTableView* view, std::span<const int> widths) {
    for (std::size_t column = 0; column + 1 < widths.size(); ++column)
        view->setColumnWidth(GridModel::modelColumn(static_cast<int>(column)), widths[column]);
}

void fitColumnsToTitles(QTableView* view) {
    QHeaderView* header = view->horizontalHeader();
    const QAbstractItemModel* model = view->model();
    if (!model) return;
    const int margins = 2 * header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
    const QFontMetrics metrics = header->fontMetrics();
    for (int column = 0; column < header->count(); ++column) {
        if (header->isSectionHidden(column)) continue;
        const int needed = textWidth(metrics, model->headerData(column, Qt::Horizontal).toString()) + margins;
        if (header->sectionSize(column) < needed) header->resizeSection(column, needed);
    }
}

void installTableOptions(QTableView* view, const Settings& settings) {
    view->installEventFilter(new EnterJump(view, settings));
    QObject::connect(view->horizontalHeader(), &QHeaderView::sectionDoubleClicked, view, [view, &settings](int column) {
        if (settings.doubleClickAutoSize) view->resizeColumnToContents(column);
    });
}

void showRefusedCell(QTableView* view, int gridRow, int gridColumn) {
    const QAbstractItemModel* model = view->model();
    if (!model) return;
    int column = GridModel::modelColumn(gridColumn);
    if (gridColumn < 0 || column >= model->columnCount() || view->isColumnHidden(column))
        for (column = GridModel::modelColumn(0); column < model->columnCount() && view->isColumnHidden(column);)
            ++column;
    const QModelIndex cell = model->index(GridModel::modelRow(gridRow), column);
    if (!cell.isValid()) return;
    view->setCurrentIndex(cell);
    view->scrollTo(cell);
    view->setFocus();
}

} // namespace mosaicor::gui
