/*
 * Base dialog for a table window, built from its type's layout; setTable gives it one GridModel
 * per grid. The views, tool buttons and undo keys are only made at the first opening. Each opening
 * that is not spontaneous loads the file, reloads the models, resets the undo history to the
 * loaded state and reports load problems. Cell edits, row operations, CSV import and undo or redo
 * all pass through gridEdited and recordEdit or restore, which copy every grid into the history
 * and refresh the area map. OK checks the table, asks before replacing an unreadable file, saves
 * and closes; the destructor detaches the models so the closing views find them empty.
 */
#include "gui/tables/table_window.h"

#include <QFileDialog>
#include <QHeaderView>
#include <QPushButton>
#include <QResizeEvent>
#include <QShowEvent>
#include <QTabWidget>
#include <QTableView>
#include <algorithm>

#include "core/tables/area_map.h"
#include "core/tables/row_clipboard.h"
#include "core/tables/table_csv.h"
#include "core/tables/table_types.h"
#include "gui/common/messages.h"
#include "gui/common/text.h"
#include "gui/common/text_fit.h"
#include "gui/common/title_panel.h"
#include "gui/common/undo_keys.h"
#include "gui/tables/area_map_view.h"
#include "gui/tables/fit_columns.h"
#include "gui/tables/grid_model.h"
#include "gui/tables/grid_view.h"

namespace mosaicor::gui {
namespace {

constexpr int kMargin = 8;
constexpr int kButtonWidth = 90;
constexpr int kButtonHeight = 28;
// The strip under the grids that holds all the buttons; placeControls centres them vertically in
// it.
constexpr int kBottomHeight = 44;
// The least a grid keeps when the window is made small: its titles and a few rows.
constexpr int kLeastGridHeight = 120;

// Least width of the CSV and map buttons; widthToShowText can make a button wider.
constexpr int kToolButtonWidth = 70;

// At least kButtonWidth, wider when the translated text needs more.
int buttonWidth(const QPushButton* button) { return std::max(kButtonWidth, widthToShowText(button)); }
// The CSV and map buttons are narrower, so that they fit beside the row buttons of the
// narrowest windows.
int toolButtonWidth(const QPushButton* button) { return std::max(kToolButtonWidth, widthToShowText(button)); }

// Given sets the data column widths, all but the last; GivenStretched also lets the last column
// take the spare room; AtLeastTitles hands the widths to fitColumnsToTitles.
void setLayoutWidths(QTableView* view, std::span<const int> widths, ColumnFit fit) {
    switch (fit) {
    case ColumnFit::Given:
        setColumnWidths(view, widths);
        break;
    case ColumnFit::GivenStretched:
        setColumnWidths(view, widths);
        view->horizontalHeader()->setStretchLastSection(true);
        break;
    case ColumnFit::AtLeastTitles:
        fitColumnsToTitles(view, widths);
        break;
    }
}

// A window without a layout could show no grid: every table type whose window is a
// TableWindow has one, which the window tests check over the registry.
const TableWindowLayout& layoutOf(const TableType& type) {
    const TableWindowLayout* layout = tableWindowLayout(type);
    // qFatal ends the program, so the reference returned below is never null.
    if (!layout) qFatal("no table window layout for %.*s", int(type.window.size()), type.window.data());
    return *layout;
}

} // namespace

QString loadFailedText(const TableLoad& load, const LanguageTable& texts) {
    // It dereferences load.fault, so it suits only a failed load, which is how reportLoad and
    // Btn_OK_Click use it.
    return qs(renderFault(*load.fault, texts)) + "\nThe table is shown empty.";
}

QString rowsLeftOutText(const TableLoad& load, const std::filesystem::path& file) {
    const int rows = load.totalRowsLeftOut();
    // Singular and plural: 3 rows give "3 rows do not fit in the table and were not loaded".
    const QString leftOut = rows == 1 ? QString("1 row does not fit in the table and was not loaded")
                                      : QString("%1 rows do not fit in the table and were not loaded").arg(rows);
    return qs(file.string()) + ": " + leftOut + ". Saving the table drops them.";
}

QString replaceUnreadText(const TableLoad& load, const LanguageTable& texts) {
    return qs(renderFault(*load.fault, texts)) + "\nReplace this file with the table shown?";
}

// Only the parts the layout fixes are made here; views and tool buttons wait for the first
// opening.
TableWindow::TableWindow(Shell& shell, const LanguageTable& texts, const TableType& type, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint |
                          Qt::WindowCloseButtonHint),
      shell_(shell), texts_(texts), type_(type), layout_(layoutOf(type)) {
    // The name is given by pointer and length, so it is copied with an explicit size.
    setObjectName(QLatin1String(type.window.data(), static_cast<qsizetype>(type.window.size())));
    title_ = new TitlePanel(shell.variant(), this);
    // Tabs appear when there are several grids, or when a single grid has a tab title entry (0 or
    // above).
    const bool tabbed = layout_.grids.size() > 1 || (!layout_.grids.empty() && layout_.grids.front().tabEntry >= 0);
    if (tabbed) {
        tabs_ = new QTabWidget(this);
        tabs_->setObjectName("Tabs");
    }
    // A row button whose layout caption is below 0 is not made at all, so each connect is guarded;
    // OK and Cancel are always made.
    insertRow_ = makeButton("Btn_InsertRow", layout_.insertRow);
    deleteRow_ = makeButton("Btn_DeleteRow", layout_.deleteRow);
    copyRow_ = makeButton("Btn_CopyRow", layout_.copyRow);
    pasteRow_ = makeButton("Btn_PasteRow", layout_.pasteRow);
    ok_ = makeButton("Btn_OK", layout_.ok, true);
    cancel_ = makeButton("Btn_Cancel", layout_.cancel, true);
    if (insertRow_) connect(insertRow_, &QPushButton::clicked, this, &TableWindow::Btn_InsertRow_Click);
    if (deleteRow_) connect(deleteRow_, &QPushButton::clicked, this, &TableWindow::Btn_DeleteRow_Click);
    if (copyRow_) connect(copyRow_, &QPushButton::clicked, this, &TableWindow::Btn_CopyRow_Click);
    if (pasteRow_) connect(pasteRow_, &QPushButton::clicked, this, &TableWindow::Btn_PasteRow_Click);
    connect(ok_, &QPushButton::clicked, this, &TableWindow::Btn_OK_Click);
    connect(cancel_, &QPushButton::clicked, this, &TableWindow::Btn_Cancel_Click);
    // Before the first opening this only resizes; the minimum size and placement skip until the
    // views exist.
    setWindowWidth(layout_.width);
}

// The derived window's table is gone by now, while the dialog has yet to hide and delete
// its views: they must find empty models.
TableWindow::~TableWindow() {
    // The map view has no parent, so it is deleted here rather than along with the dialog.
    delete mapView_;
    for (GridModel* model : models_) model->detach();
}

void TableWindow::done(int result) {
    // The map window goes away with the dialog, whether it closes with OK or Cancel.
    if (mapView_) mapView_->hide();
    QDialog::done(result);
}

void TableWindow::setTable(GridTable& table) {
    table_ = &table;
    // One model per grid, up to the smaller of the layout's pages and the table's grids: 2 pages
    // over 3 grids give 2 models.
    for (std::size_t i = 0; i < layout_.grids.size() && static_cast<int>(i) < table.gridCount(); ++i) {
        const int grid = static_cast<int>(i);
        auto* model = new GridModel(table.grid(grid), texts_, layout_.grids[i].numberHeaderEntry, this);
        // The edited grid row is marked alone, then the whole state is snapshotted for undo.
        connect(model, &GridModel::cellEdited, this, [this, grid](int row, int) {
            gridEdited(grid, row, row);
            recordEdit();
        });
        models_.push_back(model);
    }
}

QTableView* TableWindow::view(int grid) {
    // Any caller, even before the first show, gets a view, because the views are made on demand.
    makeViews();
    return views_[static_cast<std::size_t>(grid)];
}

void TableWindow::makeViews() {
    // Set before anything else, so calls made during construction that reach view() do not build
    // the views twice.
    if (viewsMade_) return;
    viewsMade_ = true;
    makeTools();
    for (int grid = 0; grid < gridCount(); ++grid) {
        const TableGridPage& page = layout_.grids[static_cast<std::size_t>(grid)];
        QTableView* view = createGridView(tabs_ ? static_cast<QWidget*>(tabs_) : this);
        view->setObjectName(page.viewName);
        if (tabs_) tabs_->addTab(view, entry(texts_, page.tabEntry));
        // createGridView has already set up the headers, so putting the model on costs as little
        // as it can.
        setGridModel(view, model(grid));
        views_.push_back(view);
    }
    // viewsMade_ is now true, so these measure and place for real.
    updateMinimumSize();
    placeControls();
    for (int grid = 0; grid < gridCount(); ++grid) {
        QTableView* view = views_[static_cast<std::size_t>(grid)];
        // Widths and hidden columns need the model, so they come after setGridModel.
        setLayoutWidths(view, layout_.grids[static_cast<std::size_t>(grid)].widths, layout_.fit);
        if (layout_.tableOptions) installTableOptions(view, shell_.settings());
    }
    // The derived window's own view setup runs before the titles are measured, so any column it
    // hides or retitles is accounted for.
    setUpViews();
    fitColumnTitles();
    for (int grid = 0; grid < gridCount(); ++grid) {
        QTableView* view = views_[static_cast<std::size_t>(grid)];
        // The row numbers stay in view, and with them the key column when it comes first
        // (behind an Enable box at most).
        const int key = table_->grid(grid).spec().keyColumn;
        // A key in grid column 0 or 1 is kept through its model column: key 1 keeps model columns
        // 0 to 2. Any other key keeps only the row numbers.
        keepKeyColumnsInView(view, key >= 0 && key <= 1 ? GridModel::modelColumn(key) : GridModel::kNumberColumn);
        stretchLastColumn(view);
    }
}

// The CSV and map buttons and the undo keys, made at the first opening like the views.
void TableWindow::makeTools() {
    // Passed `always`, so these three are never null once made; updateMinimumSize and
    // placeControls rely on that.
    export_ = makeButton("Btn_Export", {}, true);
    import_ = makeButton("Btn_Import", {}, true);
    areaMap_ = makeButton("Btn_AreaMap", {}, true);
    // The language table has no texts for these.
    export_->setText("Export CSV");
    import_->setText("Import CSV");
    areaMap_->setText("Area map");
    export_->setToolTip("Write the table to a CSV file");
    import_->setToolTip("Replace the table with the rows of a CSV file");
    areaMap_->setToolTip("Show which bytes of the exchange areas the rows occupy");
    connect(export_, &QPushButton::clicked, this, &TableWindow::Btn_Export_Click);
    connect(import_, &QPushButton::clicked, this, &TableWindow::Btn_Import_Click);
    connect(areaMap_, &QPushButton::clicked, this, [this] { showAreaMap(); });
    // Undo and redo restore whole snapshots; their bool results are dropped here.
    addUndoRedoKeys(
        this, [this] { undo(); }, [this] { redo(); });
}

void TableWindow::fitColumnTitles() {
    for (QTableView* view : views_) fitColumnsToTitles(view);
}

QPushButton* TableWindow::makeButton(const char* name, const ButtonTexts& texts, bool always) {
    // Captions and hints are filled in by Set_Lang, not here.
    if (!always && texts.caption < 0) return nullptr;
    auto* button = new QPushButton(this);
    button->setObjectName(name);
    // No button becomes the dialog's default when it takes focus.
    button->setAutoDefault(false);
    return button;
}

void TableWindow::setWindowWidth(int width) {
    // Stored, so the next opening in FormShow starts at this width.
    layout_.width = width;
    // Each opening starts at the layout's size; a maximised window stays so.
    if (!isMaximized()) resize(layout_.width, layout_.height);
    updateMinimumSize();
    placeControls();
}

void TableWindow::updateMinimumSize() {
    if (!viewsMade_) return; // measured once the window is first opened
    int rowButtons = 0;
    for (const QPushButton* button : {insertRow_, deleteRow_, copyRow_, pasteRow_})
        if (button) rowButtons += buttonWidth(button) + kMargin;
    int tools = 0;
    for (const QPushButton* button : {export_, import_, areaMap_})
        if (!button->isHidden()) tools += toolButtonWidth(button) + kMargin;
    const int okCancel = buttonWidth(ok_) + buttonWidth(cancel_) + 2 * kMargin;
    // Capped at the layout's size. With four row buttons and OK and Cancel at 90, and three tools
    // at 70, the width is 8 + 392 + 8 + 234 + 196 = 838.
    setMinimumSize(std::min(layout_.width, kMargin + rowButtons + kMargin + tools + okCancel),
                   std::min(layout_.height, kTitleHeight + kMargin + kLeastGridHeight + kBottomHeight));
}

void TableWindow::resizeEvent(QResizeEvent* event) {
    // Children are placed before the base handler runs.
    placeControls();
    QDialog::resizeEvent(event);
}

// The grids take all the room between the title and the buttons; the row buttons keep to
// the bottom left corner and OK and Cancel to the bottom right one.
void TableWindow::placeControls() {
    // Placed once the window is first opened: a window never opened measures nothing.
    if (!viewsMade_) return;
    const int w = width();
    const int h = height();
    title_->setGeometry(0, 0, w, kTitleHeight);
    // Width w − 16; height whatever is left between the title strip plus margin and the bottom
    // strip.
    const QRect gridArea(kMargin, kTitleHeight + kMargin, w - 2 * kMargin, h - kTitleHeight - kMargin - kBottomHeight);
    if (tabs_)
        tabs_->setGeometry(gridArea);
    else if (!views_.empty())
        views_.front()->setGeometry(gridArea);

    // Centres the buttons in the bottom strip: for h = 600, y = 600 − 44 + 8 = 564.
    const int y = h - kBottomHeight + (kBottomHeight - kButtonHeight) / 2;
    int x = kMargin;
    for (QPushButton* button : {insertRow_, deleteRow_, copyRow_, pasteRow_}) {
        if (!button) continue;
        button->setGeometry(x, y, buttonWidth(button), kButtonHeight);
        x += button->width() + kMargin;
    }
    const int cancelWidth = buttonWidth(cancel_);
    const int okWidth = buttonWidth(ok_);
    cancel_->setGeometry(w - kMargin - cancelWidth, y, cancelWidth, kButtonHeight);
    ok_->setGeometry(cancel_->x() - kMargin - okWidth, y, okWidth, kButtonHeight);
    // Tool buttons are laid right to left, starting two margins left of OK, with the map button
    // nearest to it.
    int right = ok_->x() - 2 * kMargin;
    for (QPushButton* button : {areaMap_, import_, export_}) {
        if (button->isHidden()) continue;
        const int width = toolButtonWidth(button);
        button->setGeometry(right - width, y, width, kButtonHeight);
        right -= width + kMargin;
    }
}

void TableWindow::Set_Lang() {
    setWindowTitle(entry(texts_, layout_.captionEntry));
    title_->setHeading(entry(texts_, layout_.headingEntry));
    const std::pair<QPushButton*, const ButtonTexts*> buttons[] = {{insertRow_, &layout_.insertRow},
                                                                   {deleteRow_, &layout_.deleteRow},
                                                                   {copyRow_, &layout_.copyRow},
                                                                   {pasteRow_, &layout_.pasteRow},
                                                                   {ok_, &layout_.ok},
                                                                   {cancel_, &layout_.cancel}};
    for (const auto& [button, texts] : buttons) {
        if (!button) continue;
        button->setText(entry(texts_, texts->caption));
        // A missing hint clears any old tool tip.
        button->setToolTip(texts->hint >= 0 ? entry(texts_, texts->hint) : QString());
    }
    if (tabs_)
        for (int grid = 0; grid < tabs_->count(); ++grid)
            tabs_->setTabText(grid, entry(texts_, layout_.grids[static_cast<std::size_t>(grid)].tabEntry));
    // The titles are fetched again first, then the columns are widened to fit them, and only then
    // are the sizes measured.
    for (GridModel* model : models_) model->retranslate();
    fitColumnTitles();
    updateMinimumSize();
    placeControls();
}

int TableWindow::activeGrid() const {
    // Grid 0 is used when there are no tabs or no current tab.
    if (!tabs_) return 0;
    const int index = tabs_->currentIndex();
    return index < 0 ? 0 : index;
}

void TableWindow::setActiveGrid(int grid) {
    if (tabs_) tabs_->setCurrentIndex(grid);
}

int TableWindow::currentRow() const {
    // Grid row 1 is the fallback when there are no views or no current cell.
    if (views_.empty()) return 1;
    const QModelIndex current = views_[static_cast<std::size_t>(activeGrid())]->currentIndex();
    return current.isValid() ? GridModel::gridRow(current.row()) : 1;
}

void TableWindow::setCurrentCell(int grid, int row, int column) {
    if (grid < 0 || grid >= gridCount()) return;
    // It takes grid coordinates and converts them to the model's.
    view(grid)->setCurrentIndex(model(grid)->index(GridModel::modelRow(row), GridModel::modelColumn(column)));
}

void TableWindow::setVisible(bool visible) {
    // The views must exist before the dialog shows, since FormShow uses them.
    if (visible) makeViews();
    QDialog::setVisible(visible);
}

void TableWindow::showEvent(QShowEvent* event) {
    // Only an opening loads the file: a window restored from minimized keeps its edits.
    if (!event->spontaneous()) FormShow();
    QDialog::showEvent(event);
}

void TableWindow::FormShow() {
    // Kept for reportLoad and for the question OK asks before overwriting.
    load_ = loadTable();
    // Every opening starts at the layout's size (the table may have set a new width).
    if (!isMaximized()) resize(layout_.width, layout_.height);
    for (int grid = 0; grid < gridCount(); ++grid) {
        // The core replaced the grid's contents, so each view is reset, scrolled up and put on
        // grid row 1, column 0.
        model(grid)->reload();
        view(grid)->scrollToTop();
        setCurrentCell(grid, 1, 0);
    }
    setActiveGrid(0);
    // Typing starts in the first grid's first cell, not on the tab bar.
    if (gridCount() > 0) view(0)->setFocus();
    fitColumnTitles();
    // The history starts at the loaded state, so undo never goes back past the opening.
    history_.reset(snapshot());
    showAreaMapButton();
    refreshAreaMap();
    reportLoad();
}

void TableWindow::reportLoad() {
    // A failed load is reported instead of rows left out, never together with them.
    if (load_.failed())
        showWarning(this, loadFailedText(load_, texts_));
    else if (load_.totalRowsLeftOut() > 0)
        showWarning(this, rowsLeftOutText(load_, tableFile()));
}

bool TableWindow::Controllo_dati() {
    const std::optional<Fault> fault = checkTable();
    if (!fault) return true;
    // A fault with a row leads to the grid of the same section and the cell it names; any other
    // fault only shows the error.
    if (fault->row > 0)
        for (int grid = 0; grid < gridCount(); ++grid)
            if (table_->grid(grid).spec().section == fault->section) {
                setActiveGrid(grid);
                showRefusedCell(view(grid), fault->row, fault->column);
                break;
            }
    // The error is shown whether or not a cell was found.
    showError(this, qs(renderFault(*fault, texts_)));
    return false;
}

void TableWindow::Btn_OK_Click() {
    if (!Controllo_dati()) return;
    // A file that could not be read is never replaced without the user's word.
    if (load_.failed() && !askYesNo(this, replaceUnreadText(load_, texts_))) return;
    // A failed save keeps the window open with the edits in place.
    if (const SaveResult saved = saveTable(); !saved) {
        showError(this, qs(renderFault(*saved.fault, texts_)));
        return;
    }
    accept();
}

void TableWindow::Btn_Cancel_Click() { reject(); }

SaveResult TableWindow::saveTable() { return table_->save(tableFile()); }

std::filesystem::path TableWindow::tableFile() const { return shell_.projectFile(type_.file); }

// Repaints the rows, tells the derived window which rows changed, then records the whole state for
// undo.
void TableWindow::refreshRows(int grid, int firstRow, int lastRow) {
    model(grid)->rowsChanged(firstRow, lastRow);
    gridEdited(grid, firstRow, lastRow);
    recordEdit();
}

std::vector<Grid> TableWindow::snapshot() const {
    std::vector<Grid> grids;
    // Each Grid is copied into the vector, so later edits do not alter a snapshot.
    for (int grid = 0; grid < table_->gridCount(); ++grid) grids.push_back(table_->grid(grid));
    return grids;
}

void TableWindow::restore(const std::vector<Grid>& grids) {
    // Only grids present in both the table and the snapshot are restored; models are reloaded for
    // those that have one.
    for (int grid = 0; grid < table_->gridCount() && grid < static_cast<int>(grids.size()); ++grid) {
        table_->grid(grid) = grids[static_cast<std::size_t>(grid)];
        if (grid < gridCount()) {
            model(grid)->reload();
            // Every row is marked changed; restore records nothing, so undo and redo do not add
            // history steps.
            gridEdited(grid, 1, table_->grid(grid).rowCount());
        }
    }
}

void TableWindow::recordEdit() {
    history_.record(snapshot());
    refreshAreaMap();
}

bool TableWindow::undo() {
    // Null when there is nothing left to undo.
    const std::vector<Grid>* state = history_.undo();
    if (!state) return false;
    restore(*state);
    refreshAreaMap();
    return true;
}

bool TableWindow::redo() {
    const std::vector<Grid>* state = history_.redo();
    if (!state) return false;
    restore(*state);
    refreshAreaMap();
    return true;
}

bool TableWindow::exportCsv(const std::filesystem::path& file) {
    // The CSV text is built from the table in memory, edits included, not from the saved file.
    if (const SaveResult saved = writeFileAtomically(file, exportTableCsv(*table_)); !saved) {
        showError(this, qs(renderFault(*saved.fault, texts_)));
        return false;
    }
    return true;
}

bool TableWindow::importCsv(const std::filesystem::path& file) {
    const CsvFileRead read = readCsvFile(file);
    if (read.error) {
        showError(this, qs(*read.error));
        return false;
    }
    // The table is snapshotted before the import, so an import that fails or breaks checkTable
    // leaves it as it was.
    const std::vector<Grid> before = snapshot();
    std::optional<Fault> refused = importTableCsv(*table_, read.text);
    if (!refused) refused = checkTable();
    if (refused) {
        restore(before);
        showError(this, qs(renderFault(*refused, texts_)));
        return false;
    }
    // After a good import the models are reloaded, and the whole import counts as a single undo
    // step.
    for (int grid = 0; grid < gridCount(); ++grid) {
        model(grid)->reload();
        gridEdited(grid, 1, table_->grid(grid).rowCount());
    }
    recordEdit();
    return true;
}

void TableWindow::Btn_Export_Click() {
    const std::filesystem::path file = tableFile();
    // The dialog proposes the table file's name with .csv in the same folder: a table file a.dat
    // suggests a.csv.
    const QString start = qs((file.parent_path() / file.stem()).string() + ".csv");
    const QString chosen = QFileDialog::getSaveFileName(this, "Export CSV", start, "CSV files (*.csv)");
    if (!chosen.isEmpty()) exportCsv(chosen.toStdString());
}

void TableWindow::Btn_Import_Click() {
    const QString start = qs(tableFile().parent_path().string());
    const QString chosen = QFileDialog::getOpenFileName(this, "Import CSV", start, "CSV files (*.csv);;All files (*)");
    if (!chosen.isEmpty()) importCsv(chosen.toStdString());
}

AreaMapView* TableWindow::showAreaMap() {
    if (!mapView_) {
        // A window of its own (not a child), so it can stand beside the table; it goes with it.
        mapView_ = new AreaMapView(shell_.variant(), nullptr);
        // The source is called at every refresh, so the map follows the table as currently edited.
        mapView_->setSource([this] { return shellAreaMap(shell_, &type_, table_); });
        connect(mapView_, &AreaMapView::rowChosen, this, &TableWindow::chooseRow);
    }
    mapView_->show();
    refreshAreaMap();
    // refreshNow draws the map at once, rather than waiting for the next turn.
    mapView_->refreshNow(); // shown whole at once, not a turn later
    mapView_->raise();
    return mapView_;
}

// Only a table that places data in an exchange area of the variant has a map to show.
void TableWindow::showAreaMapButton() {
    // A table type with no area usage has no map; otherwise the button is shown only when either
    // area holds any bytes.
    bool mapped = type_.areaUsage != nullptr;
    if (mapped) {
        const AreaMap map = shellAreaMap(shell_, &type_, table_);
        mapped = map.areaBytes[0] > 0 || map.areaBytes[1] > 0;
    }
    areaMap_->setVisible(mapped);
    updateMinimumSize();
    placeControls();
}

// The map shows the other tables as saved and this one as edited, at the next turn of the
// event loop (once for all the edits of a turn). A table that had no area data at show may
// have some now: its button comes up.
void TableWindow::refreshAreaMap() {
    // A hidden button is checked again, since edits may have placed data in an area.
    if (areaMap_ && areaMap_->isHidden() && type_.areaUsage) showAreaMapButton();
    if (mapView_) mapView_->refresh();
}

void TableWindow::chooseRow(const TableType* type, int grid, int row) {
    // The map can report rows of other tables; only rows of this type and of an existing grid are
    // followed.
    if (type != &type_ || grid < 0 || grid >= gridCount()) return;
    setActiveGrid(grid);
    setCurrentCell(grid, row, 0);
    view(grid)->scrollTo(view(grid)->currentIndex());
    activateWindow();
}

void TableWindow::Insert_Row(int Num_Row, int grid) {
    if (grid < 0 || grid >= gridCount()) return;
    table_->grid(grid).insertRow(Num_Row);
    // An insert can move every later row, so rows from Num_Row to the last are repainted.
    refreshRows(grid, Num_Row, table_->grid(grid).rowCount());
}

void TableWindow::Delete_Row(int Num_Row, int grid) {
    if (grid < 0 || grid >= gridCount()) return;
    // The table builds the confirmation text; a "no" leaves the grid untouched.
    if (!askYesNo(this, qs(renderFault(table_->deleteQuestion(Num_Row), texts_)))) return;
    table_->grid(grid).deleteRow(Num_Row);
    refreshRows(grid, Num_Row, table_->grid(grid).rowCount());
}

void TableWindow::Btn_InsertRow_Click() { Insert_Row(currentRow(), activeGrid()); }

void TableWindow::Btn_DeleteRow_Click() { Delete_Row(currentRow(), activeGrid()); }

void TableWindow::Btn_CopyRow_Click() {
    // The copy goes to the clipboard shared across the process, so another window of the same kind
    // can paste it.
    if (!models_.empty()) table_->copyRow(activeGrid(), currentRow(), RowClipboard::process());
}

void TableWindow::Btn_PasteRow_Click() {
    if (models_.empty()) return;
    const int grid = activeGrid();
    const int row = currentRow();
    const RowClipboard& clipboard = RowClipboard::process();
    // The table decides whether the paste is refused or would overwrite a used row; only the
    // latter is put to the user.
    const PasteCheck paste = table_->checkPaste(grid, row, clipboard);
    if (paste.refusal) {
        showError(this, qs(renderFault(*paste.refusal, texts_)));
        return;
    }
    if (paste.askOverwrite && !askYesNo(this, entry(texts_, kMsgRowAlreadyUsed))) return;
    table_->pasteRow(grid, row, clipboard);
    // A paste replaces only the current row, so only that row is repainted and recorded.
    refreshRows(grid, row, row);
}

} // namespace mosaicor::gui
