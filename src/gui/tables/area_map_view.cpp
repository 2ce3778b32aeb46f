#include "gui/tables/area_map_view.h"

#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollBar>
#include <QTabWidget>
#include <QTableWidget>
#include <algorithm>
#include <functional>
#include <map>
#include <tuple>

#include "core/tables/table_types.h"
#include "gui/common/text.h"
#include "gui/common/title_panel.h"

namespace mosaicor::gui {
namespace {

constexpr int kMargin = 8;
constexpr int kListsHeight = 110;
constexpr int kButtonHeight = 28;

// Light colours far apart from their neighbours in the list, so that rows next to each
// other in an area, which take consecutive colours, are told apart at a glance.
constexpr QRgb kRowColours[] = {0xf5c77e, 0x8ecae6, 0xb5e48c, 0xf4a6c6, 0xcdb4db, 0xffe066, 0x9ee0d6, 0xf7b267};

bool touchesByte(const AreaRange& range, std::int64_t byte) {
    return range.firstBit < (byte + 1) * 8 && range.endBit() > byte * 8;
}

} // namespace

AreaMapView::AreaMapView(const Variant& variant, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint |
                          Qt::WindowCloseButtonHint) {
    setObjectName("TFAreaMap");
    setWindowTitle("Area map");
    title_ = new TitlePanel(variant, this);
    title_->setHeading("Area map");
    tabs_ = new QTabWidget(this);
    tabs_->setObjectName("Tabs");
    for (int a = 0; a < kExchangeAreaCount; ++a) {
        const auto area = static_cast<ExchangeArea>(a);
        auto* grid = new QTableWidget(tabs_);
        grid->setObjectName(area == ExchangeArea::Read ? "SG_ReadArea" : "SG_WriteArea");
        grid->setColumnCount(kBytesPerLine);
        grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
        grid->setSelectionMode(QAbstractItemView::SingleSelection);
        grid->setMouseTracking(true);
        const int cellWidth = std::max(34, grid->fontMetrics().horizontalAdvance("!!") + 14);
        for (int c = 0; c < kBytesPerLine; ++c) {
            grid->setHorizontalHeaderItem(c, new QTableWidgetItem(QString::number(c)));
            grid->setColumnWidth(c, cellWidth);
        }
        connect(grid, &QTableWidget::cellClicked, this,
                [this, area](int line, int column) { byteClicked(area, line, column); });
        grids_[a] = grid;
        tabs_->addTab(grid, area == ExchangeArea::Read ? "Read area" : "Write area");
    }
    connect(tabs_, &QTabWidget::currentChanged, this, [this] { fillLegend(); });
    legendTitle_ = new QLabel("Rows in this area:", this);
    legendTitle_->setObjectName("LblLegend");
    legend_ = new QListWidget(this);
    legend_->setObjectName("LB_Legend");
    connect(legend_, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        const auto& range = map_.ranges[static_cast<std::size_t>(item->data(Qt::UserRole).toULongLong())];
        emit rowChosen(range.type, range.grid, range.row);
    });
    warningsTitle_ = new QLabel("Overlaps and rows past their area:", this);
    warningsTitle_->setObjectName("LblWarnings");
    warnings_ = new QListWidget(this);
    warnings_->setObjectName("LB_Warnings");
    warnings_->setWordWrap(true);
    // Room for the byte offsets (five digits), sixteen bytes, the scroll bar and the frames.
    const int headerWidth = grids_[0]->fontMetrics().horizontalAdvance("00000") + 16;
    grids_[0]->verticalHeader()->setMinimumWidth(headerWidth);
    grids_[1]->verticalHeader()->setMinimumWidth(headerWidth);
    const int gridWidth = headerWidth + kBytesPerLine * grids_[0]->columnWidth(0) +
                          grids_[0]->verticalScrollBar()->sizeHint().width() + 2 * grids_[0]->frameWidth() + 24;
    close_ = new QPushButton("Close", this);
    close_->setObjectName("Btn_Close");
    close_->setAutoDefault(false);
    connect(close_, &QPushButton::clicked, this, &QDialog::close);
    resize(std::max(gridWidth, legendTitle_->sizeHint().width() + warningsTitle_->sizeHint().width() + kMargin) +
               2 * kMargin,
           680);
    setMinimumSize(360, 420);
    placeControls();
}

void AreaMapView::resizeEvent(QResizeEvent* event) {
    placeControls();
    QDialog::resizeEvent(event);
}

// The title band on top, the byte grids, then the legend beside the warnings, and Close at
// the bottom right as in the other windows.
void AreaMapView::placeControls() {
    const int w = width(), h = height();
    const int labelHeight = warningsTitle_->sizeHint().height();
    title_->setGeometry(0, 0, w, kTitleHeight);
    const int buttonsTop = h - kMargin - kButtonHeight;
    close_->setGeometry(w - kMargin - 90, buttonsTop, 90, kButtonHeight);
    const int listsTop = buttonsTop - kMargin - kListsHeight;
    const int labelsTop = listsTop - labelHeight - 2;
    const int top = kTitleHeight + kMargin;
    tabs_->setGeometry(kMargin, top, w - 2 * kMargin, labelsTop - kMargin - top);
    const int half = (w - 3 * kMargin) / 2;
    legendTitle_->setGeometry(kMargin, labelsTop, half, labelHeight);
    legend_->setGeometry(kMargin, listsTop, half, kListsHeight);
    warningsTitle_->setGeometry(2 * kMargin + half, labelsTop, w - 3 * kMargin - half, labelHeight);
    warnings_->setGeometry(2 * kMargin + half, listsTop, w - 3 * kMargin - half, kListsHeight);
}

void AreaMapView::setMap(AreaMap map) {
    map_ = std::move(map);
    // Ranges are sorted by start within an area: the next row of an area takes the next colour,
    // and the other ranges of a row keep the colour of its first.
    colours_.assign(map_.ranges.size(), QColor());
    std::size_t next[kExchangeAreaCount] = {};
    std::map<std::tuple<int, const TableType*, int, int>, QColor> rowColours;
    for (std::size_t i = 0; i < map_.ranges.size(); ++i) {
        const AreaRange& range = map_.ranges[i];
        const auto [at, added] =
            rowColours.try_emplace({static_cast<int>(range.area), range.type, range.grid, range.row});
        if (added) at->second = QColor(kRowColours[next[static_cast<int>(range.area)]++ % std::size(kRowColours)]);
        colours_[i] = at->second;
    }
    for (int a = 0; a < kExchangeAreaCount; ++a) {
        fillArea(static_cast<ExchangeArea>(a));
        tabs_->setTabText(a, QString("%1 area (%2 bytes)")
                                 .arg(a == 0 ? "Read" : "Write")
                                 .arg(static_cast<qlonglong>(map_.areaBytes[a])));
    }
    warnings_->clear();
    for (const AreaOverlap& overlap : map_.overlaps) {
        const AreaRange& first = map_.ranges[overlap.first];
        warnings_->addItem(qs("Overlap in the " + std::string(exchangeAreaName(first.area)) + " area, " +
                              describeBits(overlap.firstBit, overlap.bits) + ": " + describeRange(first) + " and " +
                              describeRange(map_.ranges[overlap.second])));
    }
    for (const AreaRange& range : map_.ranges)
        if (range.pastEnd())
            warnings_->addItem(qs(describeRange(range) + " runs past the " + std::string(exchangeAreaName(range.area)) +
                                  " area (" + std::to_string(range.areaBytes) +
                                  " bytes): " + describeBits(range.firstBit, range.bits)));
    if (map_.overlapCount > map_.overlaps.size())
        warnings_->addItem(QString("%1 more overlaps not listed")
                               .arg(static_cast<qulonglong>(map_.overlapCount - map_.overlaps.size())));
    if (warnings_->count() == 0) warnings_->addItem("None");
    fillLegend();
}

void AreaMapView::fillLegend() {
    legend_->clear();
    const auto area = static_cast<ExchangeArea>(std::max(0, tabs_->currentIndex()));
    for (std::size_t i = 0; i < map_.ranges.size(); ++i) {
        const AreaRange& range = map_.ranges[i];
        if (range.area != area) continue;
        // What tells the rows apart comes first: the list is narrow.
        const QString text = qs(std::to_string(range.row) + "  " + (range.name.empty() ? "" : range.name + "  ") +
                                describeBits(range.firstBit, range.bits) + "  " + describeRange(range));
        // Made whole before it joins the list, which then lays it out once.
        auto* item = new QListWidgetItem(text);
        item->setToolTip(text);
        item->setBackground(colours_[i]);
        item->setData(Qt::UserRole, static_cast<qulonglong>(i));
        legend_->addItem(item);
    }
    if (legend_->count() == 0) legend_->addItem("None");
}

std::vector<const AreaRange*> AreaMapView::rangesAt(ExchangeArea area, std::int64_t byte) const {
    std::vector<const AreaRange*> found;
    for (const AreaRange& range : map_.ranges) {
        if (range.area != area) continue;
        if (range.firstBit >= (byte + 1) * 8) break; // sorted by start
        if (touchesByte(range, byte)) found.push_back(&range);
    }
    return found;
}

void AreaMapView::fillArea(ExchangeArea area) {
    QTableWidget* grid = grids_[static_cast<int>(area)];
    // Every byte of the area, and beyond it as far as a row reaches, up to what a grid can
    // show: sizes and positions come from files and may be anything.
    std::int64_t bytes = map_.areaBytes[static_cast<int>(area)];
    for (const AreaRange& range : map_.ranges)
        if (range.area == area) bytes = std::max(bytes, (range.endBit() + 7) / 8);
    bytes = std::min(bytes, kMaxShownBytes);
    const int lines = static_cast<int>((bytes + kBytesPerLine - 1) / kBytesPerLine);
    grid->clearContents();
    grid->clearSpans();
    grid->setRowCount(lines);
    for (int line = 0; line < lines; ++line)
        grid->setVerticalHeaderItem(line, new QTableWidgetItem(QString::number(line * kBytesPerLine)));

    // Per byte: the ranges on it, and whether two of them put data there.
    std::vector<std::vector<std::size_t>> on(static_cast<std::size_t>(bytes));
    std::vector<char> overlapped(static_cast<std::size_t>(bytes), 0);
    const auto eachByte = [bytes](std::int64_t firstBit, std::int64_t bits, auto&& mark) {
        const std::int64_t last = std::min((firstBit + bits - 1) / 8, bytes - 1);
        for (std::int64_t byte = firstBit / 8; byte <= last; ++byte) mark(static_cast<std::size_t>(byte));
    };
    for (std::size_t i = 0; i < map_.ranges.size(); ++i) {
        const AreaRange& range = map_.ranges[i];
        if (range.area == area) eachByte(range.firstBit, range.bits, [&](std::size_t byte) { on[byte].push_back(i); });
    }
    for (const AreaOverlap& overlap : map_.overlaps)
        if (map_.ranges[overlap.first].area == area)
            eachByte(overlap.firstBit, overlap.bits, [&](std::size_t byte) { overlapped[byte] = 1; });

    const std::int64_t areaBytes = map_.areaBytes[static_cast<int>(area)];
    // A byte only this one row holds, inside the area: a block's label may run across it.
    const auto ownedBy = [&](std::int64_t byte, std::size_t range) {
        const auto at = static_cast<std::size_t>(byte);
        return byte < bytes && byte < areaBytes && !overlapped[at] && on[at].size() == 1 && on[at].front() == range;
    };
    const int cellWidth = grid->columnWidth(0);
    const QFontMetrics metrics = grid->fontMetrics();
    for (std::int64_t byte = 0; byte < bytes; ++byte) {
        const std::vector<std::size_t>& ranges = on[static_cast<std::size_t>(byte)];
        if (ranges.empty()) continue;
        const bool overlap = overlapped[static_cast<std::size_t>(byte)];
        const int line = static_cast<int>(byte / kBytesPerLine), column = static_cast<int>(byte % kBytesPerLine);
        const AreaRange& first = map_.ranges[ranges.front()];
        // A block starts with its row's number, followed by its mnemonic where the bytes the
        // row alone holds on this line leave room for it.
        QString label;
        int span = 1;
        if (first.firstBit / 8 == byte) {
            label = QString::number(first.row);
            if (ownedBy(byte, ranges.front()))
                while (column + span < kBytesPerLine && ownedBy(byte + span, ranges.front())) ++span;
            const QString named = label + ' ' + qs(first.name);
            if (!first.name.empty() && labelWidth(metrics, named) + 6 <= span * cellWidth) label = named;
            if (span > 1) grid->setSpan(line, column, 1, span);
        }
        auto* item = new QTableWidgetItem(overlap ? "!!" : byte >= areaBytes ? ">" : label);
        item->setTextAlignment(Qt::AlignCenter);
        item->setBackground(overlap ? QColor(230, 60, 60) : colours_[ranges.front()]);
        QStringList tip;
        tip << (span > 1 ? QString("Bytes %1-%2")
                               .arg(static_cast<qlonglong>(byte))
                               .arg(static_cast<qlonglong>(byte + span - 1))
                         : QString("Byte %1").arg(static_cast<qlonglong>(byte)));
        for (const std::size_t i : ranges) {
            const AreaRange& range = map_.ranges[i];
            tip << qs(describeRange(range) + (range.name.empty() ? "" : " \"" + range.name + '"') + ": " +
                      describeBits(range.firstBit, range.bits) + (range.fills ? " (puts data)" : " (takes data)"));
        }
        item->setToolTip(tip.join('\n'));
        grid->setItem(line, column, item);
    }
}

int AreaMapView::labelWidth(const QFontMetrics& metrics, const QString& label) {
    // An edit changes a row or two: the other labels come back with every refresh.
    if (labelWidths_.size() > kMaxRememberedLabels) labelWidths_.clear();
    const auto known = labelWidths_.constFind(label);
    if (known != labelWidths_.constEnd()) return *known;
    return *labelWidths_.insert(label, metrics.horizontalAdvance(label));
}

void AreaMapView::byteClicked(ExchangeArea area, int line, int column) {
    const std::vector<const AreaRange*> ranges =
        rangesAt(area, static_cast<std::int64_t>(line) * kBytesPerLine + column);
    if (!ranges.empty()) emit rowChosen(ranges.front()->type, ranges.front()->grid, ranges.front()->row);
}

AreaMapLink::AreaMapLink(QWidget* owner, const Variant& variant, Source source, Chooser chooser)
    : QObject(owner), owner_(owner), variant_(variant), source_(std::move(source)), chooser_(std::move(chooser)) {
    button_ = new QPushButton("Area map", owner);
    button_->setObjectName("Btn_AreaMap");
    button_->setAutoDefault(false);
    button_->setToolTip("Show which bytes of the exchange areas the rows occupy");
    connect(button_, &QPushButton::clicked, this, [this] { show(); });
}

AreaMapLink::~AreaMapLink() { delete view_; }

AreaMapView* AreaMapLink::show() {
    if (!view_) {
        view_ = new AreaMapView(variant_, nullptr);
        connect(view_, &AreaMapView::rowChosen, this, [this](const TableType* type, int grid, int row) {
            chooser_(type, grid, row);
            owner_->activateWindow();
        });
    }
    view_->show();
    refresh();
    view_->raise();
    return view_;
}

void AreaMapLink::refresh() {
    if (view_ && view_->isVisible()) view_->setMap(source_());
}

void AreaMapLink::hide() {
    if (view_) view_->hide();
}

namespace {

std::function<std::filesystem::path(const TableType&)> projectFiles(const Shell& shell) {
    return [&shell](const TableType& type) { return shell.projectFile(type.file); };
}

} // namespace

AreaMap shellAreaMap(const Shell& shell, const TableType* live, const GridTable* liveTable) {
    return projectAreaMap(shell.variant(), shell.projectFile(ProjectFile::ParGen), projectFiles(shell), live, liveTable)
        .map;
}

AreaMap shellAreaMap(const Shell& shell, const TableType& live,
                     const std::function<void(std::vector<AreaRange>&)>& liveRanges) {
    return projectAreaMap(shell.variant(), shell.projectFile(ProjectFile::ParGen), projectFiles(shell), live,
                          liveRanges)
        .map;
}

} // namespace mosaicor::gui
