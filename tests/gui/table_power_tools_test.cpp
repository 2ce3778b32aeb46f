#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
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

void setReadRow(TFSetAccess& window, int row, const char* type, const char* position, const char* points) {
    GridModel* model = window.model(kModbusReadGrid);
    const std::pair<int, const char*> cells[] = {{r::SlaveId, "1"},       {r::Type, type},    {r::Address, "0"},
                                                 {r::NPoint, points},     {r::PollTime, "1"}, {r::MaxError, "0"},
                                                 {r::Position, position}, {r::Bit, "0"},      {r::Mnemonic, "m"}};
    for (const auto& [column, text] : cells)
        QVERIFY(model->setData(model->index(GridModel::modelRow(row), GridModel::modelColumn(column)), text));
}

std::vector<std::string> readRows(const TFSetAccess& window) {
    std::vector<std::string> rows;
    const Grid& grid = const_cast<TFSetAccess&>(window).access().table().grid(kModbusReadGrid);
    for (int row = 1; row <= 4; ++row)
        for (const std::string& cell : grid.rowTexts(row)) rows.push_back(cell);
    return rows;
}

} // namespace

class TablePowerToolsTest : public QObject {
    Q_OBJECT
private slots:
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
        const std::vector<std::string> typed = readRows(window);

        // Paste row 1 over row 3.
        window.setActiveGrid(kModbusReadGrid);
        window.setCurrentCell(kModbusReadGrid, 1, r::SlaveId);
        window.findChild<QPushButton*>("Btn_CopyRow")->click();
        window.setCurrentCell(kModbusReadGrid, 3, r::SlaveId);
        window.findChild<QPushButton*>("Btn_PasteRow")->click();
        QCOMPARE(window.access().table().grid(kModbusReadGrid).cell(3, r::Position), std::string("0"));
        QVERIFY(window.undo());
        QCOMPARE(readRows(window), typed);
        QVERIFY(window.redo());
        QCOMPARE(window.access().table().grid(kModbusReadGrid).cell(3, r::Position), std::string("0"));
        QVERIFY(window.undo());

        // Delete row 1 (after the question), then Ctrl+Z.
        window.setCurrentCell(kModbusReadGrid, 1, r::SlaveId);
        window.findChild<QPushButton*>("Btn_DeleteRow")->click();
        QCOMPARE(window.access().table().grid(kModbusReadGrid).cell(1, r::Position), std::string("4"));
        QTest::keyClick(&window, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(readRows(window), typed);
        QTest::keyClick(&window, Qt::Key_Y, Qt::ControlModifier);
        QCOMPARE(window.access().table().grid(kModbusReadGrid).cell(1, r::Position), std::string("4"));
        QTest::keyClick(&window, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier); // redo: nothing left
        QVERIFY(window.undo());
        QCOMPARE(readRows(window), typed);
        QCOMPARE(window.model(kModbusReadGrid)
                     ->index(GridModel::modelRow(1), GridModel::modelColumn(r::Position))
                     .data()
                     .toString(),
                 QString("0"));

        // Import: a refused CSV leaves the grid; an accepted one is one undo step.
        const std::filesystem::path csv = p.shell.activeProjectPath() / "t.csv";
        QVERIFY(window.exportCsv(csv));
        QFile out(qs(csv.string()));
        QVERIFY(out.open(QIODevice::WriteOnly));
        // Every column named, the write section held empty by its header line.
        constexpr const char* kReadHeader =
            "Section,Enable,Slave_ID,Type,Address,NPoint,PollTime,MaxError,Position,Bit,Swap,Swap_Word,Mnemonic\r\n";
        constexpr const char* kWriteHeader = "Section,Enable,Slave_ID,Type,Address,NPoint,PollTime,OnChange,MaxError,"
                                             "Position,Bit,Swap,Swap_Word,Force_F16,Mnemonic\r\n";
        out.write((std::string(kReadHeader) + "Modbus_Read,Y,0,Holding Register,0,1,1,0,9,0,N,N,x\r\n" + kWriteHeader)
                      .c_str());
        out.close();
        messages.clear();
        QVERIFY(!window.importCsv(csv));
        QCOMPARE(messages.last(), QString("Error row 1!! [Modbus Read] Slave ID must be between 1 and 247"));
        QCOMPARE(readRows(window), typed);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write((std::string(kReadHeader) + "Modbus_Read,Y,5,Holding Register,0,1,1,0,9,0,N,N,x\r\n" + kWriteHeader)
                      .c_str());
        out.close();
        QVERIFY(window.importCsv(csv));
        QCOMPARE(window.access().table().grid(kModbusReadGrid).cell(1, r::Position), std::string("9"));
        QCOMPARE(window.access().table().grid(kModbusReadGrid).tableEnd(), 1);
        QVERIFY(window.undo());
        QCOMPARE(readRows(window), typed);
        // Nothing was written: the file waits for OK.
        QVERIFY(!std::filesystem::exists(p.shell.activeProjectPath() / "ModbusM_SetAccess.xml"));

        // Each show starts a new history.
        window.reject();
        window.show();
        QVERIFY(!window.undo());
    }

    void areaMapMarksAnOverlapMadeInTheGrid() {
        TestProject p(25);
        MessageRecorder messages;
        TFSetAccess window(p.shell, p.texts, nullptr);
        window.show();
        setReadRow(window, 1, "Holding Register", "0", "2"); // bytes 0-3
        setReadRow(window, 2, "Coil Status", "5", "8");      // byte 5
        AreaMapView* map = window.showAreaMap();
        QVERIFY(map && map->isVisible());
        QVERIFY(map->map().overlaps.empty());
        QCOMPARE(map->warnings()->item(0)->text(), QString("None"));
        QTableWidget* bytes = map->grid(ExchangeArea::Read);
        QCOMPARE(bytes->rowCount(), 512 / AreaMapView::kBytesPerLine);
        QVERIFY(bytes->item(0, 3));
        QVERIFY(!bytes->item(0, 4));
        QVERIFY(bytes->item(0, 0)->toolTip().contains("ModbusM_SetAccess Modbus_Read row 1"));
        // Each row is labelled at its first byte, with its mnemonic across its bytes where it
        // fits, and coloured apart from its neighbour; the legend lists the rows of the area
        // shown.
        QCOMPARE(bytes->item(0, 0)->text(), QString("1 m"));
        QCOMPARE(bytes->columnSpan(0, 0), 4);
        QVERIFY(bytes->item(0, 0)->toolTip().startsWith("Bytes 0-3\n"));
        QCOMPARE(bytes->item(0, 1)->text(), QString());
        QCOMPARE(bytes->item(0, 5)->text(), QString("2 m")); // short enough for one byte
        QCOMPARE(bytes->columnSpan(0, 5), 1);
        QVERIFY(bytes->item(0, 0)->background() != bytes->item(0, 5)->background());
        QCOMPARE(map->legend()->count(), 2);
        QCOMPARE(map->legend()->item(1)->text(), QString("2  m  byte 5  ModbusM_SetAccess Modbus_Read row 2"));
        QCOMPARE(map->legend()->item(1)->background(), bytes->item(0, 5)->background());
        GridModel* model = window.model(kModbusReadGrid);
        QVERIFY(model->setData(model->index(GridModel::modelRow(1), GridModel::modelColumn(r::Mnemonic)),
                               "a mnemonic longer than four bytes"));
        QCOMPARE(bytes->item(0, 0)->text(), QString("1"));
        QVERIFY(map->legend()->item(0)->text().startsWith("1  a mnemonic longer than four bytes  bytes 0-3  "));

        // Row 2 moved onto byte 3, unsaved: the map follows.
        QVERIFY(model->setData(model->index(GridModel::modelRow(2), GridModel::modelColumn(r::Position)), "3"));
        QCOMPARE(map->map().overlaps.size(), std::size_t{1});
        QCOMPARE(bytes->item(0, 3)->text(), QString("!!"));
        QVERIFY(map->warnings()->item(0)->text().startsWith("Overlap in the read area, byte 3"));
        // A click on a byte selects its row in the table.
        window.setCurrentCell(kModbusReadGrid, 7, r::SlaveId);
        emit bytes->cellClicked(0, 2);
        QCOMPARE(window.currentRow(), 1);
        QVERIFY(window.undo());
        QVERIFY(map->map().overlaps.empty());

        expectNoClippedText(map);
        map->findChild<QPushButton*>("Btn_Close")->click();
        QVERIFY(!map->isVisible());
        expectNoClippedText(&window);
    }

    void areaMapShowsAHugeAreaOnlyInPart() {
        AreaMap map;
        map.areaBytes[0] = 2000000000; // as a ParGen.xml may say
        AreaRange range;
        range.firstBit = 8LL * 1999999990;
        range.bits = 8LL * 100;
        range.areaBytes = map.areaBytes[0];
        map.ranges.push_back(range);
        AreaMapView view(*Variant::fromCode(25), nullptr);
        view.setMap(map);
        QCOMPARE(view.grid(ExchangeArea::Read)->rowCount(),
                 int(AreaMapView::kMaxShownBytes / AreaMapView::kBytesPerLine));
        QCOMPARE(view.warnings()->count(), 1); // runs past its area
    }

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
        AreaMapView* map = window.showAreaMap();
        QVERIFY(map->map().ranges.empty());
        expectNoClippedText(map);
    }

    // The map button stands only where the tables put data into the exchange areas, or take
    // it from them: an empty map has nothing to show.
    void areaMapButtonOnlyWhereTheTableHasAreaData() {
        struct Case {
            int code;
            std::function<TableWindow*(TestProject&)> make;
            bool mapped;
        };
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
            const std::unique_ptr<TableWindow> window(c.make(p));
            window->show();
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
        TestProject p(0);
        QVERIFY(p.created);
        MessageRecorder messages;
        const auto write = [&p](ProjectFile file, const char* text) {
            QFile out(qs(p.shell.projectFile(file).string()));
            QVERIFY(out.open(QIODevice::WriteOnly));
            out.write(text);
        };
        write(ProjectFile::CanRecFrames,
              R"x(<PROFINET_to_Receive_CAN><Receive_Frames>)x"
              R"x(<row Cob_Id="0x101" Type="2.0A (11 bits)" Dimension="2" TimeOut="0" Mnemonic="a"/>)x"
              R"x(<row Cob_Id="0x102" Type="2.0A (11 bits)" Dimension="1" TimeOut="0" Mnemonic="b"/>)x"
              R"x(</Receive_Frames></PROFINET_to_Receive_CAN>)x");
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
        const int line = 11 / AreaMapView::kBytesPerLine;
        const int column = 11 % AreaMapView::kBytesPerLine;
        QCOMPARE(bytes->item(line, column)->text(), QString("!!"));
        QVERIFY(bytes->item(line, column - 1)->toolTip().contains("CAN_Rec_Frames Receive_Frames row 1"));

        // Frame 1 shortened to one byte, unsaved: its second byte no longer lands on byte 11.
        GridModel* model = window.model(0);
        QVERIFY(model->setData(model->index(GridModel::modelRow(1), GridModel::modelColumn(can_rec::Dimension)), "1"));
        QVERIFY(map->map().overlaps.empty());
        QCOMPARE(map->map().ranges.size(), std::size_t{2});
        QVERIFY(window.undo());
        QCOMPARE(map->map().overlaps.size(), std::size_t{1});
        expectNoClippedText(map);
        window.reject();
    }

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
        QVERIFY(window.undo());
        QCOMPARE(octet->text(), octetBefore);
        QCOMPARE(edit->text(), QString("ab"));
        QVERIFY(window.undo());
        QCOMPARE(edit->text(), before);
        QVERIFY(!window.undo());
        QTest::keyClick(&window, Qt::Key_Y, Qt::ControlModifier);
        QCOMPARE(edit->text(), QString("ab"));
        window.reject();
    }
};

QTEST_MAIN(TablePowerToolsTest)
#include "table_power_tools_test.moc"
