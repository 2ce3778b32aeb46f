#include "gui/tables/grid_view.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QScrollBar>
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

// A grid whose first columns (the row numbers and the key) can be kept in view: when the
// grid is scrolled sideways a second view of the same model, selection and delegate lies
// over its left edge and shows those columns, scrolled up and down with the grid. It takes
// no focus; a click in it makes that cell current, which scrolls the grid back to it.
class GridTableView : public QTableView {
public:
    using QTableView::QTableView;

    void keepColumnsInView(int lastColumn) {
        lastKept_ = lastColumn;
        if (!kept_) makeKeptView();
        placeKeptView();
    }

    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override {
        QTableView::scrollTo(index, hint);
        if (!kept_ || !index.isValid()) return;
        // A kept cell is shown, and edited, in the grid's own column: back to the left edge.
        if (index.column() <= lastKept_) {
            horizontalScrollBar()->setValue(0);
            return;
        }
        // A cell right of the kept columns must not end up under them.
        placeKeptView();
        const int covered = keptWidth() - visualRect(index).left();
        if (kept_->isVisible() && covered > 0)
            horizontalScrollBar()->setValue(horizontalScrollBar()->value() - covered);
    }

protected:
    void resizeEvent(QResizeEvent* event) override {
        QTableView::resizeEvent(event);
        placeKeptView();
    }

private:
    int keptWidth() const {
        int width = 0;
        for (int column = 0; column <= lastKept_; ++column)
            if (!isColumnHidden(column)) width += columnWidth(column);
        return width;
    }

    void makeKeptView() {
        kept_ = new QTableView(this);
        kept_->setObjectName(objectName() + "_Keys");
        kept_->setFocusPolicy(Qt::NoFocus);
        kept_->setEditTriggers(QAbstractItemView::NoEditTriggers);
        kept_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        kept_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        kept_->setFrameShape(QFrame::NoFrame);
        kept_->setWordWrap(false);
        kept_->verticalHeader()->hide();
        kept_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
        kept_->verticalHeader()->setDefaultSectionSize(verticalHeader()->defaultSectionSize());
        kept_->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
        kept_->horizontalHeader()->setHighlightSections(false);
        kept_->setModel(model());
        kept_->setSelectionModel(selectionModel());
        // A delegate of its own: it only paints, and a shared one would tell it of the grid's
        // editors.
        kept_->setItemDelegate(new GridDelegate(kept_));
        kept_->setSelectionMode(selectionMode());
        kept_->setSelectionBehavior(selectionBehavior());
        connect(verticalScrollBar(), &QScrollBar::valueChanged, kept_->verticalScrollBar(), &QScrollBar::setValue);
        connect(kept_->verticalScrollBar(), &QScrollBar::valueChanged, verticalScrollBar(), &QScrollBar::setValue);
        connect(horizontalScrollBar(), &QScrollBar::valueChanged, this, [this] { placeKeptView(); });
        connect(horizontalScrollBar(), &QScrollBar::rangeChanged, this, [this] { placeKeptView(); });
        connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this] { placeKeptView(); });
        connect(kept_, &QAbstractItemView::pressed, this, [this] { setFocus(); });
    }

    // Shown only while the grid is scrolled sideways: otherwise its own columns are there.
    void placeKeptView() {
        if (!kept_) return;
        const int columns = model() ? model()->columnCount() : 0;
        for (int column = 0; column < columns; ++column) {
            kept_->setColumnHidden(column, column > lastKept_ || isColumnHidden(column));
            if (column <= lastKept_) kept_->setColumnWidth(column, columnWidth(column));
        }
        const int width = keptWidth();
        const bool shown = horizontalScrollBar()->value() > 0 && width + 40 < viewport()->width();
        kept_->setGeometry(frameWidth(), frameWidth(), width, horizontalHeader()->height() + viewport()->height());
        kept_->verticalScrollBar()->setValue(verticalScrollBar()->value());
        kept_->setVisible(shown);
    }

    QTableView* kept_ = nullptr;
    int lastKept_ = 0;
};

} // namespace

QTableView* createGridView(QWidget* parent) {
    auto* view = new GridTableView(parent);
    // Sideways by pixels, so that a cell comes out from under the kept columns exactly.
    view->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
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
    // No editing on a click of the current cell: that editor opens only after the
    // double-click time and would take over from one the user has begun typing into,
    // dropping what was typed.
    view->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                          QAbstractItemView::AnyKeyPressed);
    view->setWordWrap(false);
    return view;
}

void setGridModel(QTableView* view, GridModel* model) {
    view->setModel(model);
    view->setColumnWidth(GridModel::kNumberColumn, kNumberColumnWidth);
}

GridDelegate* gridDelegate(QTableView* view) { return qobject_cast<GridDelegate*>(view->itemDelegate()); }

void keepKeyColumnsInView(QTableView* view, int lastColumn) {
    if (auto* grid = dynamic_cast<GridTableView*>(view)) grid->keepColumnsInView(lastColumn);
}

void stretchLastColumn(QTableView* view) {
    // The last column takes the room the others leave; the width it has now stays its least.
    if (!view->horizontalHeader()->stretchLastSection()) view->horizontalHeader()->setStretchLastSection(true);
}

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
