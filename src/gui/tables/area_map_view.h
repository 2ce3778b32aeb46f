#pragma once

#include <QDialog>
#include <vector>

#include "core/tables/area_map.h"

class QLabel;
class QListWidget;
class QTabWidget;
class QTableWidget;

namespace mosaicor::gui {

// "Area map": each exchange area as a grid of bytes, sixteen a line, coloured by the row that
// occupies them; a byte where two rows put data is red and marked "!!", a byte beyond the
// area's size that a row reaches is marked ">" (up to kMaxShownBytes). Hovering a byte names its rows; clicking it
// asks for its first row to be selected in its table (rowChosen). The overlaps and rows past
// their area are listed below the grids.
class AreaMapView : public QDialog {
    Q_OBJECT
public:
    explicit AreaMapView(QWidget* parent);

    void setMap(AreaMap map);
    const AreaMap& map() const { return map_; }
    // The byte grid of an area.
    QTableWidget* grid(ExchangeArea area) const { return grids_[static_cast<int>(area)]; }
    QListWidget* warnings() const { return warnings_; }

    static constexpr int kBytesPerLine = 16;
    // Areas and rows reaching further are shown up to here.
    static constexpr std::int64_t kMaxShownBytes = 65536;

signals:
    void rowChosen(const TableType* type, int grid, int row);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void placeControls();
    void fillArea(ExchangeArea area);
    void byteClicked(ExchangeArea area, int line, int column);
    // The ranges that touch the byte.
    std::vector<const AreaRange*> rangesAt(ExchangeArea area, std::int64_t byte) const;

    AreaMap map_;
    QTabWidget* tabs_;
    QTableWidget* grids_[kExchangeAreaCount];
    QLabel* warningsTitle_;
    QListWidget* warnings_;
};

} // namespace mosaicor::gui
