/*
 * Builds the CAN receive and send info dialogs around a CanInfoAccess of one direction, which
 * loads ParGen.xml, the frame file and the info file, and saves the info file. The frame list and
 * byte panels are made lazily by makeContents, which every accessor calls first, and labels are
 * measured at the first show after a language change. A non-spontaneous show runs FormShow, which
 * loads, fills the list and resets the undo history. Leaving a byte editor sets the byte through
 * the model, records a snapshot when the frames change and refreshes the area map; OK checks,
 * saves and accepts.
 */
#include "gui/tables/TF_CAN_Info.h"

#include <QFontMetrics>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QShowEvent>
#include <algorithm>

#include "gui/common/messages.h"
#include "gui/common/text.h"
#include "gui/common/text_fit.h"
#include "gui/common/title_panel.h"
#include "gui/common/undo_keys.h"
#include "gui/tables/area_map_view.h"
#include "gui/tables/table_window.h"

namespace mosaicor::gui {
namespace {

constexpr int kWidth = 654;
constexpr int kHeight = 508;
constexpr int kListX = 16;
constexpr int kListWidth = 170;
constexpr int kPanelX = 200;
// Panels run from kPanelX to 8 pixels short of the right edge: 654 - 200 - 8 = 446 pixels wide.
constexpr int kPanelWidth = kWidth - kPanelX - 8;
constexpr int kPanelHeight = 40;
constexpr int kTop = kTitleHeight + 10;

// Language entries of one info window.
struct InfoTexts {
    // Each field is an index into the language table; firstByte is the first of one entry per
    // byte, so receive byte 1 uses 343 and byte 8 uses 350.
    int caption, heading, ok, cancel, cobIdTitle, bytesTitle, firstByte, trailing, snmpTrailing, notUsed;
};
constexpr InfoTexts kRecTexts{337, 338, 339, 340, 341, 342, 343, 351, 878, 352};
constexpr InfoTexts kSendTexts{367, 368, 369, 370, 371, 372, 373, 381, 879, 382};

// Any direction other than Receive gets the send texts.
const InfoTexts& textsOf(CanDirection direction) { return direction == CanDirection::Receive ? kRecTexts : kSendTexts; }

// A label as wide as its text.
void fitLabel(QLabel* label) {
    // The label is the text's advance plus 4 wide and the font height plus 2 high, so it follows
    // the current font and language.
    placeLabel(label, label->fontMetrics().horizontalAdvance(label->text()) + 4, label->fontMetrics().height() + 2);
}

} // namespace

CanInfoWindow::CanInfoWindow(Shell& shell, const LanguageTable& texts, CanDirection direction, const char* name,
                             QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint), shell_(shell), texts_(texts),
      access_(shell.variant(), direction) {
    // Only the title, the buttons and the area map link are made here; the list and panels wait
    // for makeContents.
    setObjectName(name);
    setFixedSize(kWidth, kHeight);
    title_ = new TitlePanel(shell.variant(), this);
    title_->setGeometry(0, 0, kWidth, kTitleHeight);
    ok_ = new QPushButton(this);
    ok_->setObjectName("Btn_OK");
    ok_->setGeometry(kWidth - 196, kHeight - 40, 85, 28);
    cancel_ = new QPushButton(this);
    cancel_->setObjectName("Btn_Cancel");
    cancel_->setGeometry(kWidth - 101, kHeight - 40, 85, 28);
    connect(ok_, &QPushButton::clicked, this, &CanInfoWindow::Btn_OK_Click);
    // The map's source computes the project map with this window's unsaved bytes in place of the
    // saved info file; the chooser ignores other tables and turns map row 1 into list index 0.
    map_ = new AreaMapLink(
        this, shell.variant(),
        [this] {
            return shellAreaMap(shell_, canFramesTableType(access_.direction()),
                                [this](std::vector<AreaRange>& ranges) { canInfoAreaUsage(access_, ranges); });
        },
        [this](const TableType* type, int, int row) {
            if (type == &canFramesTableType(access_.direction())) Select_Frame(row - 1);
        });
    addUndoRedoKeys(
        this, [this] { undo(); }, [this] { redo(); });
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
}

void CanInfoWindow::makeContents() {
    // frames_ serves as the made flag, so later calls return at once.
    if (frames_) return;
    cobIdTitle_ = new QLabel(this);
    cobIdTitle_->setObjectName("L_CobId");
    cobIdTitle_->move(kListX, kTop);
    bytesTitle_ = new QLabel(this);
    bytesTitle_->setObjectName("L_Bytes");
    bytesTitle_->move(kPanelX, kTop);
    frames_ = new QListWidget(this);
    frames_->setObjectName("LB_Frames");
    // The list is as tall as eight panel slots: 8 * (40 + 4) = 352 pixels.
    frames_->setGeometry(kListX, kTop + 22, kListWidth, 8 * (kPanelHeight + 4));
    connect(frames_, &QListWidget::currentRowChanged, this, &CanInfoWindow::Select_Frame);

    for (int byte = 1; byte <= kCanFrameBytes; ++byte) {
        // Bytes count from 1, so byte k lives in panels_[k - 1] and its top is kTop + 22 + (k - 1)
        // * 44; byte 3 sits 88 pixels below byte 1.
        Panel& p = panels_[static_cast<std::size_t>(byte - 1)];
        const QString number = QString::number(byte);
        p.panel = new QWidget(this);
        p.panel->setObjectName("Panel_B" + number);
        p.panel->setGeometry(kPanelX, kTop + 22 + (byte - 1) * (kPanelHeight + 4), kPanelWidth, kPanelHeight);
        p.text = new QLabel(p.panel);
        p.editor = new QLineEdit(p.panel);
        p.editor->setObjectName("E_B" + number);
        p.trailing = new QLabel(p.panel);
        p.notUsed = new QLabel(p.panel);
        p.notUsed->setObjectName("L_NotUsed" + number);
        setTextColor(p.notUsed, kGreyText);
        // byte is captured by value, so each editor reports its own number to Leave_Byte.
        connect(p.editor, &QLineEdit::editingFinished, this, [this, byte] { Leave_Byte(byte); });
        // The filter lets the editor's own undo take precedence over the window's undo keys, see
        // eventFilter.
        p.editor->installEventFilter(this);
    }

    // Made while the window may already be showing, so shown explicitly.
    for (QWidget* made : std::initializer_list<QWidget*>{cobIdTitle_, bytesTitle_, frames_}) made->show();
    for (Panel& p : panels_) p.panel->show();
    // Made after the buttons, they still come first in the tab order, as laid out.
    QWidget* previous = frames_;
    for (Panel& p : panels_) {
        setTabOrder(previous, p.editor);
        previous = p.editor;
    }
    for (QWidget* next : std::initializer_list<QWidget*>{ok_, cancel_, map_->button()}) {
        setTabOrder(previous, next);
        previous = next;
    }
    // Texts are set before any measuring, so placeLabels sizes the labels to the current language.
    applyContentTexts();
}

QListWidget* CanInfoWindow::frameList() {
    // Making contents first lets callers reach the widgets before the window is ever opened.
    makeContents();
    return frames_;
}

QLineEdit* CanInfoWindow::byteEditor(int byte) {
    makeContents();
    // byte must lie in 1..kCanFrameBytes.
    return panels_[static_cast<std::size_t>(byte - 1)].editor;
}

QWidget* CanInfoWindow::bytePanel(int byte) {
    makeContents();
    return panels_[static_cast<std::size_t>(byte - 1)].panel;
}

void CanInfoWindow::Set_Lang() {
    const InfoTexts& t = textsOf(access_.direction());
    setWindowTitle(entry(texts_, t.caption));
    title_->setHeading(entry(texts_, t.heading));
    ok_->setText(entry(texts_, t.ok));
    cancel_->setText(entry(texts_, t.cancel));
    // Before makeContents runs there are no content widgets; makeContents applies the texts
    // itself.
    if (frames_) applyContentTexts();
    // Measured at the next opening: measuring text at start-up would load fonts for a window
    // that may never be seen.
    placed_ = false;
    // A visible window is remeasured at once; a hidden one waits for its next show.
    if (isVisible()) placeLabels();
}

void CanInfoWindow::applyContentTexts() {
    const InfoTexts& t = textsOf(access_.direction());
    cobIdTitle_->setText(labelText(texts_.text(t.cobIdTitle)));
    bytesTitle_->setText(labelText(texts_.text(t.bytesTitle)));
    // The SNMP agents map the bytes onto the agent's data, the others onto PROFINET.
    const int trailing = shell_.variant().isSnmpAgent() ? t.snmpTrailing : t.trailing;
    for (int byte = 1; byte <= kCanFrameBytes; ++byte) {
        Panel& p = panels_[static_cast<std::size_t>(byte - 1)];
        // Byte k takes the entry k - 1 after firstByte, e.g. send byte 2 takes 374.
        p.text->setText(labelText(texts_.text(t.firstByte + byte - 1)));
        p.trailing->setText(labelText(texts_.text(trailing)));
        p.notUsed->setText(labelText(texts_.text(t.notUsed)));
    }
}

void CanInfoWindow::placeLabels() {
    fitLabel(cobIdTitle_);
    fitLabel(bytesTitle_);
    for (Panel& p : panels_) placePanel(p);
    // The map button is at least 85 wide, grows to fit its text and sits 8 pixels left of OK on
    // the button line.
    const int mapWidth = std::max(85, widthToShowText(map_->button()));
    map_->button()->setGeometry(ok_->x() - 8 - mapWidth, kHeight - 40, mapWidth, 28);
    placed_ = true;
}

void CanInfoWindow::placePanel(Panel& p) {
    fitLabel(p.text);
    fitLabel(p.trailing);
    fitLabel(p.notUsed);
    // Room for five digits plus 16 pixels of frame, but never under 60.
    const int editorWidth = std::max(60, p.editor->fontMetrics().horizontalAdvance("00000") + 16);
    // Centres the text in the 40-pixel panel: an 18-pixel label gets y = 11.
    const int textY = (kPanelHeight - p.text->height()) / 2;
    p.text->move(4, textY);
    const int editorX = p.text->x() + p.text->width() + 6;
    // The editor follows the text label 6 pixels on and is vertically centred: (40 - 24) / 2 = 8.
    p.editor->setGeometry(editorX, (kPanelHeight - 24) / 2, editorWidth, 24);
    p.trailing->move(editorX + editorWidth + 6, textY);
    // The not-used label trails the trailing text by 10 pixels, so it grows with the language's
    // wording.
    p.notUsed->move(p.trailing->x() + p.trailing->width() + 10, textY);
}

void CanInfoWindow::showEvent(QShowEvent* event) {
    makeContents();
    // Only an opening loads the files: a window restored from minimized keeps its edits.
    if (!placed_) placeLabels();
    if (!event->spontaneous()) FormShow();
    QDialog::showEvent(event);
}

void CanInfoWindow::FormShow() {
    const bool receive = access_.direction() == CanDirection::Receive;
    // The frame file gives the COB-IDs and frame sizes; the info file, chosen by direction, holds
    // the bytes edited here.
    load_ = access_.show(shell_.projectFile(ProjectFile::ParGen),
                         shell_.projectFile(receive ? ProjectFile::CanRecFrames : ProjectFile::CanSendFrames),
                         shell_.projectFile(receive ? ProjectFile::CanRecInfo : ProjectFile::CanSendInfo));
    // With no frame selected, Leave_Byte ignores editors until Select_Frame picks one.
    selected_ = -1;
    {
        // Blocked so that clearing and refilling the list does not call Select_Frame with passing
        // rows.
        const QSignalBlocker blocker(frames_);
        frames_->clear();
        for (const std::string& cobId : access_.cobIds()) frames_->addItem(qs(canFrameListText(cobId)));
    }
    if (access_.frameCount() > 0) {
        frames_->setCurrentRow(0);
        Select_Frame(0);
        // The keys go first to the frame list; Tab leads on to byte 1.
        frames_->setFocus();
    } else {
        // With no frames every panel is disabled, shows "none" and is marked not in use.
        for (Panel& p : panels_) {
            p.panel->setEnabled(false);
            p.editor->setText("none");
            p.notUsed->show();
        }
    }
    // Undo can go back only as far as this load.
    history_.reset(access_.frames());
    map_->refresh();
    // The warning comes after the list and panels are filled, so the window behind it is complete.
    if (load_.failed()) showWarning(this, loadFailedText(load_, texts_));
}

// The bytes put back, with the frame they change shown.
void CanInfoWindow::restore(const std::vector<TRecInfo>& frames) {
    const std::vector<TRecInfo>& now = access_.frames();
    // The frame shown stays selected unless a frame differs; if the count differs no frame is
    // compared.
    int changed = selected_;
    if (frames.size() == now.size())
        for (std::size_t i = 0; i < frames.size(); ++i)
            if (frames[i] != now[i]) {
                changed = static_cast<int>(i);
                break;
            }
    access_.restoreFrames(frames);
    // Select_Frame ignores -1, so restoring with nothing selected changes the data but not the
    // panels.
    Select_Frame(changed);
    map_->refresh();
}

bool CanInfoWindow::undo() {
    // history_ gives null when there is nothing to undo, and the result tells the caller whether
    // anything changed.
    const std::vector<TRecInfo>* state = history_.undo();
    if (state) restore(*state);
    return state != nullptr;
}

bool CanInfoWindow::redo() {
    const std::vector<TRecInfo>* state = history_.redo();
    if (state) restore(*state);
    return state != nullptr;
}

// An editor keeps Ctrl+Z and Ctrl+Y for its own typing; with none to undo or redo, they undo
// and redo the bytes already set.
bool CanInfoWindow::eventFilter(QObject* watched, QEvent* event) {
    // Other events pass on unchanged; only ShortcutOverride decides who gets a key.
    if (event->type() != QEvent::ShortcutOverride) return QDialog::eventFilter(watched, event);
    auto* editor = qobject_cast<QLineEdit*>(watched);
    const auto* key = static_cast<QKeyEvent*>(event);
    // Keys over anything but a byte editor are left to the window's shortcuts.
    if (!editor) return false;
    // Returning true hides the override from the editor, so the window's undo runs; false lets the
    // editor claim the key for its own typing.
    if (key->matches(QKeySequence::Undo)) return !editor->isUndoAvailable();
    const QKeyCombination pressed = key->keyCombination();
    if (pressed == QKeyCombination(Qt::CTRL | Qt::Key_Y) ||
        pressed == QKeyCombination(Qt::CTRL | Qt::SHIFT | Qt::Key_Z))
        return !editor->isRedoAvailable();
    return false;
}

AreaMapView* CanInfoWindow::showAreaMap() { return map_->show(); }

void CanInfoWindow::done(int result) {
    // Both OK and Cancel end here, so the map never outlives the dialog's visible state.
    map_->hide();
    QDialog::done(result);
}

void CanInfoWindow::Select_Frame(int frame) {
    // Out-of-range indexes, including -1 from an empty list, leave the panels as they are.
    if (frame < 0 || frame >= access_.frameCount()) return;
    makeContents();
    selected_ = frame;
    if (frames_->currentRow() != frame) {
        // Blocked so that moving the list's row does not call Select_Frame again.
        const QSignalBlocker blocker(frames_);
        frames_->setCurrentRow(frame);
    }
    for (int byte = 1; byte <= kCanFrameBytes; ++byte) {
        Panel& p = panels_[static_cast<std::size_t>(byte - 1)];
        // A byte past the frame's size is disabled and labelled not used, but its stored text
        // still shows.
        const bool inUse = access_.byteInUse(frame, byte);
        p.panel->setEnabled(inUse);
        p.notUsed->setVisible(!inUse);
        p.editor->setText(qs(access_.byteText(frame, byte)));
    }
}

void CanInfoWindow::Leave_Byte(int byte) {
    // leaving_ stops the error box's focus change from re-entering; without a frame or with a bad
    // byte number nothing is set.
    if (leaving_ || selected_ < 0 || byte < 1 || byte > kCanFrameBytes) return;
    QLineEdit* editor = byteEditor(byte);
    // The snapshot before the edit shows whether anything changed, so an untouched editor adds no
    // undo step.
    const std::vector<TRecInfo> before = access_.frames();
    const std::optional<Fault> fault = access_.setByte(selected_, byte, editor->text().toStdString());
    if (!fault) {
        // The editor shows the model's own form of the value it stored.
        editor->setText(qs(access_.byteText(selected_, byte)));
        if (access_.frames() != before) {
            history_.record(access_.frames());
            map_->refresh();
        }
        return;
    }
    // The box takes the focus away; that must not count as leaving the editor again.
    leaving_ = true;
    showError(this, qs(renderFault(*fault, texts_)));
    leaving_ = false;
    // Focus goes back to the bad editor, whose text the model did not take.
    editor->setFocus();
}

bool CanInfoWindow::Controlla_dati() {
    // checkPlaced yields the first fault with its frame and byte; that frame is shown and its
    // editor focused.
    const std::optional<CanInfoFault> fault = access_.checkPlaced();
    if (!fault) return true;
    Select_Frame(fault->frame);
    showError(this, qs(renderFault(fault->fault, texts_)));
    byteEditor(fault->byte)->setFocus();
    return false;
}

void CanInfoWindow::Btn_OK_Click() {
    if (!Controlla_dati()) return;
    const bool receive = access_.direction() == CanDirection::Receive;
    // A file that could not be read is never replaced without the user's word.
    if (load_.failed() && !askYesNo(this, replaceUnreadText(load_, texts_))) return;
    // Saving writes only the info file of this direction; on failure the error shows and the
    // dialog stays open.
    if (const SaveResult saved =
            access_.save(shell_.projectFile(receive ? ProjectFile::CanRecInfo : ProjectFile::CanSendInfo));
        !saved) {
        showError(this, qs(renderFault(*saved.fault, texts_)));
        return;
    }
    // accept runs done, which hides the area map.
    accept();
}

TF_Rec_Info::TF_Rec_Info(Shell& shell, const LanguageTable& texts, QWidget* parent)
    : CanInfoWindow(shell, texts, CanDirection::Receive, "TF_Rec_Info", parent) {
    // Texts are set here, once the base has made its widgets and chosen the direction.
    Set_Lang();
}

TF_Sen_Info::TF_Sen_Info(Shell& shell, const LanguageTable& texts, QWidget* parent)
    : CanInfoWindow(shell, texts, CanDirection::Send, "TF_Sen_Info", parent) {
    Set_Lang();
}

} // namespace mosaicor::gui
