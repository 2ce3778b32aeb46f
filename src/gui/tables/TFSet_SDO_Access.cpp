/*
 * Builds the SDO server and client windows on one base that owns an SdoAccess of the given kind.
 * The two subclasses only fix that kind, and loading reads ParGen.xml with the window's table
 * file.
 */
#include "gui/tables/TFSet_SDO_Access.h"

namespace mosaicor::gui {

SdoAccessWindow::SdoAccessWindow(Shell& shell, const LanguageTable& texts, SdoAccess::Kind kind, QWidget* parent)
    : TableWindow(shell, texts, kind == SdoAccess::Kind::Server ? kSdoServerTableType : kSdoClientTableType, parent),
      access_(shell.variant(), kind) {
    setTable(access_.table());
    Set_Lang();
}

TableLoad SdoAccessWindow::loadTable() { return access_.show(shell().projectFile(ProjectFile::ParGen), tableFile()); }

TFSet_SDO_Server_Access::TFSet_SDO_Server_Access(Shell& shell, const LanguageTable& texts, QWidget* parent)
    : SdoAccessWindow(shell, texts, SdoAccess::Kind::Server, parent) {}

TFSet_SDO_Client_Access::TFSet_SDO_Client_Access(Shell& shell, const LanguageTable& texts, QWidget* parent)
    : SdoAccessWindow(shell, texts, SdoAccess::Kind::Client, parent) {}

} // namespace mosaicor::gui
