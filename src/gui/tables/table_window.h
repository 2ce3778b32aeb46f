#pragma once

#include <QDialog>
#include <filesystem>
#include <optional>
#include <span>
#include <vector>

#include "core/common/fault.h"
#include "core/lang/language_table.h"
#include "core/project/shell.h"
#include "core/tables/grid_table.h"
#include "gui/common/snapshot_history.h"

class QPushButton;
class QTabWidget;
class QTableView;

namespace mosaicor {
struct TableType;
}

namespace mosaicor::gui {

class AreaMapView;
class GridModel;
class TitlePanel;

// A caption and its hint (tool tip), as language entries; -1 for none.
struct ButtonTexts {
    int caption = -1;
    int hint = -1;
};

// One grid of a table window, in tab order.
struct TableGridPage {
    const char* viewName = "SG_Table"; // objectName of the grid's view
    int tabEntry = -1;                 // caption of its tab; a window with one grid and no caption has no tabs
    int numberHeaderEntry = -1;        // title of the row-number column
    std::span<const int> widths;       // of the data columns, in grid column order
};

// How the widths of a layout's grids are set when the views are made.
enum class ColumnFit {
    Given,          // as given; the last column is left to the window
    GivenStretched, // as given, the last column taking the rest of the row
    AtLeastTitles,  // each, the row numbers too, at least as wide as its title; the last takes the rest
};

// What a table window shows: the size it opens at, texts, which row buttons it has and its
// grids. A row button whose caption is -1 is not made.
struct TableWindowLayout {
    int width = 1020;
    int height = 337;
    int captionEntry = -1;
    int headingEntry = -1;
    ButtonTexts ok, cancel, insertRow, deleteRow, copyRow, pasteRow;
    std::span<const TableGridPage> grids;
    ColumnFit fit = ColumnFit::GivenStretched;
    bool tableOptions = false; // the grids follow the Enter jump and title double-click options
};

// The layout of the window of a table type whose window is a TableWindow; null for a type
// whose window lays itself out.
const TableWindowLayout* tableWindowLayout(const TableType& type);

// The common frame of the data-mapping table windows, over a core GridTable:
//
// - a title panel, the grids (one tab each), the row buttons and OK/Cancel, with
//   objectNames "Btn_InsertRow", "Btn_DeleteRow", "Btn_CopyRow", "Btn_PasteRow", "Btn_OK",
//   "Btn_Cancel" and "Tabs". The window can be resized and maximised: the grids take the
//   room, the row buttons keep to the bottom left corner and OK and Cancel to the bottom
//   right one, and a minimum size keeps them from overlapping. Column and button widths
//   grow where their texts need more;
// - show (each opening, not a restore from minimized): loadTable(), the window back at the
//   layout's size (unless maximised), the views reloaded, the first tab made active; a
//   file that could not be read, or that held more rows than the grids, is reported in a
//   warning box;
// - OK: checkTable(); its fault goes to an error box and the window stays open; otherwise
//   saveTable() (a failed save is shown and the window stays open) and close with Accepted.
//   When the file could not be read at show, the user is asked first whether to replace it;
// - Cancel: close with Rejected, nothing written;
// - Insert/Delete/Copy/Paste Row act on the active grid at its current row through the
//   core's row operations and the process's row clipboard; the messages come from the
//   core's faults;
// - "Export CSV", "Import CSV" and "Area map" ("Btn_Export", "Btn_Import", "Btn_AreaMap")
//   stand left of OK: the table as CSV, a CSV put in the grids when the table's check
//   passes on it (the file is written at OK), and the exchange areas of the project with
//   this table as edited;
// - Ctrl+Z undoes and Ctrl+Y or Ctrl+Shift+Z redoes cell edits, check-box clicks, row
//   operations and imports, back to the state of the last show.
//
// A window derives from it, passes its table type (which gives the window its name, its
// file and its layout), hands over its core table with setTable() (the models are made
// there, one per page of the layout) and calls Set_Lang() at the end of its constructor.
// Its own rules live in the core; the hooks below only tie them in. The views are made only
// at the first opening (or the first call of view()), with the layout's column widths and
// table options, so that a window never opened costs little; right after, the window sets
// what else its views need in setUpViews().
class TableWindow : public QDialog {
    Q_OBJECT
public:
    TableWindow(Shell& shell, const LanguageTable& texts, const TableType& type, QWidget* parent);
    ~TableWindow() override;

    int gridCount() const { return static_cast<int>(models_.size()); }
    GridModel* model(int grid) const { return models_[static_cast<std::size_t>(grid)]; }
    // The grid's view, made first if need be.
    QTableView* view(int grid);
    QTabWidget* tabs() const { return tabs_; }
    GridTable& table() { return *table_; }

    // The grid of the active tab, and its current row (1 when no cell is current).
    int activeGrid() const;
    void setActiveGrid(int grid);
    int currentRow() const;
    // Makes a cell of the grid the current one (grid coordinates).
    void setCurrentCell(int grid, int row, int column);

    // What the last show found in the file.
    const TableLoad& lastLoad() const { return load_; }

    void setVisible(bool visible) override;
    // OK and Cancel close the area map too.
    void done(int result) override;
    // Applies the texts of the layout and the column titles; windows with more texts extend it.
    virtual void Set_Lang();
    // The check of the whole table; its first fault is shown in an error box.
    bool Controllo_dati();
    // Row operations on a grid at a row (1-based), as the Insert Row and Delete Row buttons
    // call them with the active grid and its current row. Delete asks first.
    void Insert_Row(int Num_Row, int grid);
    void Delete_Row(int Num_Row, int grid);

    const TableType& tableType() const { return type_; }
    // Writes the grids as CSV; a failure is shown in an error box.
    bool exportCsv(const std::filesystem::path& file);
    // Puts the CSV's rows in the grids when they are readable and the table's check passes
    // on them; otherwise shows why and leaves the grids as they were.
    bool importCsv(const std::filesystem::path& file);
    bool undo();
    bool redo();
    // Opens the area map (made at its first use), showing the project with the grids as edited.
    AreaMapView* showAreaMap();
    AreaMapView* areaMapView() const { return mapView_; }

public slots:
    void Btn_OK_Click();
    void Btn_Cancel_Click();
    void Btn_InsertRow_Click();
    void Btn_DeleteRow_Click();
    void Btn_CopyRow_Click();
    void Btn_PasteRow_Click();
    void Btn_Export_Click();
    void Btn_Import_Click();

protected:
    // The core's show: limits, reset, load. Runs at every opening.
    virtual TableLoad loadTable() = 0;
    // The core's check of the whole table.
    virtual std::optional<Fault> checkTable() const = 0;
    // The file the table is loaded from and saved to: the table type's file of the project.
    std::filesystem::path tableFile() const;
    // Writes the table; by default the core table to tableFile().
    virtual SaveResult saveTable();
    // After a cell edit or a row operation on the grid, rows first .. last.
    virtual void gridEdited(int /*grid*/, int /*firstRow*/, int /*lastRow*/) {}

    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    // Makes the grids' models over the table, which must outlive the window.
    void setTable(GridTable& table);
    // What the window sets on its views once they are made.
    virtual void setUpViews() {}
    bool viewsMade() const { return viewsMade_; }
    // After the window changed the grids itself (beyond cell edits and row operations):
    // one undo step, and the area map follows.
    void recordEdit();
    void setWindowWidth(int width);
    Shell& shell() const { return shell_; }
    const LanguageTable& texts() const { return texts_; }
    const TableWindowLayout& layout() const { return layout_; }

private:
    void FormShow();
    void reportLoad();
    void placeControls();
    void updateMinimumSize();
    // Widens the columns whose titles do not fit.
    void fitColumnTitles();
    // OK and Cancel are always made (`always`); a row button only where the window has it.
    QPushButton* makeButton(const char* name, const ButtonTexts& texts, bool always = false);
    void refreshRows(int grid, int firstRow, int lastRow);
    void makeViews();
    void makeTools();
    std::vector<Grid> snapshot() const;
    void restore(const std::vector<Grid>& grids);
    void refreshAreaMap();
    void chooseRow(const TableType* type, int grid, int row);
    void showAreaMapButton();

    Shell& shell_;
    const LanguageTable& texts_;
    const TableType& type_;
    GridTable* table_ = nullptr;
    TableWindowLayout layout_;
    TableLoad load_;
    TitlePanel* title_;
    QTabWidget* tabs_ = nullptr;
    std::vector<GridModel*> models_;
    std::vector<QTableView*> views_;
    bool viewsMade_ = false;
    QPushButton* insertRow_;
    QPushButton* deleteRow_;
    QPushButton* copyRow_;
    QPushButton* pasteRow_;
    QPushButton* export_ = nullptr;
    QPushButton* import_ = nullptr;
    QPushButton* areaMap_ = nullptr;
    QPushButton* ok_;
    QPushButton* cancel_;
    SnapshotHistory<std::vector<Grid>> history_;
    AreaMapView* mapView_ = nullptr;
};

// The fixed English texts of the load and save reports (the language table has none).
QString loadFailedText(const TableLoad& load, const LanguageTable& texts);
QString rowsLeftOutText(const TableLoad& load, const std::filesystem::path& file);
QString replaceUnreadText(const TableLoad& load, const LanguageTable& texts);

} // namespace mosaicor::gui
