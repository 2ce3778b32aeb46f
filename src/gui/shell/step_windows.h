#pragma once

namespace mosaicor {
class Shell;
class LanguageTable;
struct TableType;
} // namespace mosaicor

namespace mosaicor::gui {

class TFMosaicoreFirmWare;

// Registers the windows of the variant's steps with the main window, each made at its first
// use, and hooks the steps to them: the communication parameters, the update, the PROFINET
// file name, the advanced functions, the scan, the description files and the window of each
// of the variant's table types.
void createStepWindows(TFMosaicoreFirmWare& mainWindow, Shell& shell, LanguageTable& texts);

// Whether the table type has a window to register; every type of the registry has one.
bool hasTableWindow(const TableType& type);

} // namespace mosaicor::gui
