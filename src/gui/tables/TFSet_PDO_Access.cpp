/*
 * Joins a PdoAccess model to a table window: the constructor hands the window the model's table,
 * and each load reads ParGen.xml with the window's table file.
 */
#include "gui/tables/TFSet_PDO_Access.h"

namespace mosaicor::gui {

TFSet_PDO_Access::TFSet_PDO_Access(Shell& shell, const LanguageTable& texts, QWidget* parent)
    : TableWindow(shell, texts, kPdoTableType, parent), access_(shell.variant()) {
    setTable(access_.table());
    Set_Lang();
}

TableLoad TFSet_PDO_Access::loadTable() { return access_.show(shell().projectFile(ProjectFile::ParGen), tableFile()); }

} // namespace mosaicor::gui
