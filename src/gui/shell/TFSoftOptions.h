/*
 * Declares the software options dialog, which shows its pages in a tab widget and keeps references
 * to the shell and the language table passed to its constructor, so both must outlive it. It owns
 * its language choice through a unique pointer, and it stores two callbacks that are set from
 * outside: one to relabel the windows after a language change, and one to open the advanced
 * functions. Widgets that belong to the connection and advanced pages start as null pointers.
 */
#pragma once

#include <QDialog>
#include <functional>
#include <memory>

#include "core/lang/language_choice.h"
#include "core/project/shell.h"

class QCheckBox;
class QLabel;
class QPushButton;
class QTabWidget;

namespace mosaicor::gui {

class TitlePanel;
class LinkOpener;

// "Software Options": language choice, connection options, advanced functions, table options.
class TFSoftOptions : public QDialog {
    Q_OBJECT
public:
    // Keeps references to shell and texts rather than copies, so both objects must stay alive for
    // as long as the dialog does.
    TFSoftOptions(Shell& shell, LanguageTable& texts, QWidget* parent);
    ~TFSoftOptions() override;

    void Set_Lang();
    // Re-labels every window after a language change on the language page.
    void setLanguageChanged(std::function<void()> changed) { languageChanged_ = std::move(changed); }
    void setAdvancedFunctions(std::function<void()> open) { advancedFunctions_ = std::move(open); }

    QTabWidget* pages() const { return pages_; }
    // Dereferences choice_ without a check, so it may only be called once the choice has been
    // made.
    const LanguageChoice& languageChoice() const { return *choice_; }
    void chooseSlot(int slot);
    void nextPage();
    void previousPage();
    void checkAvailableUpdate();

public slots:
    void Btn_OK_Click();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void applyCheckBoxRules();
    void showLanguagePage();

    Shell& shell_;
    LanguageTable& texts_;
    std::unique_ptr<LanguageChoice> choice_;
    std::function<void()> languageChanged_;
    std::function<void()> advancedFunctions_;
    TitlePanel* title_;
    QTabWidget* pages_;
    QWidget* languagePage_;
    QWidget* connectionPage_ = nullptr;
    QWidget* advancedPage_ = nullptr;
    QLabel* selected_;
    QLabel* pageLabel_;
    // There is one picture label and one name label for each language slot on a page, indexed from
    // 0 to kSlotsPerPage - 1.
    QLabel* slotPictures_[LanguageChoice::kSlotsPerPage];
    QLabel* slotNames_[LanguageChoice::kSlotsPerPage];
    QPushButton* previous_;
    QPushButton* next_;
    QCheckBox* internet_ = nullptr;
    QCheckBox* update_ = nullptr;
    QPushButton* checkUpdate_ = nullptr;
    QLabel* updateResult_ = nullptr;
    LinkOpener* updateResultLink_ = nullptr;
    QPushButton* openAdvanced_ = nullptr;
    QCheckBox* jumpField_ = nullptr;
    QCheckBox* autoSize_ = nullptr;
    QPushButton* ok_;
    QPushButton* cancel_;
};

} // namespace mosaicor::gui
