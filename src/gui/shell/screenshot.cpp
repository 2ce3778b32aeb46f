#include "gui/shell/screenshot.h"

#include <QApplication>
#include <QDialog>
#include <QPixmap>
#include <cstdio>

#include "gui/shell/TFMosaicoreFirmWare.h"

namespace mosaicor::gui {

bool saveScreenshot(TFMosaicoreFirmWare& mainWindow, const QString& windowName, const QString& file) {
    QWidget* target = &mainWindow;
    if (!windowName.isEmpty() && windowName != mainWindow.objectName()) {
        target = mainWindow.findChild<QDialog*>(windowName);
        if (!target) {
            QStringList names;
            for (QDialog* dialog : mainWindow.findChildren<QDialog*>()) names << dialog->objectName();
            std::fprintf(stderr, "mosaicor: no window \"%s\"; windows: %s %s\n", qPrintable(windowName),
                         qPrintable(mainWindow.objectName()), qPrintable(names.join(' ')));
            return false;
        }
    }
    target->show();
    QApplication::processEvents();
    if (!target->grab().save(file, "PNG")) {
        std::fprintf(stderr, "mosaicor: cannot write %s\n", qPrintable(file));
        return false;
    }
    return true;
}

} // namespace mosaicor::gui
