/*
 * Shows the tool's modal message boxes, or hands them to a test's handler instead. Each public
 * call goes through deliver or askYesNoCancel, which check the file-level diversion pointer first
 * and only build and run a real box when it is null. MessageDiversion points that pointer at its
 * own handler for its lifetime and puts the previous one back when destroyed, so diversions have
 * to end in the reverse order of their making. MessageRecorder is one such diversion that keeps
 * every message.
 */
#include "gui/common/messages.h"

#include <QMessageBox>

namespace mosaicor::gui {

namespace {
// The handler of the innermost live MessageDiversion; null while none exists.
MessageHandler* diversion = nullptr;
}

QMessageBox* makeMessageBox(QWidget* parent, MessageKind kind, const QString& text) {
    const QString title = parent ? parent->window()->windowTitle() : QString();
    switch (kind) {
    case MessageKind::Error:
        return new QMessageBox(QMessageBox::Critical, title, text, QMessageBox::Ok, parent);
    case MessageKind::Warning:
        return new QMessageBox(QMessageBox::Warning, title, text, QMessageBox::Ok, parent);
    case MessageKind::Question:
        return new QMessageBox(QMessageBox::Question, title, text, QMessageBox::Yes | QMessageBox::No, parent);
    case MessageKind::Information:
        return new QMessageBox(QMessageBox::Information, title, text, QMessageBox::Ok, parent);
    case MessageKind::QuestionWithCancel:
        return new QMessageBox(QMessageBox::Question, title, text,
                               QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, parent);
    }
    return nullptr;
}

int execBox(QWidget* parent, MessageKind kind, const QString& text) {
    const std::unique_ptr<QMessageBox> box(makeMessageBox(parent, kind, text));
    const int answer = box->exec();
    // The keys go back to the window the box stood over, with its focus where the window
    // left it: without a window manager nobody else gives it back, and typing after the box
    // would be lost.
    if (parent && parent->window()->isVisible()) parent->window()->activateWindow();
    return answer;
}

bool deliver(QWidget* parent, MessageKind kind, const QString& text) {
    if (diversion) return (*diversion)(parent, kind, text);
    const int answer = execBox(parent, kind, text);
    // Only a plain question turns No into false; every other kind gives true once the box is
    // closed.
    return kind != MessageKind::Question || answer == QMessageBox::Yes;
}

void showError(QWidget* parent, const QString& text) { deliver(parent, MessageKind::Error, text); }
void showWarning(QWidget* parent, const QString& text) { deliver(parent, MessageKind::Warning, text); }
void showInformation(QWidget* parent, const QString& text) { deliver(parent, MessageKind::Information, text); }
bool askYesNo(QWidget* parent, const QString& text) { return deliver(parent, MessageKind::Question, text); }

Answer askYesNoCancel(QWidget* parent, const QString& text) {
    // A handler cannot answer Cancel: its true maps to Yes and its false to No.
    if (diversion) return (*diversion)(parent, MessageKind::QuestionWithCancel, text) ? Answer::Yes : Answer::No;
    switch (execBox(parent, MessageKind::QuestionWithCancel, text)) {
    case QMessageBox::Yes:
        return Answer::Yes;
    case QMessageBox::No:
        return Answer::No;
    default:
        return Answer::Cancel;
    }
}

MessageDiversion::MessageDiversion(MessageHandler handler) : handler_(std::move(handler)), previous_(diversion) {
    diversion = &handler_;
}
MessageDiversion::~MessageDiversion() { diversion = previous_; }

// diversion_ is declared after the members its handler uses, so it is made last and destroyed
// first, and no message reaches a half-built or destroyed recorder. The handler reads answer_ at
// each question, so setAnswer applies to the questions that follow it.
MessageRecorder::MessageRecorder(bool answer)
    : answer_(answer), diversion_([this](QWidget*, MessageKind kind, const QString& text) {
          messages_.push_back({kind, text});
          return kind == MessageKind::Question || kind == MessageKind::QuestionWithCancel ? answer_ : true;
      }) {}

} // namespace mosaicor::gui
