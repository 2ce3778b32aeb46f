/*
 * Tests the project report window opened from the main firmware window. The report needs an open
 * project, can be shown and saved as HTML and PDF without changing any project file, and prints
 * through a separately loaded print module. Harness builds variant 25 over a temporary program
 * directory and can select the project Plant with one Modbus read row. It also swaps the main
 * window's modal dialog runner for one that records the dialog's object name, shows the dialog,
 * processes events and returns Accepted. The report dialog therefore stays open and reachable
 * through reportDialog after the button click returns.
 */
#include <QDir>
#include <QPushButton>
#include <QTextDocument>
#include <QToolButton>
#include <QtTest>

#include "core/lang/language_table.h"
#include "core/project/shell.h"
#include "core/report/project_report.h"
#include "gui/common/messages.h"
#include "gui/shell/TFMosaicoreFirmWare.h"
#include "gui/shell/TFReport.h"
#include "gui/shell/print_module.h"

using namespace mosaicor;
using namespace mosaicor::gui;

namespace {

// The main window of variant 25 over a fresh program directory, the project "Plant" open
// when asked; modal dialogs are shown without waiting and recorded.
struct Harness {
    // home is declared before shell, so the directory exists when shell is built from it. Only
    // with open set do the settings name Plant, so otherwise the main window starts with no
    // project although the folder exists.
    explicit Harness(bool open) : shell(*Variant::fromCode(25), ProgramDirs::under(home.path().toStdString())) {
        QDir(home.path()).mkpath("PROJECTS/Plant/bin");
        if (open) {
            Settings settings;
            settings.projectName = "Plant";
            writeSettings(shell.settingsFile(), settings);
            // One enabled Modbus read row of 8 points at address 0, named Tank levels, which the
            // report text and picture must show.
            write("PROJECTS/Plant/ModbusM_SetAccess.xml",
                  "<ModbusM_SetAccess><Modbus_Read><row Enable=\"Y\" Slave_ID=\"1\" Type=\"Holding Register\" "
                  "Address=\"0\" NPoint=\"8\" PollTime=\"100\" MaxError=\"3\" Position=\"0\" Bit=\"0\" "
                  "Mnemonic=\"Tank levels\"/></Modbus_Read><Modbus_Write/></ModbusM_SetAccess>");
        }
        window = std::make_unique<TFMosaicoreFirmWare>(shell, texts);
        window->setDialogRunner([this](QDialog& dialog) {
            ran << dialog.objectName();
            dialog.show();
            // No exec() runs, so events are processed here to let the dialog lay itself out and
            // paint before the runner returns.
            QApplication::processEvents();
            return int(QDialog::Accepted);
        });
        window->show();
    }
    QString path(const QString& relative) const { return home.filePath(relative); }
    void write(const QString& relative, const QByteArray& content) const {
        QFile file(path(relative));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    // Every file of the project with its content.
    QMap<QString, QByteArray> projectFiles() const {
        QMap<QString, QByteArray> files;
        // Walks subdirectories as well and keys each file by its full path, so two maps compare
        // every file and its bytes.
        QDirIterator it(path("PROJECTS/Plant"), QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile file(it.next());
            // A file that cannot be opened is left out instead of failing the snapshot.
            if (file.open(QIODevice::ReadOnly)) files[it.filePath()] = file.readAll();
        }
        return files;
    }

    QTemporaryDir home;
    Shell shell;
    LanguageTable texts;
    std::unique_ptr<TFMosaicoreFirmWare> window;
    QStringList ran;
};

} // namespace

class ReportWindowTest : public QObject {
    Q_OBJECT
private slots:
    // With no open project, the report button gives one error and runs no dialog.
    void needsAnOpenProject() {
        Harness h(false);
        MessageRecorder recorder(false);
        h.window->reportButton()->click();
        QCOMPARE(recorder.messages().size(), size_t(1));
        QCOMPARE(recorder.messages()[0].kind, MessageKind::Error);
        QVERIFY(h.ran.isEmpty());
    }

    // The report of the open project with its picture painted where the SVG puts the blocks;
    // saved as HTML and PDF, and the project left as it was.
    void showsSavesAndPrintsTheReport() {
        Harness h(true);
        // Taken before the report is shown or saved, so the later compare proves the report writes
        // nothing into the project.
        const auto before = h.projectFiles();
        h.window->reportButton()->click();
        QCOMPARE(h.ran, QStringList{"TFReport"});
        TFReport* report = h.window->reportDialog();
        const QString text = report->browser()->toPlainText();
        QVERIFY(text.contains("Tank levels"));
        QVERIFY(text.contains("Exchange areas"));
        QVERIFY(text.contains("10.168.0.5") || text.contains("192.168.0.5"));

        // The picture is fetched from the browser document's resources under the name
        // kAreaPictureImage.
        const QVariant resource = report->browser()->document()->resource(QTextDocument::ImageResource,
                                                                          QUrl(QString(kAreaPictureImage.data())));
        const QImage picture = resource.value<QImage>();
        QCOMPARE(picture.width(), 760);
        // Row 1 takes bytes 0-15 of the 512-byte read area: its block starts at the band's left
        // edge on the first lane, in the first colour of the legend.
        QCOMPARE(picture.pixelColor(16, 36), QColor("#8ecae6"));
        // A point further right on the same lane holds another colour, past the end of the row's
        // block.
        QCOMPARE(picture.pixelColor(400, 36), QColor("#f4f4f4"));

        QVERIFY(report->saveHtml(h.path("report.html")));
        QFile html(h.path("report.html"));
        QVERIFY(html.open(QIODevice::ReadOnly));
        const QByteArray saved = html.readAll();
        QVERIFY(saved.startsWith("<!DOCTYPE html>"));
        QVERIFY(saved.contains("<svg "));
        // Each block in the saved SVG carries a data-row attribute naming its file, table and row.
        QVERIFY(saved.contains("data-row=\"ModbusM_SetAccess Modbus_Read row 1\""));

        QVERIFY(report->savePdf(h.path("report.pdf")));
        QFile pdf(h.path("report.pdf"));
        QVERIFY(pdf.open(QIODevice::ReadOnly));
        QVERIFY(pdf.read(5) == "%PDF-");
        QCOMPARE(h.projectFiles(), before);

        // Made only now, so the counts below see just the two failed saves.
        MessageRecorder recorder(false);
        QVERIFY(!report->saveHtml(h.path("missing/report.html")));
        QVERIFY(!report->savePdf(h.path("missing/report.pdf")));
        // Each failed save reports once, and the second message, for the PDF, names its full path.
        QCOMPARE(recorder.messages().size(), size_t(2));
        QCOMPARE(recorder.messages()[1].text,
                 "The PDF file " + h.path("missing/report.pdf") + " could not be written.");
        // A failed save does not create the missing folder.
        QVERIFY(!QFileInfo::exists(h.path("missing")));
    }

    // The print module is found where an installation puts it, and its dialog prints nothing
    // when cancelled; without it, Print says so instead of printing.
    void printsThroughTheModuleFoundBesideOrBelowTheProgram() {
        // The module is copied from the build tree into a temporary installation prefix, then
        // searched for from the program directory under that prefix.
        QTemporaryDir prefix;
        const QString installed = prefix.filePath(MOSAICOR_PRINT_MODULE_INSTALL_DIR);
        QVERIFY(QDir().mkpath(installed) && QDir().mkpath(prefix.filePath(MOSAICOR_PROGRAM_INSTALL_DIR)));
        QVERIFY(QFile::copy(QDir(MOSAICOR_PRINT_MODULE_BUILD_DIR).filePath(kPrintModuleFile),
                            QDir(installed).filePath(kPrintModuleFile)));
        QString error;
        const PrintEntry print =
            loadPrintModule(printModuleDirectories(prefix.filePath(MOSAICOR_PROGRAM_INSTALL_DIR)), error);
        QVERIFY2(print, qPrintable(error));
        QTextDocument document("report");
        // Fires once the event loop runs inside print and rejects whatever modal dialog is active,
        // so print returns false.
        QTimer::singleShot(0, [] {
            if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) dialog->reject();
        });
        QVERIFY(!print(&document, nullptr));

        QTemporaryDir empty;
        // An empty directory has no module, so loading fails and the error names the module file.
        QVERIFY(!loadPrintModule(printModuleDirectories(empty.path()), error));
        QVERIFY(error.contains(kPrintModuleFile));
        QFile broken(empty.filePath(kPrintModuleFile));
        QVERIFY(broken.open(QIODevice::WriteOnly) && broken.write("not a library") > 0);
        broken.close();
        // A file with the right name that is not a library fails to load, and the error starts
        // with its path.
        QVERIFY(!loadPrintModule({empty.path()}, error));
        QVERIFY(error.startsWith("The print module " + broken.fileName() + " could not be loaded: "));

        // The test program has no module beside it.
        Harness h(true);
        h.window->reportButton()->click();
        MessageRecorder recorder(false);
        // Print with no module found gives one error, and nothing is printed.
        h.window->reportDialog()->findChild<QPushButton*>("Btn_Print")->click();
        QCOMPARE(recorder.messages().size(), size_t(1));
        QCOMPARE(recorder.messages()[0].kind, MessageKind::Error);
        QVERIFY(recorder.messages()[0].text.startsWith("Printing is not available"));
    }
};

QTEST_MAIN(ReportWindowTest)
#include "report_window_test.moc"
