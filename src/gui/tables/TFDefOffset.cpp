/*
 * Edits which PROFINET byte each input and output byte of every DeviceNet slave maps to. Each show
 * loads the network and offsets, fills the slave grid, and points two SlaveBytesModel objects at
 * the selected slave's byte lists, so grid edits change offsets_ in place. Every cell edit stores
 * a snapshot of all slaves' bytes in history_ and refreshes the area map. Undo and redo put a
 * snapshot back through restore. OK commits any open editor, checks the offsets, asks before
 * replacing an unreadable file, and saves. The grids are built at the first show only.
 */
#include "gui/tables/TFDefOffset.h"

#include <QAbstractTableModel>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <algorithm>

#include "gui/common/messages.h"
#include "gui/common/text.h"
#include "gui/common/text_fit.h"
#include "gui/common/title_panel.h"
#include "gui/common/undo_keys.h"
#include "gui/tables/area_map_view.h"
#include "gui/tables/grid_view.h"
#include "gui/tables/table_window.h"

namespace mosaicor::gui {

// The bytes of one direction of the selected slave: "Byte", "Offset" and "Mnemonic". Edits go
// straight into the slave's lists, which OK writes and Cancel drops at the next show.
class SlaveBytesModel : public QAbstractTableModel {
public:
    // firstHeader is the language entry of the first column title; the two entries after it title
    // the other columns.
    SlaveBytesModel(const LanguageTable& texts, int firstHeader, QObject* parent)
        : QAbstractTableModel(parent), texts_(texts), firstHeader_(firstHeader) {}

    // The reset makes views drop their rows. Null empties the grid. The pointer aims into
    // offsets_.slaves(), which is why FormShow passes null before it reloads that list.
    void setBytes(SlaveBytes* bytes) {
        beginResetModel();
        bytes_ = bytes;
        endResetModel();
    }
    // Only the titles depend on the language, so asking views to fetch columns 0 to 2 again is
    // enough.
    void retranslate() { emit headerDataChanged(Qt::Horizontal, 0, 2); }

    // The model is flat: child indexes have no rows, and with no list there are zero rows.
    int rowCount(const QModelIndex& parent = QModelIndex()) const override {
        return parent.isValid() || !bytes_ ? 0 : bytes_->count();
    }
    int columnCount(const QModelIndex& parent = QModelIndex()) const override { return parent.isValid() ? 0 : 3; }
    QVariant data(const QModelIndex& index, int role) const override {
        if (!bytes_ || (role != Qt::DisplayRole && role != Qt::EditRole)) return {};
        // Column 0 is the byte's index, counted from 0; it is not stored in the list.
        if (index.column() == 0) return index.row();
        const SlaveBytes::Byte byte = bytes_->at(index.row());
        // Column 1 is the offset and column 2 the mnemonic, both stored as std::string.
        return qs(index.column() == 1 ? byte.offset : byte.mnemonic);
    }
    // Copies the byte, changes one field and writes it back through set; column 0 cannot be
    // written. TFDefOffset listens to the dataChanged signal to record undo snapshots and refresh
    // the map.
    bool setData(const QModelIndex& index, const QVariant& value, int role) override {
        if (!bytes_ || role != Qt::EditRole || index.column() == 0) return false;
        SlaveBytes::Byte byte = bytes_->at(index.row());
        (index.column() == 1 ? byte.offset : byte.mnemonic) = value.toString().toStdString();
        bytes_->set(index.row(), std::move(byte));
        emit dataChanged(index, index);
        return true;
    }
    // Offset and mnemonic cells are editable; the index column keeps only the base flags.
    Qt::ItemFlags flags(const QModelIndex& index) const override {
        const Qt::ItemFlags flags = QAbstractTableModel::flags(index);
        return index.column() == 0 ? flags : flags | Qt::ItemIsEditable;
    }
    // Only the horizontal titles exist; the grids hide the vertical header.
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
        return entry(texts_, firstHeader_ + section);
    }

private:
    const LanguageTable& texts_;
    int firstHeader_;
    SlaveBytes* bytes_ = nullptr;
};

namespace {

// The "Offset" editor: "None", then the bytes of the PROFINET area.
class OffsetDelegate : public QStyledItemDelegate {
public:
    // areaBytes is called at each editor opening, so the list follows the area of the tab being
    // edited.
    OffsetDelegate(std::function<std::int32_t()> areaBytes, QObject* parent)
        : QStyledItemDelegate(parent), areaBytes_(std::move(areaBytes)) {}

    // The first entry is kNoOffset, followed by 0 to count-1 as text. For example, an area of 4
    // bytes gives None, 0, 1, 2, 3, and a negative size gives None alone.
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const override {
        auto* list = new QComboBox(parent);
        QStringList entries{qs(kNoOffset)};
        // A hand-edited area size cannot make an endless list.
        const std::int32_t count = std::clamp<std::int32_t>(areaBytes_(), 0, 65536);
        // One slot for None plus one per byte. The clamp caps count at 65536, so count + 1 cannot
        // overflow.
        entries.reserve(count + 1);
        for (std::int32_t i = 0; i < count; ++i) entries << QString::number(i);
        list->addItems(entries);
        return list;
    }
    void setEditorData(QWidget* editor, const QModelIndex& index) const override {
        auto* list = static_cast<QComboBox*>(editor);
        // Finds the stored offset by its text. An offset that is not in the list, such as a byte
        // beyond a smaller area, falls back to entry 0, which is None.
        list->setCurrentIndex(std::max(list->findText(index.data(Qt::EditRole).toString()), 0));
    }
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override {
        // Stores the chosen text: None, or the byte number in decimal.
        model->setData(index, static_cast<QComboBox*>(editor)->currentText(), Qt::EditRole);
    }

private:
    // Called at each editor opening rather than once, because the area size depends on the tab
    // shown.
    std::function<std::int32_t()> areaBytes_;
};

// Builds one tab's byte grid. Both grids share the offset delegate, on column 1 only. Any key
// starts an edit, so typing over a cell replaces its content.
QTableView* makeByteGrid(const char* name, SlaveBytesModel* model, QAbstractItemDelegate* offsets, QWidget* parent) {
    auto* view = new QTableView(parent);
    view->setObjectName(name);
    view->setModel(model);
    view->setItemDelegateForColumn(1, offsets);
    view->verticalHeader()->hide();
    view->verticalHeader()->setDefaultSectionSize(kGridRowHeight);
    view->horizontalHeader()->setHighlightSections(false);
    view->setColumnWidth(0, 60);
    view->setColumnWidth(1, 110);
    view->horizontalHeader()->setStretchLastSection(true);
    view->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                          QAbstractItemView::AnyKeyPressed);
    return view;
}

// Height is 17 unless given; none_ passes 34 to fit its wrapped text.
QLabel* makeLabel(const char* name, QWidget* parent, int x, int y, int width, int height = 17) {
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    label->move(x, y);
    placeLabel(label, width, height);
    return label;
}

} // namespace

// Builds only the fixed parts: title, labels, buttons and the area map link. The grids wait for
// makeGrids at the first show. Set_Lang runs last and skips the grid texts while the grids do not
// exist.
TFDefOffset::TFDefOffset(Shell& shell, const LanguageTable& texts, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint), shell_(shell), texts_(texts),
      offsets_(shell.variant()) {
    setObjectName("TFDefOffset");
    constexpr int kWidth = 482;
    setFixedSize(kWidth, 610);
    title_ = new TitlePanel(shell.variant(), this);
    title_->setGeometry(0, 0, kWidth, kTitleHeight);
    selectSlave_ = makeLabel("L_SelectSlave", this, 12, 76, kWidth - 24);

    position_ = makeLabel("L_Position", this, 12, 232, kWidth - 24);
    none_ = makeLabel("L_None", this, 12, 252, kWidth - 24, 34);
    none_->setWordWrap(true);

    ok_ = new QPushButton(this);
    ok_->setObjectName("Btn_OK");
    ok_->setGeometry(kWidth - 220, 570, 100, 28);
    cancel_ = new QPushButton(this);
    cancel_->setObjectName("Btn_Cancel");
    cancel_->setGeometry(kWidth - 112, 570, 100, 28);
    connect(ok_, &QPushButton::clicked, this, &TFDefOffset::Btn_OK_Click);
    connect(cancel_, &QPushButton::clicked, this, &TFDefOffset::Btn_Cancel_Click);
    // The map link takes two callbacks. The first builds the area map through shellAreaMap, with
    // deviceNetOffsetsAreaUsage adding the ranges of offsets_ as edited. The second reacts to a
    // DeviceNet network row picked in the map.
    map_ = new AreaMapLink(
        this, shell.variant(),
        [this] {
            return shellAreaMap(shell_, kDeviceNetNetTableType, [this](std::vector<AreaRange>& ranges) {
                deviceNetOffsetsAreaUsage(offsets_, ranges);
            });
        },
        [this](const TableType* type, int, int row) {
            // Map rows count from 1 and grid rows from 0. A row outside the slave list, or a pick
            // made before the grids exist, does nothing. Setting the current cell triggers
            // currentCellChanged, which selects the slave.
            if (type == &kDeviceNetNetTableType && slaves_ && row >= 1 && row <= slaves_->rowCount())
                slaves_->setCurrentCell(row - 1, 0);
        });
    // Beside OK, as in the other table windows.
    const int mapWidth = std::max(100, widthToShowText(map_->button()));
    // The map button is at least 100 pixels wide, and wider when its translated text needs more
    // room.
    map_->button()->setGeometry(ok_->x() - 8 - mapWidth, 570, mapWidth, 28);
    // The undo and redo keys act on this dialog's own byte history.
    addUndoRedoKeys(
        this, [this] { undo(); }, [this] { redo(); });
    Set_Lang();
}

// The grids are made at the first opening: a window never opened costs little at start-up.
void TFDefOffset::makeGrids() {
    // Only the first call builds the grids; later shows reuse them.
    if (slaves_) return;
    const int w = width();
    slaves_ = new QTableWidget(0, 4, this);
    slaves_->setObjectName("SG_Slaves");
    slaves_->setGeometry(12, 96, w - 24, 130);
    slaves_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    slaves_->setSelectionBehavior(QAbstractItemView::SelectRows);
    slaves_->setSelectionMode(QAbstractItemView::SingleSelection);
    slaves_->verticalHeader()->hide();
    slaves_->verticalHeader()->setDefaultSectionSize(kGridRowHeight);
    slaves_->horizontalHeader()->setHighlightSections(false);
    slaves_->horizontalHeader()->setStretchLastSection(true);
    for (int column = 0; column < 3; ++column) slaves_->setColumnWidth(column, 100);
    // Moving the current row shows that slave's bytes. FormShow and restore block this signal
    // while they set rows themselves.
    connect(slaves_, &QTableWidget::currentCellChanged, this, [this](int row) { selectSlave(row); });

    tabs_ = new QTabWidget(this);
    tabs_->setObjectName("Tabs");
    tabs_->setGeometry(12, 290, w - 24, 270);
    auto* offsetEditor = new OffsetDelegate(
        [this] { return tabs_->currentIndex() == 1 ? offsets_.maxByteOut() : offsets_.maxByteIn(); }, this);
    // Each model takes three consecutive header entries, starting at the number given.
    inModel_ = new SlaveBytesModel(texts_, 576, this);
    outModel_ = new SlaveBytesModel(texts_, 579, this);
    // Any cell edit in either grid records a snapshot of every slave's bytes and redraws the map,
    // so each edit is one undo step.
    for (SlaveBytesModel* model : {inModel_, outModel_})
        connect(model, &QAbstractItemModel::dataChanged, this, [this] {
            history_.record(bytes());
            map_->refresh();
        });
    bytesIn_ = makeByteGrid("SG_ByteIN", inModel_, offsetEditor, tabs_);
    bytesOut_ = makeByteGrid("SG_ByteOUT", outModel_, offsetEditor, tabs_);
    tabs_->addTab(bytesIn_, QString());
    tabs_->addTab(bytesOut_, QString());

    retranslateGrids();
    // Child widgets created after the dialog is already visible stay hidden until they are shown
    // explicitly.
    for (QWidget* grid : {static_cast<QWidget*>(slaves_), static_cast<QWidget*>(tabs_)}) grid->show();
}

// The None note puts the literal "None" between two language entries. Grid titles follow only once
// the grids exist.
void TFDefOffset::Set_Lang() {
    setWindowTitle(entry(texts_, kDnetOffsetLangCaption));
    title_->setHeading(entry(texts_, kDnetOffsetLangCaption + 1));
    ok_->setText(entry(texts_, 564));
    cancel_->setText(entry(texts_, 565));
    selectSlave_->setText(entry(texts_, 566));
    position_->setText(entry(texts_, 567));
    none_->setText(entry(texts_, 568) + " \"None\" " + entry(texts_, 569));
    retranslateGrids();
}

// Does nothing before makeGrids; makeGrids calls it so that the first titles appear.
void TFDefOffset::retranslateGrids() {
    if (!slaves_) return;
    tabs_->setTabText(0, entry(texts_, 570));
    tabs_->setTabText(1, entry(texts_, 571));
    slaves_->setHorizontalHeaderLabels(
        {entry(texts_, 572), entry(texts_, 573), entry(texts_, 574), entry(texts_, 575)});
    inModel_->retranslate();
    outModel_->retranslate();
}

// Only shows requested by the program reload the data. A spontaneous show, such as restoring a
// minimized window, keeps the edits.
void TFDefOffset::showEvent(QShowEvent* event) {
    if (!event->spontaneous()) FormShow();
    QDialog::showEvent(event);
}

// Detaches both models before show() replaces the slave list they point into. Rows are filled with
// signals blocked, and slave 0 is then selected explicitly. The history restarts at the loaded
// state, so undo never goes back past this show. A failed read of the offsets file is reported
// once the grids are filled.
void TFDefOffset::FormShow() {
    makeGrids();
    selected_ = -1;
    inModel_->setBytes(nullptr);
    outModel_->setBytes(nullptr);
    // Reads the general parameters, the network and the offsets file. load_ keeps the outcome of
    // the offsets read so that OK can ask before overwriting it.
    load_ = offsets_.show(shell_.projectFile(ProjectFile::ParGen), shell_.projectFile(ProjectFile::DNetMNet),
                          shell_.projectFile(ProjectFile::DNetMDefOff));
    const QSignalBlocker blocker(slaves_);
    slaves_->setRowCount(static_cast<int>(offsets_.slaves().size()));
    for (int row = 0; row < slaves_->rowCount(); ++row) {
        const DeviceNetSlave& slave = offsets_.slaves()[static_cast<std::size_t>(row)];
        // The grid columns are id, input count, output count and mnemonic, each shown as its
        // stored text.
        const std::string* texts[] = {&slave.idText, &slave.nbInText, &slave.nbOutText, &slave.mnemonic};
        for (int column = 0; column < 4; ++column)
            slaves_->setItem(row, column, new QTableWidgetItem(qs(*texts[column])));
    }
    tabs_->setCurrentIndex(0);
    if (slaves_->rowCount() > 0) {
        slaves_->setCurrentCell(0, 0);
        selectSlave(0);
    }
    history_.reset(bytes());
    map_->refresh();
    if (load_.offsets.failed()) showWarning(this, loadFailedText(load_.offsets, texts_));
}

// One pair per slave, in slave order; restore ignores a snapshot whose count differs.
TFDefOffset::Bytes TFDefOffset::bytes() const {
    Bytes bytes;
    for (const DeviceNetSlave& slave : offsets_.slaves()) bytes.emplace_back(slave.in, slave.out);
    return bytes;
}

// The bytes put back, with the slave they change shown.
void TFDefOffset::restore(const Bytes& bytes) {
    // Only slaves that differ are written back, and the first of them becomes the selected slave
    // so the user sees what changed. If none differ, the current slave stays. For example, undoing
    // an edit to slave 2 while slave 0 is shown moves the grid to row 2. setBytes resets the
    // models without emitting dataChanged, so a restore records no new snapshot.
    std::vector<DeviceNetSlave>& slaves = offsets_.slaves();
    if (bytes.size() != slaves.size()) return;
    int changed = -1;
    for (std::size_t i = 0; i < slaves.size(); ++i) {
        if (slaves[i].in == bytes[i].first && slaves[i].out == bytes[i].second) continue;
        if (changed < 0) changed = static_cast<int>(i);
        slaves[i].in = bytes[i].first;
        slaves[i].out = bytes[i].second;
    }
    if (changed < 0) changed = selected_;
    if (slaves_ && changed >= 0) {
        // The signal is blocked because the models are set just below; selectSlave must not also
        // run.
        const QSignalBlocker blocker(slaves_);
        slaves_->setCurrentCell(changed, 0);
    }
    if (changed >= 0) {
        selected_ = changed;
        inModel_->setBytes(&slaves[static_cast<std::size_t>(changed)].in);
        outModel_->setBytes(&slaves[static_cast<std::size_t>(changed)].out);
    }
    map_->refresh();
}

bool TFDefOffset::undo() {
    // An open editor is committed first, so its edit becomes a snapshot before undo steps back
    // over it.
    commitEdits();
    const Bytes* state = history_.undo();
    if (state) restore(*state);
    return state != nullptr;
}

bool TFDefOffset::redo() {
    // Same commit as undo, so a pending edit is recorded before redo.
    commitEdits();
    const Bytes* state = history_.redo();
    if (state) restore(*state);
    return state != nullptr;
}

AreaMapView* TFDefOffset::showAreaMap() { return map_->show(); }

// OK, Cancel and Escape all close through done, so the area map never stays open after the dialog
// closes.
void TFDefOffset::done(int result) {
    map_->hide();
    QDialog::done(result);
}

void TFDefOffset::commitEdits() {
    // Before the grids exist there is no editor to commit.
    if (!slaves_) return;
    // Leaving the current cell commits an editor still open, which holds the last edit.
    for (QTableView* view : {bytesIn_, bytesOut_}) view->setCurrentIndex(QModelIndex());
}

void TFDefOffset::selectSlave(int index) {
    // Ignores indexes outside the list, such as -1 when the grid loses its current row.
    if (index < 0 || index >= static_cast<int>(offsets_.slaves().size())) return;
    // The bytes shown so far keep their edits before the grids show the new slave.
    commitEdits();
    selected_ = index;
    DeviceNetSlave& slave = offsets_.slaves()[static_cast<std::size_t>(index)];
    inModel_->setBytes(&slave.in);
    outModel_->setBytes(&slave.out);
}

// Returns true when the check finds no fault; otherwise it shows the rendered fault.
bool TFDefOffset::Controllo_Dati() {
    const std::optional<Fault> fault = offsets_.check();
    if (fault) showError(this, qs(renderFault(*fault, texts_)));
    return !fault;
}

// Commit, check, confirm overwriting an unreadable offsets file, then save. A refusal or failure
// at any step leaves the dialog open with the edits kept.
void TFDefOffset::Btn_OK_Click() {
    commitEdits();
    if (!Controllo_Dati()) return;
    if (load_.offsets.failed() && !askYesNo(this, replaceUnreadText(load_.offsets, texts_))) return;
    if (const SaveResult saved = offsets_.save(shell_.projectFile(ProjectFile::DNetMDefOff)); !saved) {
        showError(this, qs(renderFault(*saved.fault, texts_)));
        return;
    }
    accept();
}

// Edits stay in offsets_ until the next FormShow reloads them from the files.
void TFDefOffset::Btn_Cancel_Click() { reject(); }

} // namespace mosaicor::gui
