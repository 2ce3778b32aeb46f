/*
 * Drives the SNMP trap access window over small projects written to disk. It checks which columns
 * and tabs each variant and map type shows, and how OK refuses a faulty row or saves the file. It
 * also checks how row numbers follow the Enable cells, how copy and paste are held to one grid,
 * the header texts and editor limits, Enter over hidden columns, and that the main window's SNMP
 * step opens the window. Each test writes the files it needs through TestProject and captures
 * message boxes with MessageRecorder, so a refused OK is checked by its text.
 */
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>

#include "core/lang/language_table.h"
#include "core/project/shell.h"
#include "core/tables/snmp_trap_table.h"
#include "gui/common/messages.h"
#include "gui/common/text.h"
#include "gui/shell/TFMosaicoreFirmWare.h"
#include "gui/tables/TFSNMP_Trap_Access.h"
#include "gui/tables/grid_model.h"
#include "window_test_project.h"

using namespace mosaicor;
using namespace mosaicor::gui;
namespace rd = snmp_read;
namespace wr = snmp_write;

namespace {

// A project "P" of the variant in a fresh program directory.
// Rows valid in every column but Conversion, which the file leaves empty in row 2.
const QByteArray kTrapFile =
    R"(<SNMP_Trap><SNMP_Trap_Read>)"
    R"(<row Enable="Y" Community_Name="public" Type="Int" Position="0" Bit="0" NumBits="8" Description="one" )"
    R"(IP_Address="10.0.0.1" Conversion="Float * 10"/>)"
    R"(<row Enable="Y" Community_Name="public" Type="Int" Position="1" Bit="0" NumBits="8" Description="two" )"
    R"(IP_Address="10.0.0.1" Conversion=""/>)"
    R"(<row Enable="N" Community_Name="public"/>)"
    R"(<row Enable="Y" Community_Name="public" Type="String" Position="2" Bit="0" NumBits="4" Description="four" )"
    R"(IP_Address="10.0.0.1" Conversion="None"/>)"
    R"(</SNMP_Trap_Read><SNMP_Trap_Write/></SNMP_Trap>)";

// Tests name cells by the core grid's row and the rd or wr column constants; GridModel turns both
// into the model's coordinates.
QModelIndex cellOf(TFSNMP_Trap_Access& window, int grid, int row, int column) {
    return window.model(grid)->index(GridModel::modelRow(row), GridModel::modelColumn(column));
}

// The number column's text, which is empty for a row that gets no number.
QString numberOf(TFSNMP_Trap_Access& window, int grid, int row) {
    return window.model(grid)->index(GridModel::modelRow(row), GridModel::kNumberColumn).data().toString();
}

// Collects the numbers of grid rows 1 through rows, inclusive, so a list of 5 covers rows 1 to 5.
QStringList numbers(TFSNMP_Trap_Access& window, int grid, int rows) {
    QStringList list;
    for (int row = 1; row <= rows; ++row) list << numberOf(window, grid, row);
    return list;
}

// Mnemonic keeps at least its width for the map type and takes the room the other columns
// leave: the read grid's columns reach its right edge.
bool mnemonicWidthAtLeast(TFSNMP_Trap_Access& window, int width) {
    QTableView* view = window.view(kSnmpReadGrid);
    // The check needs both the width and the right edge: a wide column that stops short of the
    // viewport fails.
    const int column = GridModel::modelColumn(rd::Mnemonic);
    return view->columnWidth(column) >= width &&
           view->columnViewportPosition(column) + view->columnWidth(column) >= view->viewport()->width();
}

// Hidden state is read from the view, not the model, because the window hides columns per map type
// without changing the grid.
bool hidden(TFSNMP_Trap_Access& window, int grid, int column) {
    return window.view(grid)->isColumnHidden(GridModel::modelColumn(column));
}

// Buttons are looked up by object name; findChild gives null when no child has that name.
QPushButton* button(TFSNMP_Trap_Access& window, const char* name) { return window.findChild<QPushButton*>(name); }

} // namespace

class SnmpTrapTest : public QObject {
    Q_OBJECT
private slots:
    void variant18ShowsConversionWithTheMapType() {
        TestProject p(18);
        QVERIFY(p.created);
        p.write(ProjectFile::SnmpTrap, kTrapFile);
        MessageRecorder messages;
        // The window is built after the trap file is written, so it loads those four rows.
        TFSNMP_Trap_Access window(p.shell, p.texts, nullptr);

        // Dynamic map: Conversion shown and required, On CMD hidden.
        p.write(ProjectFile::ParGen, "<Par_Gen><SNMP_MapType>1</SNMP_MapType></Par_Gen>");
        // ParGen is written after construction but before show, and changed again between the two
        // shows, so the window reads the map type each time it is shown.
        window.show();
        QCOMPARE(window.windowTitle(), QString("Set SNMP Trap Access"));
        QCOMPARE(window.size(), QSize(1256, 337));
        QVERIFY(!hidden(window, kSnmpReadGrid, rd::Conversion));
        QVERIFY(!hidden(window, kSnmpWriteGrid, wr::Conversion));
        QVERIFY(hidden(window, kSnmpReadGrid, rd::OnCommand));
        QVERIFY(window.tabs()->isTabVisible(kSnmpWriteGrid));
        // With Conversion shown, Mnemonic still gets at least 180 pixels; with it hidden, the next
        // check asks for 280.
        QVERIFY(mnemonicWidthAtLeast(window, 180));
        // Row 2 has an empty Conversion, so OK is refused with a message naming the row and the
        // grid, and the window stays open.
        button(window, "Btn_OK")->click();
        QCOMPARE(messages.last(), QString("Error row 2!! [SNMP Read] Conversion must be selected"));
        QVERIFY(window.isVisible());
        window.hide();

        // Fixed map: the columns are hidden and not checked; their values are still saved.
        p.write(ProjectFile::ParGen, "<Par_Gen><SNMP_MapType>0</SNMP_MapType></Par_Gen>");
        // Clearing the earlier error makes the empty check below cover only the second OK.
        messages.clear();
        window.show();
        QVERIFY(hidden(window, kSnmpReadGrid, rd::Conversion));
        QVERIFY(hidden(window, kSnmpWriteGrid, wr::Conversion));
        QVERIFY(mnemonicWidthAtLeast(window, 280));
        button(window, "Btn_OK")->click();
        // An accepted OK raises no message and hides the window. Row 1's Conversion text is
        // written back unchanged although its column is hidden and unchecked.
        QVERIFY(messages.messages().empty());
        QVERIFY(!window.isVisible());
        QVERIFY(p.read(ProjectFile::SnmpTrap)
                    .contains(R"(Description="one" IP_Address="10.0.0.1" Conversion="Float * 10")"));
    }

    // A refused OK shows the faulty cell, on its tab, focused: typing after the box corrects it.
    void refusedOkShowsTheFaultyCell() {
        // The read row is complete and the second write row has an empty Type, so the only fault
        // lies on the write tab.
        TestProject p(16);
        QVERIFY(p.created);
        p.write(
            ProjectFile::SnmpTrap,
            R"(<SNMP_Trap><SNMP_Trap_Read>)"
            R"(<row Enable="Y" Community_Name="public" Type="Int" Position="0" Bit="0" NumBits="8" )"
            R"(Description="one" IP_Address="10.0.0.1"/></SNMP_Trap_Read><SNMP_Trap_Write>)"
            R"(<row Enable="Y" Community_Name="public" Type="Int" Position="1" Bit="0" NumBits="8" Description="two"/>)"
            R"(<row Enable="Y" Community_Name="public" Type="" Position="2" Bit="0" NumBits="8" Description="three"/>)"
            R"(</SNMP_Trap_Write></SNMP_Trap>)");
        MessageRecorder messages;
        TFSNMP_Trap_Access window(p.shell, p.texts, nullptr);
        window.show();
        // The read grid has focus on opening, which makes the later switch to the write grid
        // observable.
        QCOMPARE(window.focusWidget(), window.view(kSnmpReadGrid));
        button(window, "Btn_OK")->click();
        QCOMPARE(messages.last(), QString("Error row 2!! [SNMP Write] Type must be selected"));
        // Refusing OK moves to the faulty grid's tab, selects the row 2 Type cell and focuses that
        // view.
        QCOMPARE(window.tabs()->currentIndex(), kSnmpWriteGrid);
        QCOMPARE(window.view(kSnmpWriteGrid)->currentIndex(), cellOf(window, kSnmpWriteGrid, 2, wr::Type));
        QCOMPARE(window.focusWidget(), window.view(kSnmpWriteGrid));
    }

    void enableClicksAndRowOperationsRenumberTheEnabledRows() {
        TestProject p(16);
        QVERIFY(p.created);
        p.write(ProjectFile::SnmpTrap, kTrapFile);
        MessageRecorder messages;
        TFSNMP_Trap_Access window(p.shell, p.texts, nullptr);
        window.show();
        // Row 3 has Enable="N" and gets no number, so rows 4 and 5 are numbered 3 and 4.
        QCOMPARE(numbers(window, kSnmpReadGrid, 5), QStringList({"1", "2", "", "3", "4"}));

        GridModel* read = window.model(kSnmpReadGrid);
        // Unchecking row 2 renumbers the rows after it: 1, "", "", 2, 3.
        QVERIFY(read->setData(cellOf(window, kSnmpReadGrid, 2, rd::Enable), Qt::Unchecked, Qt::CheckStateRole));
        QCOMPARE(numbers(window, kSnmpReadGrid, 5), QStringList({"1", "", "", "2", "3"}));
        // With rows 2 and 3 unnumbered, 256 − 2 = 254, so every row from 4 up to 256 is counted as
        // enabled.
        QCOMPARE(numberOf(window, kSnmpReadGrid, 256), QString("254"));

        // The inserted row has an empty Enable cell, so it gets no number.
        window.setCurrentCell(kSnmpReadGrid, 1, rd::Type);
        // Inserting at row 1 shifts every row down by one: "", 1, "", "", 2, 3.
        button(window, "Btn_InsertRow")->click();
        QCOMPARE(numbers(window, kSnmpReadGrid, 6), QStringList({"", "1", "", "", "2", "3"}));

        // Copy and paste stay within the grid they were copied from.
        window.setCurrentCell(kSnmpReadGrid, 2, rd::Type);
        // Row 2 now holds the row described "one"; the copy is remembered as coming from the read
        // grid only.
        button(window, "Btn_CopyRow")->click();
        QVERIFY(window.Do_Copy_In_Read());
        QVERIFY(!window.Do_Copy_In_Write());
        window.setActiveGrid(kSnmpWriteGrid);
        // Pasting into the write grid is refused with a message, because the copy belongs to the
        // read grid.
        button(window, "Btn_PasteRow")->click();
        QCOMPARE(messages.last(), QString("Error!!! Copy a valid row before Paste it"));
        window.setActiveGrid(kSnmpReadGrid);
        window.setCurrentCell(kSnmpReadGrid, 1, rd::Type);
        // Pasting over the inserted empty row 1 gives it the enabled "one" row, so the numbers
        // become 1, 2, "" and the core table holds "one" at row 1.
        button(window, "Btn_PasteRow")->click();
        QCOMPARE(numbers(window, kSnmpReadGrid, 3), QStringList({"1", "2", ""}));
        QCOMPARE(window.access().table().grid(kSnmpReadGrid).cell(1, rd::Description), std::string("one"));
    }

    void titlesHintsAndEditorLimits() {
        // Variant 21 hides the write tab and shows Conversion without any ParGen written.
        TestProject p(21);
        QVERIFY(p.created);
        MessageRecorder messages;
        TFSNMP_Trap_Access window(p.shell, p.texts, nullptr);
        window.show();
        QVERIFY(!window.tabs()->isTabVisible(kSnmpWriteGrid));
        QVERIFY(!hidden(window, kSnmpReadGrid, rd::Conversion));

        QAbstractItemModel* model = window.model(kSnmpReadGrid);
        const int description = GridModel::modelColumn(rd::Description);
        QCOMPARE(model->headerData(description, Qt::Horizontal).toString(), QString("Description"));
        QCOMPARE(model->headerData(description, Qt::Horizontal, Qt::ToolTipRole).toString(),
                 QString("Insert the Description for the SNMP Trap (Max 15 characters)"));
        // The number column has no hint, so its tooltip is an invalid QVariant rather than an
        // empty string.
        QCOMPARE(model->headerData(GridModel::kNumberColumn, Qt::Horizontal, Qt::ToolTipRole), QVariant());

        QTableView* view = window.view(kSnmpReadGrid);
        const QModelIndex cell = cellOf(window, kSnmpReadGrid, 1, rd::Description);
        view->setCurrentIndex(cell);
        // Opening the editor on a Description cell shows that its line edit enforces the 15
        // characters named in the hint.
        view->edit(cell);
        auto* editor = view->viewport()->findChild<QLineEdit*>();
        QVERIFY(editor);
        QCOMPARE(editor->maxLength(), 15);
    }

    void enterJumpsOverTheHiddenColumns() {
        TestProject p(18);
        QVERIFY(p.created);
        // The first argument turns on jumping with Enter; the double-click setting is passed
        // through unchanged.
        p.shell.setTableOptions(true, p.shell.settings().doubleClickAutoSize);
        MessageRecorder messages;
        TFSNMP_Trap_Access window(p.shell, p.texts, nullptr);
        window.show();
        QTableView* view = window.view(kSnmpReadGrid);
        window.setCurrentCell(kSnmpReadGrid, 1, rd::OnChange);
        QTest::keyClick(view, Qt::Key_Return);
        // Enter from On Change lands on On Timer, past the hidden On CMD column.
        QCOMPARE(view->currentIndex(), cellOf(window, kSnmpReadGrid, 1, rd::OnTimer)); // On CMD is hidden
        window.setCurrentCell(kSnmpReadGrid, 256, rd::Mnemonic);
        // Enter on the last visible cell of the last row wraps to Enable in row 1.
        QTest::keyClick(view, Qt::Key_Return);
        QCOMPARE(view->currentIndex(), cellOf(window, kSnmpReadGrid, 1, rd::Enable));
    }

    void setSnmpAccessStepOpensTheWindow() {
        TestProject p(16);
        QVERIFY(p.created);
        QVERIFY(!p.shell.saveSettings().fault); // the main window's start-up reopens the project
        TFMosaicoreFirmWare main(p.shell, p.texts);
        QString ran;
        // The runner receives the dialog the step would run, keeps its object name and answers
        // Rejected without waiting for input.
        main.setDialogRunner([&ran](QDialog& dialog) {
            ran = dialog.objectName();
            return int(QDialog::Rejected);
        });
        MessageRecorder messages;
        // Clicking the SNMP trap step button must run a dialog whose object name is the window's
        // class name.
        main.button(StepButton::SnmpTrap)->click();
        QCOMPARE(ran, QString("TFSNMP_Trap_Access"));
    }
};

// QTEST_MAIN builds the application object that the widgets need and runs every private slot as a
// test.
QTEST_MAIN(SnmpTrapTest)
#include "snmp_trap_test.moc"
