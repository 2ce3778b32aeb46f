#pragma once

#include <QString>

namespace mosaicor::gui {

class TFMosaicoreFirmWare;

// Renders the main window, or the window of the given object name, to a PNG file, and
// returns at once: a message box the window raises on opening is rendered to
// messageShotFile(file, n) (n counting from 1) and its text printed on standard error, and
// a question in it is answered No. Texts the window cuts off are named on standard error.
bool saveScreenshot(TFMosaicoreFirmWare& mainWindow, const QString& windowName, const QString& file);

// FILE with "-message-N" before its extension: "shot.png" gives "shot-message-1.png".
QString messageShotFile(const QString& file, int number);

} // namespace mosaicor::gui
