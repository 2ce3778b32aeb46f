#pragma once

#include <QDialog>
#include <QHash>
#include <functional>
#include <vector>

#include "core/project/shell.h"
#include "core/tables/area_map.h"

class QFontMetrics;
class QLabel;
class QListWidget;
class QPushButton;
class QTabWidget;
class QTableWidget;

namespace mosaicor::gui {

class TitlePanel;

// "Area map": each exchange area as a grid of bytes, sixteen a line, coloured by the row that
// occupies them (rows next to each other in different colours) and labelled with the row's
// number at its first byte; a byte where two rows put data is red and marked "!!", a byte
// beyond the area's size that a row reaches is marked ">" (up to kMaxShownBytes). Hovering a
// byte names its rows; clicking it asks for its first row to be selected in its table
// (rowChosen). Below the grids, the legend of the shown area's rows, and the overlaps and
// rows past their area.
class AreaMapView : public QDialog {
    Q_OBJECT
public:
    AreaMapView(const Variant& variant, QWidget* parent);

    void setMap(AreaMap map);
    const AreaMap& map() const { return map_; }
    // The byte grid of an area.
    QTableWidget* grid(ExchangeArea area) const { return grids_[static_cast<int>(area)]; }
    QListWidget* warnings() const { return warnings_; }
    QListWidget* legend() const { return legend_; }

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
    void fillLegend();
    // The label's width in the grids' font, measured once (text shaping is slow).
    int labelWidth(const QFontMetrics& metrics, const QString& label);
    void byteClicked(ExchangeArea area, int line, int column);
    // The ranges that touch the byte.
    std::vector<const AreaRange*> rangesAt(ExchangeArea area, std::int64_t byte) const;

    AreaMap map_;
    TitlePanel* title_;
    QTabWidget* tabs_;
    QTableWidget* grids_[kExchangeAreaCount];
    QLabel* legendTitle_;
    QListWidget* legend_;
    QLabel* warningsTitle_;
    QListWidget* warnings_;
    QPushButton* close_;
    // Per range of map_, its colour: rows next to each other in an area never share one.
    std::vector<QColor> colours_;
    QHash<QString, int> labelWidths_;
    static constexpr qsizetype kMaxRememberedLabels = 8192;
};

// The open project's area map, with the table `live` as its window holds it: its grid table,
// or the ranges that stand for its rows where the window edits them outside a grid.
AreaMap shellAreaMap(const Shell& shell, const TableType* live, const GridTable* liveTable);
AreaMap shellAreaMap(const Shell& shell, const TableType& live,
                     const std::function<void(std::vector<AreaRange>&)>& liveRanges);

// The area map of a window that edits rows outside a grid table: an "Area map" button
// ("Btn_AreaMap") that opens the view (made at its first use, a window of its own that goes
// with the owner), refresh() after each edit, and the owner's row chosen on a click.
class AreaMapLink : public QObject {
public:
    using Source = std::function<AreaMap()>;
    using Chooser = std::function<void(const TableType* type, int grid, int row)>;
    AreaMapLink(QWidget* owner, const Variant& variant, Source source, Chooser chooser);
    ~AreaMapLink() override;

    QPushButton* button() const { return button_; }
    AreaMapView* show();
    AreaMapView* view() const { return view_; }
    // Redraws the map when it is shown.
    void refresh();
    void hide();

private:
    QWidget* owner_;
    Variant variant_;
    Source source_;
    Chooser chooser_;
    QPushButton* button_;
    AreaMapView* view_ = nullptr;
};

} // namespace mosaicor::gui
