/*
 * Starts the configuration tool: it settles the converter variant, builds the shell and the main
 * window, then either renders a screenshot or runs the event loop. The command line is parsed
 * twice, first without an application so help, version and variant faults work without a display,
 * then through QApplication for everything else. A variant named neither by the build nor by the
 * command line comes from a chooser dialog, which remembers the pick when there is a place for it.
 * Optional flags then set the analyzer port, open a named step window once the loop runs, or quit
 * at once.
 */
#include <QApplication>
#include <QCommandLineParser>
#include <QDialog>
#include <QMessageBox>
#include <QTimer>
#include <cstdio>

#include "build_variant.h"
#include "core/common/atomic_file.h"
#include "core/project/shell.h"
#include "core/project/start_variant.h"
#include "gui/common/text.h"
#include "gui/mbus/TFScanDecode.h"
#include "gui/shell/TFMosaicoreFirmWare.h"
#include "gui/shell/VariantChooser.h"
#include "gui/shell/screenshot.h"

namespace {

// Both parsers are described from one instance so they accept the same options.
struct Options {
    QCommandLineOption variant{"variant", "The converter variant to serve (an installation of every variant).", "N"};
    QCommandLineOption screenshot{"screenshot", "Render a window to the PNG FILE and exit.", "FILE"};
    QCommandLineOption window{"window", "The window to render, or to open as its step does (default: the main window).",
                              "NAME"};
    QCommandLineOption quitWhenIdle{"quit-when-idle", "Exit as soon as start-up is complete."};
    QCommandLineOption analyzerPort{
        "analyzer-port", "The UDP port Scan & Decode reaches the converter's analyzer on (default 10000).", "PORT"};
};

void describe(QCommandLineParser& parser, const Options& options) {
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addOptions(
        {options.variant, options.screenshot, options.window, options.quitWhenIdle, options.analyzerPort});
}

// The last variant the chooser took, for the next start; nothing where there is no place for it.
std::optional<std::filesystem::path> lastChoice() {
    return mosaicor::lastChoiceFile(mosaicor::executableDirectory(), mosaicor::DirectoryEnvironment::fromProcess());
}

} // namespace

int main(int argc, char** argv) {
    using namespace mosaicor;
    QCoreApplication::setApplicationName("mosaicor");
    const Options options;
    QStringList arguments;
    // Arguments are converted by hand because no application exists yet to supply them.
    for (int i = 0; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);

    // Help, version and a refused variant need no window system: they are answered before the
    // application, which would want a display, is made. A parse that fails is reported by the
    // application's parser below.
    QCommandLineParser early;
    describe(early, options);
    std::optional<Variant> variant;
    if (early.parse(arguments)) {
        // startVariant decides from the build's variant, the executable's name and any --variant
        // value; a non-empty fault ends with exit code 2.
        const StartVariant start = startVariant(
            kBuildVariant, argc > 0 ? argv[0] : "", "mosaicor",
            early.isSet(options.variant) ? std::optional(early.value(options.variant).toStdString()) : std::nullopt);
        if (!start.fault.empty()) {
            std::fprintf(stderr, "mosaicor: %s\n", start.fault.c_str());
            return 2;
        }
        // Without a code, variant stays empty, which later means the chooser is shown.
        if (start.code) variant = Variant::fromCode(*start.code);
        // The version reads as the variant's version with its tool code in parentheses, or the
        // package version when no variant is known yet.
        QCoreApplication::setApplicationVersion(variant ? gui::qs(variant->info().version) + " (" +
                                                              gui::qs(variant->info().toolCode) + ")"
                                                        : QString(kPackageVersion));
        const QString title = variant ? gui::qs(variant->info().title).trimmed()
                                      : "Mosaicor: the configuration tool of every converter variant";
        early.setApplicationDescription(title);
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
        // A screenshot renders offscreen with no chooser, so it must be given the variant.
        if (!variant && early.isSet(options.screenshot)) {
            std::fputs("mosaicor: --screenshot needs a variant: give --variant N\n", stderr);
            return 2;
        }
    }

    // A screenshot needs no display: render offscreen.
    for (int i = 1; i < argc; ++i)
        if (std::string_view(argv[i]) == "--screenshot") qputenv("QT_QPA_PLATFORM", "offscreen");

    QApplication app(argc, argv);
    QCommandLineParser parser;
    describe(parser, options);
    // process() reports a parse error the early parse passed over, and handles help and version if
    // they got this far.
    parser.process(app);

    // Remembers that the user picked the variant, so focus can go to the main window later.
    const bool chosen = !variant;
    if (chosen) {
        // An installation of every variant started without naming one: the user picks it, once.
        const auto remembered = lastChoice();
        gui::VariantChooser chooser(remembered ? readLastChoice(*remembered) : std::nullopt);
        // Cancelling the chooser ends the program with code 0.
        if (chooser.exec() != QDialog::Accepted || !chooser.chosenCode()) return 0;
        variant = Variant::fromCode(*chooser.chosenCode());
        // The pick is stored only where lastChoice found a place for it.
        if (remembered) writeLastChoice(*remembered, variant->code());
        QCoreApplication::setApplicationVersion(gui::qs(variant->info().version) + " (" +
                                                gui::qs(variant->info().toolCode) + ")");
    }

    ignoreFileSizeSignal();
    // A build fixed to one variant passes no code; an installation of every variant passes the one
    // in use.
    const auto programDirectory = chooseProgramDirectory(executableDirectory(), DirectoryEnvironment::fromProcess(),
                                                         kBuildVariant ? std::nullopt : std::optional(variant->code()));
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
        // Text that is not a number, 0 or 70000 ends with code 2, after the main window has been
        // built.
        if (!number || port < 1 || port > 65535) {
            std::fputs("mosaicor: --analyzer-port takes a port number 1 to 65535\n", stderr);
            return 2;
        }
        // The port is applied only when that step window is a TFScanDecode; otherwise it is
        // silently dropped.
        if (auto* scan = qobject_cast<gui::TFScanDecode*>(mainWindow.stepWindow("TFScanDecode")))
            scan->setConverterPort(static_cast<std::uint16_t>(port));
    }

    if (parser.isSet(options.screenshot))
        return gui::saveScreenshot(mainWindow, parser.value(options.window), parser.value(options.screenshot)) ? 0 : 1;
    mainWindow.show();
    // The focus the chooser had goes to the window it opened.
    if (chosen) mainWindow.activateWindow();
    if (parser.isSet(options.window))
        QTimer::singleShot(0, &mainWindow, [&mainWindow, name = parser.value(options.window)] {
            if (!mainWindow.openStepWindow(name))
                std::fprintf(stderr, "mosaicor: no step opens a window \"%s\"\n", qPrintable(name));
        });
    // Quits as soon as the event loop processes its first events.
    if (parser.isSet(options.quitWhenIdle)) QTimer::singleShot(0, &app, &QApplication::quit);
    return app.exec();
}
