#include "gui/tables/TFSet_PDO_Access.h"

#include <array>

#include "gui/tables/fit_columns.h"

namespace mosaicor::gui {
namespace {

TableWindowLayout pdoLayout() {
    TableWindowLayout layout;
    layout.objectName = "TFSet_PDO_Access";
    layout.width = 845;
    layout.height = 337;
    layout.captionEntry = 392;
    layout.headingEntry = 393;
    layout.ok = {394};
    layout.cancel = {395};
    layout.deleteRow = {396};
    layout.insertRow = {397};
    layout.grids = {{"SG_Receive", 398, 400}, {"SG_Transmit", 399, 413}};
    return layout;
}

// Column widths in grid column order; Mnemonic, the last, takes the rest of the row.
constexpr std::array<int, pdo_receive::kCount> kReceiveWidths{60, 50, 70, 50, 50, 50, 50, 50, 50, 50, 50, 65, 0};
constexpr std::array<int, pdo_transmit::kCount> kTransmitWidths{60, 50, 70, 50, 50, 50, 50, 50, 50, 50, 50, 70, 70, 0};

} // namespace

TFSet_PDO_Access::TFSet_PDO_Access(Shell& shell, const LanguageTable& texts, QWidget* parent)
    : TableWindow(shell, texts, pdoLayout(), parent), access_(shell.variant()) {
    setTable(access_.table());
    Set_Lang();
}

void TFSet_PDO_Access::setUpViews() {
    fitColumnsToTitles(view(kPdoReceiveGrid), kReceiveWidths);
    fitColumnsToTitles(view(kPdoTransmitGrid), kTransmitWidths);
}

std::filesystem::path TFSet_PDO_Access::tableFile() const { return shell().projectFile(ProjectFile::PdoCanOpen); }

TableLoad TFSet_PDO_Access::loadTable() { return access_.show(shell().projectFile(ProjectFile::ParGen), tableFile()); }

} // namespace mosaicor::gui
