#pragma once

#include <QString>
#include <QWidget>
#include <functional>
#include <map>
#include <vector>

#include "core/lang/language_table.h"
#include "core/net/process.h"
#include "core/project/shell.h"
#include "gui/common/step_host.h"

class QFrame;
class QLabel;
class QPushButton;
class QTimer;
class QToolButton;

namespace mosaicor::gui {

class TFNew_Project;
class TFOpenConf;
class TFAbout;
class TFReport;
class TFSoftOptions;

// The main window: the variant's numbered steps, the active project and the run's state. It
// hosts the windows of the steps, each made at its first use.
class TFMosaicoreFirmWare : public QWidget, public StepHost {
    Q_OBJECT
public:
    TFMosaicoreFirmWare(Shell& shell, LanguageTable& texts, QWidget* parent = nullptr);
    ~TFMosaicoreFirmWare() override;

    QPushButton* button(StepButton step) const;
    QTimer* updateTimer() const { return updateTimer_; }
    QLabel* updateLink() const { return updateLink_; }
    // The shell's dialogs, made at their first use like the windows of the steps.
    TFNew_Project* newProjectDialog();
    TFOpenConf* openDialog();
    TFSoftOptions* optionsDialog();
    TFReport* reportDialog();
    QToolButton* reportButton() const { return report_button_; }

    QWidget* host() override { return this; }
    void setStepAction(StepButton step, std::function<void()> action) override;
    void addLanguageListener(std::function<void()> relabel) override;
    int runModal(QDialog& dialog) override { return runDialog_(dialog); }
    // How a modal dialog is run; tests replace it to answer dialogs without a user.
    void setDialogRunner(std::function<int(QDialog&)> runner) { runDialog_ = std::move(runner); }
    ProgramWait Start_Program(const std::filesystem::path& program, const std::vector<std::string>& arguments,
                              bool hidden) override;
    void addWindow(const QString& name, std::function<QDialog*()> make) override;
    void addStepWindow(StepButton step, const QString& name, std::function<QDialog*()> make) override;
    QDialog* stepWindow(const QString& name) override;
    // The names of the registered windows, in the order registered.
    QStringList stepWindowNames() const;

    // Presses the step that opens the window of this name; false when no shown, enabled step
    // opens it.
    bool openStepWindow(const QString& name);

    void Set_Lang();
    void Change_Language();
    void Select_Type();
    void Timer_UpdateTimer();
    // Enabled exactly while both the internet flag and the update-check flag are set.
    void armUpdateTimer();

public slots:
    void Btn_SNMP_MIB_Click();

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void layOutSteps();
    void dispatch(QObject* sender);
    void runStep(StepButton step);
    void FormShow();

    Shell& shell_;
    LanguageTable& texts_;
    std::map<StepButton, QPushButton*> buttons_;
    std::map<StepButton, std::function<void()>> actions_;
    struct LazyWindow {
        QString name;
        std::function<QDialog*()> make;
        QDialog* made = nullptr;
    };
    std::vector<LazyWindow> windows_;
    std::map<QString, StepButton> stepWindows_;
    std::vector<std::function<void()>> languageListeners_;
    std::function<int(QDialog&)> runDialog_;
    QLabel* begin_;
    QLabel* boxLine1_;
    QLabel* boxLine2_;
    QLabel* webLabel_;
    QLabel* updateLink_;
    QLabel* stepLabels_[10];
    QToolButton* info_;
    QToolButton* options_button_;
    QToolButton* report_button_;
    QToolButton* close_;
    QTimer* updateTimer_;
};

} // namespace mosaicor::gui
