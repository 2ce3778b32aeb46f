/*
 * Qt Test cases that drive the DeviceNet network window and the offset window as a user would,
 * over a project made by TestProject. The first case fills the network grid through its GridModel
 * and checks the ID rule on OK. It then opens TFDefOffset on the network just saved and maps
 * output bytes onto one exchange byte, expecting a duplicate error until one offset moves. It also
 * checks the XML written and that Cancel discards edits. The second case writes the network file
 * directly and follows two input bytes sharing one byte through the area map, undo and redo.
 */
#include <QComboBox>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>

#include "core/lang/language_table.h"
#include "core/project/shell.h"
#include "fit_check.h"
#include "gui/common/messages.h"
#include "gui/common/text.h"
#include "gui/shell/TFMosaicoreFirmWare.h"
#include "gui/tables/TFDNet.h"
#include "gui/tables/TFDefOffset.h"
#include "gui/tables/area_map_view.h"
#include "gui/tables/grid_model.h"
#include "gui/tables/grid_view.h"
#include "window_test_project.h"

using namespace mosaicor;
using namespace mosaicor::gui;
namespace col = dnet_column;

namespace {} // namespace

class DeviceNetWindowsTest : public QObject {
    Q_OBJECT
private slots:
    // The network saved in TFDNet is what TFDefOffset maps, and its offsets are written.
    void networkThenOffsets() {
        TestProject p(1);
        QVERIFY(p.created);
        MessageRecorder messages;
        TFDNet network(p.shell, p.texts, nullptr);
        network.show();
        QCOMPARE(network.windowTitle(), QString("DeviceNet Network"));
        QCOMPARE(network.size(), QSize(784, 337));
        GridModel* model = network.model(0);
        // Edits go through the model with EditRole, the same path as typing into a cell; the
        // dnet_column number is passed through GridModel::modelColumn to get the model's column.
        const auto set = [&](int row, int column, const char* text) {
            QVERIFY(model->setData(model->index(row, GridModel::modelColumn(column)), QString(text), Qt::EditRole));
        };
        set(0, col::Id, "64");
        set(0, col::NbIn, "2");
        set(0, col::NbOut, "2");
        network.findChild<QPushButton*>("Btn_OK")->click();
        // ID 64 is refused on OK, and the message counts rows from 1, so model row 0 is reported
        // as row 1.
        QCOMPARE(messages.last(), QString("Error in row 1!! ID must be 0 or 63"));
        set(0, col::Id, "5");
        set(1, col::Id, "9");
        set(1, col::NbIn, "0");
        set(1, col::NbOut, "4");
        // The recorder is cleared before the second OK, so an empty list shows that this pass
        // reported nothing at all.
        messages.clear();
        network.findChild<QPushButton*>("Btn_OK")->click();
        QVERIFY(messages.messages().empty());
        // The screenshot goes to the temporary directory for inspection; only the success of the
        // save is checked.
        QVERIFY(network.grab().save(QDir::temp().filePath("TFDNet.png")));

        // Built after the network OK, so it reads the two slaves just saved: ID 5 with 2 in and 2
        // out, and ID 9 with 0 in and 4 out.
        TFDefOffset offsets(p.shell, p.texts, nullptr);
        offsets.show();
        QCOMPARE(offsets.windowTitle(), QString("Define DeviceNet Offset"));
        QCOMPARE(offsets.size(), QSize(482, 610));
        QCOMPARE(offsets.findChild<QLabel*>("L_None")->text(),
                 QString("Use \"None\" to not pass the byte from DeviceNet to PROFINET array"));
        QCOMPARE(offsets.slaveGrid()->rowCount(), 2);
        QCOMPARE(offsets.slaveGrid()->item(1, 0)->text(), QString("9"));
        QCOMPARE(offsets.Slave_Before_Select(), 0);
        // The first slave is selected at start, and its input grid has 2 rows, one per NB_IN byte.
        QCOMPARE(offsets.byteGrid(false)->model()->rowCount(), 2);

        // Byte OUT 1 of the first slave on PROFINET byte 10, through the drop-down list.
        offsets.tabs()->setCurrentIndex(1);
        // byteGrid(true) is the output grid on tab 1; this same view is reused after the slave
        // changes.
        QTableView* out = offsets.byteGrid(true);
        // Row 1, column 1 is the offset cell of output byte 1 of slave 5.
        const QModelIndex cell = out->model()->index(1, 1);
        out->setCurrentIndex(cell);
        out->edit(cell);
        // edit() opens the delegate's editor inside the viewport, so the combo box is looked up
        // there rather than on the window.
        auto* list = out->viewport()->findChild<QComboBox*>();
        QVERIFY(list);
        QCOMPARE(list->count(), 1439); // "None" and 0 to 1437
        list->setCurrentText("10");

        // The second slave's byte 3 on the same byte.
        offsets.slaveGrid()->setCurrentCell(1, 0);
        QCOMPARE(offsets.Slave_Before_Select(), 1);
        QCOMPARE(offsets.byteGrid(true)->model()->rowCount(), 4);
        // Offset 10 is now on slave 5 byte 1 and slave 9 byte 3, so OK must report the clash and
        // name both.
        QVERIFY(out->model()->setData(out->model()->index(3, 1), QString("10"), Qt::EditRole));
        offsets.findChild<QPushButton*>("Btn_OK")->click();
        QCOMPARE(messages.last(), QString("Error in ByteOUT! The same byte of EtherNet/IP is used in two bytes "
                                          "DeviceNet\n\r(First ID = 5 Byte = 1, Second ID = 9 Byte = 3)"));
        // Moving the second byte to 11 clears the clash, and OK then saves without messages.
        QVERIFY(out->model()->setData(out->model()->index(3, 1), QString("11"), Qt::EditRole));
        messages.clear();
        offsets.findChild<QPushButton*>("Btn_OK")->click();
        QVERIFY(messages.messages().empty());
        const QByteArray saved = p.read(ProjectFile::DNetMDefOff);
        // Slave 5's ByteOUT keeps byte 0 as "None" and byte 1 as "10"; slave 9's list ends with
        // byte 3 at "11".
        QVERIFY(saved.contains("<ByteOUT><row Offset=\"None\" Mnemonic=\"\"/><row Offset=\"10\" Mnemonic=\"\"/>"));
        QVERIFY(saved.contains("<row Offset=\"11\" Mnemonic=\"\"/></ByteOUT>"));
        QVERIFY(offsets.grab().save(QDir::temp().filePath("TFDefOffset.png")));

        // Cancel drops the edits: the next show reads the file again.
        offsets.show();
        // The unsaved edit sets slave 5 byte 0 to 3; after Cancel and a fresh show, the value read
        // from the file is still "None".
        QVERIFY(offsets.byteGrid(true)->model()->setData(offsets.byteGrid(true)->model()->index(0, 1), QString("3"),
                                                         Qt::EditRole));
        offsets.findChild<QPushButton*>("Btn_Cancel")->click();
        offsets.show();
        QCOMPARE(offsets.offsets().slaves()[0].out.at(0).offset, std::string("None"));
    }

    // Two slaves' input bytes on one PROFINET byte pass the check, and the map marks them as
    // typed, before OK.
    void offsetAreaMapMarksInputsOnOneByte() {
        TestProject p(1);
        QVERIFY(p.created);
        MessageRecorder messages;
        // The network file is written directly, bypassing TFDNet: slave 5 with 2 inputs and slave
        // 9 with 4 inputs, both without outputs.
        QFile net(qs(p.shell.projectFile(ProjectFile::DNetMNet).string()));
        QVERIFY(net.open(QIODevice::WriteOnly));
        net.write(R"(<DNET_Net><row ID="5" NB_IN="2" NB_OUT="0" Mnemonic=""/>)"
                  R"(<row ID="9" NB_IN="4" NB_OUT="0" Mnemonic=""/></DNET_Net>)");
        net.close();
        TFDefOffset offsets(p.shell, p.texts, nullptr);
        offsets.show();
        // Laid out as the other table windows: plain titles, their row height, the map beside OK.
        const auto* mapButton = offsets.findChild<QPushButton*>("Btn_AreaMap");
        // right() is inclusive, so right() + 1 is the first pixel after the map button; an 8-pixel
        // gap must separate it from OK.
        QCOMPARE(mapButton->geometry().right() + 1 + 8, offsets.findChild<QPushButton*>("Btn_OK")->x());
        // slaveGrid is a table widget with items; the cast lets both grids share one
        // initializer-list type.
        for (QTableView* grid : {static_cast<QTableView*>(offsets.slaveGrid()), offsets.byteGrid(false)}) {
            QVERIFY(!grid->horizontalHeader()->highlightSections());
            QCOMPARE(grid->verticalHeader()->defaultSectionSize(), kGridRowHeight);
        }
        expectNoClippedText(&offsets);
        AreaMapView* map = offsets.showAreaMap();
        QTableView* in = offsets.byteGrid(false);
        // Input byte 0 of slave 5 and input byte 3 of slave 9 both go to 10, which the map must
        // count as one overlap.
        QVERIFY(in->model()->setData(in->model()->index(0, 1), QString("10"), Qt::EditRole));
        offsets.slaveGrid()->setCurrentCell(1, 0);
        QVERIFY(in->model()->setData(in->model()->index(3, 1), QString("10"), Qt::EditRole));
        QCoreApplication::sendPostedEvents(); // the map follows at the next turn of the event loop
        QCOMPARE(map->map().overlaps.size(), std::size_t{1});
        QVERIFY(map->warnings()->item(0)->text().contains("DNETM_Net row 1"));
        // Clicking the read-area cell at column 10 brings the offset window to a slave using that
        // byte; here that is slave 5, index 0.
        emit map->grid(ExchangeArea::Read)->cellClicked(0, 10);
        QCOMPARE(offsets.Slave_Before_Select(), 0);
        expectNoClippedText(map);
        // Undo takes the second slave's byte back and shows that slave; redo sets it again.
        QVERIFY(offsets.undo());
        QCOMPARE(offsets.Slave_Before_Select(), 1);
        QCOMPARE(in->model()->index(3, 1).data().toString(), QString("None"));
        QCoreApplication::sendPostedEvents();
        QVERIFY(map->map().overlaps.empty());
        QVERIFY(offsets.redo());
        QCoreApplication::sendPostedEvents();
        QCOMPARE(map->map().overlaps.size(), std::size_t{1});
        // After the one undone edit has been redone, there is nothing left to redo, so redo
        // returns false.
        QVERIFY(!offsets.redo());
        offsets.findChild<QPushButton*>("Btn_OK")->click();
        QVERIFY(messages.messages().empty());
        // OK with no messages also closes the area map that was opened from this window.
        QVERIFY(!map->isVisible());
    }
};

QTEST_MAIN(DeviceNetWindowsTest)
#include "devicenet_windows_test.moc"
