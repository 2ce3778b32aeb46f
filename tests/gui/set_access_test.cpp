/*
 * Drives the Modbus master Set Access dialog (TFSetAccess) against temporary projects: loading a
 * full file of 512 read and 512 write rows, editing cells through the view's real editors, copy
 * and paste, insert and delete, validation on OK, cancel, minimise, oversized, unreadable and
 * unsavable files, layout and parameter-dependent columns, and which dialog the main window's step
 * button opens. Test files are generated by fillRows and fullTable through ModbusMasterAccess and
 * written into a TestProject before the window is built on the project's shell. MessageRecorder
 * captures each message box and supplies the yes/no answer, so no test waits on a person. Cells
 * are addressed in 1-based table rows and columns and mapped to model indexes by cellOf.
 */
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>

#include "core/lang/language_table.h"
#include "core/project/shell.h"
#include "core/tables/modbus_master_table.h"
#include "gui/common/messages.h"
#include "gui/common/text.h"
#include "gui/shell/TFMosaicoreFirmWare.h"
#include "gui/tables/TFSetAccess.h"
#include "gui/tables/grid_model.h"
#include "window_test_project.h"

using namespace mosaicor;
using namespace mosaicor::gui;
namespace r = modbus_read;
namespace w = modbus_write;

namespace {

// Read and write grids number their columns through separate enums, so each field is looked up in
// the enum of the grid being filled; both branches convert to int so the conditional has one type.
int pick(bool write, w::Column writeColumn, r::Column readColumn) { return write ? int{writeColumn} : int{readColumn}; }

// A register row per grid row, every one valid in areas of 512 bytes.
void fillRows(Grid& grid, bool write) {
    // Rows are 1-based, so the loop runs up to and including rowCount.
    for (int row = 1; row <= grid.rowCount(); ++row) {
        const auto n = std::to_string(row);
        // row % 247 + 1 keeps the id within 1 to 247: row 246 gives 247, row 247 wraps to 1, row
        // 300 gives 54.
        grid.setCell(row, pick(write, w::SlaveId, r::SlaveId), std::to_string(row % 247 + 1));
        grid.setCell(row, pick(write, w::Type, r::Type), "Holding Register");
        grid.setCell(row, pick(write, w::Address, r::Address), std::to_string(row * 10));
        grid.setCell(row, pick(write, w::NPoint, r::NPoint), "1");
        grid.setCell(row, pick(write, w::PollTime, r::PollTime), "100");
        grid.setCell(row, pick(write, w::MaxError, r::MaxError), "3");
        // Positions step by 2 and wrap below 510: row 1 gives 0, row 256 gives 0 again, row 512
        // gives 2, so a one-point register always starts inside the 512-byte area.
        grid.setCell(row, pick(write, w::Position, r::Position), std::to_string((row - 1) * 2 % 510));
        grid.setCell(row, pick(write, w::Bit, r::Bit), "0");
        grid.setCell(row, pick(write, w::Swap, r::Swap), "N");
        grid.setCell(row, pick(write, w::SwapWord, r::SwapWord), "Y");
        grid.setCell(row, pick(write, w::Mnemonic, r::Mnemonic), (write ? "W" : "R") + n);
        // Only the write grid has OnChange and ForceF16; fillRows sets both to N, which the Space
        // toggle test relies on.
        if (write) {
            grid.setCell(row, w::OnChange, "N");
            grid.setCell(row, w::ForceF16, "N");
        }
    }
}

// The full file: 512 read rows and 512 write rows.
QByteArray fullTable(const Variant& variant) {
    // The grids are filled in place through the table and then serialized, so the bytes are in the
    // same format the window itself saves.
    ModbusMasterAccess access(variant);
    fillRows(access.table().grid(kModbusReadGrid), false);
    fillRows(access.table().grid(kModbusWriteGrid), true);
    return QByteArray::fromStdString(access.table().serialize());
}

// A project "P" of the variant in a fresh program directory.
QModelIndex cellOf(TFSetAccess& window, int grid, int row, int column) {
    // Translates table coordinates into the window's model for that grid, so tests can name cells
    // as the table does, for example row 300 and r::Mnemonic.
    return window.model(grid)->index(GridModel::modelRow(row), GridModel::modelColumn(column));
}

// Opens the cell's editor the way a double-click does and returns it.
template <class Editor> Editor* openEditor(TFSetAccess& window, int grid, int row, int column) {
    // The grid is made active first, the row scrolled into view and made current, then edit()
    // opens the editor as a double-click would; findChild returns the first editor of that type in
    // the viewport, or null if none opened, which callers check.
    window.setActiveGrid(grid);
    QTableView* view = window.view(grid);
    const QModelIndex index = cellOf(window, grid, row, column);
    view->scrollTo(index);
    view->setCurrentIndex(index);
    view->edit(index);
    return view->viewport()->findChild<Editor*>();
}

// Return in an editor, as the user ends an edit; the delegate commits on the next event round.
void commit(QWidget* editor) {
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents();
    // Flushing deferred deletes destroys the closed editor now, so the next openEditor cannot find
    // it instead of the new one.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); // the closed editor goes
}

// Looks a button up by object name; the result is null if the window has no such button.
QPushButton* button(TFSetAccess& window, const char* name) { return window.findChild<QPushButton*>(name); }

} // namespace

class SetAccessTest : public QObject {
    Q_OBJECT
private slots:
    void editsPastesChecksAndSavesAFullTable() {
        TestProject p(25);
        QVERIFY(p.created);
        // The file is written before the window exists, so the window's load picks up the full
        // table.
        p.write(ProjectFile::ModbusMSetAccess, fullTable(p.shell.variant()));
        MessageRecorder messages;
        TFSetAccess window(p.shell, p.texts, nullptr);
        window.show();
        QVERIFY(messages.messages().empty());
        QCOMPARE(window.windowTitle(), QString("Set Modbus Access"));
        QCOMPARE(window.size(), QSize(1020, 337));
        GridTable& table = window.access().table();
        QCOMPARE(table.grid(kModbusReadGrid).tableEnd(), 512);
        QCOMPARE(table.grid(kModbusWriteGrid).tableEnd(), 512);
        QCOMPARE(window.model(kModbusWriteGrid)->rowCount(), 512);
        // Cells are painted, not made of widgets.
        QVERIFY(window.view(kModbusReadGrid)->viewport()->findChildren<QWidget*>().isEmpty());

        // fillRows named read row 300 "R300"; the text set here contains XML special characters,
        // which the reload at the end must return unchanged.
        auto* text = openEditor<QLineEdit>(window, kModbusReadGrid, 300, r::Mnemonic);
        QVERIFY(text);
        QCOMPARE(text->text(), QString("R300"));
        text->setText("Boiler & <flow>");
        commit(text);
        QCOMPARE(table.grid(kModbusReadGrid).cell(300, r::Mnemonic), std::string("Boiler & <flow>"));

        auto* type = openEditor<QComboBox>(window, kModbusWriteGrid, 7, w::Type);
        QVERIFY(type);
        QCOMPARE(type->count(), 2);
        QCOMPARE(type->currentText(), QString("Holding Register"));
        type->setCurrentIndex(type->findText("Coil Status"));
        commit(type);
        QCOMPARE(table.grid(kModbusWriteGrid).cell(7, w::Type), std::string("Coil Status"));
        auto* position = openEditor<QComboBox>(window, kModbusWriteGrid, 7, w::Position);
        QVERIFY(position);
        // The Position list offers 512 entries, one per byte of the area; index 511 is saved as
        // "511".
        QCOMPARE(position->count(), 512);
        position->setCurrentIndex(511);
        commit(position);
        // Check boxes toggle in place: Space on the write grid's Force F16 cell of row 8.
        window.setCurrentCell(kModbusWriteGrid, 8, w::ForceF16);
        // fillRows left ForceF16 at N, so one Space gives Y.
        QTest::keyClick(window.view(kModbusWriteGrid), Qt::Key_Space);
        QCOMPARE(table.grid(kModbusWriteGrid).cell(8, w::ForceF16), std::string("Y"));

        // Copy in the read grid: the write grid refuses it, a used read row asks first.
        window.setCurrentCell(kModbusReadGrid, 2, r::SlaveId);
        window.setActiveGrid(kModbusReadGrid);
        button(window, "Btn_CopyRow")->click();
        // Copying from the read grid sets only the read copy flag, so pasting into the write grid
        // is refused with an error.
        QVERIFY(window.Do_Copy_Read() && !window.Do_Copy_Write());
        window.setActiveGrid(kModbusWriteGrid);
        button(window, "Btn_PasteRow")->click();
        QCOMPARE(messages.last(), QString("Error!!! Copy a valid row before Paste it"));
        window.setActiveGrid(kModbusReadGrid);
        window.setCurrentCell(kModbusReadGrid, 10, r::Type);
        // Row 10 already holds data; with the answer no the paste leaves it as R10, with yes the
        // whole row takes row 2's texts and the model shows R2 too.
        messages.setAnswer(false);
        button(window, "Btn_PasteRow")->click();
        QCOMPARE(messages.last(), QString("Row Already used. Do you want to overwrite the values?"));
        QCOMPARE(table.grid(kModbusReadGrid).cell(10, r::Mnemonic), std::string("R10"));
        messages.setAnswer(true);
        button(window, "Btn_PasteRow")->click();
        QCOMPARE(table.grid(kModbusReadGrid).rowTexts(10), table.grid(kModbusReadGrid).rowTexts(2));
        QCOMPARE(cellOf(window, kModbusReadGrid, 10, r::Mnemonic).data().toString(), QString("R2"));

        // A fault keeps the window open and the file as it was.
        const QByteArray before = p.read(ProjectFile::ModbusMSetAccess);
        // The model accepts 124 at entry; the 1 to 123 range is checked only when OK is pressed,
        // and the error names row 9 and the write grid.
        QVERIFY(window.model(kModbusWriteGrid)->setData(cellOf(window, kModbusWriteGrid, 9, w::NPoint), "124"));
        messages.clear();
        button(window, "Btn_OK")->click();
        QCOMPARE(messages.last(), QString("Error row 9!! [Modbus Write] NPoint must be between 1 and 123"));
        QCOMPARE(messages.messages().front().kind, MessageKind::Error);
        QVERIFY(window.isVisible());
        QCOMPARE(p.read(ProjectFile::ModbusMSetAccess), before);

        // 123 is the upper bound, so this value passes and OK closes the dialog as Accepted.
        QVERIFY(window.model(kModbusWriteGrid)->setData(cellOf(window, kModbusWriteGrid, 9, w::NPoint), "123"));
        messages.clear();
        button(window, "Btn_OK")->click();
        QVERIFY(messages.messages().empty());
        QVERIFY(!window.isVisible());
        QCOMPARE(window.result(), int(QDialog::Accepted));

        ModbusMasterAccess saved(p.shell.variant());
        // A fresh ModbusMasterAccess reloads the saved file; each edit must come back, and
        // serializing both tables must give the same text.
        QCOMPARE(saved.show(ModbusMasterLimits{512, 512, 0}, p.shell.projectFile(ProjectFile::ModbusMSetAccess)).status,
                 TableLoad::Status::Loaded);
        const GridTable& back = saved.table();
        QCOMPARE(back.grid(kModbusReadGrid).tableEnd(), 512);
        QCOMPARE(back.grid(kModbusWriteGrid).tableEnd(), 512);
        QCOMPARE(back.grid(kModbusReadGrid).cell(300, r::Mnemonic), std::string("Boiler & <flow>"));
        QCOMPARE(back.grid(kModbusReadGrid).rowTexts(10), back.grid(kModbusReadGrid).rowTexts(2));
        QCOMPARE(back.grid(kModbusWriteGrid).cell(7, w::Type), std::string("Coil Status"));
        QCOMPARE(back.grid(kModbusWriteGrid).cell(7, w::Position), std::string("511"));
        QCOMPARE(back.grid(kModbusWriteGrid).cell(9, w::NPoint), std::string("123"));
        QCOMPARE(back.grid(kModbusWriteGrid).cell(8, w::ForceF16), std::string("Y"));
        QCOMPARE(back.serialize(), table.serialize());
    }

    void insertAndDeleteActOnTheCurrentRow() {
        TestProject p(25);
        QVERIFY(p.created);
        p.write(ProjectFile::ModbusMSetAccess, fullTable(p.shell.variant()));
        // The recorder starts by answering no, so the first delete is refused and row 4 keeps W4.
        MessageRecorder messages(false);
        TFSetAccess window(p.shell, p.texts, nullptr);
        window.show();
        const Grid& write = window.access().table().grid(kModbusWriteGrid);
        window.setActiveGrid(kModbusWriteGrid);
        window.setCurrentCell(kModbusWriteGrid, 4, w::Mnemonic);
        button(window, "Btn_DeleteRow")->click();
        QCOMPARE(messages.last(), QString("Are you sure to delete the Row number 4"));
        QCOMPARE(write.cell(4, w::Mnemonic), std::string("W4"));
        messages.setAnswer(true);
        button(window, "Btn_DeleteRow")->click();
        // After the confirmed delete the rows below move up by one: row 4 holds W5 and row 512 is
        // left empty.
        QCOMPARE(write.cell(4, w::Mnemonic), std::string("W5"));
        QCOMPARE(write.cell(512, w::SlaveId), std::string());
        QCOMPARE(cellOf(window, kModbusWriteGrid, 4, w::Mnemonic).data().toString(), QString("W5"));

        window.setCurrentCell(kModbusWriteGrid, 2, w::Type);
        button(window, "Btn_InsertRow")->click();
        // Insert puts an empty row at the current row, with one empty string per write column; the
        // old row 2 moves to row 3 and the new row's Enable shows unchecked.
        QCOMPARE(write.rowTexts(2), std::vector<std::string>(w::kCount));
        QCOMPARE(write.cell(3, w::Mnemonic), std::string("W2"));
        QCOMPARE(cellOf(window, kModbusWriteGrid, 2, w::Enable).data(Qt::CheckStateRole).value<Qt::CheckState>(),
                 Qt::Unchecked);
        // The read grid was not touched.
        QCOMPARE(window.access().table().grid(kModbusReadGrid).cell(4, r::Mnemonic), std::string("R4"));
    }

    void cancelWritesNothingAndTheNextShowStartsAfresh() {
        TestProject p(25);
        QVERIFY(p.created);
        p.write(ProjectFile::ModbusMSetAccess, fullTable(p.shell.variant()));
        const QByteArray before = p.read(ProjectFile::ModbusMSetAccess);
        MessageRecorder messages;
        TFSetAccess window(p.shell, p.texts, nullptr);
        window.show();
        // Row 1 is edited and copied before Cancel; the file must not change and the dialog result
        // is Rejected.
        QVERIFY(window.model(kModbusReadGrid)->setData(cellOf(window, kModbusReadGrid, 1, r::SlaveId), "300"));
        window.setCurrentCell(kModbusReadGrid, 1, r::SlaveId);
        button(window, "Btn_CopyRow")->click();
        button(window, "Btn_Cancel")->click();
        QVERIFY(!window.isVisible());
        QCOMPARE(window.result(), int(QDialog::Rejected));
        QCOMPARE(p.read(ProjectFile::ModbusMSetAccess), before);

        window.show();
        // The next show reloads from the file, so row 1's id is back to 2 (1 % 247 + 1), the read
        // grid is active again and the earlier copy no longer pastes.
        QCOMPARE(cellOf(window, kModbusReadGrid, 1, r::SlaveId).data().toString(), QString("2"));
        QCOMPARE(window.activeGrid(), kModbusReadGrid);
        // The copy flags are cleared by the show.
        button(window, "Btn_PasteRow")->click();
        QCOMPARE(messages.last(), QString("Error!!! Copy a valid row before Paste it"));
    }

    void restoringFromMinimizedKeepsTheEdits() {
        TestProject p(25);
        QVERIFY(p.created);
        p.write(ProjectFile::ModbusMSetAccess, fullTable(p.shell.variant()));
        MessageRecorder messages;
        TFSetAccess window(p.shell, p.texts, nullptr);
        window.show();
        // Waiting for exposure makes the minimise a real change of window state rather than one on
        // a window never shown.
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QVERIFY(window.model(kModbusReadGrid)->setData(cellOf(window, kModbusReadGrid, 1, r::SlaveId), "9"));
        window.showMinimized();
        // QTRY_VERIFY polls because the window state changes asynchronously; the edited id 9 must
        // still be there after restoring, unlike after a new show.
        QTRY_VERIFY(window.isMinimized());
        window.showNormal();
        QTRY_VERIFY(!window.isMinimized());
        QCOMPARE(cellOf(window, kModbusReadGrid, 1, r::SlaveId).data().toString(), QString("9"));
    }

    void rowsBeyondTheGridAreReported() {
        TestProject p(25);
        QVERIFY(p.created);
        // Three extra rows are placed inside Modbus_Read after the 512 already there, beyond what
        // the grid holds.
        const QByteArray extra = R"(<row Enable="Y" Slave_ID="1" Type="Coil Status"/>)";
        p.write(ProjectFile::ModbusMSetAccess,
                fullTable(p.shell.variant()).replace("</Modbus_Read>", extra + extra + extra + "</Modbus_Read>"));
        MessageRecorder messages;
        TFSetAccess window(p.shell, p.texts, nullptr);
        window.show();
        // Exactly one warning, naming the file and " 3 rows "; row 512 still holds R512, so the
        // rows that fit were kept.
        QCOMPARE(messages.messages().size(), std::size_t{1});
        QCOMPARE(messages.messages().front().kind, MessageKind::Warning);
        QVERIFY2(messages.last().contains(p.path(ProjectFile::ModbusMSetAccess)) &&
                     messages.last().contains(" 3 rows "),
                 qPrintable(messages.last()));
        QCOMPARE(window.access().table().grid(kModbusReadGrid).cell(512, r::Mnemonic), std::string("R512"));
    }

    void anUnreadableFileIsReplacedOnlyWhenTheUserSaysSo() {
        TestProject p(25);
        QVERIFY(p.created);
        const QByteArray broken = "<EtherNetIP_to_Modbus><Modbus_Read><row Slave_ID=\"1\"";
        p.write(ProjectFile::ModbusMSetAccess, broken);
        // The recorder answers no, so the first OK below leaves the unreadable file alone.
        MessageRecorder messages(false);
        TFSetAccess window(p.shell, p.texts, nullptr);
        window.show();
        QCOMPARE(messages.messages().size(), std::size_t{1});
        QCOMPARE(messages.messages().front().kind, MessageKind::Warning);
        QVERIFY2(messages.last().contains(p.path(ProjectFile::ModbusMSetAccess)), qPrintable(messages.last()));
        // The unreadable file gives a warning naming its path and an empty read grid.
        QCOMPARE(window.access().table().grid(kModbusReadGrid).tableEnd(), 0);

        messages.clear();
        // OK first asks a question naming the file; while the answer is no the dialog stays open
        // and the broken bytes remain.
        button(window, "Btn_OK")->click();
        QCOMPARE(messages.messages().size(), std::size_t{1});
        QCOMPARE(messages.messages().front().kind, MessageKind::Question);
        QVERIFY(messages.last().contains(p.path(ProjectFile::ModbusMSetAccess)));
        QVERIFY(window.isVisible());
        QCOMPARE(p.read(ProjectFile::ModbusMSetAccess), broken);

        messages.setAnswer(true);
        // With a yes the file is replaced by empty read and write sections followed by the version
        // comment.
        button(window, "Btn_OK")->click();
        QVERIFY(!window.isVisible());
        QCOMPARE(p.read(ProjectFile::ModbusMSetAccess),
                 QByteArray("<EtherNetIP_to_Modbus><Modbus_Read/><Modbus_Write/></EtherNetIP_to_Modbus>"
                            "<!--SW_VERSION = 1.003-->"));
    }

    void aFailedSaveIsShownAndKeepsTheWindowOpen() {
        TestProject p(25);
        QVERIFY(p.created);
        // A directory occupies the file's path, so saving there fails.
        QVERIFY(QDir().mkpath(p.path(ProjectFile::ModbusMSetAccess))); // a directory where the file belongs
        MessageRecorder messages(true);
        TFSetAccess window(p.shell, p.texts, nullptr);
        window.show();
        messages.clear();
        button(window, "Btn_OK")->click();
        // Two messages are expected; the last is an error starting with "Cannot save" and the
        // path, the dialog stays open and the directory is untouched.
        QCOMPARE(messages.messages().size(), std::size_t{2});
        QCOMPARE(messages.messages().back().kind, MessageKind::Error);
        QVERIFY2(messages.last().startsWith("Cannot save " + p.path(ProjectFile::ModbusMSetAccess)),
                 qPrintable(messages.last()));
        QVERIFY(window.isVisible());
        QVERIFY(QFileInfo(p.path(ProjectFile::ModbusMSetAccess)).isDir());
    }

    void theProjectsParametersShapeTheWindowAtEveryShow() {
        struct Case {
            QByteArray parGen;
            bool formatShown;
            int width;
        };
        // Variant 18: the map type decides the Format SNMP columns.
        TestProject p18(18);
        QVERIFY(p18.created);
        MessageRecorder messages;
        TFSetAccess snmp(p18.shell, p18.texts, nullptr);
        // One window is shown, checked and hidden for each ParGen text, so each show must read the
        // parameters again: map type 0, or no map type, shows the Format SNMP columns at width
        // 1132, map type 1 hides them at width 992.
        for (const Case& c :
             {Case{"<Par_Gen><SNMP_MapType>0</SNMP_MapType></Par_Gen>", true, 1132},
              Case{"<Par_Gen><SNMP_MapType>1</SNMP_MapType></Par_Gen>", false, 992}, Case{"<Par_Gen/>", true, 1132}}) {
            p18.write(ProjectFile::ParGen, c.parGen);
            snmp.show();
            QVERIFY2(snmp.view(kModbusReadGrid)->isColumnHidden(GridModel::modelColumn(r::FormatSnmp)) != c.formatShown,
                     c.parGen.constData());
            QCOMPARE(snmp.view(kModbusWriteGrid)->isColumnHidden(GridModel::modelColumn(w::FormatSnmp)),
                     !c.formatShown);
            QCOMPARE(snmp.width(), c.width);
            QCOMPARE(snmp.Select_Type_Map(), c.formatShown ? 0 : 1);
            snmp.hide();
        }

        // Variant 25: the Position lists follow the area sizes.
        TestProject p25(25);
        QVERIFY(p25.created);
        // With MODBUS_MASTER_NB_OUT at 64 the window reports NByte_IN as 64 and NByte_OUT as 512,
        // and the read grid's Position list offers 64 entries, 0 to 63.
        p25.write(ProjectFile::ParGen, "<Par_Gen><MODBUS_MASTER_NB_OUT>64</MODBUS_MASTER_NB_OUT></Par_Gen>");
        TFSetAccess window(p25.shell, p25.texts, nullptr);
        window.show();
        QVERIFY(window.view(kModbusReadGrid)->isColumnHidden(GridModel::modelColumn(r::FormatSnmp)));
        QVERIFY(!window.view(kModbusWriteGrid)->isColumnHidden(GridModel::modelColumn(w::ForceF16)));
        QCOMPARE(window.width(), 1020);
        QCOMPARE(window.NByte_IN(), 64);
        QCOMPARE(window.NByte_OUT(), 512);
        // The reload at show keeps what the window set on its views.
        QCOMPARE(window.view(kModbusReadGrid)->columnWidth(GridModel::modelColumn(r::Type)), 120);
        auto* position = openEditor<QComboBox>(window, kModbusReadGrid, 1, r::Position);
        QVERIFY(position);
        QCOMPARE(position->count(), 64);
        QCOMPARE(position->itemText(63), QString("63"));
        QVERIFY(messages.messages().empty());
    }

    // A larger window gives its room to the grids; the buttons keep to their corners, a
    // minimum size keeps them apart, and the next opening starts at its usual size.
    void theGridsTakeTheRoomOfALargerWindow() {
        TestProject p(25);
        QVERIFY(p.created);
        MessageRecorder messages;
        TFSetAccess window(p.shell, p.texts, nullptr);
        window.show();
        QVERIFY(window.windowFlags() & Qt::WindowMaximizeButtonHint);
        QCOMPARE(window.size(), QSize(1020, 337));
        QTableView* read = window.view(kModbusReadGrid);
        const QSize grid = read->size();
        const auto fromCorner = [&window](const char* name) {
            return QPoint(window.width(), window.height()) - button(window, name)->geometry().topLeft();
        };
        const QPoint ok = fromCorner("Btn_OK");
        // OK is measured from the bottom-right corner and InsertRow from the bottom edge, so each
        // can be compared after a resize.
        const QPoint insertRow = button(window, "Btn_InsertRow")->geometry().topLeft() - QPoint(0, window.height());

        window.resize(1300, 600);
        // Growing from 1020x337 to 1300x600 adds 280 by 263, and the read grid takes all of it.
        QCOMPARE(read->size(), grid + QSize(280, 263));
        QCOMPARE(fromCorner("Btn_OK"), ok);
        QCOMPARE(button(window, "Btn_InsertRow")->geometry().topLeft() - QPoint(0, window.height()), insertRow);

        // Shrinking below the minimum is clamped; PasteRow still ends left of OK and the grid
        // keeps more than three rows of height.
        window.resize(100, 100);
        QCOMPARE(window.size(), window.minimumSize());
        QVERIFY(button(window, "Btn_PasteRow")->geometry().right() < button(window, "Btn_OK")->x());
        QVERIFY(read->height() > 3 * read->verticalHeader()->defaultSectionSize());

        window.hide();
        // A new show starts again at 1020x337, whatever size the window was before.
        window.show();
        QCOMPARE(window.size(), QSize(1020, 337));
        QVERIFY(messages.messages().empty());
    }

    void setAccessStepOpensTheWindowWhereTheVariantHasIt_data() {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("opened");
        QTest::newRow("25") << 25 << "TFSetAccess";
        QTest::newRow("1018") << 1018 << "TFSetAccess";
        QTest::newRow("11 (Modbus TCP)") << 11 << "TFModbus_TCP_Master_Set_Access";
        // An empty name means the step opens no dialog and shows the not-available message
        // instead.
        QTest::newRow("1 (DeviceNet)") << 1 << "";
    }
    void setAccessStepOpensTheWindowWhereTheVariantHasIt() {
        QFETCH(int, code);
        QFETCH(QString, opened);
        TestProject p(code);
        QVERIFY(p.created);
        QVERIFY(!p.shell.saveSettings().fault); // the main window's start-up reopens the project
        TFMosaicoreFirmWare main(p.shell, p.texts);
        QString ran;
        // The runner stands in for running the dialog: it records the dialog's object name and
        // returns Rejected at once, so the click never blocks.
        main.setDialogRunner([&ran](QDialog& dialog) {
            ran = dialog.objectName();
            return int(QDialog::Rejected);
        });
        MessageRecorder messages;
        main.button(StepButton::ModMSetAccess)->click();
        QCOMPARE(ran, opened);
        // When a dialog opened, the recorder's last message is expected to be an empty string.
        QCOMPARE(messages.last(),
                 opened.isEmpty() ? QString("This step is not available in this version.") : QString());
    }
};

QTEST_MAIN(SetAccessTest)
#include "set_access_test.moc"
