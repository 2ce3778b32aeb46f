#include "gui/tables/TFSet_SDO_Access.h"

#include <array>

#include "gui/tables/fit_columns.h"

namespace mosaicor::gui {
namespace {

constexpr int kWidth = 798;
constexpr int kHeight = 337;

TableWindowLayout sdoLayout(SdoAccess::Kind kind) {
    TableWindowLayout layout;
    layout.width = kWidth;
    layout.height = kHeight;
    if (kind == SdoAccess::Kind::Server) {
        layout.objectName = "TFSet_SDO_Server_Access";
        layout.captionEntry = 502;
        layout.headingEntry = 503;
        layout.ok = {504};
        layout.cancel = {505};
        layout.deleteRow = {506};
        layout.insertRow = {507};
        layout.grids = {{"SG_Read", 508, 510}, {"SG_Write", 509, 519}};
    } else {
        layout.objectName = "TFSet_SDO_Client_Access";
        layout.captionEntry = 451;
        layout.headingEntry = 452;
        layout.ok = {453};
        layout.cancel = {454};
        layout.deleteRow = {455};
        layout.insertRow = {456};
        layout.grids = {{"SG_Read", 457, 459}, {"SG_Write", 458, 470}};
    }
    return layout;
}

// Column widths in grid column order; Mnemonic, the last, takes the rest of the row.
constexpr std::array<int, sdo_server::kCount> kServerWidths{70, 70, 60, 70, 70, 70, 70, 0};
constexpr std::array<int, sdo_client_read::kCount> kClientReadWidths{70, 60, 65, 55, 70, 65, 65, 65, 65, 0};
constexpr std::array<int, sdo_client_write::kCount> kClientWriteWidths{70, 60, 65, 55, 70, 70, 65, 65, 65, 65, 0};

} // namespace

SdoAccessWindow::SdoAccessWindow(Shell& shell, const LanguageTable& texts, SdoAccess::Kind kind, QWidget* parent)
    : TableWindow(shell, texts, sdoLayout(kind), parent), access_(shell.variant(), kind) {
    setTable(access_.table());
    Set_Lang();
}

void SdoAccessWindow::setUpViews() {
    if (access_.kind() == SdoAccess::Kind::Server) {
        fitColumnsToTitles(view(kSdoReadGrid), kServerWidths);
        fitColumnsToTitles(view(kSdoWriteGrid), kServerWidths);
    } else {
        fitColumnsToTitles(view(kSdoReadGrid), kClientReadWidths);
        fitColumnsToTitles(view(kSdoWriteGrid), kClientWriteWidths);
    }
}

std::filesystem::path SdoAccessWindow::tableFile() const {
    return shell().projectFile(access_.kind() == SdoAccess::Kind::Server ? ProjectFile::SdoServerCanOpen
                                                                         : ProjectFile::SdoClientCanOpen);
}

TableLoad SdoAccessWindow::loadTable() { return access_.show(shell().projectFile(ProjectFile::ParGen), tableFile()); }

TFSet_SDO_Server_Access::TFSet_SDO_Server_Access(Shell& shell, const LanguageTable& texts, QWidget* parent)
    : SdoAccessWindow(shell, texts, SdoAccess::Kind::Server, parent) {}

TFSet_SDO_Client_Access::TFSet_SDO_Client_Access(Shell& shell, const LanguageTable& texts, QWidget* parent)
    : SdoAccessWindow(shell, texts, SdoAccess::Kind::Client, parent) {}

} // namespace mosaicor::gui
