#pragma once

#include <QString>
#include <functional>
#include <vector>

class QMessageBox;
class QWidget;

namespace mosaicor::gui {

enum class MessageKind {
    Error,
    Warning,
    Question,
    Information,
    QuestionWithCancel, // Yes, No and Cancel; a diversion answers Yes (true) or No (false)
};

// Every modal message box of the tool goes through here, so tests can answer them and a
// screenshot never waits for a person.
void showError(QWidget* parent, const QString& text);
void showWarning(QWidget* parent, const QString& text);
void showInformation(QWidget* parent, const QString& text);
// A confirmation with Yes and No; true for Yes.
bool askYesNo(QWidget* parent, const QString& text);
enum class Answer { Yes, No, Cancel };
Answer askYesNoCancel(QWidget* parent, const QString& text);

// The box the three above show (not yet shown), titled with the parent window's caption.
QMessageBox* makeMessageBox(QWidget* parent, MessageKind kind, const QString& text);

// Takes a message instead of the screen; its result answers a question (true for Yes).
using MessageHandler = std::function<bool(QWidget* parent, MessageKind kind, const QString& text)>;

// While alive, every message goes to the handler. Diversions nest: the latest made is in force.
class MessageDiversion {
public:
    explicit MessageDiversion(MessageHandler handler);
    ~MessageDiversion();
    MessageDiversion(const MessageDiversion&) = delete;
    MessageDiversion& operator=(const MessageDiversion&) = delete;

private:
    MessageHandler handler_;
    MessageHandler* previous_;
};

// While alive, message boxes are not shown: each is recorded and questions get `answer`.
class MessageRecorder {
public:
    explicit MessageRecorder(bool answer = true);
    MessageRecorder(const MessageRecorder&) = delete;
    MessageRecorder& operator=(const MessageRecorder&) = delete;

    struct Message {
        MessageKind kind;
        QString text;
    };
    const std::vector<Message>& messages() const { return messages_; }
    QString last() const { return messages_.empty() ? QString() : messages_.back().text; }
    void clear() { messages_.clear(); }
    void setAnswer(bool answer) { answer_ = answer; }

private:
    std::vector<Message> messages_;
    bool answer_;
    MessageDiversion diversion_;
};

} // namespace mosaicor::gui
