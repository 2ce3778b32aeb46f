#pragma once

#include <QColor>
#include <QDialog>
#include <QHash>
#include <QStringList>
#include <functional>
#include <vector>

#include "core/project/shell.h"
#include "core/tables/area_map.h"

class QLabel;
class QListView;
class QListWidget;
class QPushButton;
class QTabWidget;
class QTableWidget;

namespace mosaicor::gui {

class AreaLegendModel;
class TitlePanel;

// "Area map": each exchange area as a grid of bytes, sixteen a line, coloured by the row that
// occupies them (rows next to each other in different colours) and labelled with the row's
// number at its first byte; a byte where two rows put data is red and marked "!!", a byte
// beyond the area's size that a row reaches is marked ">" (up to kMaxShownBytes). Hovering a
// byte names its rows; clicking it asks for its first row to be selected in its table
// (rowChosen). Below the grids, the legend of the shown area's rows, and the overlaps and
// rows past their area.
//
// A new map changes only the bytes, lines and warnings that differ from the shown ones, and
// the legend paints only the lines in sight, so that an edit in a table of a thousand rows
// is redrawn within a frame.
class AreaMapView : public QDialog {
    Q_OBJECT
public:
    using Source = std::function<AreaMap()>;
    AreaMapView(const Variant& variant, QWidget* parent);

    void setMap(AreaMap map);
    const AreaMap& map() const { return map_; }
    // Where the map comes from. refresh() takes it from there at the next turn of the event
    // loop, once however many edits asked for it in this turn; refreshNow() at once. Both
    // only while the view is shown.
    void setSource(Source source);
    void refresh();
    void refreshNow();
    // The byte grid of an area.
    QTableWidget* grid(ExchangeArea area) const { return grids_[static_cast<int>(area)]; }
    QListWidget* warnings() const { return warnings_; }
    // One line per row of the shown area (text, tool tip and background), or "None".
    QListView* legend() const { return legend_; }
    // The tool tip of the byte's cell: the byte (or the bytes its label spans) and its rows.
    QString byteTip(ExchangeArea area, std::int64_t byte, int span) const;

    static constexpr int kBytesPerLine = 16;
    // Areas and rows reaching further are shown up to here.
    static constexpr std::int64_t kMaxShownBytes = 65536;

signals:
    void rowChosen(const TableType* type, int grid, int row);
    // After each map taken in, whether from setMap() or a refresh.
    void mapShown();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    // What a byte's cell shows; no colour (0) for a byte no row touches, which has no item.
    struct ByteCell {
        QString text;
        QRgb colour = 0;
        int span = 1;
        bool operator==(const ByteCell&) const = default;
    };

    void placeControls();
    void fillArea(ExchangeArea area);
    void fillLegend();
    void fillWarnings();
    void byteClicked(ExchangeArea area, int line, int column);
    // The ranges that touch the byte.
    std::vector<const AreaRange*> rangesAt(ExchangeArea area, std::int64_t byte) const;

    AreaMap map_;
    Source source_;
    bool refreshPending_ = false;
    TitlePanel* title_;
    QTabWidget* tabs_;
    QTableWidget* grids_[kExchangeAreaCount];
    // What each grid's cells show now, line by line.
    std::vector<ByteCell> shownCells_[kExchangeAreaCount];
    QLabel* legendTitle_;
    QListView* legend_;
    AreaLegendModel* legendModel_;
    QLabel* warningsTitle_;
    QListWidget* warnings_;
    QStringList warningTexts_;
    QPushButton* close_;
    // Per range of map_, its colour: rows next to each other in an area never share one.
    std::vector<QColor> colours_;
    // Widths of the grids' labels and the legend's lines, each text measured once.
    QHash<QString, int> labelWidths_;
    QHash<QString, int> legendWidths_;
};

// The open project's area map, with the table `live` as its window holds it: its grid table,
// or the ranges that stand for its rows where the window edits them outside a grid.
AreaMap shellAreaMap(const Shell& shell, const TableType* live, const GridTable* liveTable);
AreaMap shellAreaMap(const Shell& shell, const TableType& live,
                     const std::function<void(std::vector<AreaRange>&)>& liveRanges);

// The area map of a window that edits rows outside a grid table: an "Area map" button
// ("Btn_AreaMap") that opens the view (made at its first use, a window of its own that goes
// with the owner), refresh() after each edit (the map follows at the next turn of the event
// loop), and the owner's row chosen on a click.
class AreaMapLink : public QObject {
public:
    using Source = AreaMapView::Source;
    using Chooser = std::function<void(const TableType* type, int grid, int row)>;
    AreaMapLink(QWidget* owner, const Variant& variant, Source source, Chooser chooser);
    ~AreaMapLink() override;

    QPushButton* button() const { return button_; }
    AreaMapView* show();
    AreaMapView* view() const { return view_; }
    // Redraws the map, when it is shown, at the next turn of the event loop.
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
