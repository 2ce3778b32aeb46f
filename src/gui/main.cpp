#include <QApplication>
#include <QCommandLineParser>
#include <QDialog>
#include <QMessageBox>
#include <QTimer>

#include "build_variant.h"
#include "core/shell/shell.h"
#include "gui/shell/TFMosaicoreFirmWare.h"
#include "gui/shell/screenshot.h"

int main(int argc, char** argv) {
    // A screenshot needs no display: render offscreen.
    for (int i = 1; i < argc; ++i)
        if (std::string_view(argv[i]) == "--screenshot") qputenv("QT_QPA_PLATFORM", "offscreen");

    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    const QCommandLineOption screenshot("screenshot", "Render a window to the PNG FILE and exit.", "FILE");
    const QCommandLineOption window("window", "The window to render (default: the main window).", "NAME");
    const QCommandLineOption quitWhenIdle("quit-when-idle", "Exit as soon as start-up is complete.");
    parser.addOptions({screenshot, window, quitWhenIdle});
    parser.process(app);

    using namespace mosaicor;
    const auto variant = Variant::fromCode(kBuildVariant);
    const auto programDirectory = chooseProgramDirectory(executableDirectory(), DirectoryEnvironment::fromProcess());
    if (!programDirectory) {
        QMessageBox::critical(nullptr, "Mosaicor", kNoProgramDirectory);
        return 1;
    }
    Shell shell(*variant, ProgramDirs::under(*programDirectory));
    LanguageTable texts;
    gui::TFMosaicoreFirmWare mainWindow(shell, texts);

    if (parser.isSet(screenshot))
        return gui::saveScreenshot(mainWindow, parser.value(window), parser.value(screenshot)) ? 0 : 1;
    mainWindow.show();
    if (parser.isSet(quitWhenIdle)) QTimer::singleShot(0, &app, &QApplication::quit);
    return app.exec();
}
