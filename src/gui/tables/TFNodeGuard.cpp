#include "gui/tables/TFNodeGuard.h"

#include <array>

#include "gui/tables/fit_columns.h"

namespace mosaicor::gui {
namespace {

TableWindowLayout nodeGuardLayout() {
    TableWindowLayout layout;
    layout.objectName = "TFNodeGuard";
    layout.width = 700;
    layout.height = 337;
    layout.captionEntry = 1700;
    layout.headingEntry = 1701;
    layout.ok = {1702};
    layout.cancel = {1703};
    layout.deleteRow = {1704};
    layout.insertRow = {1705};
    layout.grids = {{"SG_NodeGuard", -1, 1706}};
    return layout;
}

constexpr std::array<int, node_guard::kCount> kWidths{90, 100, 120, 0};

} // namespace

TFNodeGuard::TFNodeGuard(Shell& shell, const LanguageTable& texts, QWidget* parent)
    : TableWindow(shell, texts, nodeGuardLayout(), parent), access_(shell.variant()) {
    setTable(access_.table());
    Set_Lang();
}

void TFNodeGuard::setUpViews() { fitColumnsToTitles(view(0), kWidths); }

std::filesystem::path TFNodeGuard::tableFile() const { return shell().projectFile(ProjectFile::NodeGuard); }

} // namespace mosaicor::gui
