/*
 * Exercises the table windows' editing tools and their area map: undo and redo across copy, paste,
 * delete and CSV import, the map of exchange-area bytes that follows unsaved grid edits, and which
 * windows show the map button and where it sits. Most tests build a TestProject for one variant
 * code, silence dialogs with a MessageRecorder, and fill the Modbus read grid of a TFSetAccess
 * through its GridModel with setReadRow. Grid edits reach an open AreaMapView only at the next
 * turn of the event loop, so each edit check first calls QCoreApplication::sendPostedEvents. One
 * test holds an AreaMapView that is given map after map against a fresh view built for each map,
 * cell by cell.
 */
#include <QFile>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>
#include <functional>
#include <memory>

#include "core/lang/language_table.h"
#include "core/project/shell.h"
#include "core/tables/can_frames_table.h"
#include "core/tables/modbus_master_table.h"
#include "core/tables/table_csv.h"
#include "fit_check.h"
#include "gui/common/messages.h"
#include "gui/common/text.h"
#include "gui/params/TFParGen.h"
#include "gui/tables/TFCAN_Frames.h"
#include "gui/tables/TFDMXDefVal.h"
#include "gui/tables/TFNodeGuard.h"
#include "gui/tables/TFReStart_Devices.h"
#include "gui/tables/TFSNMP_Trap_Access.h"
#include "gui/tables/TFSetAccess.h"
#include "gui/tables/area_map_view.h"
#include "gui/tables/grid_model.h"
#include "window_test_project.h"

using namespace mosaicor;
using namespace mosaicor::gui;
namespace r = modbus_read;

namespace {

// Writes all nine read columns of one grid row through the GridModel, so the values take the same
// path as cells typed in the view; modelRow and modelColumn turn grid numbers into model indices.
// For example, a Holding Register row at position 0 with 2 points covers bytes 0-3 in the area map
// tests. A failed QVERIFY returns only from this helper, not from the test that called it.
void setReadRow(TFSetAccess& window, int row, const char* type, const char* position, const char* points) {
    GridModel* model = window.model(kModbusReadGrid);
    const std::pair<int, const char*> cells[] = {{r::SlaveId, "1"},       {r::Type, type},    {r::Address, "0"},
                                                 {r::NPoint, points},     {r::PollTime, "1"}, {r::MaxError, "0"},
                                                 {r::Position, position}, {r::Bit, "0"},      {r::Mnemonic, "m"}};
    for (const auto& [column, text] : cells)
        QVERIFY(model->setData(model->index(GridModel::modelRow(row), GridModel::modelColumn(column)), text));
}

// Flattens the cell texts of grid rows 1 to 4 into one vector, so one QCOMPARE checks the whole
// typed state; rows past 4 are not compared.
std::vector<std::string> readRows(const TFSetAccess& window) {
    std::vector<std::string> rows;
    // The const_cast lets the const reference reach access(); the grid is only read.
    const Grid& grid = const_cast<TFSetAccess&>(window).access().table().grid(kModbusReadGrid);
    for (int row = 1; row <= 4; ++row)
        for (const std::string& cell : grid.rowTexts(row)) rows.push_back(cell);
    return rows;
}

} // namespace

class TablePowerToolsTest : public QObject {
    Q_OBJECT
private slots:
    // Each action must be undone as one step and redone to the same cells, whether it comes from a
    // button, a shortcut or the window's undo and redo calls.
    void undoRestoresTheGridAfterPasteDeleteAndImport() {
        TestProject p(25);
        QVERIFY(p.created);
        MessageRecorder messages;
        TFSetAccess window(p.shell, p.texts, nullptr);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        setReadRow(window, 1, "Holding Register", "0", "2");
        setReadRow(window, 2, "Holding Register", "4", "2");
        // The state with two typed rows, compared after each undo below.
        const std::vector<std::string> typed = readRows(window);

        // Paste row 1 over row 3.
        window.setActiveGrid(kModbusReadGrid);
        // Copy takes the current row, so the cursor is placed on row 1 first and on row 3 before
        // pasting.
        window.setCurrentCell(kModbusReadGrid, 1, r::SlaveId);
        window.findChild<QPushButton*>("Btn_CopyRow")->click();
        window.setCurrentCell(kModbusReadGrid, 3, r::SlaveId);
        window.findChild<QPushButton*>("Btn_PasteRow")->click();
        // Position "0" in row 3 shows that row 1's values landed there.
        QCOMPARE(window.access().table().grid(kModbusReadGrid).cell(3, r::Position), std::string("0"));
        QVERIFY(window.undo());
        QCOMPARE(readRows(window), typed);
        QVERIFY(window.redo());
        QCOMPARE(window.access().table().grid(kModbusReadGrid).cell(3, r::Position), std::string("0"));
        // This leaves the grid back at the typed state before the delete section starts.
        QVERIFY(window.undo());

        // Delete row 1 (after the question), then Ctrl+Z.
        window.setCurrentCell(kModbusReadGrid, 1, r::SlaveId);
        window.findChild<QPushButton*>("Btn_DeleteRow")->click();
        // Deleting row 1 moves row 2, whose position is "4", up to row 1.
        QCOMPARE(window.access().table().grid(kModbusReadGrid).cell(1, r::Position), std::string("4"));
        QTest::keyClick(&window, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(readRows(window), typed);
        QTest::keyClick(&window, Qt::Key_Y, Qt::ControlModifier);
        QCOMPARE(window.access().table().grid(kModbusReadGrid).cell(1, r::Position), std::string("4"));
        // Ctrl+Shift+Z acts as redo, but the redo above used the only step, so the grid must stay
        // as it is before the undo.
        QTest::keyClick(&window, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier); // redo: nothing left
        QVERIFY(window.undo());
        QCOMPARE(readRows(window), typed);
        // Checks that the model the view shows followed the undo, not only the grid behind it.
        QCOMPARE(window.model(kModbusReadGrid)
                     ->index(GridModel::modelRow(1), GridModel::modelColumn(r::Position))
                     .data()
                     .toString(),
                 QString("0"));

        // Import: a refused CSV leaves the grid; an accepted one is one undo step.
        const std::filesystem::path csv = p.shell.activeProjectPath() / "t.csv";
        // Exporting first creates the file in the project folder; its contents are then replaced
        // by hand-written CSV.
        QVERIFY(window.exportCsv(csv));
        QFile out(qs(csv.string()));
        QVERIFY(out.open(QIODevice::WriteOnly));
        // Every column named, the write section held empty by its header line.
        constexpr const char* kReadHeader =
            "Section,Enable,Slave_ID,Type,Address,NPoint,PollTime,MaxError,Position,Bit,Swap,Swap_Word,Mnemonic\r\n";
        constexpr const char* kWriteHeader = "Section,Enable,Slave_ID,Type,Address,NPoint,PollTime,OnChange,MaxError,"
                                             "Position,Bit,Swap,Swap_Word,Force_F16,Mnemonic\r\n";
        // Slave ID 0 is out of range, so the whole import must be refused.
        out.write((std::string(kReadHeader) + "Modbus_Read,Y,0,Holding Register,0,1,1,0,9,0,N,N,x\r\n" + kWriteHeader)
                      .c_str());
        out.close();
        messages.clear();
        QVERIFY(!window.importCsv(csv));
        // The message names the CSV data row and the rule that failed; the grid must be untouched.
        QCOMPARE(messages.last(), QString("Error row 1!! [Modbus Read] Slave ID must be between 1 and 247"));
        QCOMPARE(readRows(window), typed);
        QVERIFY(out.open(QIODevice::WriteOnly));
        // The same line with Slave ID 5 passes.
        out.write((std::string(kReadHeader) + "Modbus_Read,Y,5,Holding Register,0,1,1,0,9,0,N,N,x\r\n" + kWriteHeader)
                      .c_str());
        out.close();
        QVERIFY(window.importCsv(csv));
        QCOMPARE(window.access().table().grid(kModbusReadGrid).cell(1, r::Position), std::string("9"));
        // The imported section replaces the grid's rows, so only one row remains, at position 9.
        QCOMPARE(window.access().table().grid(kModbusReadGrid).tableEnd(), 1);
        // A single undo brings back both typed rows, so the import counts as one step.
        QVERIFY(window.undo());
        QCOMPARE(readRows(window), typed);
        // Nothing was written: the file waits for OK.
        QVERIFY(!std::filesystem::exists(p.shell.activeProjectPath() / "ModbusM_SetAccess.xml"));

        // Each show starts a new history.
        window.reject();
        window.show();
        QVERIFY(!window.undo());
    }

    // The map marks byte ranges per row, labels and colours them, and flags overlaps as the grid
    // changes without saving.
    void areaMapMarksAnOverlapMadeInTheGrid() {
        TestProject p(25);
        MessageRecorder messages;
        TFSetAccess window(p.shell, p.texts, nullptr);
        window.show();
        // 2 registers of 2 bytes from position 0 give bytes 0-3; 8 coils at position 5 fill one
        // byte, byte 5.
        setReadRow(window, 1, "Holding Register", "0", "2"); // bytes 0-3
        setReadRow(window, 2, "Coil Status", "5", "8");      // byte 5
        AreaMapView* map = window.showAreaMap();
        QVERIFY(map && map->isVisible());
        QVERIFY(map->map().overlaps.empty());
        QCOMPARE(map->warnings()->item(0)->text(), QString("None"));
        QTableWidget* bytes = map->grid(ExchangeArea::Read);
        // The read area of variant 25 is laid out as 512 bytes, kBytesPerLine to a line.
        QCOMPARE(bytes->rowCount(), 512 / AreaMapView::kBytesPerLine);
        QVERIFY(bytes->item(0, 3));
        // Byte 3 belongs to row 1 and byte 4 to no row, so only used bytes get an item.
        QVERIFY(!bytes->item(0, 4));
        QVERIFY(bytes->item(0, 0)->toolTip().contains("ModbusM_SetAccess Modbus_Read row 1"));
        // Each row is labelled at its first byte, with its mnemonic across its bytes where it
        // fits, and coloured apart from its neighbour; the legend lists the rows of the area
        // shown.
        QCOMPARE(bytes->item(0, 0)->text(), QString("1 m"));
        // The label "1 m" spans row 1's four bytes.
        QCOMPARE(bytes->columnSpan(0, 0), 4);
        QVERIFY(bytes->item(0, 0)->toolTip().startsWith("Bytes 0-3\n"));
        QCOMPARE(bytes->item(0, 1)->text(), QString());
        QCOMPARE(bytes->item(0, 5)->text(), QString("2 m")); // short enough for one byte
        QCOMPARE(bytes->columnSpan(0, 5), 1);
        QVERIFY(bytes->item(0, 0)->background() != bytes->item(0, 5)->background());
        const QAbstractItemModel* legend = map->legend()->model();
        QCOMPARE(legend->rowCount(), 2);
        QCOMPARE(legend->index(1, 0).data().toString(), QString("2  m  byte 5  ModbusM_SetAccess Modbus_Read row 2"));
        QCOMPARE(legend->index(1, 0).data(Qt::ToolTipRole).toString(), legend->index(1, 0).data().toString());
        QCOMPARE(legend->index(1, 0).data(Qt::BackgroundRole).value<QBrush>(), bytes->item(0, 5)->background());
        GridModel* model = window.model(kModbusReadGrid);
        // A mnemonic too long for four bytes leaves the byte label with the row number only, while
        // the legend keeps the full name.
        QVERIFY(model->setData(model->index(GridModel::modelRow(1), GridModel::modelColumn(r::Mnemonic)),
                               "a mnemonic longer than four bytes"));
        QCoreApplication::sendPostedEvents(); // the map follows at the next turn of the event loop
        QCOMPARE(bytes->item(0, 0)->text(), QString("1"));
        QVERIFY(legend->index(0, 0).data().toString().startsWith("1  a mnemonic longer than four bytes  bytes 0-3  "));

        // Row 2 moved onto byte 3, unsaved: the map follows.
        QVERIFY(model->setData(model->index(GridModel::modelRow(2), GridModel::modelColumn(r::Position)), "3"));
        QCoreApplication::sendPostedEvents();
        QCOMPARE(map->map().overlaps.size(), std::size_t{1});
        QCOMPARE(bytes->item(0, 3)->text(), QString("!!"));
        QVERIFY(map->warnings()->item(0)->text().startsWith("Overlap in the read area, byte 3"));
        // A click on a byte selects its row in the table.
        window.setCurrentCell(kModbusReadGrid, 7, r::SlaveId);
        emit bytes->cellClicked(0, 2);
        QCOMPARE(window.currentRow(), 1);
        // Undoing the move clears the overlap on the map as well.
        QVERIFY(window.undo());
        QCoreApplication::sendPostedEvents();
        QVERIFY(map->map().overlaps.empty());

        // The map and the window must show every text whole with their contents as they are now.
        expectNoClippedText(map);
        map->findChild<QPushButton*>("Btn_Close")->click();
        QVERIFY(!map->isVisible());
        expectNoClippedText(&window);
    }

    // A map taken in after others shows exactly what a view given only that map shows: the
    // cells, spans, tool tips and colours a change leaves, moves, grows or shrinks, the legend's
    // lines and width, the tabs and the warnings.
    void areaMapFollowsChangesAsAFreshViewShowsThem() {
        // Builds a range from bytes rather than bits: byte 5 with 1 byte gives firstBit 40 and
        // bits 8. The read area is given 64 bytes and the write area 32, so a range from byte 60
        // of 40 bytes runs past the read area.
        const auto range = [](ExchangeArea area, std::int64_t byte, std::int64_t bytes, int row, const char* name) {
            AreaRange r;
            r.area = area;
            r.firstBit = byte * 8;
            r.bits = bytes * 8;
            r.areaBytes = area == ExchangeArea::Read ? 64 : 32;
            r.row = row;
            r.name = name;
            return r;
        };
        const auto R = ExchangeArea::Read;
        const auto W = ExchangeArea::Write;
        const std::string longName(150, 'x');
        // Starting and ending with an empty map checks that the followed view clears everything a
        // fuller map left.
        const std::vector<std::vector<AreaRange>> steps = {
            {},
            {range(R, 0, 4, 1, "m"), range(R, 5, 1, 2, "a name too long for a byte"), range(W, 0, 2, 1, "")},
            // Row 2 onto byte 3: an overlap, row 1's label no longer spans; a row before row 1
            // in the write area takes its colour.
            {range(R, 0, 4, 1, "m"), range(R, 3, 1, 2, "n"), range(W, 0, 1, 2, ""), range(W, 1, 2, 1, "")},
            // A row past the read area makes more lines; a long line widens the legend.
            {range(R, 2, 6, 1, "m"), range(R, 60, 40, 2, longName.c_str()), range(W, 30, 4, 1, "w")},
            // Back to fewer lines, a span starting left of where the last one started.
            {range(R, 0, 9, 1, "m"), range(R, 9, 3, 2, "n")},
            {},
        };
        // This view keeps every earlier map; the fresh view below sees only the current one.
        AreaMapView followed(*Variant::fromCode(25), nullptr);
        followed.show();
        for (std::size_t step = 0; step < steps.size(); ++step) {
            const AreaMap map = buildAreaMap(steps[step]);
            followed.setMap(map);
            AreaMapView fresh(*Variant::fromCode(25), nullptr);
            // Both views get the same size so that widths, such as the legend's scroll range, can
            // be compared.
            fresh.resize(followed.size());
            fresh.show();
            fresh.setMap(map);
            // Lets both views lay themselves out before their widgets are read.
            QCoreApplication::processEvents();
            const QString at = QString("step %1").arg(step);
            for (const int tab : {0, 1})
                QCOMPARE(followed.findChild<QTabWidget*>("Tabs")->tabText(tab),
                         fresh.findChild<QTabWidget*>("Tabs")->tabText(tab));
            QCOMPARE(followed.warnings()->count(), fresh.warnings()->count());
            for (int i = 0; i < fresh.warnings()->count(); ++i)
                QCOMPARE(followed.warnings()->item(i)->text(), fresh.warnings()->item(i)->text());
            for (int a = 0; a < kExchangeAreaCount; ++a) {
                const QTableWidget* mine = followed.grid(static_cast<ExchangeArea>(a));
                const QTableWidget* theirs = fresh.grid(static_cast<ExchangeArea>(a));
                QVERIFY2(mine->rowCount() == theirs->rowCount(), qPrintable(at));
                for (int line = 0; line < theirs->rowCount(); ++line) {
                    QCOMPARE(mine->verticalHeaderItem(line)->text(), theirs->verticalHeaderItem(line)->text());
                    for (int column = 0; column < AreaMapView::kBytesPerLine; ++column) {
                        const QString cell =
                            QString("%1 area %2 line %3 column %4").arg(at).arg(a).arg(line).arg(column);
                        const QTableWidgetItem* expected = theirs->item(line, column);
                        const QTableWidgetItem* shown = mine->item(line, column);
                        // Either both views have an item at this byte or neither does.
                        QVERIFY2(!shown == !expected, qPrintable(cell));
                        QVERIFY2(mine->columnSpan(line, column) == theirs->columnSpan(line, column), qPrintable(cell));
                        if (!expected) continue;
                        QVERIFY2(shown->text() == expected->text(), qPrintable(cell + ": " + shown->text()));
                        QVERIFY2(shown->background() == expected->background(), qPrintable(cell));
                        QVERIFY2(shown->toolTip() == expected->toolTip(), qPrintable(cell + ": " + shown->toolTip()));
                    }
                }
                // The legend lists the rows of the area whose tab is current, so each area's
                // legend is compared with its tab chosen.
                followed.findChild<QTabWidget*>("Tabs")->setCurrentIndex(a);
                fresh.findChild<QTabWidget*>("Tabs")->setCurrentIndex(a);
                QCoreApplication::processEvents();
                const QAbstractItemModel* legend = followed.legend()->model();
                const QAbstractItemModel* expectedLegend = fresh.legend()->model();
                QVERIFY2(legend->rowCount() == expectedLegend->rowCount(), qPrintable(at));
                for (int line = 0; line < expectedLegend->rowCount(); ++line)
                    for (const int role : {int(Qt::DisplayRole), int(Qt::ToolTipRole), int(Qt::BackgroundRole)})
                        QVERIFY2(legend->index(line, 0).data(role) == expectedLegend->index(line, 0).data(role),
                                 qPrintable(at));
                // The scroll bar's maximum reflects the legend's widest line, so a long name must
                // widen both legends alike.
                QVERIFY2(followed.legend()->horizontalScrollBar()->maximum() ==
                             fresh.legend()->horizontalScrollBar()->maximum(),
                         qPrintable(at));
            }
            // Returns to the first tab before the next step.
            followed.findChild<QTabWidget*>("Tabs")->setCurrentIndex(0);
        }
    }

    // The legend's lines choose their rows; "None" chooses none (not a row of the other area).
    void areaMapLegendChoosesTheLinesRow() {
        // A read-area row 8 bytes long, byte 2 to byte 2, from grid 1 row 7; with the area field
        // left as it is, the tests below expect it on the first tab, leaving the second tab's
        // legend with "None".
        AreaRange row;
        row.firstBit = 16;
        row.bits = 8;
        row.areaBytes = 8;
        row.grid = 1;
        row.row = 7;
        AreaMapView view(*Variant::fromCode(25), nullptr);
        view.show();
        view.setMap(buildAreaMap({row}));
        QSignalSpy chosen(&view, &AreaMapView::rowChosen);
        view.findChild<QTabWidget*>("Tabs")->setCurrentIndex(1);
        QCOMPARE(view.legend()->model()->index(0, 0).data().toString(), QString("None"));
        // Clicking "None" must choose no row, not a row of the other area.
        emit view.legend()->clicked(view.legend()->model()->index(0, 0));
        QCOMPARE(chosen.count(), 0);
        view.findChild<QTabWidget*>("Tabs")->setCurrentIndex(0);
        emit view.legend()->clicked(view.legend()->model()->index(0, 0));
        QCOMPARE(chosen.count(), 1);
        // rowChosen carries the grid as its second argument and the row as its third.
        QCOMPARE(chosen.front().at(1).toInt(), 1);
        QCOMPARE(chosen.front().at(2).toInt(), 7);
        // With an empty map the first legend line is no longer a row, so another click emits
        // nothing.
        view.setMap(AreaMap());
        emit view.legend()->clicked(view.legend()->model()->index(0, 0));
        QCOMPARE(chosen.count(), 1);
    }

    // Edits made in one turn of the event loop are shown together, by one new map.
    void areaMapFollowsTheEditsOfATurnOnce() {
        // Several edits in one turn of the event loop must yield one mapShown, and a hidden map is
        // not rebuilt at all.
        TestProject p(25);
        MessageRecorder messages;
        TFSetAccess window(p.shell, p.texts, nullptr);
        window.show();
        AreaMapView* map = window.showAreaMap();
        QSignalSpy shown(map, &AreaMapView::mapShown);
        setReadRow(window, 1, "Holding Register", "0", "2");
        setReadRow(window, 2, "Coil Status", "5", "8");
        // Both rows are typed but no posted events have run, so no map has been shown yet.
        QCOMPARE(shown.count(), 0);
        QCoreApplication::sendPostedEvents();
        QCOMPARE(shown.count(), 1);
        QCOMPARE(map->map().ranges.size(), std::size_t{2});
        QCOMPARE(map->grid(ExchangeArea::Read)->item(0, 5)->text(), QString("2 m"));
        // A map that is not shown is not made.
        map->hide();
        setReadRow(window, 3, "Coil Status", "6", "8");
        QCoreApplication::sendPostedEvents();
        // The third row was edited while the map was hidden, so no new map was made.
        QCOMPARE(shown.count(), 1);
        window.showAreaMap();
        // Showing the map again builds it from the current grid, now with three rows.
        QCOMPARE(map->map().ranges.size(), std::size_t{3});
    }

    // An area too big to draw is cut to a bounded number of lines and still warned about.
    void areaMapShowsAHugeAreaOnlyInPart() {
        AreaMap map;
        map.areaBytes[0] = 2000000000; // as a ParGen.xml may say
        AreaRange range;
        // 8LL keeps the product in 64 bits: 8 × 1999999990 is 15999999920, past the range of a
        // 32-bit int.
        range.firstBit = 8LL * 1999999990;
        range.bits = 8LL * 100;
        range.areaBytes = map.areaBytes[0];
        map.ranges.push_back(range);
        AreaMapView view(*Variant::fromCode(25), nullptr);
        view.setMap(map);
        // Only kMaxShownBytes of the area are laid out as lines.
        QCOMPARE(view.grid(ExchangeArea::Read)->rowCount(),
                 int(AreaMapView::kMaxShownBytes / AreaMapView::kBytesPerLine));
        // The range ends at byte 2000000090, beyond the area's 2000000000 bytes, which gives the
        // one warning.
        QCOMPARE(view.warnings()->count(), 1); // runs past its area
    }

    // Variant 8's node guard window must fit Export between Delete Row and OK without cutting any
    // text.
    void newButtonsFitTheNarrowestWindow() {
        TestProject p(8);
        MessageRecorder messages;
        TFNodeGuard window(p.shell, p.texts, nullptr);
        window.show();
        const QRect exportButton = window.findChild<QPushButton*>("Btn_Export")->geometry();
        const QRect ok = window.findChild<QPushButton*>("Btn_OK")->geometry();
        const QRect deleteRow = window.findChild<QPushButton*>("Btn_DeleteRow")->geometry();
        QVERIFY(exportButton.left() > deleteRow.right());
        // Node guarding places no data in the exchange areas: no map to open.
        QVERIFY(!window.findChild<QPushButton*>("Btn_AreaMap")->isVisible());
        QVERIFY(exportButton.right() < ok.left());
        expectNoClippedText(&window);
        // Even with its button hidden, the window can still open a map, and the map is empty.
        AreaMapView* map = window.showAreaMap();
        QVERIFY(map->map().ranges.empty());
        expectNoClippedText(map);
    }

    // The map button stands only where the tables put data into the exchange areas, or take
    // it from them: an empty map has nothing to show.
    void areaMapButtonOnlyWhereTheTableHasAreaData() {
        // One window per case, with the variant code it needs and whether its rows reach the
        // exchange areas.
        struct Case {
            int code;
            std::function<TableWindow*(TestProject&)> make;
            bool mapped;
        };
        // Only the TFSetAccess case is mapped; the others must never show the button here.
        const Case cases[] = {
            {25, [](TestProject& p) { return new TFSetAccess(p.shell, p.texts, nullptr); }, true},
            {22, [](TestProject& p) { return new TFDMXDefVal(p.shell, p.texts, nullptr); }, false},
            {8, [](TestProject& p) { return new TFReStart_Devices(p.shell, p.texts, nullptr); }, false},
            {8, [](TestProject& p) { return new TFNodeGuard(p.shell, p.texts, nullptr); }, false},
            {21, [](TestProject& p) { return new TFSNMP_Trap_Access(p.shell, p.texts, nullptr); }, false},
        };
        for (const Case& c : cases) {
            TestProject p(c.code);
            MessageRecorder messages;
            // The unique_ptr owns the window and deletes it at the end of each loop pass, before
            // its project goes.
            const std::unique_ptr<TableWindow> window(c.make(p));
            window->show();
            // Even the mapped window starts with an empty grid, so no button yet.
            QVERIFY2(!window->findChild<QPushButton*>("Btn_AreaMap")->isVisible(), qPrintable(window->objectName()));
            if (!c.mapped) continue;
            // The first row placed in an area brings the button up.
            setReadRow(static_cast<TFSetAccess&>(*window), 1, "Holding Register", "0", "1");
            QVERIFY(window->findChild<QPushButton*>("Btn_AreaMap")->isVisible());
        }
    }

    // The CAN frames window: its frames' bytes lie where the saved info file maps them, and
    // the map follows a Dimension edited in the grid.
    void canFramesWindowHasTheToolsAndItsMapFollowsTheDimension() {
        // Writes a CAN receive frames file and its info file, then checks that the map places
        // frame bytes where the info says and follows an edited Dimension.
        TestProject p(0);
        QVERIFY(p.created);
        MessageRecorder messages;
        // The QFile closes when the lambda returns, so the text is on disk before the window reads
        // it.
        const auto write = [&p](ProjectFile file, const char* text) {
            QFile out(qs(p.shell.projectFile(file).string()));
            QVERIFY(out.open(QIODevice::WriteOnly));
            out.write(text);
        };
        // Frame 1 has Dimension 2 and frame 2 has Dimension 1.
        write(ProjectFile::CanRecFrames,
              R"x(<PROFINET_to_Receive_CAN><Receive_Frames>)x"
              R"x(<row Cob_Id="0x101" Type="2.0A (11 bits)" Dimension="2" TimeOut="0" Mnemonic="a"/>)x"
              R"x(<row Cob_Id="0x102" Type="2.0A (11 bits)" Dimension="1" TimeOut="0" Mnemonic="b"/>)x"
              R"x(</Receive_Frames></PROFINET_to_Receive_CAN>)x");
        // Frame 1's bytes go to 10 and 11 and frame 2's byte to 11, so byte 11 is shared: one
        // overlap.
        write(ProjectFile::CanRecInfo, R"x(<Receive_Frames_Info><row B1="10" B2="11"/><row B1="11"/>)x"
                                       R"x(</Receive_Frames_Info>)x");
        TFCAN_Rec_Frames window(p.shell, p.texts, nullptr);
        window.show();
        for (const char* name : {"Btn_Export", "Btn_Import", "Btn_AreaMap"})
            QVERIFY2(window.findChild<QPushButton*>(name), name);
        expectNoClippedText(&window);

        AreaMapView* map = window.showAreaMap();
        QCOMPARE(map->map().overlaps.size(), std::size_t{1});
        QTableWidget* bytes = map->grid(ExchangeArea::Read);
        // Byte 11 split into its map line and column.
        const int line = 11 / AreaMapView::kBytesPerLine;
        const int column = 11 % AreaMapView::kBytesPerLine;
        QCOMPARE(bytes->item(line, column)->text(), QString("!!"));
        // The byte just before, byte 10, belongs to frame 1 alone.
        QVERIFY(bytes->item(line, column - 1)->toolTip().contains("CAN_Rec_Frames Receive_Frames row 1"));

        // Frame 1 shortened to one byte, unsaved: its second byte no longer lands on byte 11.
        GridModel* model = window.model(0);
        // With Dimension 1 frame 1 uses only B1, byte 10, so the overlap goes while both frames
        // stay on the map.
        QVERIFY(model->setData(model->index(GridModel::modelRow(1), GridModel::modelColumn(can_rec::Dimension)), "1"));
        QCoreApplication::sendPostedEvents(); // the map follows at the next turn of the event loop
        QVERIFY(map->map().overlaps.empty());
        QCOMPARE(map->map().ranges.size(), std::size_t{2});
        QVERIFY(window.undo());
        QCoreApplication::sendPostedEvents();
        QCOMPARE(map->map().overlaps.size(), std::size_t{1});
        expectNoClippedText(map);
        window.reject();
    }

    // Consecutive edits of one field merge into one undo step; an edit of another field starts a
    // new step.
    void parametersUndoAndRedo() {
        TestProject p(25);
        MessageRecorder messages;
        TFParGen window(p.shell, p.texts, nullptr);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        auto* edit = qobject_cast<QLineEdit*>(window.field("PROFINET_NAME_STA"));
        QVERIFY(edit);
        const QString before = edit->text();
        edit->setText("a");
        edit->setText("ab"); // typing on: one step
        auto* octet = qobject_cast<QLineEdit*>(window.field("PROFINET_IP1"));
        QVERIFY(octet);
        const QString octetBefore = octet->text();
        octet->setText("10");
        // The last field edited is undone first, leaving the name as typed.
        QVERIFY(window.undo());
        QCOMPARE(octet->text(), octetBefore);
        QCOMPARE(edit->text(), QString("ab"));
        QVERIFY(window.undo());
        QCOMPARE(edit->text(), before);
        // Both steps are undone, so a third undo has nothing to do.
        QVERIFY(!window.undo());
        // Ctrl+Y redoes the first step, bringing back the whole typed name.
        QTest::keyClick(&window, Qt::Key_Y, Qt::ControlModifier);
        QCOMPARE(edit->text(), QString("ab"));
        window.reject();
    }
};

QTEST_MAIN(TablePowerToolsTest)
#include "table_power_tools_test.moc"
