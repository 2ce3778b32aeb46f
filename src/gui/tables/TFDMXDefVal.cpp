#include "gui/tables/TFDMXDefVal.h"

#include <QHeaderView>
#include <QLabel>
#include <QTableView>

namespace mosaicor::gui {

TFDMXDefVal::TFDMXDefVal(Shell& shell, const LanguageTable& texts, QWidget* parent)
    : TableWindow(shell, texts, kDmxTableType, parent), values_(shell.variant()) {
    setTable(values_.table());
    Set_Lang();
}

void TFDMXDefVal::setUpViews() {
    QTableView* grid = view(0);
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

TableLoad TFDMXDefVal::loadTable() {
    TableLoad load = values_.show(shell().projectFile(ProjectFile::ParGen), tableFile());
    updateNote();
    return load;
}

} // namespace mosaicor::gui
