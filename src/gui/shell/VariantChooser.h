#pragma once

#include <QDialog>
#include <optional>

class QLineEdit;
class QTreeWidget;
class QPushButton;

namespace mosaicor::gui {

// Asks which converter an installation of every variant serves this time: the converters with
// their code, tool code and description, the last choice first, narrowed by a search box.
class VariantChooser : public QDialog {
public:
    explicit VariantChooser(std::optional<int> lastChoice, QWidget* parent = nullptr);
    // The selected variant's code; nothing when the search leaves none.
    std::optional<int> chosenCode() const;

private:
    void filter(const QString& search);

    QLineEdit* search_;
    QTreeWidget* list_;
    QPushButton* ok_;
};

} // namespace mosaicor::gui
