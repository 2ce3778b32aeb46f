#include "gui/common/messages.h"

#include <QMessageBox>

namespace mosaicor::gui {

namespace {
MessageRecorder* recorder = nullptr;
}

bool deliver(QWidget* parent, MessageKind kind, const QString& text) {
    if (recorder) {
        recorder->messages_.push_back({kind, text});
        return kind == MessageKind::Question ? recorder->answer_ : true;
    }
    const QString title = parent ? parent->window()->windowTitle() : QString();
    switch (kind) {
    case MessageKind::Error:
        QMessageBox::critical(parent, title, text);
        return true;
    case MessageKind::Warning:
        QMessageBox::warning(parent, title, text);
        return true;
    case MessageKind::Question:
        return QMessageBox::question(parent, title, text, QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
    }
    return false;
}

void showError(QWidget* parent, const QString& text) { deliver(parent, MessageKind::Error, text); }
void showWarning(QWidget* parent, const QString& text) { deliver(parent, MessageKind::Warning, text); }
bool askYesNo(QWidget* parent, const QString& text) { return deliver(parent, MessageKind::Question, text); }

MessageRecorder::MessageRecorder(bool answer) : answer_(answer) { recorder = this; }
MessageRecorder::~MessageRecorder() { recorder = nullptr; }

} // namespace mosaicor::gui
