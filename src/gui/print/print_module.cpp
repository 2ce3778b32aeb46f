/*
 * The module's exported C entry point, checked against PrintEntry; it prints the document only
 * when the user accepts the modal print dialog.
 */
#include <QPrintDialog>
#include <QPrinter>
#include <QTextDocument>
#include <type_traits>

#include "gui/print/print_entry.h"

extern "C" Q_DECL_EXPORT bool mosaicorPrintDocument(QTextDocument* document, QWidget* parent) {
    static_assert(std::is_same_v<decltype(&mosaicorPrintDocument), mosaicor::gui::PrintEntry>);
    QPrinter printer;
    QPrintDialog dialog(&printer, parent);
    if (dialog.exec() != QDialog::Accepted) return false;
    document->print(&printer);
    return true;
}
