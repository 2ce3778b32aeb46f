/*
 * Looks for the print module file in a list of directories and resolves its entry point. The first
 * directory that holds the file decides the outcome, whether the file loads or not. On failure,
 * error explains why and null is returned.
 */
#include "gui/shell/print_module.h"

#include <QDir>
#include <QFileInfo>
#include <QLibrary>

namespace mosaicor::gui {

QStringList printModuleDirectories(const QString& programDirectory) {
    // cleanPath resolves the ".." parts of the relative install path into a plain directory.
    return {programDirectory, QDir::cleanPath(programDirectory + "/" + MOSAICOR_PRINT_MODULE_FROM_PROGRAM)};
}

PrintEntry loadPrintModule(const QStringList& directories, QString& error) {
    for (const QString& directory : directories) {
        const QString file = QDir(directory).filePath(kPrintModuleFile);
        // Directories without the file are skipped silently.
        if (!QFileInfo(file).isFile()) continue;
        // The library stays loaded when `module` goes: the entry point is used after it.
        QLibrary module(file);
        // The first file found is final: if resolving fails there, later directories are not
        // tried.
        if (const auto entry = reinterpret_cast<PrintEntry>(module.resolve(kPrintEntryName))) return entry;
        error = "The print module " + file + " could not be loaded: " + module.errorString();
        return nullptr;
    }
    // The error names every directory that was searched.
    error = QString("Printing is not available: the print module %1 is in none of %2.")
                .arg(kPrintModuleFile, directories.join(", "));
    return nullptr;
}

} // namespace mosaicor::gui
