#pragma once

#include <QObject>
#include <QString>
#include <filesystem>
#include <functional>

#include "core/descr/eds.h"
#include "core/lang/language_table.h"
#include "core/project/project.h"
#include "core/project/shell.h"

class QWidget;

namespace mosaicor::gui {

class StepHost;

// What the save dialog of a description step shows.
struct SaveFileRequest {
    QString folder; // initial directory: the project's
    QString filter; // e.g. "Generic Station Description (*.gsd)"
};

// Asks for a file to save: the chosen path, or an empty text when the user cancels.
using SaveFileDialog = std::function<QString(QWidget* parent, const SaveFileRequest& request)>;

// The plain save dialog. It does not ask about overwriting: the steps ask themselves, about
// the name they will really write.
QString askSaveFile(QWidget* parent, const SaveFileRequest& request);

// The "PROFIBUS GSD", "SNMP MIB" and "EDS File" steps: each asks for a file name and writes
// the file there. Success shows nothing; a file that cannot be read or written is shown.
// They read the active project, which the shell keeps up to date as projects are opened.
class DescriptionFileSteps : public QObject {
    Q_OBJECT
public:
    DescriptionFileSteps(const Project& project, const LanguageTable& texts, QWidget* parent);

    void Build_GSD_File();
    void Build_MIB_File();
    // The EDS file replaces a file of the chosen name without asking.
    void Build_EDS_File();

    void setSaveDialog(SaveFileDialog dialog) { saveDialog_ = std::move(dialog); }
    // The clock the EDS file is stamped with.
    void setEdsClock(EdsClock clock) { edsClock_ = std::move(clock); }

private:
    // The target after the dialog and the overwrite question; empty when the user stops.
    QString askTarget(const QString& filter, int overwriteEntry,
                      std::filesystem::path (*name)(const std::filesystem::path&));

    const Project& project_;
    const LanguageTable& texts_;
    QWidget* parent_;
    SaveFileDialog saveDialog_ = askSaveFile;
    EdsClock edsClock_ = localEdsStamp;
};

// Creates the steps' handler and hooks "PROFIBUS GSD", "SNMP MIB" and "EDS File" to it.
DescriptionFileSteps* createDescriptionFileSteps(StepHost& host, Shell& shell, LanguageTable& texts);

} // namespace mosaicor::gui
