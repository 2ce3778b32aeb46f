#pragma once

namespace mosaicor {
class Shell;
class LanguageTable;
} // namespace mosaicor

namespace mosaicor::gui {

class TFMosaicoreFirmWare;

// Creates the windows of the steps, in the start-up order, and hooks each into the main
// window's dispatcher with setStepAction (and into Change_Language with addLanguageListener).
void createStepWindows(TFMosaicoreFirmWare& mainWindow, Shell& shell, LanguageTable& texts);

} // namespace mosaicor::gui
