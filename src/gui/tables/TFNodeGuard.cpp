/*
 * Builds the node guarding window by handing the access object's table to TableWindow before
 * setting its texts.
 */
#include "gui/tables/TFNodeGuard.h"

namespace mosaicor::gui {

TFNodeGuard::TFNodeGuard(Shell& shell, const LanguageTable& texts, QWidget* parent)
    : TableWindow(shell, texts, kNodeGuardTableType, parent), access_(shell.variant()) {
    setTable(access_.table());
    Set_Lang();
}

} // namespace mosaicor::gui
