/*
 * Checks the communication-parameters window of many variants against the Par_Gen model in the
 * core: the fields and defaults it shows, how its groups collapse and expand, when Cancel asks,
 * how OK checks and writes, and how it deals with a damaged file. Harness builds a program
 * directory under a temporary home, creates the project "Plant" and builds the window for one
 * variant code; fields are reached by Par_Gen element name through field(). Written files are read
 * back with readParGen and compared with newParGen plus the expected edits, so a test proves that
 * window and core agree.
 */
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QtTest>

#include "core/lang/language_table.h"
#include "core/params/pargen.h"
#include "core/project/shell.h"
#include "gui/common/messages.h"
#include "gui/common/text.h"
#include "gui/params/TFParGen.h"
#include "gui/shell/TFMosaicoreFirmWare.h"

using namespace mosaicor;
using namespace mosaicor::gui;

namespace {

// A fresh program directory with the project "Plant" open and the window of one variant.
struct Harness {
    // shell is built from home.path(), which works because home is declared before shell. The
    // window is built last, in the body, once the project exists.
    explicit Harness(int code) : shell(*Variant::fromCode(code), ProgramDirs::under(home.path().toStdString())) {
        shell.startUp();
        // A true result from createProject stops the run here; every test relies on the project
        // existing.
        if (shell.createProject("Plant")) qFatal("project not created");
        window = std::make_unique<TFParGen>(shell, texts, nullptr);
    }
    std::filesystem::path parGenFile() const { return shell.projectFile(ProjectFile::ParGen); }
    void writeParGen(const QByteArray& content) const {
        QFile file(QString::fromStdString(parGenFile().string()));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    // field() maps a Par_Gen element name to its widget. qobject_cast yields null both when no
    // widget has that name and when the widget is of another kind, and either case ends the run.
    template <class W> W* get(const char* element) const {
        W* widget = qobject_cast<W*>(window->field(element));
        if (!widget) qFatal("no field %s", element);
        return widget;
    }
    QLineEdit* edit(const char* element) const { return get<QLineEdit>(element); }
    QCheckBox* check(const char* element) const { return get<QCheckBox>(element); }
    QComboBox* list(const char* element) const { return get<QComboBox>(element); }
    // A field's label is found by the object name "L_" followed by the element name.
    QString label(const char* element) const { return window->findChild<QLabel*>(QString("L_") + element)->text(); }
    // QAbstractButton covers both the push buttons and the tool buttons used for collapse and
    // expand.
    void click(const char* button) const { window->findChild<QAbstractButton*>(button)->click(); }

    // Declared first so that it is built before shell and destroyed after it, which removes the
    // whole program directory when the test ends.
    QTemporaryDir home;
    Shell shell;
    LanguageTable texts;
    std::unique_ptr<TFParGen> window;
};

// Lists the element fields visible inside a group. isVisibleTo measures against the group, so a
// hidden parent makes a field count as hidden. Names without an underscore and the label, group
// and button names are left out; for example "PROFINET_IP1" is kept and "L_PROFINET_IP1" is
// dropped. Sorting makes the list independent of the order in which children were created.
QStringList shownFields(QGroupBox* group) {
    QStringList shown;
    for (QWidget* w : group->findChildren<QWidget*>())
        if (w->isVisibleTo(group) && w->objectName().contains('_') && !w->objectName().startsWith("L_") &&
            !w->objectName().startsWith("GB_") && !w->objectName().startsWith("Btn_"))
            shown << w->objectName();
    shown.sort();
    return shown;
}

} // namespace

class ParGenWindowTest : public QObject {
    Q_OBJECT
private slots:
    void newProjectOfVariant25ShowsItsFieldsAndDefaults() {
        Harness h(25);
        h.window->show();
        QCOMPARE(h.window->windowTitle(), QString("Set Communication"));
        // Group 0 holds the PROFINET fields along with the Modbus master byte counts; group 1
        // holds the serial settings.
        QGroupBox* ethernet = h.window->groupBox(0);
        QGroupBox* modbus = h.window->groupBox(1);
        QCOMPARE(ethernet->title(), QString(" PROFINET "));
        QCOMPARE(modbus->title(), QString(" Modbus Master "));
        QCOMPARE(shownFields(ethernet), (QStringList{"MODBUS_MASTER_NB_IN",
                                                     "MODBUS_MASTER_NB_OUT",
                                                     "PROFINET_DIAGNOSTIC_ADDRESS",
                                                     "PROFINET_ENABLE_DIAGNOSTIC",
                                                     "PROFINET_ENABLE_MODBUS_POLLS",
                                                     "PROFINET_EN_GAT",
                                                     "PROFINET_GAT1",
                                                     "PROFINET_GAT2",
                                                     "PROFINET_GAT3",
                                                     "PROFINET_GAT4",
                                                     "PROFINET_IP1",
                                                     "PROFINET_IP2",
                                                     "PROFINET_IP3",
                                                     "PROFINET_IP4",
                                                     "PROFINET_MODBUS_POLLS_ADDRESS",
                                                     "PROFINET_NAME_STA",
                                                     "PROFINET_PORT",
                                                     "PROFINET_SM1",
                                                     "PROFINET_SM2",
                                                     "PROFINET_SM3",
                                                     "PROFINET_SM4"}));
        QCOMPARE(shownFields(modbus),
                 (QStringList{"MODBUS_MASTER_BAUDRATE", "MODBUS_MASTER_CLEAR_DATA", "MODBUS_MASTER_CYCLICDELAY",
                              "MODBUS_MASTER_ENABLE_MODE", "MODBUS_MASTER_ENABLE_POLL", "MODBUS_MASTER_PARITY",
                              "MODBUS_MASTER_SERIAL", "MODBUS_MASTER_STOPBITS", "MODBUS_MASTER_TIMEOUT"}));
        QCOMPARE(h.label("PROFINET_PORT"), QString("Tunneling Port"));
        QVERIFY(h.edit("PROFINET_PORT")->isEnabled());
        QCOMPARE(h.check("PROFINET_ENABLE_MODBUS_POLLS")->text(), QString("En. Modbus Polls"));
        QCOMPARE(h.label("MODBUS_MASTER_STOPBITS"), QString("Stop Bits"));

        QStringList address;
        for (const char* octet :
             {"PROFINET_IP1", "PROFINET_IP2", "PROFINET_IP3", "PROFINET_IP4", "PROFINET_SM4", "PROFINET_GAT4"})
            address << h.edit(octet)->text();
        QCOMPARE(address, (QStringList{"192", "168", "0", "5", "0", "1"}));
        QVERIFY(!h.check("PROFINET_EN_GAT")->isChecked());
        QCOMPARE(h.edit("PROFINET_PORT")->text(), QString("2000"));
        QCOMPARE(h.edit("PROFINET_NAME_STA")->text(), QString("devicename1"));
        QCOMPARE(h.edit("MODBUS_MASTER_NB_IN")->text(), QString("512"));
        QCOMPARE(h.list("MODBUS_MASTER_SERIAL")->currentText(), QString("RS232"));
        QCOMPARE(h.list("MODBUS_MASTER_BAUDRATE")->currentText(), QString("115200"));
        QCOMPARE(h.list("MODBUS_MASTER_PARITY")->currentText(), QString("NONE"));
        QCOMPARE(h.list("MODBUS_MASTER_STOPBITS")->currentText(), QString("1 Stop Bit"));
        QCOMPARE(h.edit("MODBUS_MASTER_TIMEOUT")->text(), QString("1000"));
        QCOMPARE(h.edit("MODBUS_MASTER_CYCLICDELAY")->text(), QString("100"));
        // The window's own values are what a new project stores.
        QCOMPARE(h.window->fieldsToModel(), newParGen(h.shell.variant()));

        // Set_Lang reads the table again, so changed texts show on the labels and group titles
        // without building a new window.
        h.texts.set(118, "Zeitlimit (ms)");
        h.texts.set(151, "Tunnel-Port");
        h.texts.set(114, " Modbus-Master ");
        h.window->Set_Lang();
        QCOMPARE(h.label("MODBUS_MASTER_TIMEOUT"), QString("Zeitlimit (ms)"));
        QCOMPARE(h.label("PROFINET_PORT"), QString("Tunnel-Port"));
        QCOMPARE(modbus->title(), QString(" Modbus-Master "));
    }

    void collapsingMovesTheSecondGroupAndResizesTheWindow() {
        Harness h(25);
        h.window->show();
        QGroupBox* ethernet = h.window->groupBox(0);
        QGroupBox* modbus = h.window->groupBox(1);
        // Layout rule: the first group starts at y 70, groups are 6 apart, and the window reaches
        // 54 below the last group.
        QCOMPARE(ethernet->y(), 70);
        QCOMPARE(modbus->y(), ethernet->geometry().bottom() + 1 + 6);
        const int expandedHeight = h.window->height();
        const int ethernetHeight = ethernet->height();
        QCOMPARE(expandedHeight, modbus->geometry().bottom() + 1 + 54);

        h.click("Btn_Collapse1");
        // A collapsed group is 26 high and the group under it moves up, so both collapsed give a
        // height of 70 + 26 + 6 + 26 + 54 = 182.
        QCOMPARE(ethernet->height(), 26);
        QCOMPARE(modbus->y(), 70 + 26 + 6);
        QCOMPARE(h.window->height(), expandedHeight - (ethernetHeight - 26));
        QVERIFY(!h.edit("PROFINET_IP1")->isVisible());
        // The collapse button hides itself; expanding goes through Btn_Expand1.
        QVERIFY(!h.window->findChild<QToolButton*>("Btn_Collapse1")->isVisible());
        // The OK button sits 13 below the last group.
        QCOMPARE(h.window->findChild<QPushButton*>("Btn_OK")->y(), modbus->geometry().bottom() + 1 + 13);

        h.click("Btn_Collapse2");
        QCOMPARE(h.window->height(), 70 + 26 + 6 + 26 + 54);

        h.click("Btn_Expand1");
        h.click("Btn_Expand2");
        // Expanding restores the group to its height before the collapse, not to some fixed value.
        QCOMPARE(ethernet->height(), ethernetHeight);
        QCOMPARE(h.window->height(), expandedHeight);
        QVERIFY(h.edit("PROFINET_IP1")->isVisible());
    }

    void cancelAsksOnlyAfterAnEdit() {
        Harness h(25);
        // Answers No to every question until setAnswer(true).
        MessageRecorder recorder(false);
        h.window->show();
        h.click("Btn_Cancel");
        QVERIFY(recorder.messages().empty());
        QVERIFY(!h.window->isVisible());
        QCOMPARE(h.window->result(), int(QDialog::Rejected));

        // A typed key, a list choice and a checkbox click must each mark the window as changed.
        for (const auto& edit :
             std::vector<std::function<void()>>{[&] { QTest::keyClicks(h.edit("MODBUS_MASTER_TIMEOUT"), "5"); },
                                                [&] { h.list("MODBUS_MASTER_PARITY")->setCurrentIndex(2); },
                                                [&] { h.check("PROFINET_EN_GAT")->click(); }}) {
            recorder.clear();
            recorder.setAnswer(false);
            h.window->show();
            // Each show reloads from the file, which clears the changed state left by the previous
            // round.
            QVERIFY(!h.window->changed());
            edit();
            h.click("Btn_Cancel");
            QCOMPARE(recorder.last(), QString("Do you want to exit without saving changes?"));
            QVERIFY(h.window->isVisible());
            recorder.setAnswer(true);
            h.click("Btn_Cancel");
            QVERIFY(!h.window->isVisible());
        }
        // Cancel never saves, so no Par_Gen file exists even after the changes were confirmed as
        // discarded.
        QVERIFY(!std::filesystem::exists(h.parGenFile()));
        // The next show starts over from the file (here: the defaults) without a question.
        h.window->show();
        QCOMPARE(h.edit("MODBUS_MASTER_TIMEOUT")->text(), QString("1000"));
    }

    void okChecksThenWritesWhatTheCoreReadsBack() {
        Harness h(25);
        MessageRecorder recorder;
        h.window->show();
        h.edit("MODBUS_MASTER_NB_OUT")->setText("100");
        h.check("PROFINET_ENABLE_DIAGNOSTIC")->setChecked(true);
        h.edit("PROFINET_DIAGNOSTIC_ADDRESS")->setText("100");
        h.click("Btn_OK");
        // 100 is one above the diagnostic address range; the message names the group it belongs
        // to.
        QCOMPARE(recorder.last(), QString("Error PROFINET!! Diagnosis Address must be between 0 and 99"));
        QVERIFY(h.window->isVisible());
        // A failed check writes no file and keeps what the user typed.
        QVERIFY(!std::filesystem::exists(h.parGenFile()));
        QCOMPARE(h.edit("PROFINET_DIAGNOSTIC_ADDRESS")->text(), QString("100"));

        recorder.clear();
        h.edit("PROFINET_DIAGNOSTIC_ADDRESS")->setText("99");
        h.edit("PROFINET_NAME_STA")->setText("line-7");
        h.list("MODBUS_MASTER_SERIAL")->setCurrentIndex(1);
        h.list("MODBUS_MASTER_BAUDRATE")->setCurrentIndex(10);
        h.list("MODBUS_MASTER_ENABLE_MODE")->setCurrentIndex(1);
        h.check("MODBUS_MASTER_CLEAR_DATA")->setChecked(true);
        h.click("Btn_OK");
        QVERIFY(recorder.messages().empty());
        QVERIFY(!h.window->isVisible());
        QCOMPARE(h.window->result(), int(QDialog::Accepted));

        const ParGenReadResult read = readParGen(h.parGenFile(), h.shell.variant());
        QCOMPARE(int(read.status), int(ParGenStatus::Loaded));
        ParGen expected = newParGen(h.shell.variant());
        // All other fields have to keep their new-project values, since the whole model is
        // compared.
        expected.bytesOut = "100";
        expected.diagnostic = true;
        expected.diagnosticAddress = "99";
        expected.stationName = "line-7";
        expected.modbusMaster.serial = 1;
        expected.modbusMaster.baud = 10;
        expected.modbusMaster.enableMode = 1;
        expected.modbusMaster.clearData = true;
        QVERIFY(read.model == expected);

        // Shown again, the window holds what the file holds.
        h.window->show();
        // Baud index 10 stored in the file shows as 625000 when the window is shown again.
        QCOMPARE(h.list("MODBUS_MASTER_BAUDRATE")->currentText(), QString("625000"));
        QCOMPARE(h.edit("PROFINET_DIAGNOSTIC_ADDRESS")->text(), QString("99"));
        QVERIFY(!h.window->changed());
    }

    void aSaveFailureIsShownAndKeepsTheWindowOpen() {
        Harness h(25);
        MessageRecorder recorder;
        h.window->show();
        // Deleting the project directory makes the save fail, and exactly one error message is
        // shown.
        std::filesystem::remove_all(h.shell.activeProjectPath());
        h.click("Btn_OK");
        QCOMPARE(recorder.messages().size(), size_t(1));
        QCOMPARE(int(recorder.messages()[0].kind), int(MessageKind::Error));
        QVERIFY(!recorder.last().isEmpty());
        QVERIFY(h.window->isVisible());
    }

    // The notice says what is shown instead; OK replaces the file only after a Yes.
    void anUnreadableFileIsReportedAndReplacedOnlyWhenTheUserSaysSo() {
        Harness h(25);
        const QByteArray damaged("<Par_Gen><MODBUS_MASTER_TIMEOUT>77</MODBUS_MASTER_TIMEOUT");
        h.writeParGen(damaged);
        MessageRecorder recorder(false);
        h.window->show();
        QCOMPARE(recorder.messages().size(), size_t(1));
        QCOMPARE(int(recorder.messages()[0].kind), int(MessageKind::Warning));
        // The warning starts with the file path and a colon, and the timeout shows the default
        // 1000 instead of the 77 in the damaged file.
        QVERIFY(recorder.last().startsWith(QString::fromStdString(h.parGenFile().string()) + ": "));
        QVERIFY(recorder.last().endsWith("\nThe values of a new project are shown."));
        QCOMPARE(h.edit("MODBUS_MASTER_TIMEOUT")->text(), QString("1000"));

        // OK asks a question first; the recorder's No leaves the damaged bytes on disk and the
        // window open.
        h.click("Btn_OK");
        QCOMPARE(recorder.messages().size(), size_t(2));
        QCOMPARE(int(recorder.messages()[1].kind), int(MessageKind::Question));
        QVERIFY(recorder.last().endsWith("\nReplace this file with the values shown?"));
        QVERIFY(h.window->isVisible());
        QFile file(QString::fromStdString(h.parGenFile().string()));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), damaged);
        file.close();

        recorder.setAnswer(true);
        // After a Yes the file holds exactly the new-project model.
        h.click("Btn_OK");
        QVERIFY(!h.window->isVisible());
        const ParGenReadResult read = readParGen(h.parGenFile(), h.shell.variant());
        QCOMPARE(int(read.status), int(ParGenStatus::Loaded));
        QVERIFY(read.model == newParGen(h.shell.variant()));

        // Read well now: the next OK asks nothing.
        recorder.clear();
        h.window->show();
        h.click("Btn_OK");
        QVERIFY(recorder.messages().empty());
    }

    void aDotMovesToTheNextOctet() {
        Harness h(25);
        h.window->show();
        // Focus only moves inside an active window, so the test waits for activation before
        // typing.
        QVERIFY(QTest::qWaitForWindowActive(h.window.get()));
        const char* order[] = {"PROFINET_IP4", "PROFINET_SM1", "PROFINET_SM4", "PROFINET_GAT1"};
        h.edit(order[0])->setFocus();
        // The IP4 field already holds "5", and typing appends at the cursor, giving "57". The dot
        // is not inserted; it moves focus to the next octet field, here the mask's first.
        QTest::keyClicks(h.edit(order[0]), "7.");
        QCOMPARE(h.edit(order[0])->text(), QString("57"));
        QVERIFY(h.edit(order[1])->hasFocus());
        h.edit(order[2])->setFocus();
        // From the mask's last octet a dot goes on to the gateway's first, whose default "192" is
        // left as it was.
        QTest::keyClick(h.edit(order[2]), '.');
        QVERIFY(h.edit(order[3])->hasFocus());
        QCOMPARE(h.edit(order[3])->text(), QString("192"));
    }

    // Variant 18: the SNMP version and the SNMPv3 cascade follow the lists at once.
    void snmpListsRearrangeAtOnce() {
        Harness h(18);
        h.window->show();
        QCOMPARE(h.window->groupBox(0)->title(), QString(" SNMP "));
        QComboBox* mapType = h.list("SNMP_MapType");
        QComboBox* version = h.list("SNMP_VERSION1");
        QCOMPARE(mapType->currentText(), QString("Dynamic Map (Recommended)"));
        QVERIFY(version->isVisible());
        // The version list shows "3" by default with the dynamic map; choosing index 1 hides the
        // SNMPv3 fields.
        QCOMPARE(version->currentText(), QString("3"));
        version->setCurrentIndex(1);
        QVERIFY(!h.edit("SNMP_VER3_USER")->isVisible());

        // The fixed map hides the version list and makes the window shorter, and that counts as a
        // change.
        mapType->setCurrentIndex(0);
        QVERIFY(!version->isVisible());
        const int fixedHeight = h.window->height();
        QVERIFY(h.window->changed());
        mapType->setCurrentIndex(1);
        QVERIFY(version->isVisible());
        QVERIFY(h.window->height() > fixedHeight);

        version->setCurrentIndex(2);
        QVERIFY(h.edit("SNMP_VER3_USER")->isVisible());
        QVERIFY(h.list("SNMP_VER3_SECURITY_LEVEL")->isVisible());
        // Authority and privacy fields appear only with the "Auth Priv" security level.
        QVERIFY(!h.edit("SNMP_VER3_AUTHORITY")->isVisible());
        h.list("SNMP_VER3_SECURITY_LEVEL")->setCurrentText("Auth Priv");
        QVERIFY(h.edit("SNMP_VER3_AUTHORITY")->isVisible());
        QVERIFY(h.edit("SNMP_VER3_PRIVACY")->isVisible());
        QVERIFY(!h.check("SNMP_VER3_PRIVACY_HEX")->isVisible());
        // The privacy limit is 16 characters, or 32 when AES is chosen and the hex box is ticked.
        QCOMPARE(h.edit("SNMP_VER3_PRIVACY")->maxLength(), 16);
        h.list("SNMP_VER3_PRIVACY_MODE")->setCurrentText("AES");
        QVERIFY(h.check("SNMP_VER3_PRIVACY_HEX")->isVisible());
        h.check("SNMP_VER3_PRIVACY_HEX")->setChecked(true);
        QCOMPARE(h.edit("SNMP_VER3_PRIVACY")->maxLength(), 32);

        // The SNMPv3 check runs through the same OK.
        MessageRecorder recorder;
        h.edit("SNMP_VER3_AUTHORITY")->setText("short");
        h.click("Btn_OK");
        QCOMPARE(recorder.last(), QString("Authority must have at least 8 characters"));
        h.edit("SNMP_VER3_AUTHORITY")->setText("longenough");
        h.edit("SNMP_VER3_PRIVACY")->setText("0a1B2c");
        h.click("Btn_OK");
        // Still one message, the earlier authority error, so the second OK passes.
        QCOMPARE(recorder.messages().size(), size_t(1));
        const ParGen stored = readParGen(h.parGenFile(), h.shell.variant()).model;
        // List fields are stored as the index chosen: version 2, security level 2, privacy mode 1
        // for AES.
        QCOMPARE(stored.snmp.version, 2);
        QCOMPARE(stored.snmp.securityLevel, 2);
        QCOMPARE(stored.snmp.privacyMode, 1);
        QVERIFY(stored.snmp.privacyHex);
        // The hex privacy text is stored with its mixed case as typed.
        QCOMPARE(stored.snmp.privacy, std::string("0a1B2c"));
    }

    // A longer text than the field's limit, from a file, is kept as it is.
    void limitsDoNotCutStoredTexts() {
        Harness h(18);
        // The stored name is longer than the field's 15-character limit and is still shown whole.
        h.writeParGen("<Par_Gen><PROFINET_NAME_STA>a-name-of-twenty-chars</PROFINET_NAME_STA></Par_Gen>");
        h.window->show();
        QCOMPARE(h.edit("PROFINET_NAME_STA")->text(), QString("a-name-of-twenty-chars"));
        h.writeParGen("<Par_Gen/>");
        // Hiding and showing again reloads from the file; an empty Par_Gen gives the default
        // station name.
        h.window->hide();
        h.window->show();
        QCOMPARE(h.edit("PROFINET_NAME_STA")->text(), QString("devicename1"));
        QCOMPARE(h.edit("PROFINET_NAME_STA")->maxLength(), 15);
    }

    // M-Bus: the automatic byte count and the single slave mode exclude each other.
    void mbusWorkingModeAndAutomaticCountExcludeEachOther() {
        Harness h(10);
        MessageRecorder recorder;
        h.window->show();
        auto* single = h.window->findChild<QRadioButton*>("RB_SingleSlaveMode");
        auto* normal = h.window->findChild<QRadioButton*>("RB_NormalMode");
        QCheckBox* autoCalc = h.check("PROFINET_AUTO_CALC_BYTE");
        QLineEdit* out = h.edit("PROFINET_NB_OUT");

        // With the automatic count on, NB_OUT takes the computed count and can no longer be
        // edited.
        autoCalc->click();
        QVERIFY(recorder.messages().empty());
        QCOMPARE(out->text(), QString("1")); // no meter configuration yet
        QVERIFY(!out->isEnabled());
        // Single slave mode is refused while the automatic count is on, and the normal mode button
        // stays checked.
        single->click();
        QCOMPARE(recorder.last(),
                 QString("Error!! The Single Slave Mode can be enable only if The Auto Calculation of Bytes Used is "
                         "disable"));
        QVERIFY(normal->isChecked());

        autoCalc->click();
        QVERIFY(out->isEnabled());
        single->click();
        recorder.clear();
        // The reverse is refused too: in single slave mode the automatic count stays off and
        // NB_OUT stays editable.
        autoCalc->click();
        QCOMPARE(recorder.last(),
                 QString("Error!! The Auto Calculation of Bytes Used can be used only in Normal Mode"));
        QVERIFY(!autoCalc->isChecked());
        QVERIFY(single->isChecked());
        QVERIFY(out->isEnabled());
    }

    // Fields that stand for elements in other ways than one text each: lists stored as
    // text, the version list, the DMX channel that moves with the direction, radio buttons.
    void okStoresEachKindOfFieldAsTheFileHoldsIt() {
        // Each case names a variant code, the values to put into fields by element name, and the
        // values the saved file must then hold for those elements.
        struct Case {
            int code;
            std::vector<std::pair<const char*, const char*>> edits;
            std::vector<std::pair<const char*, const char*>> stored;
        };
        const Case cases[] = {
            {22,
             {{"DMX_TYPE", "IN"}, {"PROFINET_NB_IN", "100"}},
             {{"PROFINET_NB_IN", "1"}, {"PROFINET_NB_OUT", "100"}, {"DMX_TYPE", "0"}}},
            {29, {{"PROFINET_NB_IN", "7"}}, {{"PROFINET_NB_IN", "7"}, {"PROFINET_NB_OUT", "1"}, {"DMX_TYPE", "1"}}},
            {21,
             {{"SNMP_MAP", "Variable"},
              {"SNMP_VER3_SECURITY_LEVEL", "Auth NoPriv"},
              {"SNMP_VER3_AUTHORITY", "12345678"},
              {"SNMP_VER3_AUTHORITY_MODE", "SHA"},
              {"SNMP_AUX_INT_DIM", "8 Bytes"}},
             {{"SNMP_MAP", "Variable"},
              {"SNMP_VER3_SECURITY_LEVEL", "Auth NoPriv"},
              {"SNMP_VER3_AUTHORITY_MODE", "SHA"},
              {"SNMP_AUX_INT_DIM", "2"}}},
            {18, {{"SNMP_VERSION1", "1"}}, {{"SNMP_VERSION1", "1"}, {"SNMP_VERSION2", "0"}, {"SNMP_VERSION3", "0"}}},
            {10, {{"Working_mode", "1"}, {"Meter_Par", "EVEN"}}, {{"Working_mode", "1"}, {"Meter_Par", "1"}}},
            {12,
             {{"Modbus_TCP_Slave_EN_GAT", "1"}, {"Modbus_TCP_Slave_GAT1", "10"}},
             {{"Modbus_TCP_Slave_EN_GAT", "1"}, {"Modbus_TCP_Slave_GAT1", "10"}}},
        };
        for (const Case& c : cases) {
            Harness h(c.code);
            MessageRecorder recorder;
            h.window->show();
            // Only one cast matches each widget, so each value is applied in the way that suits
            // its field; only visible fields may be edited.
            for (const auto& [element, value] : c.edits) {
                QWidget* field = h.window->field(element);
                QVERIFY2(field && field->isVisible(), element);
                if (auto* edit = qobject_cast<QLineEdit*>(field)) edit->setText(value);
                if (auto* box = qobject_cast<QCheckBox*>(field)) box->setChecked(QString(value) == "1");
                if (auto* list = qobject_cast<QComboBox*>(field)) list->setCurrentText(value);
                if (QString(element) == "Working_mode")
                    h.window->findChild<QRadioButton*>("RB_SingleSlaveMode")->setChecked(true);
            }
            h.click("Btn_OK");
            QVERIFY2(recorder.messages().empty(), qPrintable(recorder.last()));
            // Built from the values the core derives from the read model, so an element it does
            // not produce compares as an empty string.
            std::map<std::string, std::string> file;
            const ParGenReadResult read = readParGen(h.parGenFile(), h.shell.variant());
            for (const ParGenValue& value : parGenValues(read.model, h.shell.variant()))
                file[value.element] = value.value;
            for (const auto& [element, value] : c.stored)
                QVERIFY2(file[element] == value,
                         qPrintable(QString("%1 %2: %3").arg(c.code).arg(element).arg(qs(file[element]))));
        }
    }

    // Every variant builds its window from its element table and round-trips a new project.
    void everyVariantShowsItsNewProjectUnchanged() {
        // Codes 0 to 35 plus 1018 and 2004; each gets its own fresh program directory.
        for (int code : {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16, 17,   18,
                         19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 1018, 2004}) {
            Harness h(code);
            h.window->show();
            const ParGen fresh = newParGen(h.shell.variant());
            QVERIFY2(h.window->fieldsToModel() == fresh, qPrintable(QString::number(code)));
            // The working-mode group is left out of the count; variant 2004 has a single group and
            // every other code here has two.
            QCOMPARE(h.window->findChildren<QGroupBox*>(QRegularExpression("^GB_(?!WorkingMode)")).size(),
                     code == 2004 ? 1 : 2);
            QVERIFY(h.window->groupBox(0)->isVisible());
        }
    }

    void setCommunicationOpensTheWindow() {
        QTemporaryDir home;
        Shell shell(*Variant::fromCode(25), ProgramDirs::under(home.path().toStdString()));
        // Builds the program directory by hand: a project folder with bin, and settings that name
        // it as the current project.
        QDir(home.path()).mkpath("PROJECTS/Plant/bin");
        Settings settings;
        settings.projectName = "Plant";
        QVERIFY(!writeSettings(shell.settingsFile(), settings).fault);
        LanguageTable texts;
        TFMosaicoreFirmWare main(shell, texts);
        main.show();
        QString opened;
        // Records which dialog the main window opens, then shows it and presses OK so it writes
        // its file.
        main.setDialogRunner([&](QDialog& dialog) {
            opened = dialog.objectName();
            dialog.show();
            dialog.findChild<QPushButton*>("Btn_OK")->click();
            return dialog.result();
        });
        main.button(StepButton::PrmGen)->click();
        QCOMPARE(opened, QString("TFParGen"));
        // OK on the untouched window writes the Par_Gen file.
        QVERIFY(std::filesystem::exists(shell.projectFile(ProjectFile::ParGen)));
    }
};

// Each slot builds its own Harness, so the tests share no files or windows.
QTEST_MAIN(ParGenWindowTest)
#include "pargen_window_test.moc"
