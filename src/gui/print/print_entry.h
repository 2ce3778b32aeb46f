#pragma once

class QTextDocument;
class QWidget;

namespace mosaicor::gui {

// The print dialog and printing live in a module of their own, loaded at the first print,
// so that the program starts without the print libraries. Its one entry point shows the
// print dialog over `parent` and prints the document when the user accepts; it returns
// whether it printed.
using PrintEntry = bool (*)(QTextDocument* document, QWidget* parent);
inline constexpr char kPrintEntryName[] = "mosaicorPrintDocument";
inline constexpr char kPrintModuleFile[] = "mosaicor-print.so";

} // namespace mosaicor::gui
