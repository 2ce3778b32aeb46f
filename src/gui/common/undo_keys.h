#pragma once

#include <functional>

class QWidget;

namespace mosaicor::gui {

// Ctrl+Z calls `undo`, Ctrl+Y and Ctrl+Shift+Z call `redo`, anywhere in `window`.
void addUndoRedoKeys(QWidget* window, const std::function<void()>& undo, const std::function<void()>& redo);

} // namespace mosaicor::gui
