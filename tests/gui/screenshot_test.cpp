/*
 * Checks the screenshot path of the GUI: how message image files are named, how a named child
 * window of the main window is rendered to a PNG while its load message is saved beside it instead
 * of waiting for an answer, and how the built program behaves from the command line without a
 * display. Each rendering test builds a throwaway program directory through Home, damages one
 * project file, opens a Shell and main window on it, then checks the images written, the time
 * taken and that the damaged file's bytes are unchanged. The process test runs the executable with
 * display variables removed and points it at the same kind of directory through MOSAICOR_HOME.
 */
#include <QImage>
#include <QProcess>
#include <QtTest>

#include "core/lang/language_table.h"
#include "core/project/shell.h"
#include "gui/shell/TFMosaicoreFirmWare.h"
#include "gui/shell/screenshot.h"

using namespace mosaicor;
using namespace mosaicor::gui;

namespace {

// A program directory whose settings name the project "Plant", with one damaged file in it.
struct Home {
    // mkpath creates every missing level, so PROJECTS/Plant/bin exists before the settings naming
    // Plant are written; a failed settings write stops the whole run through qFatal instead of
    // letting later checks fail for an unrelated reason.
    Home() {
        QDir(dir.path()).mkpath("PROJECTS/Plant/bin");
        Settings settings;
        settings.projectName = "Plant";
        if (!writeSettings(std::filesystem::path(dir.filePath("Mosaicor.xml").toStdString()), settings))
            qFatal("settings not written");
    }
    // WriteOnly truncates, so whatever the project held under that name is replaced by exactly the
    // damaged bytes, which the tests later compare byte for byte.
    void damage(const QString& file) const {
        QFile out(project(file));
        if (!out.open(QIODevice::WriteOnly)) qFatal("cannot write %s", qPrintable(file));
        out.write(damaged);
    }
    QString project(const QString& file) const { return dir.filePath("PROJECTS/Plant/" + file); }
    // A file that cannot be opened reads as an empty array, so a comparison against damaged fails
    // rather than crashing.
    QByteArray read(const QString& path) const {
        QFile in(path);
        return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
    }

    // Declared before damaged and built before the constructor body runs, so the directory exists
    // when Home creates paths in it; QTemporaryDir removes it when Home is destroyed.
    QTemporaryDir dir;
    // An element left unclosed, so loading this file cannot succeed and the window must report it.
    const QByteArray damaged = "<Par_Gen><row Slave_ID=\"1\"";
};

// The tool as built, next to the tests in the build tree.
QString program() { return QCoreApplication::applicationDirPath() + "/../src/gui/mosaicor"; }

} // namespace

class ScreenshotTest : public QObject {
    Q_OBJECT
private slots:
    // The number goes before the last extension of the file name only: the dot in "a.b" is a
    // directory and is skipped, "shot.v2.png" gives "shot.v2-message-2.png", a name with no
    // extension gets the suffix appended, and ".png" counts as a name without extension.
    void messageFilesTakeTheNumberBeforeTheExtension() {
        const struct {
            const char* file;
            int number;
            const char* expected;
        } cases[] = {
            {"shot.png", 1, "shot-message-1.png"},
            {"/tmp/a.b/shot.v2.png", 2, "/tmp/a.b/shot.v2-message-2.png"},
            {"/tmp/a.b/shot", 1, "/tmp/a.b/shot-message-1"},
            {".png", 1, ".png-message-1"},
        };
        for (const auto& c : cases) QCOMPARE(messageShotFile(c.file, c.number), QString(c.expected));
    }

    // A window that opens with a message box is rendered as it stands, the box beside it, and
    // the call returns at once without anyone answering; the damaged file stays as it was.
    void aWindowWithAMessageIsRenderedWithoutWaiting_data() {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("file");
        QTest::newRow("parameters") << "TFParGen"
                                    << "ParGen.xml";
        QTest::newRow("table") << "TFSetAccess"
                               << "ModbusM_SetAccess.xml";
    }
    void aWindowWithAMessageIsRenderedWithoutWaiting() {
        QFETCH(QString, window);
        QFETCH(QString, file);
        Home home;
        home.damage(file);
        // The Shell reads its program directory from the temporary one, so it finds the settings
        // Home wrote and the project Plant.
        Shell shell(*Variant::fromCode(25), ProgramDirs::under(home.dir.path().toStdString()));
        LanguageTable texts;
        TFMosaicoreFirmWare mainWindow(shell, texts);
        // The project counts as open even though one of its files is damaged.
        QVERIFY(shell.projectOpen());

        const QString shot = home.dir.filePath("shot.png");
        QElapsedTimer elapsed;
        elapsed.start();
        // The timer brackets the screenshot alone; staying under 5000 ms shows the message box was
        // not waited on.
        QVERIFY(saveScreenshot(mainWindow, window, shot));
        QVERIFY(elapsed.elapsed() < 5000);
        const QImage rendered(shot);
        // The image has the size of the child widget whose object name was passed, found on the
        // main window.
        QCOMPARE(rendered.size(), mainWindow.findChild<QWidget*>(window)->size());
        // Exactly one message image: the first exists and can be loaded, a second was never
        // written.
        QVERIFY(!QImage(home.dir.filePath("shot-message-1.png")).isNull());
        QVERIFY(!QFile::exists(home.dir.filePath("shot-message-2.png")));
        QCOMPARE(home.read(home.project(file)), home.damaged);
    }

    // The M-Bus windows of both M-Bus variants render at their size; a damaged M_Bus.xml is
    // reported beside the meter window and left as it was.
    void mbusWindowsRender_data() {
        QTest::addColumn<int>("code");
        QTest::newRow("PROFINET") << 10;
        QTest::newRow("SNMP agent") << 21;
    }
    void mbusWindowsRender() {
        QFETCH(int, code);
        Home home;
        home.damage("M_Bus.xml");
        Shell shell(*Variant::fromCode(code), ProgramDirs::under(home.dir.path().toStdString()));
        LanguageTable texts;
        TFMosaicoreFirmWare mainWindow(shell, texts);
        QVERIFY(shell.projectOpen());
        // Each window name is also the failure text of QVERIFY2, so a failed render names its
        // window.
        for (const char* window : {"TFMeter_Bus", "TFNewIDNode", "TFScanDecode", "TFSNMP_Trap_Access_MBus"}) {
            const QString shot = home.dir.filePath(QString(window) + ".png");
            QVERIFY2(saveScreenshot(mainWindow, window, shot), window);
            QCOMPARE(QImage(shot).size(), mainWindow.findChild<QWidget*>(window)->size());
        }
        // Of the four windows, only the meter window's message image is checked.
        QVERIFY(!QImage(home.dir.filePath("TFMeter_Bus-message-1.png")).isNull());
        QCOMPARE(home.read(home.project("M_Bus.xml")), home.damaged);
    }

    // The program itself: help needs no display, and a screenshot of a window that opens with
    // a message exits by itself, printing the message.
    void theProgramAnswersWithoutAPersonOrADisplay() {
        if (!QFile::exists(program())) QSKIP("the mosaicor program is not built");
        QProcessEnvironment noDisplay = QProcessEnvironment::systemEnvironment();
        noDisplay.remove("DISPLAY");
        noDisplay.remove("WAYLAND_DISPLAY");
        // With xcb forced and no DISPLAY or WAYLAND_DISPLAY, no display server can be reached, so
        // each run below passes only if it does not need one.
        noDisplay.insert("QT_QPA_PLATFORM", "xcb");
        // Each option is paired with a piece of text its standard output must contain.
        for (const auto& [option, printed] : {std::pair{"--help", "--screenshot <FILE>"}, {"--version", "mosaicor "}}) {
            QProcess run;
            run.setProcessEnvironment(noDisplay);
            run.start(program(), {option});
            // The 10 second bound turns a hang into a failure instead of a blocked test run.
            QVERIFY2(run.waitForFinished(10000), option);
            QVERIFY2(run.exitStatus() == QProcess::NormalExit && run.exitCode() == 0, option);
            QVERIFY2(run.readAllStandardOutput().contains(printed), option);
        }

        Home home;
        home.damage("ParGen.xml");
        QProcessEnvironment environment = noDisplay;
        // Directs the program to the temporary program directory that holds the damaged
        // ParGen.xml.
        environment.insert("MOSAICOR_HOME", home.dir.path());
        QProcess run;
        run.setProcessEnvironment(environment);
        const QString shot = home.dir.filePath("parameters.png");
        run.start(program(), {"--screenshot", shot, "--window", "TFParGen"});
        QVERIFY(run.waitForFinished(10000));
        QCOMPARE(run.exitCode(), 0);
        // The message is printed on standard error, numbered 1.
        QVERIFY(run.readAllStandardError().contains("mosaicor: message 1: "));
        QVERIFY(QFile::exists(shot));
        // Same naming rule as messageShotFile: "parameters.png" gives "parameters-message-1.png".
        QVERIFY(QFile::exists(home.dir.filePath("parameters-message-1.png")));
    }
};

QTEST_MAIN(ScreenshotTest)
#include "screenshot_test.moc"
