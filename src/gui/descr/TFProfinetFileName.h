#pragma once

#include <QDialog>
#include <QString>
#include <functional>

#include "core/descr/gsdml_file_name.h"
#include "core/lang/language_table.h"
#include "core/project/shell.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace mosaicor::gui {

class StepHost;
class TitlePanel;

// Asks where to save: the start folder and the built name in, the chosen path out (empty
// when the user cancels).
using SavePathDialog = std::function<QString(QWidget* parent, const QString& folder, const QString& builtName)>;

// The save dialog of the step, listing only the built name.
QString askGsdmlSavePath(QWidget* parent, const QString& folder, const QString& builtName);

// "PROFINET XML File Name": the fixed prefix, the user's part and the date suffix.
class TFProfinetFileName : public QDialog {
    Q_OBJECT
public:
    // `created` is the day the suffix shows: the program's start.
    TFProfinetFileName(const Variant& variant, const LanguageTable& texts, CivilDate created, QWidget* parent);
    void Set_Lang();

    // The built name, set by OK.
    QString Name_File_XML() const { return nameFileXml_; }
    const SavePathDialog& saveDialog() const { return saveDialog_; }
    void setSaveDialog(SavePathDialog dialog) { saveDialog_ = std::move(dialog); }

public slots:
    void Btn_OK_Click();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void placeColumns();

    const LanguageTable& texts_;
    QString prefix_;
    QString suffix_;
    int shift_;
    QString nameFileXml_;
    SavePathDialog saveDialog_ = askGsdmlSavePath;
    TitlePanel* title_;
    QLabel* select_;
    QLabel* fixedHeader_;
    QLabel* userHeader_;
    QLabel* suffixHeader_;
    QLabel* prefixLabel_;
    QLabel* suffixLabel_;
    QLineEdit* userPart_;
    QPushButton* ok_;
    QPushButton* cancel_;
};

// The save routine: asks for the folder, confirms overwriting (message 196), then writes
// the variant's GSDML file under the built name. Failures are shown; success is not.
void saveProfinetXml(QWidget* parent, const Project& project, const LanguageTable& texts, const QString& builtName,
                     const SavePathDialog& askPath);

// Registers the window, made at its first use, and hooks "PROFINET XML" to it.
void addProfinetFileNameWindow(StepHost& host, Shell& shell, LanguageTable& texts);

} // namespace mosaicor::gui
