/*
 * Tests the PROFINET XML file-name dialog, both on its own and as a step of the main firmware
 * window. The dialog shows a fixed prefix that depends on the variant, a user part the user types
 * and a date suffix, and Name_File_XML joins the three. Harness makes a temporary program
 * directory with the project Plant selected. It replaces the save dialog with a lambda that logs
 * the folder and built name and returns chosen. It also replaces the modal dialog runner so that
 * the file-name dialog is answered with userPart and OK or Cancel. runStep clicks the ProfinetXml
 * step button, so tests set userPart, okPressed and chosen before each call.
 */
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include "core/descr/gsdml_file_name.h"
#include "core/lang/language_table.h"
#include "core/project/shell.h"
#include "fit_check.h"
#include "gui/common/messages.h"
#include "gui/descr/TFProfinetFileName.h"
#include "gui/shell/TFMosaicoreFirmWare.h"

using namespace mosaicor;
using namespace mosaicor::gui;

namespace {

// The main window of a variant over a fresh program directory with the project "Plant" open.
struct Harness {
    // shell is built from home, which works because home is declared before shell and so is
    // constructed first. The folders and the settings naming Plant are written before the main
    // window is created.
    explicit Harness(int code) : shell(*Variant::fromCode(code), ProgramDirs::under(home.path().toStdString())) {
        QDir(home.path()).mkpath("PROJECTS/Plant/bin");
        QDir(home.path()).mkpath("out");
        Settings settings;
        settings.projectName = "Plant";
        writeSettings(shell.settingsFile(), settings);
        window = std::make_unique<TFMosaicoreFirmWare>(shell, texts);
        window->show();
        // Each call logs "folder | builtName" into asked, so a test can check both the folder
        // offered and the name built. An empty chosen makes the step write nothing, as a cancelled
        // save dialog would.
        fileName()->setSaveDialog([this](QWidget*, const QString& folder, const QString& builtName) {
            asked << folder + " | " + builtName;
            return chosen;
        });
        // The file-name window is answered by typing the user part and pressing OK.
        window->setDialogRunner([this](QDialog& dialog) {
            // Any other dialog is rejected without being shown.
            auto* name = qobject_cast<TFProfinetFileName*>(&dialog);
            if (!name) return int(QDialog::Rejected);
            name->findChild<QLineEdit*>("E_UserPart")->setText(userPart);
            name->findChild<QPushButton*>(okPressed ? "Btn_OK" : "Btn_Cancel")->click();
            // result() follows the button clicked, so Cancel gives Rejected and the step ends
            // before the save dialog is asked.
            return name->result();
        });
    }
    // Looks the step dialog up by class name in the main window. The cast is unchecked, so the
    // name passed must be the dialog's real class.
    TFProfinetFileName* fileName() const {
        return static_cast<TFProfinetFileName*>(window->stepWindow("TFProfinetFileName"));
    }
    QString path(const QString& relative) const { return home.filePath(relative); }
    QByteArray read(const QString& relative) const {
        QFile file(path(relative));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // QVERIFY returns from this void helper when it fails, so a failed open skips the write and
    // marks the test failed.
    void write(const QString& relative, const QByteArray& content) const {
        QFile file(path(relative));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    void runStep() { window->button(StepButton::ProfinetXml)->click(); }
    // The suffix is built from the program's start date, so the step tests compare against it
    // rather than a fixed date.
    static QString suffix() { return QString::fromStdString(gsdmlSuffix(programStartDate())); }

    QTemporaryDir home;
    Shell shell;
    LanguageTable texts;
    std::unique_ptr<TFMosaicoreFirmWare> window;
    QString userPart;
    // OK is the default, so a test that sets only userPart gets an accepted dialog.
    bool okPressed = true;
    QString chosen;
    QStringList asked;
};

} // namespace

class ProfinetFileNameTest : public QObject {
    Q_OBJECT
private slots:
    void layoutAndTextsFollowTheVariant() {
        LanguageTable texts;
        struct Case {
            int code;
            int width;
            int userX;
            int suffixX;
            const char* prefix;
        };
        // Each case holds a variant code, the minimum window width, the usual x of the user-part
        // and suffix columns, and the prefix that variant shows.
        for (const Case& c :
             {Case{25, 550, 189, 457, "GSDML-V2.31-Zorvex-GX225"}, Case{0, 540, 179, 447, "GSDML-V2.31-Zorvex-GX200"},
              Case{15, 540, 179, 447, "GSDML-V2.25-Zorvex-"}}) {
            // The usual places hold unless the fixed parts need more room: then the
            // columns move right together and the window grows, so that both show whole.
            TFProfinetFileName window(*Variant::fromCode(c.code), texts, {2013, 1, 9}, nullptr);
            window.show();
            // shift is how far the columns moved right of their usual place. For example,
            // E_UserPart at x 199 for code 25 gives a shift of 10. L_Suffix must then sit at 467,
            // and the window must be at least 560 wide.
            const int shift = window.findChild<QLineEdit*>("E_UserPart")->x() - c.userX;
            QVERIFY(shift >= 0);
            QCOMPARE(window.height(), 205);
            QVERIFY(window.width() >= c.width + shift);
            QCOMPARE(window.findChild<QLabel*>("L_UserPart")->x(), c.userX + shift);
            QCOMPARE(window.findChild<QLabel*>("L_Suffix")->x(), c.suffixX + shift);
            QCOMPARE(window.findChild<QLabel*>("L_FixedPart2")->x(), c.suffixX + shift);
            expectNoClippedText(&window);
            QCOMPARE(window.findChild<QLabel*>("L_Prefix")->text(), QString(c.prefix));
            // The date {2013, 1, 9} always shows as -20130109.xml, whatever the variant.
            QCOMPARE(window.findChild<QLabel*>("L_Suffix")->text(), QString("-20130109.xml"));
        }
        TFProfinetFileName window(*Variant::fromCode(25), texts, {2013, 1, 9}, nullptr);
        QCOMPARE(window.windowTitle(), QString("PROFINET XML File Name"));
        QCOMPARE(window.findChild<QLabel*>("L_Heading")->text(), QString("Create the PROFINET XML GSD File"));
        QCOMPARE(window.findChild<QLabel*>("L_Select")->text(), QString("Select the PROFINET XML File Name"));
        QCOMPARE(window.findChild<QLabel*>("L_FixedPart")->text(), QString("Fixed Part"));
        QCOMPARE(window.findChild<QLabel*>("L_UserPart")->text(), QString("User Part"));
        QCOMPARE(window.findChild<QPushButton*>("Btn_Cancel")->text(), QString("Cancel"));
        // Set_Lang rereads the labels from texts, so entries changed after construction show only
        // once it is called.
        texts.set(192, "Benutzerteil");
        texts.set(194, "Weiter");
        window.Set_Lang();
        QCOMPARE(window.findChild<QLabel*>("L_UserPart")->text(), QString("Benutzerteil"));
        QCOMPARE(window.findChild<QPushButton*>("Btn_OK")->text(), QString("Weiter"));

        window.findChild<QLineEdit*>("E_UserPart")->setText("abc");
        window.findChild<QPushButton*>("Btn_OK")->click();
        QCOMPARE(window.result(), int(QDialog::Accepted));
        // The name is built as prefix, underscore, user part, then suffix.
        QCOMPARE(window.Name_File_XML(), QString("GSDML-V2.31-Zorvex-GX225_abc-20130109.xml"));
    }

    // The step end to end: the typed dialog name only picks the folder, an existing file
    // needs Yes, and cancelling either dialog writes nothing.
    void stepWritesTheBuiltNameIntoTheChosenFolder() {
        Harness h(25);
        h.write("PROJECTS/Plant/ParGen.xml", "<Par_Gen><PROFINET_NAME_STA>gui-gw</PROFINET_NAME_STA></Par_Gen>");
        const QString built = "GSDML-V2.31-Zorvex-GX225_line2" + Harness::suffix();
        const QString target = "out/" + built;
        MessageRecorder recorder(false);

        // With Cancel pressed, the step stops before the save dialog, so asked stays empty even
        // though chosen is set.
        h.userPart = "line2";
        h.okPressed = false;
        h.chosen = h.path("out/typed.txt");
        h.runStep();
        QVERIFY(h.asked.isEmpty());

        // OK with an empty chosen: the save dialog is offered the project folder and the built
        // name, and nothing is written.
        h.okPressed = true;
        h.chosen.clear();
        h.runStep();
        QCOMPARE(h.asked, QStringList{h.path("PROJECTS/Plant") + " | " + built});
        QVERIFY(!QFile::exists(h.path(target)));

        // The typed file name only picks the folder out. The file is written there under the built
        // name, and typed.txt never appears.
        h.chosen = h.path("out/typed.txt");
        h.runStep();
        QVERIFY(recorder.messages().empty());
        // The station name from ParGen.xml reaches the written file as DNS_CompatibleName.
        QVERIFY(h.read(target).contains("DNS_CompatibleName=\"gui-gw\""));
        QVERIFY(!QFile::exists(h.path("out/typed.txt")));

        // An existing target brings up a question before it is overwritten. Until setAnswer(true),
        // the recorder's answer refuses, so the first run leaves "old" in place.
        h.write(target, "old");
        h.runStep();
        QCOMPARE(recorder.last(), QString("File already exists! Do you want to overwrite the file?"));
        QCOMPARE(h.read(target), QByteArray("old"));
        recorder.setAnswer(true);
        h.runStep();
        QVERIFY(h.read(target).startsWith("\xEF\xBB\xBF<?xml"));
        // The dialog keeps the user part from the last run.
        QCOMPARE(h.fileName()->findChild<QLineEdit*>("E_UserPart")->text(), QString("line2"));
    }

    void failuresAreShownAndAVariantWithoutMemberWritesNothing() {
        Harness h(25);
        // A ParGen.xml cut off inside an element gives exactly one message, which names the file,
        // and no file appears in out.
        h.write("PROJECTS/Plant/ParGen.xml", "<Par_Gen><PROFINET_NB_IN>");
        h.chosen = h.path("out/x.xml");
        MessageRecorder recorder;
        h.runStep();
        QCOMPARE(recorder.messages().size(), size_t(1));
        QVERIFY(recorder.last().contains("ParGen.xml: "));
        QCOMPARE(QDir(h.path("out")).entryList(QDir::Files), QStringList());

        // A user part that would lead out of the chosen folder keeps the window open.
        for (const char* leadsOut : {"../up", "sub/x", "a\\b"}) {
            // A fresh harness for each input, so every run starts with an empty asked.
            Harness out(25);
            out.userPart = leadsOut;
            out.chosen = out.path("out/x.xml");
            recorder.clear();
            out.runStep();
            // The refusal comes before the save dialog, so asked stays empty for each of the three
            // inputs.
            QCOMPARE(recorder.last(), QString("The user part must not hold \"/\", \"\\\" or \"..\""));
            QVERIFY(out.asked.isEmpty());
        }

        // For variant 15, saveProfinetXml is called directly with a callback that returns a path.
        // It still writes no file and shows no message.
        Harness none(15);
        recorder.clear();
        saveProfinetXml(none.window.get(), none.shell.project(), none.texts, "GSDML-V2.25-Zorvex--20130109.xml",
                        [&](QWidget*, const QString&, const QString&) { return none.path("out/x.xml"); });
        QVERIFY(recorder.messages().empty());
        QCOMPARE(QDir(none.path("out")).entryList(QDir::Files), QStringList());
    }
};

QTEST_MAIN(ProfinetFileNameTest)
#include "profinet_file_name_test.moc"
