/*
 * Exercises the CANopen access windows (SDO server, SDO client and PDO) through their grid models
 * and buttons, and checks that the main window's step buttons open the matching dialog for each
 * variant. Each window test builds a TestProject for a variant code and seeds ParGen with one area
 * size. It opens the window, types rows through GridModel::setData and clicks Btn_OK. A
 * MessageRecorder captures the messages: a failed check keeps the window open and writes no file,
 * while a passing one closes the window and writes the project file. The step test swaps in a
 * dialog runner that records the dialog's object name and rejects it.
 */
#include <QFile>
#include <QHeaderView>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>

#include "core/lang/language_table.h"
#include "core/project/shell.h"
#include "gui/common/messages.h"
#include "gui/common/text.h"
#include "gui/shell/TFMosaicoreFirmWare.h"
#include "gui/tables/TFSet_PDO_Access.h"
#include "gui/tables/TFSet_SDO_Access.h"
#include "gui/tables/grid_model.h"
#include "window_test_project.h"

using namespace mosaicor;
using namespace mosaicor::gui;

namespace {

// A project "P" of the variant in a fresh program directory.
// Types the cells of a grid row as the user would, through the model.
void typeRow(TableWindow& window, int grid, int row, const std::vector<std::pair<int, QString>>& cells) {
    // Table row and column numbers are mapped with modelRow/modelColumn first, so callers pass the
    // numbers the messages use, where "row 1" is the first data row. A failing QVERIFY here
    // returns only from this helper; the test is marked failed, but the caller goes on.
    GridModel* model = window.model(grid);
    for (const auto& [column, text] : cells)
        QVERIFY(
            model->setData(model->index(GridModel::modelRow(row), GridModel::modelColumn(column)), text, Qt::EditRole));
}

// Every column title fits its column: nothing in the header is cut.
void verifyTitlesFit(TableWindow& window) {
    // Walks every grid the window has, so both tabs of a two-tab window are measured.
    for (int grid = 0; grid < window.gridCount(); ++grid) {
        QTableView* view = window.view(grid);
        const QFontMetrics metrics(view->horizontalHeader()->font());
        // The last column of each grid is left out of the check.
        for (int column = 0; column + 1 < window.model(grid)->columnCount(); ++column) {
            const QString title = window.model(grid)->headerData(column, Qt::Horizontal).toString();
            // Width is compared with the title's advance in the header's own font, with no margin
            // added.
            QVERIFY2(view->columnWidth(column) >= metrics.horizontalAdvance(title),
                     qPrintable(QString("grid %1 column %2 \"%3\"").arg(grid).arg(column).arg(title)));
        }
    }
}

// Gives nullptr when no child QPushButton carries that object name.
QPushButton* button(QWidget& window, const char* name) { return window.findChild<QPushButton*>(name); }

} // namespace

class CanOpenAccessTest : public QObject {
    Q_OBJECT
private slots:
    void sdoServerChecksAgainstTheAreasAndSaves() {
        // Variant code 8; the SDO Read addresses below are checked against the IN area size read
        // from ParGen.
        TestProject p(8);
        QVERIFY(p.created);
        // Only PROFINET_NB_IN is written. The window reports 32 for IN and 1440 for the absent
        // OUT.
        p.write(ProjectFile::ParGen, "<Par_Gen><PROFINET_NB_IN>32</PROFINET_NB_IN></Par_Gen>");
        MessageRecorder messages;
        TFSet_SDO_Server_Access window(p.shell, p.texts, nullptr);
        window.show();
        QVERIFY(messages.messages().empty());
        QCOMPARE(window.windowTitle(), QString("Set SDO Server Access"));
        QCOMPARE(window.size(), QSize(798, 337));
        QCOMPARE(window.tabs()->tabText(0), QString("SDO in Read"));
        QCOMPARE(window.tabs()->tabText(1), QString("SDO in Write"));
        QCOMPARE(window.activeGrid(), 0);
        QCOMPARE(window.PROFINET_NByte_IN(), 32);
        QCOMPARE(window.PROFINET_NByte_OUT(), 1440);
        QCOMPARE(window.model(kSdoReadGrid)->rowCount(), kSdoServerRows);
        QCOMPARE(window.model(kSdoReadGrid)->headerData(0, Qt::Horizontal).toString(), QString("N°"));
        verifyTitlesFit(window);

        namespace sv = sdo_server;
        // With an IN area of 32 bytes the valid byte addresses are 0..31, so 32 is one past the
        // end. OK must refuse the row, keep the window open and write nothing.
        typeRow(window, kSdoReadGrid, 1,
                {{sv::Index, "0x2000"}, {sv::SubIndex, "1"}, {sv::NByte, "1"}, {sv::AddressB1, "32"}});
        button(window, "Btn_OK")->click();
        QCOMPARE(messages.last(), QString("Error row 1!! [SDO in Read] Address Byte1 must be between 0 and 31"));
        QVERIFY(window.isVisible());
        QVERIFY(!p.exists(ProjectFile::SdoServerCanOpen));

        // Only Address Byte1 is retyped; the other cells keep what was typed above.
        typeRow(window, kSdoReadGrid, 1, {{sv::AddressB1, "31"}});
        button(window, "Btn_OK")->click();
        QVERIFY(!window.isVisible());
        QCOMPARE(window.result(), int(QDialog::Accepted));
        // The saved row lists every column, leaving untouched ones empty, and the empty Write grid
        // is still written as an empty SDO_Write element.
        QCOMPARE(p.read(ProjectFile::SdoServerCanOpen),
                 QByteArray("<EtherNetIP_to_SDO_CANopen><SDO_Read><row Index=\"0x2000\" SubIndex=\"1\" NByte=\"1\" "
                            "Address_B1=\"31\" Address_B2=\"\" Address_B3=\"\" Address_B4=\"\" Mnemonic=\"\"/>"
                            "</SDO_Read><SDO_Write/></EtherNetIP_to_SDO_CANopen><!--SW_VERSION = 1.511-->"));
    }

    void sdoClientWritesFromTheInArea() {
        TestProject p(33);
        p.write(ProjectFile::ParGen, "<Par_Gen><PROFINET_NB_IN>32</PROFINET_NB_IN></Par_Gen>");
        MessageRecorder messages;
        TFSet_SDO_Client_Access window(p.shell, p.texts, nullptr);
        window.show();
        QCOMPARE(window.windowTitle(), QString("Set SDO Client Access"));
        QCOMPARE(window.tabs()->tabText(1), QString("SDO Write"));
        // For the client window the areas swap: PROFINET_NByte_OUT takes the file's PROFINET_NB_IN
        // of 32, and IN gets 1440.
        QCOMPARE(window.PROFINET_NByte_IN(), 1440);
        QCOMPARE(window.PROFINET_NByte_OUT(), 32);
        verifyTitlesFit(window);
        QCOMPARE(window.model(kSdoWriteGrid)
                     ->headerData(GridModel::modelColumn(sdo_client_write::OnChange), Qt::Horizontal)
                     .toString(),
                 QString("On Change"));

        namespace cw = sdo_client_write;
        // SDO Write addresses are checked against the 32-byte OUT area, so 32 is out of range as
        // in the server test.
        typeRow(window, kSdoWriteGrid, 1,
                {{cw::DeviceId, "5"},
                 {cw::Index, "0x6000"},
                 {cw::SubIndex, "0"},
                 {cw::NByte, "1"},
                 {cw::PollTime, "0"},
                 {cw::AddressB1, "32"}});
        button(window, "Btn_OK")->click();
        QCOMPARE(messages.last(), QString("Error row 1!! [SDO Write] Address Byte1 must be between 0 and 31"));
        QVERIFY(!p.exists(ProjectFile::SdoClientCanOpen));
        // Cancel after a refused OK leaves no client file behind either.
        button(window, "Btn_Cancel")->click();
        QVERIFY(!p.exists(ProjectFile::SdoClientCanOpen));
    }

    void pdoRowButtonsAndCheck() {
        TestProject p(24);
        p.write(ProjectFile::ParGen, "<Par_Gen><PROFINET_NB_OUT>16</PROFINET_NB_OUT></Par_Gen>");
        MessageRecorder messages;
        TFSet_PDO_Access window(p.shell, p.texts, nullptr);
        window.show();
        QCOMPARE(window.windowTitle(), QString("Set PDO Access"));
        QCOMPARE(window.size(), QSize(845, 337));
        QCOMPARE(window.tabs()->tabText(0), QString("Receive PDO"));
        QCOMPARE(window.tabs()->tabText(1), QString("Transmit PDO"));
        // As with the client, the file's PROFINET_NB_OUT of 16 shows up as PROFINET_NByte_IN here.
        QCOMPARE(window.PROFINET_NByte_IN(), 16);
        QCOMPARE(window.model(kPdoReceiveGrid)->rowCount(), kPdoRows);
        verifyTitlesFit(window);
        // Add ID is a check box.
        QVERIFY(window.model(kPdoReceiveGrid)
                    ->flags(window.model(kPdoReceiveGrid)
                                ->index(GridModel::modelRow(1), GridModel::modelColumn(pdo_receive::AddId)))
                    .testFlag(Qt::ItemIsUserCheckable));

        namespace rx = pdo_receive;
        // Dimension 2 brings Address Byte2 into play through the column after AddressB1. With 16
        // bytes the range is 0..15, so 16 is refused.
        typeRow(window, kPdoReceiveGrid, 1,
                {{rx::CobId, "0x201"},
                 {rx::Dimension, "2"},
                 {rx::AddressB1, "0"},
                 {rx::AddressB1 + 1, "16"},
                 {rx::TimeOut, "0"}});
        button(window, "Btn_OK")->click();
        QCOMPARE(messages.last(), QString("Error row 1!! [Receive PDO] Address Byte2 must be between 0 and 15"));

        // An empty row inserted above cuts the table there: OK saves nothing below it.
        window.setCurrentCell(kPdoReceiveGrid, 1, rx::CobId);
        // Inserting at current row 1 pushes the typed row down to row 2.
        button(window, "Btn_InsertRow")->click();
        QCOMPARE(window.access().table().grid(kPdoReceiveGrid).cell(2, rx::CobId), std::string("0x201"));
        window.setCurrentCell(kPdoReceiveGrid, 1, rx::CobId);
        messages.clear();
        // The delete asks first; the recorder's answer lets it go ahead, so the typed row moves
        // back up to row 1.
        button(window, "Btn_DeleteRow")->click();
        QCOMPARE(messages.last(), QString("Are you sure to delete the Row number 1"));
        QCOMPARE(window.access().table().grid(kPdoReceiveGrid).cell(1, rx::CobId), std::string("0x201"));
        // Byte2 of 15 is the last valid address, so this OK passes and closes the window.
        typeRow(window, kPdoReceiveGrid, 1, {{rx::AddressB1 + 1, "15"}});
        button(window, "Btn_OK")->click();
        QVERIFY(!window.isVisible());
        // The unchecked Add ID check box is saved as ADD_ID="N".
        QVERIFY(p.read(ProjectFile::PdoCanOpen)
                    .startsWith("<EtherNetIP_to_SDO_CANopen><Receive_PDO><row COB-ID=\"0x201\" ADD_ID=\"N\" "
                                "Dimension=\"2\" Address_B1=\"0\" Address_B2=\"15\""));
    }

    // Each row gives a variant code, the step button to click and the object name of the dialog it
    // must open.
    void stepsOpenTheWindowsWhereTheVariantHasThem_data() {
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("step");
        QTest::addColumn<QString>("opened");
        QTest::newRow("8 PDO") << 8 << int(StepButton::PdoCanOpen) << "TFSet_PDO_Access";
        QTest::newRow("24 SDO server") << 24 << int(StepButton::SdoServerCanOpen) << "TFSet_SDO_Server_Access";
        QTest::newRow("33 SDO client") << 33 << int(StepButton::SdoClientCanOpen) << "TFSet_SDO_Client_Access";
        QTest::newRow("8 node guarding") << 8 << int(StepButton::NodeGuardCanOpen) << "TFNodeGuard";
        QTest::newRow("33 restart") << 33 << int(StepButton::ReStartDevicesCanOpen) << "TFReStart_Devices";
    }
    void stepsOpenTheWindowsWhereTheVariantHasThem() {
        QFETCH(int, code);
        QFETCH(int, step);
        QFETCH(QString, opened);
        TestProject p(code);
        // The settings are saved before the main window is built from the shell.
        QVERIFY(!p.shell.saveSettings().fault);
        TFMosaicoreFirmWare main(p.shell, p.texts);
        QString ran;
        // The runner stands in for running the dialog. It records which dialog was asked for and
        // returns Rejected at once, so nothing is saved.
        main.setDialogRunner([&ran](QDialog& dialog) {
            ran = dialog.objectName();
            return int(QDialog::Rejected);
        });
        MessageRecorder messages;
        // A null button would mean this variant has no such step.
        QVERIFY(main.button(StepButton(step)));
        main.button(StepButton(step))->click();
        QCOMPARE(ran, opened);
        QVERIFY(messages.messages().empty());
    }
};

QTEST_MAIN(CanOpenAccessTest)
#include "canopen_access_test.moc"
