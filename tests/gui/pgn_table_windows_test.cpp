/*
 * Drives the J1939 and NMEA 2000 PGN table windows through their OK button and checks what each
 * one accepts or refuses. Each test builds a TestProject for a variant code and records the
 * window's messages with MessageRecorder. It then types row texts straight into the first grid of
 * the window's table and clicks Btn_OK. A refused table leaves the window open and writes nothing
 * into the project. An accepted one hides the window and writes its project file, which the test
 * reads back through the project.
 */
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include "core/lang/language_table.h"
#include "core/project/shell.h"
#include "gui/common/messages.h"
#include "gui/common/text.h"
#include "gui/tables/TFJ1939.h"
#include "gui/tables/TFNMEA.h"
#include "gui/tables/grid_model.h"
#include "window_test_project.h"

using namespace mosaicor;
using namespace mosaicor::gui;

namespace {} // namespace

class PgnTableWindowsTest : public QObject {
    Q_OBJECT
private slots:
    // Row 1 asks for 1000 bytes and row 2 for 439, which makes 1439 in total, one more than the
    // 1438 of NUM_BYTE_OUT. Lowering row 2 to 438 gives exactly 1438, which must pass.
    void j1939TransmitRefusesThe1439thByte() {
        TestProject p(6);
        QVERIFY(p.created);
        MessageRecorder messages;
        TFTransmitJ1939 window(p.shell, p.texts, nullptr);
        window.show();
        QCOMPARE(window.windowTitle(), QString("Transmit J1939 Frames"));
        QCOMPARE(window.NUM_BYTE_OUT(), 1438);
        QCOMPARE(window.model(0)->rowCount(), 62);
        Grid& grid = window.access().table().grid(0);
        // A fresh row holds the load defaults.
        QCOMPARE(grid.cell(1, j1939_send::NumByte), std::string("8"));
        grid.setRowTexts(1, {"3", "0", "0xFEF1", "0", "1000", "N", "N", "N", "", ""});
        grid.setRowTexts(2, {"3", "1", "0xFEF2", "0", "439", "N", "Y", "N", "", ""});
        window.findChild<QPushButton*>("Btn_OK")->click();
        // The refusal comes before anything is saved, so the window stays visible and the
        // send-frames file stays empty.
        QCOMPARE(messages.last(), QString("Error!! Too many bytes of data, the max number is 1438"));
        QVERIFY(window.isVisible());
        QVERIFY(p.read(ProjectFile::J1939SendFrames).isEmpty());

        grid.setCell(2, j1939_send::NumByte, "438");
        // Cleared so that the empty check below sees only what the second click raises.
        messages.clear();
        window.findChild<QPushButton*>("Btn_OK")->click();
        QVERIFY(messages.messages().empty());
        QVERIFY(!window.isVisible());
        // The saved XML begins with row 1, whose priority 3 and DP 0 are the values typed above.
        QVERIFY(p.read(ProjectFile::J1939SendFrames).startsWith(R"(<Receive_J1939><row Priority="3" DP="0")"));
    }

    // Each window checks its own limits. J1939 refuses a PGN above 0xFFFF. The NMEA 2000 receive
    // window refuses 200 plus 24 bytes, which is 224, one past 223.
    void receiveWindowsRefuseTheirOwnRules() {
        TestProject j(14);
        QVERIFY(j.created);
        MessageRecorder messages;
        TFReceiveJ1939 j1939(j.shell, j.texts, nullptr);
        j1939.show();
        QCOMPARE(j1939.NUM_BYTE_IN(), 1438);
        j1939.access().table().grid(0).setRowTexts(1, {"0", "0x1FFFF", "0", "N", "", "", "N", "N", "1000", ""});
        j1939.findChild<QPushButton*>("Btn_OK")->click();
        QCOMPARE(messages.last(), QString("Error in row 1!! PGN must be between 0x0000 and 0xFFFF"));

        TestProject n(7);
        QVERIFY(n.created);
        TFReceiveNMEA nmea(n.shell, n.texts, nullptr);
        nmea.show();
        QCOMPARE(nmea.windowTitle(), QString("Receive NMEA 2000 Frames"));
        QCOMPARE(nmea.NUM_BYTE_IN(), 512);
        nmea.access().table().grid(0).setRowTexts(1, {"0x1FFFF", "0", "N", "Y", "200", "24", "N", ""});
        nmea.findChild<QPushButton*>("Btn_OK")->click();
        QCOMPARE(messages.last(), QString("Error in row 1!! Start Byte plus Number Bytes must be between 0 and 223"));

        // The transmit window uses the same project as the NMEA receive window. With one valid row
        // it writes the NMEA send-frames file and raises no message.
        TFTransmitNMEA transmit(n.shell, n.texts, nullptr);
        transmit.show();
        QCOMPARE(transmit.NUM_BYTE_OUT(), 512);
        transmit.access().table().grid(0).setRowTexts(1, {"1", "1", "1", "N", "0", "N", "N", "N", "", ""});
        // Cleared because the recorder still holds the receive window's error.
        messages.clear();
        transmit.findChild<QPushButton*>("Btn_OK")->click();
        QVERIFY(messages.messages().empty());
        QVERIFY(!n.read(ProjectFile::NmeaSendFrames).isEmpty());
    }
};

QTEST_MAIN(PgnTableWindowsTest)
#include "pgn_table_windows_test.moc"
