/*
 * Drives the firmware-update step window through a main window opened over a temporary program
 * directory, checking what the user sees and the job file handed to an updater script. Harness
 * writes the settings naming project "Plant" and the last address, plus an executable shell script
 * named as the updater, and driveUpdate walks the window page by page. Each slot builds its own
 * Harness, so no state passes between slots.
 */
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include "core/lang/language_table.h"
#include "core/project/shell.h"
#include "gui/common/messages.h"
#include "gui/shell/TFMosaicoreFirmWare.h"
#include "gui/update/TFBootTCP.h"

using namespace mosaicor;
using namespace mosaicor::gui;

namespace {

// The main window of variant 25 over a fresh program directory, with the project "Plant" open
// and a stand-in updater that records its arguments and the job file it found.
struct Harness {
    // home is declared before shell, so the temporary directory exists before the initializer
    // hands its path to ProgramDirs::under; reordering the members would read home before it is
    // constructed.
    explicit Harness(const QString& lastAddress = "127.0.0.1")
        : shell(*Variant::fromCode(25), ProgramDirs::under(home.path().toStdString())) {
        QDir(home.path()).mkpath("PROJECTS/Plant/bin");
        Settings settings;
        settings.projectName = "Plant";
        settings.ipAddress = lastAddress.toStdString();
        writeSettings(shell.settingsFile(), settings);
        QFile updater(home.filePath("Ethernet_Update"));
        updater.open(QIODevice::WriteOnly);
        // The script changes to its own directory, so ran.txt and seen.xml land in home whatever
        // the working directory: ran.txt holds the number of arguments, seen.xml the job file as
        // it stood when the script ran.
        updater.write("#!/bin/sh\ncd \"$(dirname \"$0\")\"\necho \"$#\" > ran.txt\ncp Ethernet_Update.xml seen.xml\n");
        updater.close();
        updater.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        window = std::make_unique<TFMosaicoreFirmWare>(shell, texts);
        window->show();
    }
    // The cast assumes the step registered as "TFBootTCP" is that class; find then searches only
    // among that window's children.
    TFBootTCP* update() const { return static_cast<TFBootTCP*>(window->stepWindow("TFBootTCP")); }
    template <class T> T* find(const char* name) const { return update()->findChild<T*>(name); }
    QByteArray read(const QString& name) const {
        QFile file(home.filePath(name));
        // A missing file reads as an empty array, so a comparison fails instead of the test
        // stopping on an error.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QTemporaryDir home;
    Shell shell;
    LanguageTable texts;
    std::unique_ptr<TFMosaicoreFirmWare> window;
};

// The user's way through the window: check, next, execute twice.
void driveUpdate(Harness& h, TFBootTCP& window) {
    TFBootTCP* update = &window;
    QVERIFY(QFile::exists(h.home.filePath("PROJECTS/Plant/bin/bank.bin")));
    QCOMPARE(h.find<QLabel>("L_IP")->text(), QString("Insert the IP Address of GX-225"));
    for (int i = 0; i < 4; ++i) QCOMPARE(update->addressBox(i)->text(), QString(i == 0 ? "127" : i == 3 ? "1" : "0"));
    QVERIFY(h.find<QWidget>("Page1")->isVisible());
    QVERIFY(!h.find<QWidget>("Page2")->isVisible());
    QVERIFY(!h.find<QPushButton>("Btn_Execute")->isVisible());

    h.find<QPushButton>("Btn_Ping")->click();
    QLabel* result = h.find<QLabel>("LPing");
    QCOMPARE(result->text(), QString("Device Found!"));
    QVERIFY(result->styleSheet().contains("green"));
    QVERIFY(update->Esegui_Ping());

    // Unchecking reading back is what the job later shows as Ope_Read_Back 0.
    h.find<QCheckBox>("CB_ReadFirmware")->setChecked(false);
    h.find<QPushButton>("Btn_Next")->click();
    QVERIFY(h.find<QWidget>("Page2")->isVisible());
    QVERIFY(!h.find<QWidget>("Page1")->isVisible());
    QVERIFY(!h.find<QPushButton>("Btn_Next")->isVisible());
    QVERIFY(h.find<QPushButton>("Btn_Execute")->isVisible());

    h.find<QPushButton>("Btn_Execute")->click();
    // "0\n" means the script received no arguments, so the job file beside it is its only input.
    QCOMPARE(h.read("ran.txt"), QByteArray("0\n"));
    const QByteArray job = h.read("seen.xml");
    QVERIFY(job.contains("<IP_Address_Dev>127.0.0.1</IP_Address_Dev>"));
    QVERIFY(job.contains("<Ope_Read_Back>0</Ope_Read_Back>"));
    QVERIFY(job.contains(h.home.filePath("PROJECTS/Plant/bin/bank.bin").toUtf8()));
    // The job names the project's bank file and the MASTER simulation file by absolute paths under
    // home.
    QVERIFY(job.contains(h.home.filePath("MASTER/Sim225.sim").toUtf8()));

    // Execute may be pressed again; the window stays on its second page.
    QFile::remove(h.home.filePath("ran.txt"));
    h.find<QPushButton>("Btn_Execute")->click();
    QVERIFY(QFile::exists(h.home.filePath("ran.txt")));
    QVERIFY(h.find<QWidget>("Page2")->isVisible());
}

} // namespace

class UpdateWindowTest : public QObject {
    Q_OBJECT
private slots:
    // "Update Device" builds the bank files, then the user pings the loopback device, goes on
    // and executes the update: the job file is in place when the updater runs.
    void updatesTheLoopbackDevice() {
        Harness h;
        bool driven = false;
        // The runner replaces the modal run of each dialog the window opens: other dialogs are
        // rejected at once, the update dialog is shown, driven and closed with Rejected.
        h.window->setDialogRunner([&](QDialog& dialog) {
            auto* update = qobject_cast<TFBootTCP*>(&dialog);
            if (!update) return int(QDialog::Rejected);
            driven = true;
            dialog.show();
            driveUpdate(h, *update);
            dialog.hide();
            return int(QDialog::Rejected);
        });
        h.window->button(StepButton::CreateBin)->click();
        QVERIFY(driven);
        QCOMPARE(h.shell.settings().ipAddress, std::string("127.0.0.1"));

        // The next opening starts again on the first page, without a check, with the choices kept.
        TFBootTCP* update = h.update();
        update->show();
        // Reopening clears the last check, so Next would again need a ping, while the checkbox
        // choices stay as they were.
        QVERIFY(!update->Esegui_Ping());
        QVERIFY(h.find<QWidget>("Page1")->isVisible());
        QVERIFY(!h.find<QCheckBox>("CB_ReadFirmware")->isChecked());
        QVERIFY(h.find<QCheckBox>("CB_Project")->isChecked());
        update->hide();
    }

    void nextNeedsASuccessfulCheck() {
        Harness h;
        TFBootTCP* update = h.update();
        update->show();
        MessageRecorder recorder;
        h.find<QPushButton>("Btn_Next")->click();
        // Next before any successful ping reports through the message box and stays on page 1.
        QCOMPARE(recorder.last(), QString("Device not found in network"));
        QVERIFY(h.find<QWidget>("Page1")->isVisible());

        // 300 is above 255, so the check reports an address error in red.
        update->addressBox(0)->setText("300");
        h.find<QPushButton>("Btn_Ping")->click();
        QCOMPARE(h.find<QLabel>("LPing")->text(), QString("Error!!! Check the Ip Address"));
        QVERIFY(h.find<QLabel>("LPing")->styleSheet().contains("red"));
        recorder.clear();
        h.find<QPushButton>("Btn_Next")->click();
        QCOMPARE(recorder.last(), QString("Device not found in network"));
        QCOMPARE(h.shell.settings().ipAddress, std::string("127.0.0.1"));
        update->hide();
    }

    // A stored address with a part above 255 leaves the boxes as they were.
    void storedAddressMustBeValid() {
        Harness h("192.168.0.256");
        TFBootTCP* update = h.update();
        // The boxes are set to "7" before showing so that an unchanged result is visible: the
        // stored address ends in 256, so show() keeps them.
        for (int i = 0; i < 4; ++i) update->addressBox(i)->setText("7");
        update->show();
        for (int i = 0; i < 4; ++i) QCOMPARE(update->addressBox(i)->text(), QString("7"));
        update->hide();
    }

    void dotJumpsToTheNextBox() {
        Harness h;
        TFBootTCP* update = h.update();
        update->show();
        // Key clicks need the window active, or focus would not move between boxes.
        QVERIFY(QTest::qWaitForWindowActive(update));
        for (int i = 0; i < 4; ++i) update->addressBox(i)->clear();
        update->addressBox(0)->setFocus();
        // The dot is not typed into box 0; it moves the focus to box 1.
        QTest::keyClicks(update->addressBox(0), "10.");
        QCOMPARE(update->addressBox(0)->text(), QString("10"));
        QCOMPARE(QApplication::focusWidget(), update->addressBox(1));
        QTest::keyClicks(update->addressBox(3), "4.");
        // Box 3 has no next box, so there the dot stays as text.
        QCOMPARE(update->addressBox(3)->text(), QString("4."));
        update->hide();
    }

    void textsComeFromTheLanguageTable() {
        Harness h;
        h.texts.set(73, "Echo");
        h.texts.set(81, "Go");
        // Change_Language rereads the table, so entries changed after the window was built reach
        // the buttons; the title and fixed size do not follow them.
        h.window->Change_Language();
        QCOMPARE(h.find<QPushButton>("Btn_Ping")->text(), QString("Echo"));
        QCOMPARE(h.find<QPushButton>("Btn_Execute")->text(), QString("Go"));
        QCOMPARE(h.update()->windowTitle(), QString("Update Firmware from Etherner (UDP)"));
        QCOMPARE(h.update()->size(), QSize(350, 233));
    }
};

QTEST_MAIN(UpdateWindowTest)
#include "update_window_test.moc"
