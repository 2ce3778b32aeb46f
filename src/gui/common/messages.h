#pragma once

#include <QString>
#include <functional>

class QWidget;

namespace mosaicor::gui {

enum class MessageKind { Error, Warning, Question };

// Every modal message box of the tool goes through here, so tests can answer them.
void showError(QWidget* parent, const QString& text);
void showWarning(QWidget* parent, const QString& text);
// A confirmation with Yes and No; true for Yes.
bool askYesNo(QWidget* parent, const QString& text);

// While alive, message boxes are not shown: each is recorded and questions get `answer`.
class MessageRecorder {
public:
    explicit MessageRecorder(bool answer = true);
    ~MessageRecorder();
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
    friend bool deliver(QWidget*, MessageKind, const QString&);
    std::vector<Message> messages_;
    bool answer_;
};

} // namespace mosaicor::gui
