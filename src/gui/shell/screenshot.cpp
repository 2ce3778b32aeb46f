#include "gui/shell/screenshot.h"

#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QPixmap>
#include <QTextDocument>
#include <cstdio>
#include <memory>

#include "gui/common/messages.h"
#include "gui/common/text_fit.h"
#include "gui/shell/TFMosaicoreFirmWare.h"
#include "gui/shell/TFReport.h"
#include "gui/tables/area_map_view.h"
#include "gui/tables/table_window.h"

namespace mosaicor::gui {

QString messageShotFile(const QString& file, int number) {
    const qsizetype slash = file.lastIndexOf('/');
    const qsizetype dot = file.lastIndexOf('.');
    const QString tag = QString("-message-%1").arg(number);
    // A dot of a folder name, or one that starts the file name, begins no extension.
    if (dot <= slash + 1) return file + tag;
    return file.left(dot) + tag + file.mid(dot);
}

bool saveScreenshot(TFMosaicoreFirmWare& mainWindow, const QString& windowName, const QString& file) {
    QWidget* target = &mainWindow;
    // The area map belongs to a table window: the first one the variant has opens it.
    TableWindow* mapOwner = nullptr;
    if (windowName == "TFAreaMap") {
        for (const QString& name : mainWindow.stepWindowNames())
            if ((mapOwner = qobject_cast<TableWindow*>(mainWindow.stepWindow(name)))) break;
        if (!mapOwner) {
            std::fprintf(stderr, "mosaicor: this variant has no table window for the area map\n");
            return false;
        }
    } else if (!windowName.isEmpty() && windowName != mainWindow.objectName()) {
        target = mainWindow.stepWindow(windowName);
        if (!target) target = mainWindow.findChild<QDialog*>(windowName);
        if (!target) {
            QStringList names = mainWindow.stepWindowNames();
            for (QDialog* dialog : mainWindow.findChildren<QDialog*>())
                if (!names.contains(dialog->objectName())) names << dialog->objectName();
            std::fprintf(stderr, "mosaicor: no window \"%s\"; windows: %s %s\n", qPrintable(windowName),
                         qPrintable(mainWindow.objectName()), qPrintable(names.join(' ')));
            return false;
        }
    }
    // A message box the window raises is rendered beside it and its text printed; nobody
    // is there to answer, so a question gets No, which leaves every file as it is.
    int messages = 0;
    const MessageDiversion diversion([&](QWidget* parent, MessageKind kind, const QString& text) {
        const QString shot = messageShotFile(file, ++messages);
        std::fprintf(stderr, "mosaicor: message %d: %s\n", messages, qPrintable(text));
        const std::unique_ptr<QMessageBox> box(makeMessageBox(parent, kind, text));
        box->show();
        QApplication::processEvents();
        if (!box->grab().save(shot, "PNG")) std::fprintf(stderr, "mosaicor: cannot write %s\n", qPrintable(shot));
        return false;
    });
    if (mapOwner) {
        mapOwner->show();
        target = mapOwner->showAreaMap();
    }
    target->show();
    QApplication::processEvents();
    // A report is shot whole: its window grows to the height of its document.
    if (auto* report = qobject_cast<TFReport*>(target)) {
        QTextDocument* document = report->browser()->document();
        document->setTextWidth(report->browser()->viewport()->width());
        const int grow = static_cast<int>(document->size().height()) - report->browser()->viewport()->height();
        if (grow > 0) report->resize(report->width(), report->height() + grow + 4);
        QApplication::processEvents();
    }
    for (const ClippedText& clipped : clippedTexts(target))
        std::fprintf(stderr, "mosaicor: text cut off: %s\n", qPrintable(describe(clipped)));
    if (!target->grab().save(file, "PNG")) {
        std::fprintf(stderr, "mosaicor: cannot write %s\n", qPrintable(file));
        return false;
    }
    return true;
}

} // namespace mosaicor::gui
