/*
 * Tests the CAN windows of the table steps: the receive and send info windows, which map each
 * frame's data bytes to exchange-area bytes, the frame tables, and the J1939 and NMEA windows.
 * Each test builds a TestProject for one variant code, writes project files into it and reads back
 * what the windows save, while a MessageRecorder catches the messages they show. The info tests
 * type into byte editors as a user does, then check the range and double-use checks on OK, the
 * saved XML, the area map that follows typing, and undo and redo. The last tests check that every
 * window shows its texts whole and that each step button opens the right window.
 */
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>

#include "core/lang/language_table.h"
#include "core/project/shell.h"
#include "fit_check.h"
#include "gui/common/messages.h"
#include "gui/common/text.h"
#include "gui/shell/TFMosaicoreFirmWare.h"
#include "gui/tables/TFCAN_Frames.h"
#include "gui/tables/TFJ1939.h"
#include "gui/tables/TFNMEA.h"
#include "gui/tables/TF_CAN_Info.h"
#include "gui/tables/area_map_view.h"
#include "gui/tables/grid_model.h"
#include "window_test_project.h"

using namespace mosaicor;
using namespace mosaicor::gui;

namespace {

// A project "P" of the variant in a fresh program directory.
const QByteArray kFrames = R"x(<PROFINET_to_Receive_CAN><Receive_Frames>)x"
                           R"x(<row Cob_Id="0x101" Type="2.0A (11 bits)" Dimension="2" TimeOut="0" Mnemonic=""/>)x"
                           R"x(<row Cob_Id="258" Type="2.0A (11 bits)" Dimension="8" TimeOut="0" Mnemonic=""/>)x"
                           R"x(<row Cob_Id="0x103" Type="2.0A (11 bits)" Dimension="1" TimeOut="0" Mnemonic=""/>)x"
                           R"x(</Receive_Frames></PROFINET_to_Receive_CAN>)x";

// Types the text into byte editor k and leaves it, as the user does.
void typeByte(CanInfoWindow& window, int byte, const QString& text) {
    // Leave_Byte runs the check made when focus leaves the editor: it trims the text, refuses
    // out-of-range values and stores the byte.
    window.byteEditor(byte)->setText(text);
    window.Leave_Byte(byte);
}

} // namespace

class CanInfoTest : public QObject {
    Q_OBJECT
private slots:
    void receiveInfoMapsBytesAndRefusesADoubleUse() {
        TestProject p(0);
        QVERIFY(p.created);
        p.write(ProjectFile::CanRecFrames, kFrames);
        p.write(ProjectFile::ParGen, "<Par_Gen><PROFINET_NB_OUT>100</PROFINET_NB_OUT></Par_Gen>");
        MessageRecorder messages;
        TF_Rec_Info window(p.shell, p.texts, nullptr);
        // Child widgets are made at the first show, so none exist while the window is only
        // constructed.
        QVERIFY2(!window.findChild<QListWidget*>("LB_Frames"), "the contents wait for the first opening");
        window.show();
        QVERIFY(messages.messages().empty());
        QCOMPARE(window.windowTitle(), QString("Receive CAN Frames Info"));
        QCOMPARE(window.size(), QSize(654, 508));
        // The largest byte comes from PROFINET_NB_OUT, 100, so typed bytes may run from 0 to 99.
        QCOMPARE(window.Num_Byte_Max(), 100);
        QCOMPARE(window.frameList()->count(), 3);
        // Each frame is listed as written in the file, with the other base in parentheses: 258 is
        // 0x102, and 0x101 is 257.
        QCOMPARE(window.frameList()->item(1)->text(), QString("258  (0x102)"));
        QCOMPARE(window.frameList()->item(0)->text(), QString("0x101  (257)"));

        // The first frame has two data bytes: panels 1 and 2 only.
        QVERIFY(window.bytePanel(2)->isEnabled());
        QVERIFY(!window.bytePanel(3)->isEnabled());
        QVERIFY(window.findChild<QLabel*>("L_NotUsed3")->isVisible());
        QVERIFY(!window.findChild<QLabel*>("L_NotUsed2")->isVisible());
        QCOMPARE(window.byteEditor(1)->text(), QString("none"));

        typeByte(window, 2, " 10 ");
        QCOMPARE(window.byteEditor(2)->text(), QString("10"));
        typeByte(window, 1, "100");
        // 100 is one past the top, so it is refused and frame 0's byte 1 keeps its stored none.
        QCOMPARE(messages.last(), QString("Error Byte 1!! Value have to be between 0 to 99 or none"));
        QCOMPARE(window.access().byteText(0, 1), std::string("none"));

        window.frameList()->setCurrentRow(2);
        // Frame 0x103 has one data byte, so only panel 1 is enabled.
        QVERIFY(!window.bytePanel(2)->isEnabled());
        typeByte(window, 1, "10");
        messages.clear();
        window.findChild<QPushButton*>("Btn_OK")->click();
        QCOMPARE(messages.last(),
                 QString("Error!! The Byte 10 is used in COB ID 0x103 in Byte 1 and in COB ID 0x101 in Byte 2"));
        QVERIFY(window.isVisible());
        QCOMPARE(window.frameList()->currentRow(), 2);
        QVERIFY(p.read(ProjectFile::CanRecInfo).isEmpty());

        // none is accepted in any case.
        typeByte(window, 1, "NONE");
        window.frameList()->setCurrentRow(1);
        typeByte(window, 8, "99");
        messages.clear();
        window.findChild<QPushButton*>("Btn_OK")->click();
        QVERIFY(messages.messages().empty());
        QVERIFY(!window.isVisible());
        QCOMPARE(p.read(ProjectFile::CanRecInfo),
                 QByteArray(
                     R"(<Receive_Frames_Info>)"
                     R"(<row B1="65535" B2="10" B3="65535" B4="65535" B5="65535" B6="65535" B7="65535" B8="65535"/>)"
                     R"(<row B1="65535" B2="65535" B3="65535" B4="65535" B5="65535" B6="65535" B7="65535" B8="99"/>)"
                     R"(<row B1="65535" B2="65535" B3="65535" B4="65535" B5="65535" B6="65535" B7="65535" B8="65535"/>)"
                     R"(</Receive_Frames_Info><!--SW_VERSION = 1.114-->)"));

        // The next opening shows the saved bytes.
        window.show();
        // Opening again reads the saved file back into the editors.
        window.frameList()->setCurrentRow(1);
        QCOMPARE(window.byteEditor(8)->text(), QString("99"));
    }

    // The map shows the bytes as typed, before OK, and a click on one selects its frame.
    void areaMapFollowsTheBytesTyped() {
        TestProject p(0);
        QVERIFY(p.created);
        p.write(ProjectFile::CanRecFrames, kFrames);
        MessageRecorder messages;
        TF_Rec_Info window(p.shell, p.texts, nullptr);
        window.show();
        QVERIFY(window.findChild<QPushButton*>("Btn_AreaMap"));
        expectNoClippedText(&window);
        AreaMapView* map = window.showAreaMap();
        QVERIFY(map->map().ranges.empty());
        typeByte(window, 2, "10");
        window.frameList()->setCurrentRow(2);
        typeByte(window, 1, "10");
        QCoreApplication::sendPostedEvents(); // the map follows at the next turn of the event loop
        // Byte 10 used by frames 0 and 2 makes one overlap, and the warning points at the frame
        // table's third row.
        QCOMPARE(map->map().overlaps.size(), std::size_t{1});
        QVERIFY(map->warnings()->item(0)->text().contains("CAN_Rec_Frames Receive_Frames row 3"));
        // A click on the read area's cell in column 10 moves the list from frame 2 to frame 0.
        emit map->grid(ExchangeArea::Read)->cellClicked(0, 10);
        QCOMPARE(window.frameList()->currentRow(), 0);
        typeByte(window, 2, "none");
        QCoreApplication::sendPostedEvents();
        QVERIFY(map->map().overlaps.empty());
        // With frame 0's byte cleared, only frame 2's byte 10 is left: one range, no overlap.
        QCOMPARE(map->map().ranges.size(), std::size_t{1});

        // Undo and redo the bytes set; in an editor without typing of its own, the keys do it.
        window.frameList()->setCurrentRow(2);
        // Undo reverts the last byte set, frame 0's byte 2 back to 10, and switches the list to
        // that frame although frame 2 was selected.
        QVERIFY(window.undo());
        QCOMPARE(window.frameList()->currentRow(), 0);
        QCOMPARE(window.byteEditor(2)->text(), QString("10"));
        QCoreApplication::sendPostedEvents();
        QCOMPARE(map->map().overlaps.size(), std::size_t{1});
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        window.byteEditor(1)->setFocus();
        // Ctrl+Y in an editor with no typing of its own redoes the window's last change, clearing
        // frame 0's byte 2 again.
        QTest::keyClick(window.byteEditor(1), Qt::Key_Y, Qt::ControlModifier);
        QCoreApplication::sendPostedEvents();
        QVERIFY(map->map().overlaps.empty());
        QCOMPARE(window.byteEditor(2)->text(), QString("none"));
        window.byteEditor(1)->insert("7");
        // After 7 is inserted the editor has typing of its own, so Ctrl+Z undoes that inside the
        // editor and leaves the window's bytes and the map as they were.
        QTest::keyClick(window.byteEditor(1), Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(window.byteEditor(1)->text(), QString("none"));
        QCoreApplication::sendPostedEvents();
        QVERIFY(map->map().overlaps.empty());
        window.reject();
        // Rejecting the window also closes the map it opened.
        QVERIFY(!map->isVisible());
    }

    void sendInfoWithoutFramesAndOnAnSnmpAgent() {
        TestProject p(34);
        QVERIFY(p.created);
        MessageRecorder messages;
        TF_Sen_Info window(p.shell, p.texts, nullptr);
        window.show();
        // Variant 34 allows 1024 bytes and its project has no frames, so no byte panel is enabled.
        QCOMPARE(window.Num_Byte_Max(), 1024);
        QCOMPARE(window.frameList()->count(), 0);
        for (int byte = 1; byte <= 8; ++byte) QVERIFY(!window.bytePanel(byte)->isEnabled());
        bool snmp = false;
        for (QLabel* label : window.findChildren<QLabel*>()) snmp = snmp || label->text() == "of SNMP";
        QVERIFY(snmp);
        window.findChild<QPushButton*>("Btn_OK")->click();
        // With no frames, OK still writes an info file holding an empty element.
        QCOMPARE(p.read(ProjectFile::CanSendInfo), QByteArray("<Send_Frames_Info/><!--SW_VERSION = 1.000-->"));
        QVERIFY(messages.messages().empty());
    }

    void anUnreadableFrameFileKeepsTheInfoFile() {
        TestProject p(0);
        QVERIFY(p.created);
        p.write(ProjectFile::CanRecFrames, "<PROFINET_to_Receive_CAN><Receive_Frames>");
        const QByteArray info = R"(<Receive_Frames_Info><row B1="1"/></Receive_Frames_Info>)";
        p.write(ProjectFile::CanRecInfo, info);
        MessageRecorder messages(false);
        TF_Rec_Info window(p.shell, p.texts, nullptr);
        window.show();
        // The frame file is cut short, so opening warns once and names that file.
        QCOMPARE(messages.messages().size(), std::size_t{1});
        QCOMPARE(messages.messages().front().kind, MessageKind::Warning);
        QVERIFY2(messages.last().contains("CAN_Rec_Frames.xml"), qPrintable(messages.last()));
        window.findChild<QPushButton*>("Btn_OK")->click();
        QCOMPARE(messages.messages().back().kind, MessageKind::Question);
        // After the question raised on OK, the existing info file is left byte for byte as it was.
        QCOMPARE(p.read(ProjectFile::CanRecInfo), info);
    }

    void frameWindowsEditCheckAndSave() {
        TestProject p(0);
        QVERIFY(p.created);
        MessageRecorder messages;
        TFCAN_Send_Frame window(p.shell, p.texts, nullptr);
        window.show();
        QCOMPARE(window.windowTitle(), QString("Send CAN Frames"));
        QCOMPARE(window.width(), 759);
        QCOMPARE(window.model(0)->rowCount(), 500);
        Grid& grid = window.access().table().grid(0);
        grid.setRowTexts(1, {"0x7FF", "2.0A (11 bits)", "0", "On Data Change", "0", ""});
        grid.setRowTexts(2, {"0x800", "2.0A (11 bits)", "8", "On Timer", "10", ""});
        window.findChild<QPushButton*>("Btn_OK")->click();
        // 0x800 is past the 11-bit range of a 2.0A frame, so row 2 is refused.
        QCOMPARE(messages.last(), QString("Error row 2!! CAN Cob-Id must be between 0x000 and 0x7FF"));
        // The same Cob-Id fits the 29-bit type, so OK then passes and the row is saved.
        grid.setCell(2, can_send::Type, "2.0B (29 bits)");
        messages.clear();
        window.findChild<QPushButton*>("Btn_OK")->click();
        QVERIFY(messages.messages().empty());
        QVERIFY(p.read(ProjectFile::CanSendFrames).contains(R"x(<row Cob_Id="0x800" Type="2.0B (29 bits)")x"));
    }

    void everyWindowShowsItsTextsWhole() {
        // The info windows' trailing text is longest for the PROFINET variants.
        TestProject can(0), j1939(32), nmea(28);
        MessageRecorder messages;
        TF_Rec_Info receiveInfo(can.shell, can.texts, nullptr);
        TF_Sen_Info sendInfo(can.shell, can.texts, nullptr);
        TFCAN_Rec_Frames receiveFrames(can.shell, can.texts, nullptr);
        TFCAN_Send_Frame sendFrames(can.shell, can.texts, nullptr);
        TFReceiveJ1939 receiveJ1939(j1939.shell, j1939.texts, nullptr);
        TFTransmitJ1939 transmitJ1939(j1939.shell, j1939.texts, nullptr);
        TFReceiveNMEA receiveNmea(nmea.shell, nmea.texts, nullptr);
        TFTransmitNMEA transmitNmea(nmea.shell, nmea.texts, nullptr);
        // Each window is shown, checked for clipped text and grabbed, so it must paint.
        for (QDialog* window :
             std::initializer_list<QDialog*>{&receiveInfo, &sendInfo, &receiveFrames, &sendFrames, &receiveJ1939,
                                             &transmitJ1939, &receiveNmea, &transmitNmea}) {
            window->show();
            expectNoClippedText(window);
            QVERIFY(!window->grab().isNull());
            window->hide();
        }
        QVERIFY(messages.messages().empty());
    }

    // Each row pairs a variant code with a step button and the object name of the window that
    // button must open.
    void stepsOpenTheWindowsWhereTheVariantHasThem_data() {
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("step");
        QTest::addColumn<QString>("opened");
        QTest::newRow("0 receive info") << 0 << int(StepButton::CanRecInfo) << "TF_Rec_Info";
        QTest::newRow("15 send info") << 15 << int(StepButton::CanSendInfo) << "TF_Sen_Info";
        QTest::newRow("27 receive frames") << 27 << int(StepButton::CanRecFrame) << "TFCAN_Rec_Frames";
        QTest::newRow("34 send frames") << 34 << int(StepButton::CanSendFrame) << "TFCAN_Send_Frame";
        QTest::newRow("6 J1939 receive") << 6 << int(StepButton::J1939RecFrame) << "TFReceiveJ1939";
        QTest::newRow("32 J1939 transmit") << 32 << int(StepButton::J1939SendFrame) << "TFTransmitJ1939";
        QTest::newRow("7 NMEA receive") << 7 << int(StepButton::NmeaRecFrame) << "TFReceiveNMEA";
        QTest::newRow("28 NMEA transmit") << 28 << int(StepButton::NmeaSendFrame) << "TFTransmitNMEA";
    }
    void stepsOpenTheWindowsWhereTheVariantHasThem() {
        QFETCH(int, code);
        QFETCH(int, step);
        QFETCH(QString, opened);
        TestProject p(code);
        QVERIFY(p.created);
        QVERIFY(!p.shell.saveSettings().fault); // the main window's start-up reopens the project
        TFMosaicoreFirmWare main(p.shell, p.texts);
        QString ran;
        QSize size;
        // The runner records which dialog ran and its size when shown, then rejects it so the
        // click returns.
        main.setDialogRunner([&ran, &size](QDialog& dialog) {
            ran = dialog.objectName();
            dialog.show();
            size = dialog.size();
            dialog.hide();
            return int(QDialog::Rejected);
        });
        MessageRecorder messages;
        main.button(static_cast<StepButton>(step))->click();
        QCOMPARE(ran, opened);
        QVERIFY(messages.messages().empty());
        // Every window opens at least 654 wide, the width of the receive info window.
        QVERIFY(size.width() >= 654);
    }
};

QTEST_MAIN(CanInfoTest)
#include "can_info_test.moc"
