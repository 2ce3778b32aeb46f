/*
 * Adapts one core Grid to a Qt table model: model column 0 is a row-number column and model row r
 * is grid row r + 1, converted by the static helpers in the class. data and setData read and write
 * the grid's cells in place; check-box columns are translated to and from check states, and list
 * columns only accept an entry of their choices. A real change emits dataChanged and then
 * cellEdited in grid coordinates. The owning window keeps the model in step through reload,
 * rowsChanged, retranslate and detach; detach nulls the grid pointer, so every count drops to
 * zero. ChoiceListModel hands a ChoiceList's entries to a combo box one row at a time.
 */
#include "gui/tables/grid_model.h"

#include <algorithm>

#include "gui/common/text.h"

namespace mosaicor::gui {

// readOnly_ gets one flag per grid column, all false, sized from the column count at construction;
// setColumnReadOnly ignores indices outside that size.
GridModel::GridModel(Grid& grid, const LanguageTable& texts, int numberHeaderEntry, QObject* parent)
    : QAbstractTableModel(parent), grid_(&grid), texts_(texts), numberHeaderEntry_(numberHeaderEntry),
      readOnly_(static_cast<std::size_t>(grid.columnCount()), false) {}

// The table is flat, so child indexes have no rows; after detach the null grid also gives zero
// rows.
int GridModel::rowCount(const QModelIndex& parent) const { return parent.isValid() || !grid_ ? 0 : grid_->rowCount(); }

int GridModel::columnCount(const QModelIndex& parent) const {
    // One extra column for the row numbers: a grid of 5 columns gives model columns 0 to 5.
    return parent.isValid() || !grid_ ? 0 : grid_->columnCount() + 1;
}

// The gate for setData and flags: it rejects the number column, indexes of another model and cells
// the grid does not contain, before readOnly_ is indexed.
bool GridModel::isDataCell(const QModelIndex& index) const {
    return index.isValid() && index.model() == this && grid_ && index.column() > kNumberColumn &&
           grid_->contains(gridRow(index.row()), gridColumn(index.column()));
}

QVariant GridModel::data(const QModelIndex& index, int role) const {
    // rowCount and columnCount return 0 after detach, so this check also keeps the null grid from
    // being read.
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= columnCount()) return {};
    const int row = gridRow(index.row());
    if (index.column() == kNumberColumn) {
        if (role != Qt::DisplayRole) return {};
        // Display only; by default model row 0 shows "1", since gridRow(0) is 1.
        return rowNumber_ ? qs(rowNumber_(row)) : QString::number(row);
    }
    const int column = gridColumn(index.column());
    const std::string& text = grid_->cell(row, column);
    if (grid_->column(column).editor == EditorKind::CheckBox) {
        // Only kChecked counts as checked; empty or foreign text shows an unchecked box.
        if (role == Qt::CheckStateRole) return text == kChecked ? Qt::Checked : Qt::Unchecked;
        // EditRole still hands out the raw text, so an editor sees exactly what is stored.
        if (role == Qt::EditRole) return qs(text);
        // The box says "Y" or "N"; any other text a file brought in stays visible beside it.
        if (role == Qt::DisplayRole && !text.empty() && text != kChecked && text != kUnchecked) return qs(text);
        return {};
    }
    // Other columns answer only display and edit; every other role is empty.
    if (role == Qt::DisplayRole || role == Qt::EditRole) return qs(text);
    return {};
}

bool GridModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!isDataCell(index)) return false;
    const int row = gridRow(index.row());
    const int column = gridColumn(index.column());
    // The flag is looked up by grid column, the index space setColumnReadOnly uses.
    if (readOnly_[static_cast<std::size_t>(column)]) return false;
    const ColumnSpec& spec = grid_->column(column);

    std::string text;
    if (spec.editor == EditorKind::CheckBox) {
        if (role == Qt::CheckStateRole)
            text = value.value<Qt::CheckState>() == Qt::Checked ? kChecked : kUnchecked;
        else if (role == Qt::EditRole)
            text = value.toString().toStdString();
        else
            return false;
        // Whichever role it came by, a check-box cell ends up holding only kChecked or kUnchecked.
        if (text != kChecked && text != kUnchecked) return false;
    } else {
        if (role != Qt::EditRole) return false;
        text = value.toString().toStdString();
        // The empty text is always allowed in a list column; any other text must be found among
        // the column's choices.
        if (spec.editor == EditorKind::List && !text.empty() && grid_->choices(column).indexOf(text) < 0) return false;
    }
    // An unchanged value succeeds without signals, so the window records no undo step for it.
    if (grid_->cell(row, column) == text) return true;
    grid_->setCell(row, column, std::move(text));
    emit dataChanged(index, index);
    // The window connects cellEdited to its edit handling and undo recording.
    emit cellEdited(row, column);
    return true;
}

Qt::ItemFlags GridModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    const Qt::ItemFlags base = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (!isDataCell(index)) return base;
    const int column = gridColumn(index.column());
    if (readOnly_[static_cast<std::size_t>(column)]) return base;
    // A check-box column is toggled, not edited: it gets the checkable flag instead of the
    // editable one.
    return base | (grid_->column(column).editor == EditorKind::CheckBox ? Qt::ItemIsUserCheckable : Qt::ItemIsEditable);
}

QVariant GridModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Vertical) {
        if (role != Qt::DisplayRole || section < 0 || section >= rowCount()) return {};
        // The vertical header numbers from 1, matching grid rows.
        return section + 1;
    }
    if (section < 0 || section >= columnCount()) return {};
    if (role == Qt::DisplayRole) {
        // The "N" title comes from the constructor's entry; the others come from each column spec.
        const int entryIndex =
            section == kNumberColumn ? numberHeaderEntry_ : grid_->column(gridColumn(section)).headerEntry;
        return qs(texts_.text(entryIndex));
    }
    if (role == Qt::ToolTipRole && headerHint_ && section != kNumberColumn) {
        const int hint = headerHint_(gridColumn(section));
        // A hint below 0 means the column has no tool tip.
        if (hint >= 0) return qs(texts_.text(hint));
    }
    return {};
}

void GridModel::setRowNumbers(std::function<std::string(int)> number) {
    rowNumber_ = std::move(number);
    // Every row-number cell is repainted so the new numbering shows at once.
    if (rowCount() > 0) emit dataChanged(index(0, kNumberColumn), index(rowCount() - 1, kNumberColumn));
}

void GridModel::setHeaderHints(std::function<int(int)> hintEntry) {
    headerHint_ = std::move(hintEntry);
    // Refetches every horizontal title so the views ask for the new tool tips.
    emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
}

void GridModel::setColumnReadOnly(int gridColumn, bool readOnly) {
    if (gridColumn >= 0 && gridColumn < static_cast<int>(readOnly_.size()))
        readOnly_[static_cast<std::size_t>(gridColumn)] = readOnly;
}

void GridModel::reload() {
    // Nothing sits between begin and end: the grid has already changed, and the reset only makes
    // the views query it again.
    beginResetModel();
    endResetModel();
}

void GridModel::rowsChanged(int firstGridRow, int lastGridRow) {
    // Clamped to the model's rows: rowsChanged(3, 600) on 512 rows repaints model rows 2 to 511.
    const int first = std::max(modelRow(firstGridRow), 0);
    const int last = std::min(modelRow(lastGridRow), rowCount() - 1);
    if (first > last) return;
    // All columns, the number column included.
    emit dataChanged(index(first, 0), index(last, columnCount() - 1));
}

void GridModel::detach() {
    // Cleared first: the views may count rows and columns as soon as the reset begins.
    grid_ = nullptr;
    beginResetModel();
    endResetModel();
}

void GridModel::retranslate() { emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1); }

ChoiceListModel::ChoiceListModel(ChoiceList choices, QObject* parent)
    : QAbstractListModel(parent), choices_(std::move(choices)) {}

// A flat list: child indexes have no rows.
int ChoiceListModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : choices_.size(); }

QVariant ChoiceListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= choices_.size()) return {};
    if (role != Qt::DisplayRole && role != Qt::EditRole) return {};
    return qs(choices_.entry(index.row()));
}

} // namespace mosaicor::gui
