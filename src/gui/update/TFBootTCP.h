#pragma once

#include <QDialog>
#include <array>

#include "core/lang/language_table.h"
#include "core/project/shell.h"
#include "core/update/updater.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace mosaicor::gui {

class StepHost;
class TitlePanel;

// "Update Firmware from Ethernet": the device's address and its echo check on the first page,
// what to write on the second, then the updater with its job file or command line.
class TFBootTCP : public QDialog {
    Q_OBJECT
public:
    TFBootTCP(Shell& shell, const LanguageTable& texts, ProgramStarter startProgram, QWidget* parent);
    void Set_Lang();

    QLineEdit* addressBox(int index) const { return ip_[static_cast<std::size_t>(index)]; }
    bool Esegui_Ping() const { return pingPassed_; }
    // The four check boxes as they stand.
    UpdateChoices choices() const;

public slots:
    void LbButton1Click(); // "Ping"
    void LbButton2Click(); // "Next"
    void LbButton4Click(); // "Execute update firmware"

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormShow();
    std::array<std::string, 4> boxes() const;

    Shell& shell_;
    const LanguageTable& texts_;
    ProgramStarter startProgram_;
    bool pingPassed_ = false;
    TitlePanel* title_;
    QWidget* page1_;
    QWidget* page2_;
    QLabel* addressLabel_;
    std::array<QLineEdit*, 4> ip_;
    QLabel* checkLabel_;
    QPushButton* ping_;
    QLabel* pingResult_;
    QLabel* optionsLabel_;
    QCheckBox* firmware_;
    QCheckBox* readFirmware_;
    QCheckBox* project_;
    QCheckBox* readProject_;
    QPushButton* cancel_;
    QPushButton* next_;
    QPushButton* execute_;
};

// Registers the update window and hooks "Update Device" to it: the image is built and its
// bank files written, then the window (made at its first use) is shown modally.
void addUpdateWindow(StepHost& host, Shell& shell, LanguageTable& texts);

} // namespace mosaicor::gui
