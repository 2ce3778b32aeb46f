#include <QApplication>
#include <QCommandLineParser>
#include <QDialog>
#include <QMessageBox>
#include <QTimer>
#include <cstdio>

#include "build_variant.h"
#include "core/common/atomic_file.h"
#include "core/shell/shell.h"
#include "gui/common/text.h"
#include "gui/mbus/TFScanDecode.h"
#include "gui/shell/TFMosaicoreFirmWare.h"
#include "gui/shell/screenshot.h"

namespace {

struct Options {
    QCommandLineOption screenshot{"screenshot", "Render a window to the PNG FILE and exit.", "FILE"};
    QCommandLineOption window{"window", "The window to render, or to open as its step does (default: the main window).",
                              "NAME"};
    QCommandLineOption quitWhenIdle{"quit-when-idle", "Exit as soon as start-up is complete."};
    QCommandLineOption analyzerPort{
        "analyzer-port", "The UDP port Scan & Decode reaches the converter's analyzer on (default 10000).", "PORT"};
};

void describe(QCommandLineParser& parser, const Options& options, const QString& title) {
    parser.setApplicationDescription(title);
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addOptions({options.screenshot, options.window, options.quitWhenIdle, options.analyzerPort});
}

} // namespace

int main(int argc, char** argv) {
    using namespace mosaicor;
    const auto variant = Variant::fromCode(kBuildVariant);
    QCoreApplication::setApplicationName("mosaicor");
    QCoreApplication::setApplicationVersion(gui::qs(variant->info().version) + " (" +
                                            gui::qs(variant->info().toolCode) + ")");
    const Options options;
    const QString title = gui::qs(variant->info().title).trimmed();

    // Help and version need no window system: they are answered before the application,
    // which would want a display, is made.
    {
        QStringList arguments;
        for (int i = 0; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
        QCommandLineParser early;
        describe(early, options, title);
        if (early.parse(arguments)) {
            if (early.isSet("help") || early.isSet("help-all")) {
                // Without an application the text cannot know the program's name.
                std::fputs(qPrintable(early.helpText().replace("<executable_name>", arguments.constFirst())), stdout);
                return 0;
            }
            if (early.isSet("version")) {
                std::printf("%s %s\n", qPrintable(QCoreApplication::applicationName()),
                            qPrintable(QCoreApplication::applicationVersion()));
                return 0;
            }
        }
    }

    // A screenshot needs no display: render offscreen.
    for (int i = 1; i < argc; ++i)
        if (std::string_view(argv[i]) == "--screenshot") qputenv("QT_QPA_PLATFORM", "offscreen");

    QApplication app(argc, argv);
    QCommandLineParser parser;
    describe(parser, options, title);
    parser.process(app);

    ignoreFileSizeSignal();
    const auto programDirectory = chooseProgramDirectory(executableDirectory(), DirectoryEnvironment::fromProcess());
    if (!programDirectory) {
        QMessageBox::critical(nullptr, "Mosaicor", kNoProgramDirectory);
        return 1;
    }
    Shell shell(*variant, ProgramDirs::under(*programDirectory));
    LanguageTable texts;
    gui::TFMosaicoreFirmWare mainWindow(shell, texts);
    if (parser.isSet(options.analyzerPort)) {
        bool number = false;
        const uint port = parser.value(options.analyzerPort).toUInt(&number);
        if (!number || port < 1 || port > 65535) {
            std::fputs("mosaicor: --analyzer-port takes a port number 1 to 65535\n", stderr);
            return 2;
        }
        for (auto* scan : mainWindow.findChildren<gui::TFScanDecode*>())
            scan->setConverterPort(static_cast<std::uint16_t>(port));
    }

    if (parser.isSet(options.screenshot))
        return gui::saveScreenshot(mainWindow, parser.value(options.window), parser.value(options.screenshot)) ? 0 : 1;
    mainWindow.show();
    if (parser.isSet(options.window))
        QTimer::singleShot(0, &mainWindow, [&mainWindow, name = parser.value(options.window)] {
            if (!mainWindow.openStepWindow(name))
                std::fprintf(stderr, "mosaicor: no step opens a window \"%s\"\n", qPrintable(name));
        });
    if (parser.isSet(options.quitWhenIdle)) QTimer::singleShot(0, &app, &QApplication::quit);
    return app.exec();
}
