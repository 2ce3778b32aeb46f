#pragma once

#include <QString>

namespace mosaicor::gui {

class TFMosaicoreFirmWare;

// Renders the main window, or the window of the given object name, to a PNG file.
bool saveScreenshot(TFMosaicoreFirmWare& mainWindow, const QString& windowName, const QString& file);

} // namespace mosaicor::gui
