/*
 * Implements the three description-file steps as one handler that reads the active project and
 * writes a PROFIBUS GSD, SNMP MIB or CANopen EDS file. Each step gets a path from the replaceable
 * save callback. GSD and MIB go through askTarget, which turns the chosen path into the real file
 * name and asks before replacing an existing file; EDS also derives its name but writes without
 * asking. Read and write faults are rendered through the language table and shown in an error box.
 */
#include "gui/descr/description_steps.h"

#include <QFileDialog>
#include <filesystem>

#include "core/descr/gsd.h"
#include "core/descr/mib.h"
#include "gui/common/messages.h"
#include "gui/common/step_host.h"
#include "gui/common/text.h"

namespace mosaicor::gui {

QString askSaveFile(QWidget* parent, const SaveFileRequest& request) {
    return QFileDialog::getSaveFileName(parent, QString(), request.folder, request.filter, nullptr,
                                        QFileDialog::DontConfirmOverwrite);
}

DescriptionFileSteps::DescriptionFileSteps(const Project& project, const LanguageTable& texts, QWidget* parent)
    : QObject(parent), project_(project), texts_(texts), parent_(parent) {
    setObjectName("DescriptionFileSteps");
}

// name maps the chosen path to the file really written; the overwrite question is about that path.
// A failing existence check counts as no file and asks nothing.
QString DescriptionFileSteps::askTarget(const QString& filter, int overwriteEntry,
                                        std::filesystem::path (*name)(const std::filesystem::path&)) {
    const QString chosen = saveDialog_(parent_, {qs(project_.directory.string()), filter});
    if (chosen.isEmpty()) return {};
    const std::filesystem::path target = name(std::filesystem::path(chosen.toStdString()));
    std::error_code error;
    if (std::filesystem::exists(target, error) && !askYesNo(parent_, entry(texts_, overwriteEntry))) return {};
    return qs(target.string());
}

// The lengths are read from the project's ParGen file before any dialog opens, so a read fault
// stops the step without asking for a path.
void DescriptionFileSteps::Build_GSD_File() {
    const Variant variant = project_.variant;
    const GsdLengthRead read = readGsdLengths(variant, project_.file(ProjectFile::ParGen));
    if (read.fault) {
        showError(parent_, qs(renderFault(*read.fault, texts_)));
        return;
    }
    const QString target = askTarget("Generic Station Description (*.gsd)", kMsgGsdOverwrite, gsdTarget);
    if (target.isEmpty()) return;
    if (const auto fault = writeGsd(variant, read.lengths, target.toStdString()))
        showError(parent_, qs(renderFault(*fault, texts_)));
}

void DescriptionFileSteps::Build_MIB_File() {
    const QString target = askTarget("Management Information Base (*.mib)", kMsgMibOverwrite, mibTarget);
    if (target.isEmpty()) return;
    if (const auto fault = writeMib(project_.variant, project_.file(ProjectFile::SnmpTrap), target.toStdString()))
        showError(parent_, qs(renderFault(*fault, texts_)));
}

// Unlike GSD and MIB there is no overwrite question; the file is stamped through edsClock_, which
// setEdsClock can replace.
void DescriptionFileSteps::Build_EDS_File() {
    const QString chosen = saveDialog_(parent_, {qs(project_.directory.string()), "Electronic Data Sheet (*.eds)"});
    if (chosen.isEmpty()) return;
    const std::filesystem::path target = edsTarget(std::filesystem::path(chosen.toStdString()));
    if (const auto fault = writeEds(project_.variant, project_.file(ProjectFile::PdoCanOpen),
                                    project_.file(ProjectFile::SdoServerCanOpen), target, edsClock_))
        showError(parent_, qs(renderFault(*fault, texts_)));
}

// The handler is parented to the host widget, which deletes it with itself; the step lambdas hold
// the raw pointer.
DescriptionFileSteps* createDescriptionFileSteps(StepHost& host, Shell& shell, LanguageTable& texts) {
    auto* steps = new DescriptionFileSteps(shell.project(), texts, host.host());
    host.setStepAction(StepButton::ProfibusGsd, [steps] { steps->Build_GSD_File(); });
    host.setStepAction(StepButton::SnmpMib, [steps] { steps->Build_MIB_File(); });
    host.setStepAction(StepButton::CanOpenEds, [steps] { steps->Build_EDS_File(); });
    return steps;
}

} // namespace mosaicor::gui
