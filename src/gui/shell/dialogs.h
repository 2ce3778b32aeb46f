#pragma once

#include <QDialog>

#include "core/lang/language_table.h"
#include "core/project/shell.h"

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace mosaicor::gui {

class TitlePanel;

// "Create New Configuration": checks the name and creates the project directory.
class TFNew_Project : public QDialog {
    Q_OBJECT
public:
    TFNew_Project(Shell& shell, const LanguageTable& texts, QWidget* parent);
    void Set_Lang();
    QLineEdit* nameField() const { return name_; }

public slots:
    void Btn_OK_Click();

protected:
    void showEvent(QShowEvent* event) override;

private:
    Shell& shell_;
    const LanguageTable& texts_;
    TitlePanel* title_;
    QLabel* label_;
    QLineEdit* name_;
    QPushButton* ok_;
    QPushButton* cancel_;
};

// "Open Configuration": lists the project directories and hands back the chosen name.
class TFOpenConf : public QDialog {
    Q_OBJECT
public:
    TFOpenConf(Shell& shell, const LanguageTable& texts, QWidget* parent);
    void Set_Lang();
    QString Name_Conf() const { return chosen_; }
    QListWidget* list() const { return list_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    Shell& shell_;
    const LanguageTable& texts_;
    TitlePanel* title_;
    QLabel* label_;
    QListWidget* list_;
    QPushButton* ok_;
    QPushButton* cancel_;
    QString chosen_;
};

// "About...": the variant, its version and its manual.
class TFAbout : public QDialog {
    Q_OBJECT
public:
    TFAbout(const Variant& variant, QWidget* parent);

protected:
    void showEvent(QShowEvent* event) override;

private:
    Variant variant_;
    QLabel* picture_;
    QLabel* description_;
};

} // namespace mosaicor::gui
