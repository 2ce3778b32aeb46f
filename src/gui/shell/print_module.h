#pragma once

#include <QString>
#include <QStringList>

#include "gui/print/print_entry.h"

namespace mosaicor::gui {

// Where the print module is looked for: beside the program (as the build leaves it), then
// where an installation puts it relative to the program's directory.
QStringList printModuleDirectories(const QString& programDirectory);

// The entry point of the module in the first of `directories` that holds it; null, with
// `error` saying why, when none does or the module does not load.
PrintEntry loadPrintModule(const QStringList& directories, QString& error);

} // namespace mosaicor::gui
