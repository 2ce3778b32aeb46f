#include "gui/tables/TFDMXDefVal.h"

#include <QHeaderView>
#include <QLabel>
#include <QTableView>
#include <array>

#include "gui/tables/grid_view.h"

namespace mosaicor::gui {
namespace {

TableWindowLayout dmxLayout() {
    TableWindowLayout layout;
    layout.objectName = "TFDMXDefVal";
    layout.width = 475;
    layout.height = 337;
    layout.captionEntry = kDmxLangCaption;
    layout.headingEntry = kDmxLangCaption + 1;
    layout.ok = {943};
    layout.cancel = {944};
    layout.grids = {{"SG_Table", -1, 945}};
    return layout;
}

constexpr std::array<int, 2> kWidths{110, 0};

} // namespace

TFDMXDefVal::TFDMXDefVal(Shell& shell, const LanguageTable& texts, QWidget* parent)
    : TableWindow(shell, texts, dmxLayout(), parent), values_(shell.variant()) {
    setTable(values_.table());
    Set_Lang();
}

void TFDMXDefVal::setUpViews() {
    QTableView* grid = view(0);
    setColumnWidths(grid, kWidths);
    // The channel column holds a title longer than the row numbers of the other grids.
    const QString title = grid->model()->headerData(0, Qt::Horizontal).toString();
    grid->setColumnWidth(
        0, std::max(grid->columnWidth(0), grid->horizontalHeader()->fontMetrics().horizontalAdvance(title) + 16));
    grid->horizontalHeader()->setStretchLastSection(true);
    // The note lies over the empty grid below its header; its text wraps to the grid's width.
    noChannels_ = new QLabel(grid);
    noChannels_->setObjectName("Lbl_NoChannels");
    noChannels_->setWordWrap(true);
    noChannels_->setAlignment(Qt::AlignCenter);
    noChannels_->setText(QStringLiteral("The DMX channel count of the communication parameters is 0 or less: "
                                        "there are no channels to set."));
    updateNote();
}

void TFDMXDefVal::updateNote() {
    if (!noChannels_) return;
    QTableView* grid = view(0);
    const int top = grid->horizontalHeader()->height() + 4;
    noChannels_->setGeometry(8, top, std::max(grid->width() - 16, 0), std::max(grid->height() - top - 4, 0));
    noChannels_->setVisible(values_.channels() <= 0);
}

void TFDMXDefVal::resizeEvent(QResizeEvent* event) {
    TableWindow::resizeEvent(event);
    updateNote();
}

std::filesystem::path TFDMXDefVal::tableFile() const { return shell().projectFile(ProjectFile::DmxDefaultValues); }

TableLoad TFDMXDefVal::loadTable() {
    TableLoad load = values_.show(shell().projectFile(ProjectFile::ParGen), tableFile());
    updateNote();
    return load;
}

} // namespace mosaicor::gui
