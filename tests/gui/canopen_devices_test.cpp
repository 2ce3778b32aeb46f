/*
 * Tests the two single-grid CANopen device windows, node guarding and device restart. Each test
 * writes the project file first, opens the window over it, and checks the title, size, header
 * titles and button captions. It then presses OK and compares the saved XML, either byte for byte
 * or by counts. Node guarding refuses a row with no guard time until one is typed. The restart
 * window has one fixed row per node and Select All and Clear All in place of insert and delete. It
 * saves every row even when all of them are cleared.
 */
#include <QFile>
#include <QHeaderView>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>

#include "core/lang/language_table.h"
#include "core/project/shell.h"
#include "gui/common/messages.h"
#include "gui/common/text.h"
#include "gui/tables/TFNodeGuard.h"
#include "gui/tables/TFReStart_Devices.h"
#include "gui/tables/grid_model.h"
#include "window_test_project.h"

using namespace mosaicor;
using namespace mosaicor::gui;

namespace {

// Only grid 0 is measured, since these windows have a single grid and no tabs.
void verifyTitlesFit(TableWindow& window) {
    QTableView* view = window.view(0);
    const QFontMetrics metrics(view->horizontalHeader()->font());
    // As in the other windows, the last column is not measured.
    for (int column = 0; column + 1 < window.model(0)->columnCount(); ++column) {
        const QString title = window.model(0)->headerData(column, Qt::Horizontal).toString();
        QVERIFY2(view->columnWidth(column) >= metrics.horizontalAdvance(title), qPrintable(title));
    }
}

// The button's caption fits it.
void verifyCaptionFits(QPushButton* button) {
    QVERIFY(button);
    // The caption must fit with at least 8 pixels to spare beyond its text advance.
    QVERIFY2(button->width() >= button->fontMetrics().horizontalAdvance(button->text()) + 8,
             qPrintable(button->text()));
}

QPushButton* button(QWidget& window, const char* name) { return window.findChild<QPushButton*>(name); }

} // namespace

class CanOpenDevicesTest : public QObject {
    Q_OBJECT
private slots:
    void nodeGuardLoadsChecksAndSaves() {
        TestProject p(8);
        QVERIFY(p.created);
        // The row has NodeID and LifeTimeFactor but no GuardTime, so the first OK is refused on
        // row 1.
        p.write(ProjectFile::NodeGuard, "<Node_Guarding><row NodeID=\"5\" LifeTimeFactor=\"3\"/></Node_Guarding>");
        MessageRecorder messages;
        TFNodeGuard window(p.shell, p.texts, nullptr);
        window.show();
        QVERIFY(messages.messages().empty());
        QCOMPARE(window.windowTitle(), QString("Node Guarding Access"));
        QCOMPARE(window.size(), QSize(700, 337));
        QVERIFY(!window.tabs());
        QCOMPARE(window.model(0)->rowCount(), kNodeGuardRows);
        QCOMPARE(
            window.model(0)->headerData(GridModel::modelColumn(node_guard::LifeTimeFactor), Qt::Horizontal).toString(),
            QString("Life Time Factor"));
        verifyTitlesFit(window);

        button(window, "Btn_OK")->click();
        QCOMPARE(messages.last(), QString("Error row 1!! Guard Time must be between 1 and 65535 ms"));
        GridModel* model = window.model(0);
        // A guard time of 200 lies inside 1..65535, so the next OK passes.
        QVERIFY(model->setData(model->index(GridModel::modelRow(1), GridModel::modelColumn(node_guard::GuardTime)),
                               "200", Qt::EditRole));
        button(window, "Btn_OK")->click();
        QVERIFY(!window.isVisible());
        // GuardTime is written between NodeID and LifeTimeFactor, and an empty Mnemonic is added.
        QCOMPARE(p.read(ProjectFile::NodeGuard),
                 QByteArray("<Node_Guarding><row NodeID=\"5\" GuardTime=\"200\" LifeTimeFactor=\"3\" Mnemonic=\"\"/>"
                            "</Node_Guarding><!--SW_VERSION = 1.511-->"));
    }

    void restartSelectsAndClearsEveryNodeAndAlwaysSaves() {
        TestProject p(33);
        // The one stored row, enabled with mnemonic "pump", loads into node 1.
        p.write(ProjectFile::ReStartCanOpen,
                "<Enable_ReStart_CANopen><row Enable_ReStart=\"Y\" Mnemonic=\"pump\"/></Enable_ReStart_CANopen>");
        MessageRecorder messages;
        TFReStart_Devices window(p.shell, p.texts, nullptr);
        window.show();
        QCOMPARE(window.windowTitle(), QString("ReStart CANopen Devices"));
        QCOMPARE(window.width(), 798);
        QVERIFY(!button(window, "Btn_InsertRow"));
        QVERIFY(!button(window, "Btn_DeleteRow"));
        QCOMPARE(button(window, "Btn_SelectAll")->text(), QString("Select All"));
        QCOMPARE(button(window, "Btn_ClearAll")->text(), QString("Clear All"));
        for (const char* name : {"Btn_SelectAll", "Btn_ClearAll", "Btn_OK", "Btn_Cancel"})
            verifyCaptionFits(button(window, name));
        QCOMPARE(window.model(0)->rowCount(), kRestartNodes);
        QCOMPARE(window.model(0)->headerData(0, Qt::Horizontal).toString(), QString("CANopen ID"));
        // Row 127 shows 127 in its first column, so rows are numbered by node.
        QCOMPARE(window.model(0)->data(window.model(0)->index(GridModel::modelRow(127), 0)).toString(), QString("127"));
        verifyTitlesFit(window);
        const QModelIndex node1 =
            window.model(0)->index(GridModel::modelRow(1), GridModel::modelColumn(restart_devices::EnableReStart));
        // node2 is the row under node1; it is not in the file and loads unchecked.
        const QModelIndex node2 = node1.siblingAtRow(node1.row() + 1);
        QCOMPARE(window.model(0)->data(node1, Qt::CheckStateRole).toInt(), int(Qt::Checked));
        QCOMPARE(window.model(0)->data(node2, Qt::CheckStateRole).toInt(), int(Qt::Unchecked));

        QSignalSpy changed(window.model(0), &QAbstractItemModel::dataChanged);
        button(window, "Btn_SelectAll")->click();
        // Select All changes every row with a single dataChanged signal.
        QCOMPARE(changed.count(), 1);
        QCOMPARE(window.model(0)->data(node2, Qt::CheckStateRole).toInt(), int(Qt::Checked));
        button(window, "Btn_ClearAll")->click();
        QCOMPARE(window.model(0)->data(node1, Qt::CheckStateRole).toInt(), int(Qt::Unchecked));

        // An all-cleared table raises no message and still closes and saves.
        button(window, "Btn_OK")->click();
        QVERIFY(messages.messages().empty());
        QVERIFY(!window.isVisible());
        const QByteArray saved = p.read(ProjectFile::ReStartCanOpen);
        // All 127 rows are written, each with Enable_ReStart="N", and node 1 keeps its mnemonic.
        QCOMPARE(saved.count("<row "), 127);
        QCOMPARE(saved.count("Enable_ReStart=\"N\""), 127);
        QVERIFY(saved.startsWith("<Enable_ReStart_CANopen><row Enable_ReStart=\"N\" Mnemonic=\"pump\"/>"));
        // This file carries a different SW_VERSION comment from the access tables.
        QVERIFY(saved.endsWith("</Enable_ReStart_CANopen><!--SW_VERSION = 1.001-->"));
    }
};

QTEST_MAIN(CanOpenDevicesTest)
#include "canopen_devices_test.moc"
