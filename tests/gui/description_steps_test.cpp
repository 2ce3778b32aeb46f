/*
 * Tests the main window's description-file steps (GSD, MIB and EDS) end to end on disk. Harness
 * makes a temporary home with the project "Plant" in the settings and an "out" folder, then builds
 * and shows the main window. It replaces the save dialog of DescriptionFileSteps with a lambda
 * that logs "folder | filter" into asked and returns chosen; an empty chosen writes no file. Each
 * test writes project XML, clicks a step button, and checks the MessageRecorder and the files in
 * "out". The EDS test also fixes the clock, so the expected text can be rebuilt with edsText and
 * compared byte for byte.
 */
#include <QDir>
#include <QPushButton>
#include <QtTest>

#include "core/lang/language_table.h"
#include "core/project/shell.h"
#include "gui/common/messages.h"
#include "gui/descr/description_steps.h"
#include "gui/shell/TFMosaicoreFirmWare.h"

using namespace mosaicor;
using namespace mosaicor::gui;

namespace {

// The main window of a variant over a fresh program directory with the project "Plant"
// open; the save dialog answers with `chosen` and records what it was asked.
struct Harness {
    // Members are built in declaration order. home comes before shell, so home.path() is ready
    // when shell is built over it.
    explicit Harness(int code) : shell(*Variant::fromCode(code), ProgramDirs::under(home.path().toStdString())) {
        QDir(home.path()).mkpath("PROJECTS/Plant/bin");
        QDir(home.path()).mkpath("out");
        Settings settings;
        settings.projectName = "Plant";
        // The settings naming Plant are written before the main window is constructed.
        writeSettings(shell.settingsFile(), settings);
        window = std::make_unique<TFMosaicoreFirmWare>(shell, texts);
        window->show();
        auto* steps = window->findChild<DescriptionFileSteps*>("DescriptionFileSteps");
        // Without the steps widget the dialog stays as it is; the GSD test checks that the widget
        // exists.
        if (!steps) return;
        steps->setSaveDialog([this](QWidget*, const SaveFileRequest& request) {
            asked << request.folder + " | " + request.filter;
            return chosen;
        });
    }
    QString path(const QString& relative) const { return home.filePath(relative); }
    QByteArray read(const QString& relative) const {
        QFile file(path(relative));
        // A missing or unreadable file reads as an empty array.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    void write(const QString& relative, const QByteArray& content) const {
        QFile file(path(relative));
        // A failing QVERIFY returns only from this helper, not from the calling test.
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    // The step button is used without a null check; the variants chosen below must have it.
    void click(StepButton step) { window->button(step)->click(); }
    QStringList outFiles() const { return QDir(path("out")).entryList(QDir::Files); }

    QTemporaryDir home;
    Shell shell;
    LanguageTable texts;
    // Members are destroyed in reverse order, so the window goes before the texts and shell it was
    // built with, and home, with its files, goes last.
    std::unique_ptr<TFMosaicoreFirmWare> window;
    QString chosen;
    QStringList asked;
};

} // namespace

class DescriptionStepsTest : public QObject {
    Q_OBJECT
private slots:
    // No parameters: message 336 before any dialog. Then cancel, the ".gsd" rule, and the
    // overwrite question on the name really written.
    void gsdStepWritesTheChosenFile() {
        Harness h(3);
        QVERIFY(h.window->findChild<DescriptionFileSteps*>("DescriptionFileSteps"));
        // Built with false, the recorder answers questions with no until setAnswer(true).
        MessageRecorder recorder(false);
        h.chosen = h.path("out/slave");
        // No ParGen yet gives a single error before any dialog, so asked stays empty.
        h.click(StepButton::ProfibusGsd);
        QCOMPARE(recorder.messages().size(), size_t(1));
        QCOMPARE(recorder.messages()[0].kind, MessageKind::Error);
        QCOMPARE(recorder.last(),
                 QString("Error! Please set the Set Communication Parameter before to create the GSD file"));
        QVERIFY(h.asked.isEmpty());
        QVERIFY(h.outFiles().isEmpty());

        recorder.clear();
        h.write(
            "PROJECTS/Plant/ParGen.xml",
            "<Par_Gen><PROFIBUS_SLAVE_NB_IN>100</PROFIBUS_SLAVE_NB_IN><PROFIBUS_SLAVE_NB_OUT>0</PROFIBUS_SLAVE_NB_OUT>"
            "</Par_Gen>");
        // An empty chosen makes the dialog return nothing. The folder offered is the project
        // directory, and no file is written.
        h.chosen.clear();
        h.click(StepButton::ProfibusGsd);
        QCOMPARE(h.asked, QStringList{h.path("PROJECTS/Plant") + " | Generic Station Description (*.gsd)"});
        QVERIFY(h.outFiles().isEmpty());

        // "slave" has no extension, so the file is written as slave.gsd.
        h.chosen = h.path("out/slave");
        h.click(StepButton::ProfibusGsd);
        QVERIFY(recorder.messages().empty());
        QCOMPARE(h.outFiles(), QStringList{"slave.gsd"});
        const QByteArray written = h.read("out/slave.gsd");
        QVERIFY(written.startsWith(";\r\n;********************* PROFINET / PROFIBUS Slave - Converter"));
        // The ParGen sizes appear as Max_Input_Len and Max_Output_Len, and lines end in CRLF.
        QVERIFY(written.contains("\r\nMax_Input_Len=100\r\nMax_Output_Len=0\r\n"));

        h.write("out/OLD.GSD", "old");
        // "OLD.GSD" already has an extension, so nothing is added, and that existing name triggers
        // the overwrite question.
        h.chosen = h.path("out/OLD.GSD");
        h.click(StepButton::ProfibusGsd);
        QCOMPARE(recorder.last(), QString("File already exists! Do you want to overwrite the file?"));
        QCOMPARE(recorder.messages()[0].kind, MessageKind::Question);
        // With the answer no, the old content stays.
        QCOMPARE(h.read("out/OLD.GSD"), QByteArray("old"));
        recorder.setAnswer(true);
        h.click(StepButton::ProfibusGsd);
        QCOMPARE(h.read("out/OLD.GSD"), written);
        // Overwriting reuses OLD.GSD and adds no third file.
        QCOMPARE(h.outFiles(), (QStringList{"OLD.GSD", "slave.gsd"}));

        // Both sizes 0: refused before any dialog, nothing replaced.
        recorder.clear();
        h.asked.clear();
        // NB_OUT is absent and NB_IN is 0, so both sizes count as 0.
        h.write("PROJECTS/Plant/ParGen.xml", "<Par_Gen><PROFIBUS_SLAVE_NB_IN>0</PROFIBUS_SLAVE_NB_IN></Par_Gen>");
        h.click(StepButton::ProfibusGsd);
        QCOMPARE(recorder.messages().size(), size_t(1));
        QCOMPARE(recorder.messages()[0].kind, MessageKind::Error);
        QVERIFY(recorder.last().contains("PROFIBUS_SLAVE_NB_IN and PROFIBUS_SLAVE_NB_OUT are both 0"));
        QVERIFY(h.asked.isEmpty());
        QCOMPARE(h.read("out/OLD.GSD"), written);
    }

    void mibStepWritesTheChosenFile() {
        Harness h(15);
        MessageRecorder recorder(false);
        h.write("PROJECTS/Plant/SNMP_Trap.xml",
                "<SNMP_Trap><SNMP_Trap_Read><row Enable=\"Y\" Type=\"Int\" Description=\"temp\"/></SNMP_Trap_Read>"
                "<SNMP_Trap_Write/></SNMP_Trap>");
        // chosen is still empty, so only the folder and filter are recorded.
        h.click(StepButton::SnmpMib);
        QCOMPARE(h.asked, QStringList{h.path("PROJECTS/Plant") + " | Management Information Base (*.mib)"});
        QVERIFY(h.outFiles().isEmpty());

        // "GATEWAY" becomes GATEWAY.mib, and the same name opens the MIB module text.
        h.chosen = h.path("out/GATEWAY");
        h.click(StepButton::SnmpMib);
        QVERIFY(recorder.messages().empty());
        const QByteArray written = h.read("out/GATEWAY.mib");
        QVERIFY(written.startsWith("GATEWAY DEFINITIONS ::= BEGIN\r\n"));
        // The enabled Int read row becomes a read-only INTEGER object numbered 1 under
        // bufferinval.
        QVERIFY(written.contains("\r\ntemp OBJECT-TYPE SYNTAX INTEGER MAX-ACCESS read-only STATUS current DESCRIPTION "
                                 "\"temp\" ::= { bufferinval 1 }\r\n"));

        // The trap file is cut off mid-element, so it cannot be parsed.
        h.write("PROJECTS/Plant/SNMP_Trap.xml", "<SNMP_Trap><SNMP_Trap_Read>");
        // The overwrite question comes before the XML is read, so the answer no stops here.
        h.click(StepButton::SnmpMib);
        QCOMPARE(recorder.last(), QString("File already exists. Do you want to overwrite?"));
        recorder.setAnswer(true);
        recorder.clear();
        // With yes, the second of the two messages is an error naming SNMP_Trap.xml, and the old
        // MIB is kept.
        h.click(StepButton::SnmpMib);
        QCOMPARE(recorder.messages().size(), size_t(2));
        QCOMPARE(recorder.messages()[1].kind, MessageKind::Error);
        QVERIFY(recorder.last().contains("SNMP_Trap.xml"));
        QCOMPARE(h.read("out/GATEWAY.mib"), written);
    }

    // The EDS file: the project's tables, the injected clock's stamps, ".eds" added to a
    // name without an extension, and an existing file replaced without a question.
    void edsStepWritesTheChosenFileWithoutAsking() {
        Harness h(24);
        auto* steps = h.window->findChild<DescriptionFileSteps*>("DescriptionFileSteps");
        QVERIFY(steps);
        // With a fixed stamp the generated file is the same on every run.
        steps->setEdsClock([] { return EdsStamp{2026, 3, 7, 12, 30}; });
        MessageRecorder recorder(false);
        h.write("PROJECTS/Plant/PDO_CANopen.xml",
                "<EtherNetIP_to_SDO_CANopen><Receive_PDO><row COB-ID=\"0x201\" Dimension=\"2\"/></Receive_PDO>"
                "</EtherNetIP_to_SDO_CANopen>");
        // An empty chosen writes nothing; the folder and .eds filter are still recorded.
        h.click(StepButton::CanOpenEds);
        QCOMPARE(h.asked, QStringList{h.path("PROJECTS/Plant") + " | Electronic Data Sheet (*.eds)"});
        QVERIFY(h.outFiles().isEmpty());

        const std::filesystem::path project = h.shell.activeProjectPath();
        // The SDO server file is never written here, yet the load still yields the one receive
        // PDO.
        const EdsContentRead tables = loadEdsContent(project / "PDO_CANopen.xml", project / "SDO_Server_CANopen.xml");
        QCOMPARE(tables.content.receive.size(), size_t(1));
        const QByteArray expected =
            QByteArray::fromStdString(edsText(h.shell.variant(), tables.content, {2026, 3, 7, 12, 30}));
        // The stamp of 12:30 is written as 00:30PM.
        QVERIFY(expected.contains("\r\nCreationTime=00:30PM\r\n"));
        h.chosen = h.path("out/converter");
        h.click(StepButton::CanOpenEds);
        QCOMPARE(h.read("out/converter.eds"), expected);

        h.write("out/old.eds", "old");
        h.chosen = h.path("out/old.eds");
        // An existing .eds is replaced with no question and no message.
        h.click(StepButton::CanOpenEds);
        QVERIFY(recorder.messages().empty());
        QCOMPARE(h.read("out/old.eds"), expected);

        // Unparsable PDO XML gives one error naming that file, and broken.eds is never created.
        h.write("PROJECTS/Plant/PDO_CANopen.xml", "<EtherNetIP_to_SDO_CANopen><Receive_PDO>");
        h.chosen = h.path("out/broken.eds");
        h.click(StepButton::CanOpenEds);
        QCOMPARE(recorder.messages().size(), size_t(1));
        QCOMPARE(recorder.messages()[0].kind, MessageKind::Error);
        QVERIFY(recorder.last().contains("PDO_CANopen.xml"));
        QCOMPARE(h.outFiles(), (QStringList{"converter.eds", "old.eds"}));
    }
};

QTEST_MAIN(DescriptionStepsTest)
#include "description_steps_test.moc"
