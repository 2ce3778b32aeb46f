/*
 * Ties the platform's undo key and two fixed redo chords to callbacks through shortcuts parented
 * to the window, so they live and end with it.
 */
#include "gui/common/undo_keys.h"

#include <QKeySequence>
#include <QShortcut>
#include <QWidget>

namespace mosaicor::gui {

void addUndoRedoKeys(QWidget* window, const std::function<void()>& undo, const std::function<void()>& redo) {
    // Undo uses the platform's own binding; redo is spelled out so both common chords work.
    QObject::connect(new QShortcut(QKeySequence::Undo, window), &QShortcut::activated, window, undo);
    for (const QKeySequence& key : {QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)})
        QObject::connect(new QShortcut(key, window), &QShortcut::activated, window, redo);
}

} // namespace mosaicor::gui
