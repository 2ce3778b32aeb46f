#pragma once

#include <QAbstractListModel>
#include <QAbstractTableModel>
#include <functional>
#include <string>
#include <vector>

#include "core/lang/language_table.h"
#include "core/tables/grid.h"

namespace mosaicor::gui {

// The item model of one core Grid, laid out as the table windows show it: model column 0
// is the row-number column "N", model column c + 1 is grid column c; model row r is grid
// row r + 1. The grid stays the only store of the cells: the model reads and writes it in
// place, so the core's load, check, save and row operations see every edit at once.
//
// Check-box columns carry their "Y"/"N" through Qt::CheckStateRole (a cell with any other
// text also shows that text). List columns accept only an entry of their choice list or
// the empty text. Hidden columns are a matter of the view: the model keeps them.
class GridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    static constexpr int kNumberColumn = 0;
    static int modelColumn(int gridColumn) { return gridColumn + 1; }
    static int gridColumn(int modelColumn) { return modelColumn - 1; }
    static int modelRow(int gridRow) { return gridRow - 1; }
    static int gridRow(int modelRow) { return modelRow + 1; }

    // Headers come from `texts` (the column specs' entries, `numberHeaderEntry` for "N").
    GridModel(Grid& grid, const LanguageTable& texts, int numberHeaderEntry, QObject* parent = nullptr);

    // Valid until detach().
    Grid& grid() { return *grid_; }
    const Grid& grid() const { return *grid_; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // Column 0 text of a grid row; the row number itself unless a window numbers otherwise.
    void setRowNumbers(std::function<std::string(int gridRow)> number);
    // Language entry of a column title's hint (tool tip), -1 for none.
    void setHeaderHints(std::function<int(int gridColumn)> hintEntry);
    // A read-only column shows its text but takes no edit from the user.
    void setColumnReadOnly(int gridColumn, bool readOnly);

    // The core changed the grid behind the model: reloaded (the row count may differ too).
    void reload();
    // The core changed grid rows first .. last (row operations); column 0 is repainted too.
    void rowsChanged(int firstGridRow, int lastGridRow);
    // The language changed: the titles are fetched again.
    void retranslate();
    // The grid is about to go (its window is being destroyed): the model turns empty, so
    // nothing the views do while they close reaches it.
    void detach();

signals:
    // The user changed a cell through the model (an editor or a check box).
    void cellEdited(int gridRow, int gridColumn);

private:
    bool isDataCell(const QModelIndex& index) const;

    Grid* grid_;
    const LanguageTable& texts_;
    int numberHeaderEntry_;
    std::function<std::string(int)> rowNumber_;
    std::function<int(int)> headerHint_;
    std::vector<bool> readOnly_;
};

// The entries of a ChoiceList for a combo box, made on demand: a number list of any size
// costs nothing until its rows are looked at.
class ChoiceListModel : public QAbstractListModel {
    Q_OBJECT
public:
    explicit ChoiceListModel(ChoiceList choices, QObject* parent = nullptr);
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

private:
    ChoiceList choices_;
};

} // namespace mosaicor::gui
