#include "gui/tables/area_map_view.h"

#include <QAbstractListModel>
#include <QHeaderView>
#include <QLabel>
#include <QListView>
#include <QListWidget>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollBar>
#include <QStyledItemDelegate>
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

// A byte's cell. Its tool tip, naming every row on the byte, is written only when asked for:
// a map has thousands of bytes and the pointer rests on one.
class ByteItem : public QTableWidgetItem {
public:
    ByteItem(const AreaMapView& view, ExchangeArea area, std::int64_t byte, int span, const QString& text)
        : QTableWidgetItem(text), view_(view), area_(area), byte_(byte), span_(span) {}

    QVariant data(int role) const override {
        if (role == Qt::ToolTipRole) return view_.byteTip(area_, byte_, span_);
        return QTableWidgetItem::data(role);
    }

private:
    const AreaMapView& view_;
    ExchangeArea area_;
    std::int64_t byte_;
    int span_;
};

// A value of each text, made once: text shaping is slow, and a refresh brings back nearly all
// the texts of the last one. The store is emptied when it grows past its bound.
template <typename Key, typename Value, typename Make>
Value remembered(QHash<Key, Value>& store, const Key& key, Make make) {
    constexpr qsizetype kMaxRemembered = 8192;
    if (store.size() > kMaxRemembered) store.clear();
    const auto known = store.constFind(key);
    if (known != store.constEnd()) return *known;
    return *store.insert(key, make());
}

// Remembers the size the style gives each text at the list's width: a list of a thousand
// word-wrapped lines is laid out again whenever one changes, and shaping every text anew
// takes far longer than a frame. For lists of plain texts in the list's own font.
class RememberedSizeDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // By text and width: the view asks at more than one width during a layout.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        return remembered(sizes_, std::pair{option.rect.width(), index.data(Qt::DisplayRole).toString()},
                          [&] { return QStyledItemDelegate::sizeHint(option, index); });
    }

private:
    mutable QHash<std::pair<int, QString>, QSize> sizes_;
};

} // namespace

// The legend's lines, each a row of the shown area in its colour (or "None"). Every line is
// as high as the others and the list gives them the width of the widest, so that it lays out
// a thousand lines without measuring each and paints only those in sight.
class AreaLegendModel : public QAbstractListModel {
public:
    using QAbstractListModel::QAbstractListModel;
    struct Line {
        QString text;
        QColor colour; // none for "None"
        std::size_t range = kNoRange;
        int width = 0; // of the text in the list's font
        bool operator==(const Line&) const = default;
    };
    static constexpr std::size_t kNoRange = static_cast<std::size_t>(-1);

    // Returns whether the lines differ from the shown ones (and were taken).
    bool setLines(std::vector<Line> lines) {
        if (lines == lines_) return false;
        beginResetModel();
        lines_ = std::move(lines);
        widest_ = 0;
        for (std::size_t i = 1; i < lines_.size(); ++i)
            if (lines_[i].width > lines_[widest_].width) widest_ = i;
        endResetModel();
        return true;
    }
    const Line& line(int row) const { return lines_[static_cast<std::size_t>(row)]; }
    int widestRow() const { return static_cast<int>(widest_); }

    int rowCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : static_cast<int>(lines_.size());
    }
    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid() || index.row() >= rowCount()) return {};
        const Line& shown = line(index.row());
        switch (role) {
        case Qt::DisplayRole:
            return shown.text;
        case Qt::ToolTipRole:
            return shown.range == kNoRange ? QVariant() : QVariant(shown.text);
        case Qt::BackgroundRole:
            return shown.colour.isValid() ? QVariant(QBrush(shown.colour)) : QVariant();
        default:
            return {};
        }
    }

private:
    std::vector<Line> lines_;
    std::size_t widest_ = 0;
};

namespace {

// The size of the legend's widest line for every line, asked for once per layout as the list's
// items are uniform.
class LegendDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const auto* model = static_cast<const AreaLegendModel*>(index.model());
        return QStyledItemDelegate::sizeHint(option, model->index(model->widestRow()));
    }
};

// The width of the text in these metrics, each text measured once.
int rememberedWidth(QHash<QString, int>& widths, const QFontMetrics& metrics, const QString& text) {
    return remembered(widths, text, [&] { return metrics.horizontalAdvance(text); });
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
    legend_ = new QListView(this);
    legend_->setObjectName("LB_Legend");
    legend_->setUniformItemSizes(true);
    legend_->setItemDelegate(new LegendDelegate(legend_));
    legendModel_ = new AreaLegendModel(legend_);
    legend_->setModel(legendModel_);
    connect(legend_, &QListView::clicked, this, [this](const QModelIndex& index) {
        const std::size_t at = legendModel_->line(index.row()).range;
        if (at >= map_.ranges.size()) return; // "None"
        const AreaRange& range = map_.ranges[at];
        emit rowChosen(range.type, range.grid, range.row);
    });
    warningsTitle_ = new QLabel("Overlaps and rows past their area:", this);
    warningsTitle_->setObjectName("LblWarnings");
    warnings_ = new QListWidget(this);
    warnings_->setObjectName("LB_Warnings");
    warnings_->setWordWrap(true);
    warnings_->setItemDelegate(new RememberedSizeDelegate(warnings_));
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
        const QString tab =
            QString("%1 area (%2 bytes)").arg(a == 0 ? "Read" : "Write").arg(static_cast<qlonglong>(map_.areaBytes[a]));
        if (tabs_->tabText(a) != tab) tabs_->setTabText(a, tab);
    }
    fillWarnings();
    fillLegend();
    emit mapShown();
}

void AreaMapView::setSource(Source source) { source_ = std::move(source); }

void AreaMapView::refresh() {
    if (refreshPending_ || !isVisible()) return;
    refreshPending_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (refreshPending_) refreshNow();
        },
        Qt::QueuedConnection);
}

void AreaMapView::refreshNow() {
    refreshPending_ = false;
    if (source_ && isVisible()) setMap(source_());
}

void AreaMapView::fillWarnings() {
    QStringList texts;
    for (const AreaOverlap& overlap : map_.overlaps) {
        const AreaRange& first = map_.ranges[overlap.first];
        texts << qs("Overlap in the " + std::string(exchangeAreaName(first.area)) + " area, " +
                    describeBits(overlap.firstBit, overlap.bits) + ": " + describeRange(first) + " and " +
                    describeRange(map_.ranges[overlap.second]));
    }
    for (const AreaRange& range : map_.ranges)
        if (range.pastEnd())
            texts << qs(describeRange(range) + " runs past the " + std::string(exchangeAreaName(range.area)) +
                        " area (" + std::to_string(range.areaBytes) +
                        " bytes): " + describeBits(range.firstBit, range.bits));
    if (map_.overlapCount > map_.overlaps.size())
        texts << QString("%1 more overlaps not listed")
                     .arg(static_cast<qulonglong>(map_.overlapCount - map_.overlaps.size()));
    if (texts.isEmpty()) texts << "None";
    if (texts == warningTexts_) return;
    warningTexts_ = texts;
    warnings_->clear();
    warnings_->addItems(texts);
}

void AreaMapView::fillLegend() {
    const auto area = static_cast<ExchangeArea>(std::max(0, tabs_->currentIndex()));
    const QFontMetrics metrics = legend_->fontMetrics();
    std::vector<AreaLegendModel::Line> lines;
    for (std::size_t i = 0; i < map_.ranges.size(); ++i) {
        const AreaRange& range = map_.ranges[i];
        if (range.area != area) continue;
        // What tells the rows apart comes first: the list is narrow.
        QString text = qs(std::to_string(range.row) + "  " + (range.name.empty() ? "" : range.name + "  ") +
                          describeBits(range.firstBit, range.bits) + "  " + describeRange(range));
        const int width = rememberedWidth(legendWidths_, metrics, text);
        lines.push_back({std::move(text), colours_[i], i, width});
    }
    if (lines.empty()) lines.push_back({"None", QColor(), AreaLegendModel::kNoRange, 0});
    legendModel_->setLines(std::move(lines));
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
    std::vector<ByteCell> cells(static_cast<std::size_t>(lines) * kBytesPerLine);
    for (std::int64_t byte = 0; byte < bytes; ++byte) {
        const std::vector<std::size_t>& ranges = on[static_cast<std::size_t>(byte)];
        if (ranges.empty()) continue;
        const bool overlap = overlapped[static_cast<std::size_t>(byte)];
        const int column = static_cast<int>(byte % kBytesPerLine);
        const AreaRange& first = map_.ranges[ranges.front()];
        ByteCell& cell = cells[static_cast<std::size_t>(byte)];
        // A block starts with its row's number, followed by its mnemonic where the bytes the
        // row alone holds on this line leave room for it.
        QString label;
        if (first.firstBit / 8 == byte) {
            label = QString::number(first.row);
            if (ownedBy(byte, ranges.front()))
                while (column + cell.span < kBytesPerLine && ownedBy(byte + cell.span, ranges.front())) ++cell.span;
            const QString named = label + ' ' + qs(first.name);
            if (!first.name.empty() && rememberedWidth(labelWidths_, metrics, named) + 6 <= cell.span * cellWidth)
                label = named;
        }
        cell.text = overlap ? "!!" : byte >= areaBytes ? ">" : label;
        cell.colour = overlap ? qRgb(230, 60, 60) : colours_[ranges.front()].rgb();
    }

    // Only what differs from the cells shown is set: an edit changes a row or two.
    std::vector<ByteCell>& shown = shownCells_[static_cast<int>(area)];
    const int shownLines = grid->rowCount();
    grid->setRowCount(lines);
    for (int line = shownLines; line < lines; ++line)
        grid->setVerticalHeaderItem(line, new QTableWidgetItem(QString::number(line * kBytesPerLine)));
    shown.resize(cells.size());
    const auto lineOf = [](std::size_t at) { return static_cast<int>(at / kBytesPerLine); };
    const auto columnOf = [](std::size_t at) { return static_cast<int>(at % kBytesPerLine); };
    // Old spans go before new ones are set, which may cover their cells.
    for (std::size_t at = 0; at < cells.size(); ++at)
        if (shown[at].span > 1 && shown[at].span != cells[at].span) grid->setSpan(lineOf(at), columnOf(at), 1, 1);
    for (std::size_t at = 0; at < cells.size(); ++at) {
        const ByteCell& cell = cells[at];
        if (cell == shown[at]) continue;
        if (cell.span > 1 && cell.span != shown[at].span) grid->setSpan(lineOf(at), columnOf(at), 1, cell.span);
        if (cell.colour == ByteCell().colour) {
            delete grid->takeItem(lineOf(at), columnOf(at));
        } else {
            auto* item = new ByteItem(*this, area, static_cast<std::int64_t>(at), cell.span, cell.text);
            item->setTextAlignment(Qt::AlignCenter);
            item->setBackground(QColor(cell.colour));
            grid->setItem(lineOf(at), columnOf(at), item);
        }
        shown[at] = cell;
    }
}

QString AreaMapView::byteTip(ExchangeArea area, std::int64_t byte, int span) const {
    QStringList tip;
    tip << (span > 1
                ? QString("Bytes %1-%2").arg(static_cast<qlonglong>(byte)).arg(static_cast<qlonglong>(byte + span - 1))
                : QString("Byte %1").arg(static_cast<qlonglong>(byte)));
    for (const AreaRange* range : rangesAt(area, byte))
        tip << qs(describeRange(*range) + (range->name.empty() ? "" : " \"" + range->name + '"') + ": " +
                  describeBits(range->firstBit, range->bits) + (range->fills ? " (puts data)" : " (takes data)"));
    return tip.join('\n');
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
        view_->setSource(source_);
        connect(view_, &AreaMapView::rowChosen, this, [this](const TableType* type, int grid, int row) {
            chooser_(type, grid, row);
            owner_->activateWindow();
        });
    }
    view_->show();
    view_->refreshNow();
    view_->raise();
    return view_;
}

void AreaMapLink::refresh() {
    if (view_) view_->refresh();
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
