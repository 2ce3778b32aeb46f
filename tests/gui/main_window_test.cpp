/*
 * Qt Test cases for the main firmware window and the dialogs it opens. Each case builds a Harness:
 * a temporary home directory, a Shell for one variant code over program directories inside it, a
 * language table, and the window, which is created on demand. Dialogs that the window runs pass
 * through setDialogRunner, so a test can fill them in and then accept or reject them, and
 * MessageRecorder collects the messages reported. The cases cover step buttons per variant, the
 * new and open flow, the project lock, SNMP enabling, options and the update timer, a loopback
 * update check, the about box, external programs, language changes, table windows, long names and
 * settings on close.
 */
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

#include "core/lang/language_table.h"
#include "core/project/project_lock.h"
#include "core/project/shell.h"
#include "core/tables/table_types.h"
#include "fit_check.h"
#include "gui/common/messages.h"
#include "gui/common/text.h"
#include "gui/params/TFParGen.h"
#include "gui/shell/TFMosaicoreFirmWare.h"
#include "gui/shell/TFSoftOptions.h"
#include "gui/shell/dialogs.h"
#include "gui/shell/step_windows.h"
#include "gui/tables/TFSetAccess.h"
#include "gui/tables/grid_model.h"
#include "gui/tables/table_window.h"
#include "loopback_http_server.h"

using namespace mosaicor;
using namespace mosaicor::gui;

namespace {

// A window of the given variant over a fresh program directory.
struct Harness {
    // Members are built in declaration order, and home is declared before shell, so the temporary
    // directory exists when its path is handed to the program directories.
    explicit Harness(int code) : shell(*Variant::fromCode(code), ProgramDirs::under(home.path().toStdString())) {}
    // Each call replaces any earlier window and shows the new one, so visibility and geometry
    // checks see it laid out.
    TFMosaicoreFirmWare& open() {
        window = std::make_unique<TFMosaicoreFirmWare>(shell, texts);
        window->show();
        return *window;
    }
    QString projects(const QString& name) const { return home.filePath("PROJECTS/" + name); }
    // The project directory is created first; a failed open fails the running test and returns
    // only from this helper.
    void writeParGen(const QString& project, const QByteArray& content) const {
        QDir().mkpath(projects(project));
        QFile file(projects(project) + "/ParGen.xml");
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    // The settings file is written with this project as the remembered one, so a window opened
    // afterwards starts with it.
    void remember(const QString& project) {
        Settings settings;
        settings.projectName = project.toStdString();
        QVERIFY(!writeSettings(shell.settingsFile(), settings).fault);
    }

    QTemporaryDir home;
    Shell shell;
    LanguageTable texts;
    std::unique_ptr<TFMosaicoreFirmWare> window;
};

// Each visible step button becomes "name@x,y" in allStepButtons order, so one comparison checks
// which buttons show, their order and their positions.
QStringList visibleButtons(TFMosaicoreFirmWare& window) {
    QStringList shown;
    for (const StepButtonInfo& info : allStepButtons()) {
        QPushButton* b = window.button(info.button);
        if (b->isVisible()) shown << QString("%1@%2,%3").arg(b->objectName()).arg(b->x()).arg(b->y());
    }
    return shown;
}

// Answers every version request with `answer`, over the address the windows ask.
struct VersionServer : testing::LoopbackHttpServer {
    // The canned reply is an HTTP/1.0 status line and a header, then the answer as the body. The
    // environment variable points update requests at this server's port; the destructor removes it
    // again.
    explicit VersionServer(const std::string& answer)
        : LoopbackHttpServer("HTTP/1.0 200 OK\r\nContent-Type: text/plain\r\n\r\n" + answer) {
        qputenv("MOSAICOR_UPDATE_URL", QString("http://127.0.0.1:%1").arg(port()).toUtf8());
    }
    ~VersionServer() { qunsetenv("MOSAICOR_UPDATE_URL"); }
};

} // namespace

class MainWindowTest : public QObject {
    Q_OBJECT
private slots:
    // Each row gives the variant code, the expected title, the visible buttons with positions,
    // whether the web label shows, and the window height: the last button row's y plus 67, for
    // example 288 + 67 = 355.
    void showsTheVariantsSteps_data() {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QStringList>("buttons");
        QTest::addColumn<bool>("webLabel");
        QTest::addColumn<int>("height");
        QTest::newRow("25") << 25 << "Zorvex - Mosaicor TX-225 - PROFINET / Modbus m "
                            << QStringList{"Btn_New@80,112",          "Btn_Open@258,112",
                                           "Btn_Prm_Gen@80,156",      "Btn_CreateBin@80,288",
                                           "Btn_PROFINET_XML@80,244", "Btn_ModM_SetAccess@80,200"}
                            << true << 288 + 67;
        QTest::newRow("2004") << 2004 << "OEM-A - Mosaicor KA-4402 - PROFINET / Modbus m "
                              << QStringList{"Btn_Open@80,112", "Btn_Prm_Gen@80,156", "Btn_CreateBin@80,200"} << false
                              << 200 + 67;
        QTest::newRow("1018")
            << 1018 << "OEM-B - Mosaicor BK-88 Desktop - Modbus Master / SNMP "
            << QStringList{"Btn_New@80,112",       "Btn_Open@258,112",          "Btn_Prm_Gen@80,156",
                           "Btn_CreateBin@80,332", "Btn_ModM_SetAccess@80,200", "Btn_SNMP_Trap@80,244",
                           "Btn_SNMP_MIB@80,288"}
            << false << 332 + 67;
        QTest::newRow("10") << 10 << "Zorvex - Mosaicor TX-210 - PROFINET / M-Bus "
                            << QStringList{"Btn_New@80,112",       "Btn_Open@258,112",        "Btn_Prm_Gen@80,156",
                                           "Btn_CreateBin@80,288", "Btn_PROFINET_XML@80,244", "Btn_MBus@80,200",
                                           "Btn_ScanDecode@516,70"}
                            << true << 288 + 67;
        QTest::newRow("33") << 33 << "Zorvex - Mosaicor TX-233 - CANopen / SNMP Agent "
                            << QStringList{"Btn_New@80,112",
                                           "Btn_Open@258,112",
                                           "Btn_Prm_Gen@80,156",
                                           "Btn_CreateBin@80,508",
                                           "Btn_SDO_Server_CANopen@80,200",
                                           "Btn_SDO_Client_CANopen@80,244",
                                           "Btn_PDO_CANopen@80,288",
                                           "Btn_NodeGuard_CANopen@80,332",
                                           "Btn_ReStart_Devices_CANopen@80,376",
                                           "Btn_CANopen_EDS@258,464",
                                           "Btn_SNMP_Trap@80,420",
                                           "Btn_SNMP_MIB@80,464"}
                            << true << 508 + 67;
    }
    void showsTheVariantsSteps() {
        QFETCH(int, code);
        QFETCH(QString, title);
        QFETCH(QStringList, buttons);
        QFETCH(bool, webLabel);
        QFETCH(int, height);
        Harness h(code);
        TFMosaicoreFirmWare& window = h.open();
        QCOMPARE(window.windowTitle(), title);
        QCOMPARE(visibleButtons(window), buttons);
        QCOMPARE(window.findChild<QLabel*>("L_Zorvex")->isVisible(), webLabel);
        QCOMPARE(window.size(), QSize(694, height));
        QCOMPARE(window.findChild<QLabel*>("L_ActiveConf1")->text(), QString("None Configuration Opened "));
        QCOMPARE(window.button(StepButton::ScanDecode)->text(), QString("Scan && Decode"));
        // The window creates the MASTER directory under the program home at start.
        QVERIFY(QDir(h.home.filePath("MASTER")).exists());

        MessageRecorder messages;
        // Without a project, every step other than New and Open must refuse with the same message.
        for (const StepButtonInfo& info : allStepButtons()) {
            if (info.button == StepButton::New || info.button == StepButton::Open) continue;
            messages.clear();
            window.button(info.button)->click();
            QCOMPARE(messages.last(), QString("Error! Project not Valid"));
        }
    }

    void newAndOpenDialogsDriveTheActiveProject() {
        Harness h(25);
        TFMosaicoreFirmWare& window = h.open();
        MessageRecorder messages;
        // The new-project dialog gets a name and Return; any other dialog, here the open dialog,
        // is shown so it fills its list, then accepted.
        window.setDialogRunner([&](QDialog& dialog) {
            if (auto* create = qobject_cast<TFNew_Project*>(&dialog)) {
                create->show();
                create->nameField()->setText("line1");
                QTest::keyClick(create->nameField(), Qt::Key_Return);
                create->hide();
                return create->result();
            }
            dialog.show(); // the open dialog fills its list and pre-selects on show
            dialog.hide();
            return int(QDialog::Accepted);
        });
        window.button(StepButton::New)->click();
        QVERIFY(messages.messages().empty());
        QCOMPARE(window.findChild<QLabel*>("L_ActiveConf2")->text(), QString("line1"));
        QVERIFY(QDir(h.projects("line1/bin")).exists());

        window.button(StepButton::New)->click(); // same name again
        QCOMPARE(messages.last(), QString("Error! Name project is not valid because directory already exists"));

        // Alpha is added, yet the open list pre-selects line1, the project already open, and the
        // shell keeps line1.
        QDir().mkpath(h.projects("Alpha"));
        window.button(StepButton::Open)->click();
        QCOMPARE(window.openDialog()->list()->currentItem()->text(), QString("line1"));
        QCOMPARE(QString::fromStdString(h.shell.projectName()), QString("line1"));

        messages.clear();
        window.button(StepButton::PrmGen)->click(); // a step with a project open does not refuse
        QVERIFY(messages.last() != QString("Error! Project not Valid"));
    }

    void aStepHoldsTheProjectLockAndWaitsForAnotherHolder() {
        Harness h(25);
        QDir().mkpath(h.projects("P"));
        h.remember("P");
        TFMosaicoreFirmWare& window = h.open();
        int opened = 0;
        bool lockedWhileOpen = false;
        window.setDialogRunner([&](QDialog&) {
            ++opened;
            ProjectLock other;
            // The second lock uses zero wait; a returned value means it could not lock, which
            // shows the window holds the lock while its dialog runs.
            lockedWhileOpen = other.acquire(h.projects("P").toStdString(), std::chrono::milliseconds(0)).has_value();
            return int(QDialog::Rejected);
        });
        MessageRecorder messages;
        {
            ProjectLock holder;
            // acquire returns an empty value on success. While this holder lives, PrmGen must
            // refuse without running its dialog.
            QVERIFY(!holder.acquire(h.projects("P").toStdString()));
            window.button(StepButton::PrmGen)->click();
            QCOMPARE(opened, 0);
            QVERIFY2(messages.last().contains("is in use by another program"), qPrintable(messages.last()));
        }
        // The holder's lock ends with its scope, so the same click now gets the lock and runs the
        // dialog once.
        messages.clear();
        window.button(StepButton::PrmGen)->click();
        QCOMPARE(opened, 1);
        QVERIFY(lockedWhileOpen);
        QVERIFY(messages.messages().empty());
    }

    // With no projects on disk, accepting the open dialog leaves no project, and the label keeps
    // its prompt.
    void openWithAnEmptyListLeavesNoProject() {
        Harness h(25);
        TFMosaicoreFirmWare& window = h.open();
        window.setDialogRunner([](QDialog& dialog) {
            dialog.show();
            dialog.hide();
            return int(QDialog::Accepted);
        });
        window.button(StepButton::Open)->click();
        QVERIFY(!h.shell.projectOpen());
        QCOMPARE(window.findChild<QLabel*>("L_ActiveConf2")->text(),
                 QString("Use Step1 to open or create new configuration"));
    }

    // Variant 18 reads SNMP_MapType, where 0 disables the buttons; variant 21 reads SNMP_MAP,
    // where "Fixed" disables them and "variable " with a trailing space keeps them on. Without a
    // ParGen file, they stay enabled.
    void snmpButtonsFollowParGen_data() {
        QTest::addColumn<int>("code");
        QTest::addColumn<QByteArray>("parGen");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("18 map type 0") << 18 << QByteArray("<Par_Gen><SNMP_MapType>0</SNMP_MapType></Par_Gen>")
                                       << false;
        QTest::newRow("18 no ParGen") << 18 << QByteArray() << true;
        QTest::newRow("21 variable") << 21 << QByteArray("<Par_Gen><SNMP_MAP>variable </SNMP_MAP></Par_Gen>") << true;
        QTest::newRow("21 fixed") << 21 << QByteArray("<Par_Gen><SNMP_MAP>Fixed</SNMP_MAP></Par_Gen>") << false;
    }
    void snmpButtonsFollowParGen() {
        QFETCH(int, code);
        QFETCH(QByteArray, parGen);
        QFETCH(bool, enabled);
        Harness h(code);
        if (parGen.isEmpty())
            QDir().mkpath(h.projects("P"));
        else
            h.writeParGen("P", parGen);
        h.remember("P");
        TFMosaicoreFirmWare& window = h.open();
        QCOMPARE(window.button(StepButton::SnmpTrap)->isEnabled(), enabled);
        QCOMPARE(window.button(StepButton::SnmpMib)->isEnabled(), enabled);
    }

    // The runner steps through the checkbox rules on each run. The first run cancels, so nothing
    // changes, no settings file is written and the timer stays off; the second run accepts, which
    // stores both options, saves them and starts a 60000 ms timer.
    void optionsCancelStoresNothingAndOkArmsTheTimer() {
        Harness h(25);
        TFMosaicoreFirmWare& window = h.open();
        QVERIFY(!window.updateTimer()->isActive());
        bool accept = false;
        bool rulesHeld = true;
        window.setDialogRunner([&](QDialog& dialog) {
            dialog.show();
            auto* internet = dialog.findChild<QCheckBox*>("CB_Internet");
            auto* update = dialog.findChild<QCheckBox*>("CB_Update");
            auto* check = dialog.findChild<QPushButton*>("Btn_CheckUpdate");
            // the update box needs the internet box, the check button a set update box
            rulesHeld = rulesHeld && !update->isEnabled() && !check->isEnabled();
            internet->click();
            rulesHeld = rulesHeld && update->isEnabled() && !check->isEnabled();
            update->click();
            rulesHeld = rulesHeld && check->isEnabled();
            dialog.findChild<QPushButton*>(accept ? "Btn_OK" : "Btn_Cancel")->click();
            dialog.hide();
            return dialog.result();
        });
        window.findChild<QToolButton*>("Btn_Opz")->click();
        QVERIFY(rulesHeld);
        QVERIFY(!h.shell.settings().enableInternet);
        QVERIFY(!window.updateTimer()->isActive());
        QVERIFY(!QFile::exists(h.home.filePath("Mosaicor.xml")));

        accept = true;
        window.findChild<QToolButton*>("Btn_Opz")->click();
        QVERIFY(h.shell.settings().enableInternet && h.shell.settings().enableUpdate);
        QVERIFY(window.updateTimer()->isActive());
        QCOMPARE(window.updateTimer()->interval(), 60000);
        QCOMPARE(readSettings(h.shell.settingsFile()).enableUpdate, true);
    }

    void optionPagesPerVariant_data() {
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("pages");
        QTest::newRow("25") << 25 << 3;
        QTest::newRow("2004") << 2004 << 1;
        QTest::newRow("34") << 34 << 3;
        QTest::newRow("10") << 10 << 2;
    }
    void optionPagesPerVariant() {
        QFETCH(int, code);
        QFETCH(int, pages);
        Harness h(code);
        TFMosaicoreFirmWare& window = h.open();
        QCOMPARE(window.optionsDialog()->pages()->count(), pages);
    }

    // With no languages loaded, the options dialog hides its page label.
    void languagePageWithoutLanguagesCountsNoPage() {
        Harness h(25);
        TFSoftOptions* options = h.open().optionsDialog();
        options->show();
        QVERIFY(!options->findChild<QLabel*>("L_Page")->isVisible());
        options->hide();
    }

    void updateCheckAgainstALocalServer() {
        VersionServer server("VER. 1.004\r\n");
        Harness h(25);
        TFMosaicoreFirmWare& window = h.open();
        // The timer slot is called directly. It must send a GET naming the variant, show the
        // update link, and rearm the timer at 7200000 ms; the timer is then stopped so it cannot
        // fire later in the run.
        window.Timer_UpdateTimer();
        QVERIFY(server.request().starts_with("GET /home/download/GetversionSW.asp?nomesw=TX-225 HTTP/1.0\r\n"));
        QVERIFY(window.updateLink()->isVisibleTo(&window));
        QCOMPARE(window.updateLink()->text(), QString("New Version Available. Click Here for more Details"));
        QCOMPARE(window.updateTimer()->interval(), 7200000);
        QVERIFY(window.updateTimer()->isActive());
        window.updateTimer()->stop();

        TFSoftOptions* options = window.optionsDialog();
        options->show();
        // The options dialog runs its own check against the same server and shows the same text in
        // its result label.
        options->checkAvailableUpdate();
        QCOMPARE(options->findChild<QLabel*>("LL_UpdateResult")->text(),
                 QString("New Version Available. Click Here for more Details"));
        options->hide();
    }

    void updateCheckWithoutAnswerShowsNoLink() {
        // This answer has no line ending; after the request, the link stays hidden.
        VersionServer server("VER. 0.000");
        Harness h(2004);
        TFMosaicoreFirmWare& window = h.open();
        window.Timer_UpdateTimer();
        QVERIFY(server.request().find("nomesw=TX-200 ") != std::string::npos);
        QVERIFY(!window.updateLink()->isVisibleTo(&window));
        window.updateTimer()->stop();
    }

    void aboutShowsTheVariant() {
        Harness h(2004);
        TFMosaicoreFirmWare& window = h.open();
        // stepWindow returns the named step window as a QDialog, so it is cast to the concrete
        // class the test expects.
        auto* about = static_cast<TFAbout*>(window.stepWindow("TFAbout"));
        QCOMPARE(about->findChild<QLabel*>("L_Code")->text(), QString("KA-4402"));
        QCOMPARE(about->findChild<QLabel*>("L_Version")->text(), QString("1.816"));
        // For 2004 the document code is empty and no web label exists at all; variant 25 fills
        // both the code and the description.
        QCOMPARE(about->findChild<QLabel*>("L_DocCode")->text(), QString());
        QVERIFY(!about->findChild<QLabel*>("L_Web"));
        Harness h25(25);
        auto* about25 = static_cast<TFAbout*>(h25.open().stepWindow("TFAbout"));
        QCOMPARE(about25->findChild<QLabel*>("L_DocCode")->text(), QString("MX-225"));
        QCOMPARE(about25->findChild<QLabel*>("L_Description")->text(), QString("PROFINET / Modbus Master - Converter"));
    }

    void startProgramKeepsTheEventLoopRunning() {
        Harness h(25);
        TFMosaicoreFirmWare& window = h.open();
        int timerTicks = 0;
        QTimer ticker;
        connect(&ticker, &QTimer::timeout, [&] { ++timerTicks; });
        ticker.start(20);
        QElapsedTimer elapsed;
        elapsed.start();
        // With waiting on, the call returns Ended only after the 0.3 s sleep; during that time the
        // 20 ms ticker must fire more than 3 times. A path that does not exist gives NotStarted.
        QCOMPARE(window.Start_Program("/bin/sh", {"-c", "sleep 0.3"}, true), ProgramWait::Ended);
        QVERIFY(elapsed.elapsed() >= 250);
        QVERIFY(timerTicks > 3); // the event loop kept running
        QCOMPARE(window.Start_Program(h.home.filePath("no-such-updater").toStdString(), {}, false),
                 ProgramWait::NotStarted);
    }

    // The step windows make their fields and grids when first opened or asked for; those take
    // the language of that moment, after any change since start-up.
    void contentsMadeLaterTakeTheLanguageOfTheMoment() {
        Harness h(25);
        TFMosaicoreFirmWare& window = h.open();
        MessageRecorder messages; // no project: the windows report it
        // Three language entries are overridden before Change_Language; windows built afterwards
        // must use the new words.
        h.texts.set(118, "Zeitlimit (ms)");
        h.texts.set(149, "Speichern");
        h.texts.set(253, "Modbus lesen");
        window.Change_Language();

        auto* parGen = static_cast<TFParGen*>(window.stepWindow("TFParGen"));
        parGen->show();
        QCOMPARE(parGen->findChild<QLabel*>("L_MODBUS_MASTER_TIMEOUT")->text(), QString("Zeitlimit (ms)"));
        QCOMPARE(parGen->findChild<QPushButton*>("Btn_OK")->text(), QString("Speichern"));
        parGen->hide();

        // Asked for before any opening, a grid comes with its columns set up.
        auto* access = static_cast<TFSetAccess*>(window.stepWindow("TFSetAccess"));
        // The grid is requested before the window is ever shown, yet its column width, hidden
        // columns and tab text are already set.
        QTableView* read = access->view(kModbusReadGrid);
        QCOMPARE(read->columnWidth(GridModel::modelColumn(modbus_read::Type)), 120);
        QVERIFY(read->isColumnHidden(GridModel::modelColumn(modbus_read::FormatSnmp)));
        QCOMPARE(access->tabs()->tabText(kModbusReadGrid), QString("Modbus lesen"));
    }

    // Every table type of the registry has a window. In every variant the windows wait for
    // their first use; the window of each of the variant's table types then comes under the
    // type's window name, edits that type (its file, its area map, its CSV) and opens from the
    // type's step where the variant shows it.
    void everyTableTypeHasItsWindow() {
        // First, every registry type must have a window. Then, for each variant, no step window
        // may exist after start-up; the runner records which dialog ran and rejects it.
        for (const TableType* type : tableTypes()) QVERIFY2(hasTableWindow(*type), type->window.data());
        for (int code : Variant::allCodes()) {
            Harness h(code);
            QDir().mkpath(h.projects("P"));
            h.remember("P");
            TFMosaicoreFirmWare& window = h.open();
            for (const QString& name : window.stepWindowNames())
                QVERIFY2(!window.findChild<QDialog*>(name), qPrintable(name + " made at start-up"));
            QString ran;
            window.setDialogRunner([&ran](QDialog& dialog) {
                ran = dialog.objectName();
                return int(QDialog::Rejected);
            });
            for (const TableType* type : tableTypesOf(h.shell.variant())) {
                const QString name = qs(type->window);
                const QString where = QString("%1 in %2").arg(name).arg(code);
                QDialog* made = window.stepWindow(name);
                QVERIFY2(made && made->objectName() == name, qPrintable(where));
                // Only TableWindow subclasses are checked for their table type and a layout for
                // that type.
                if (auto* table = qobject_cast<TableWindow*>(made)) {
                    QVERIFY2(&table->tableType() == type, qPrintable(where));
                    QVERIFY2(tableWindowLayout(*type), qPrintable(where));
                }
                QPushButton* step = window.button(type->step);
                // Steps that the variant hides or disables are not clicked; all others must open
                // exactly this window with no messages.
                if (!step->isVisible() || !step->isEnabled()) continue;
                ran.clear();
                MessageRecorder messages;
                step->click();
                QVERIFY2(ran == name && messages.messages().empty(), qPrintable(where));
            }
        }
    }

    // A project name longer than the box is cut short with an ellipsis; its tool tip holds it
    // whole. The window itself ends a little below its separator.
    void aLongProjectNameIsCutShortWithTheWholeNameAsTip() {
        Harness h(25);
        // The name is 14 characters plus 90 W's, too wide for the label.
        const QString name = "Bottling line " + QString("W").repeated(90);
        QDir().mkpath(h.projects(name));
        h.remember(name);
        TFMosaicoreFirmWare& window = h.open();
        auto* line = window.findChild<QLabel*>("L_ActiveConf2");
        QCOMPARE(line->toolTip(), name);
        // The shown text ends with U+2026, and what comes before it is a prefix of the full name,
        // which stays in the tool tip.
        QVERIFY(line->text().endsWith(QChar(0x2026)));
        QVERIFY(name.startsWith(line->text().chopped(1)));
        expectNoClippedText(&window);
        // The window's bottom edge lies 16 pixels below the separator's top.
        QCOMPARE(window.height() - window.findChild<QFrame*>("Separator")->y(), 16);
    }

    void closeWritesTheSettingsKeepingAMissingProject() {
        Harness h(25);
        // The remembered project has no directory, so the window opens none, yet closing still
        // writes the settings with "Gone" as the project name.
        h.remember("Gone");
        TFMosaicoreFirmWare& window = h.open();
        QVERIFY(!h.shell.projectOpen());
        window.close();
        QCOMPARE(readSettings(h.shell.settingsFile()).projectName, std::string("Gone"));
    }
};

QTEST_MAIN(MainWindowTest)
#include "main_window_test.moc"
