#include "gui/tables/TFDNet.h"

#include <QHeaderView>
#include <QTableView>
#include <array>

#include "gui/tables/grid_view.h"

namespace mosaicor::gui {
namespace {

TableWindowLayout dnetLayout() {
    TableWindowLayout layout;
    layout.objectName = "TFDNet";
    layout.width = 784;
    layout.height = 337;
    layout.captionEntry = kDnetNetLangCaption;
    layout.headingEntry = kDnetNetLangCaption + 1;
    layout.ok = {548};
    layout.cancel = {549};
    layout.deleteRow = {550};
    layout.insertRow = {551};
    layout.grids = {{"SG_Table", -1, 552}};
    return layout;
}

constexpr std::array<int, dnet_column::kCount> kWidths{60, 100, 100, 140, 140, 0};

} // namespace

TFDNet::TFDNet(Shell& shell, const LanguageTable& texts, QWidget* parent)
    : TableWindow(shell, texts, dnetLayout(), parent), network_(shell.variant()) {
    setTable(network_.table());
    Set_Lang();
}

void TFDNet::setUpViews() {
    setColumnWidths(view(0), kWidths);
    view(0)->horizontalHeader()->setStretchLastSection(true);
}

std::filesystem::path TFDNet::tableFile() const { return shell().projectFile(ProjectFile::DNetMNet); }

TableLoad TFDNet::loadTable() { return network_.show(shell().projectFile(ProjectFile::ParGen), tableFile()); }

} // namespace mosaicor::gui
