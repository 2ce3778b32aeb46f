/*
 * The dialog that exchanges status and transparent-mode commands with the converter over UDP, with
 * one tab each for the poll status grid, the poll errors grid, transparent mode and the B5/B6
 * enable commands. The constructor builds every page and model, but the two grid views are made at
 * the first setVisible(true). Each real opening (FormShow) reloads the address from ParGen.xml and
 * the polls from the Modbus access file, then opens the socket. Buttons encode a datagram and
 * send() it to the typed address, recording which reply is expected. The socket notifier then
 * drives receiveReplies, which filters and interprets datagrams and apply()s them to the grids or
 * the transparent label, until a real hide closes the socket.
 */
#include "gui/advanced/TFAdvanceFunctions.h"

#include <QComboBox>
#include <QHideEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QResizeEvent>
#include <QShowEvent>
#include <QSocketNotifier>
#include <QTabWidget>
#include <QTableView>

#include "core/params/pargen.h"
#include "gui/advanced/poll_grids.h"
#include "gui/common/messages.h"
#include "gui/common/step_host.h"
#include "gui/common/text.h"
#include "gui/common/title_panel.h"
#include "gui/tables/grid_model.h"
#include "gui/tables/grid_view.h"

namespace mosaicor::gui {
namespace {

// The dialog's size when it is built; the user may resize it down to the least size below.
constexpr int kWidth = 820;
constexpr int kHeight = 580;
// Room for every control of the command pages, and a few rows of the grids.
constexpr int kLeastWidth = 460;
constexpr int kLeastHeight = 400;
// Top of the tab widget, below the title panel and the address row, whose edit spans y 77 to 99.
constexpr int kPagesTop = 108;
// Below the pages: the status line and "Exit".
constexpr int kBottomHeight = 52;
// On a grid page, the buttons' row at the bottom.
constexpr int kPageButtonsHeight = 34;
// Size shared by every button the helper below makes; "Exit" is resized to 100 wide afterwards.
constexpr int kButtonWidth = 120;
constexpr int kButtonHeight = 28;
// Datagrams handled per wake-up of the notifier, so that a flood cannot stall painting;
// the notifier fires again while more are waiting.
constexpr int kRepliesPerWakeUp = 64;
// What send() shows while there is no socket; set at construction and by every closeSocket, and
// replaced by the open failure's text when opening fails.
constexpr const char* kSocketClosed = "No UDP socket: the window is closed";

// The Qt parent owns each widget these helpers make, so none is deleted by hand.
QPushButton* button(QWidget* parent, const char* name, int x, int y) {
    auto* b = new QPushButton(parent);
    b->setObjectName(name);
    b->setGeometry(x, y, kButtonWidth, kButtonHeight);
    return b;
}

// Only the position is set; callers give the width afterwards through placeLabel.
QLabel* label(QWidget* parent, const char* name, int x, int y) {
    auto* l = new QLabel(parent);
    l->setObjectName(name);
    l->move(x, y);
    return l;
}

// Every line edit is 22 high; only position and width vary.
QLineEdit* lineEdit(QWidget* parent, const char* name, int x, int y, int width) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setGeometry(x, y, width, 22);
    return edit;
}

// A two-entry "Enable" / "Disable" list; the texts come with the language.
QComboBox* actionList(QWidget* parent, const char* name, int x, int y) {
    auto* list = new QComboBox(parent);
    list->setObjectName(name);
    list->setGeometry(x, y, 100, 24);
    // Two empty items so that indexes 0 and 1 exist before Set_Lang names them; actionOf relies on
    // index 1 being "Disable".
    list->addItems({QString(), QString()});
    return list;
}

// Item 0 takes the enable entry and item 1 the disable entry.
void setActionTexts(QComboBox* list, const LanguageTable& texts, int enableEntry, int disableEntry) {
    list->setItemText(0, entry(texts, enableEntry));
    list->setItemText(1, entry(texts, disableEntry));
}

// Any index other than 1, including -1 for a list with no current item, counts as Enable.
PollAction actionOf(const QComboBox* list) {
    return list->currentIndex() == 1 ? PollAction::Disable : PollAction::Enable;
}

// A poll grid's view, made after the rest of the window: it is put back first in its page's
// stacking and tab order, where it has always been. setTabOrder moves a widget only behind
// one that takes focus, so the page takes it for that moment.
void addPollView(QWidget* page, const char* name, GridModel* model, std::initializer_list<int> widths) {
    QTableView* view = createGridView(page);
    view->setObjectName(name);
    view->lower();
    page->setFocusPolicy(Qt::TabFocus);
    QWidget::setTabOrder(page, view);
    page->setFocusPolicy(Qt::NoFocus);
    setGridModel(view, model);
    // Widths go to columns 0, 1, 2… in order; columns beyond the list keep their default width.
    int column = 0;
    for (const int width : widths) view->setColumnWidth(column++, width);
}

// The converter's address from the project's PROFINET address; the defaults stand in for
// a missing file or element.
QString presetAddress(const Shell& shell) {
    const ParGen parGen = readParGen(shell.projectFile(ProjectFile::ParGen), shell.variant()).model;
    QStringList parts;
    for (const std::string& octet : parGen.ethernet.ip) parts << qs(octet);
    return parts.join('.');
}

} // namespace

// Builds all four pages with their controls, models and connections, then names everything through
// Set_Lang; the poll views wait for setVisible.
TFAdvanceFunctions::TFAdvanceFunctions(Shell& shell, const LanguageTable& texts, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint |
                          Qt::WindowCloseButtonHint),
      shell_(shell), texts_(texts), socketFailure_(kSocketClosed), statusGrid_(makePollStatusGrid()),
      errorsGrid_(makePollErrorsGrid()) {
    setObjectName("TFAdvanceFunctions");
    resize(kWidth, kHeight);
    setMinimumSize(kLeastWidth, kLeastHeight);
    title_ = new TitlePanel(shell.variant(), this);

    addressLabel_ = label(this, "L_IP", 16, 81);
    address_ = lineEdit(this, "E_IP", 110, 77, 140);

    pages_ = new QTabWidget(this);
    pages_->setObjectName("PC_Pages");

    statusPage_ = new QWidget;
    statusPage_->setObjectName("TS_B0B1");
    statusModel_ = new GridModel(statusGrid_, texts, 824, this);
    statusModel_->setObjectName("Model_Status");
    statusModel_->setColumnReadOnly(poll_status::ReadStatus, true);
    statusModel_->setColumnReadOnly(poll_status::Description, true);
    // The grid pages' buttons start at y 0; placeGridPage moves them to the page's bottom row,
    // keeping their x.
    readStatus_ = button(statusPage_, "Btn_ReadStatus", 8, 0);
    writeStatus_ = button(statusPage_, "Btn_WriteStatus", 136, 0);
    copyStatus_ = button(statusPage_, "Btn_CopyStatus", 264, 0);
    // Tab texts stay empty until Set_Lang, which finds each tab with indexOf.
    pages_->addTab(statusPage_, QString());

    errorsPage_ = new QWidget;
    errorsPage_->setObjectName("TS_B2");
    errorsModel_ = new GridModel(errorsGrid_, texts, 829, this);
    errorsModel_->setObjectName("Model_Errors");
    errorsModel_->setColumnReadOnly(poll_errors::ReadErrors, true);
    errorsModel_->setColumnReadOnly(poll_errors::Description, true);
    readErrors_ = button(errorsPage_, "Btn_ReadErrors", 8, 0);
    pages_->addTab(errorsPage_, QString());

    // The grids number their rows by poll, as the converter and command B6 do.
    const auto pollNumber = [](int row) { return std::to_string(row - 1); };
    // Row 1 shows poll 0, row 2 poll 1, and so on.
    statusModel_->setRowNumbers(pollNumber);
    errorsModel_->setRowNumbers(pollNumber);

    transparentPage_ = new QWidget;
    transparentPage_->setObjectName("TS_B3B4");
    readTransparentLabel_ = label(transparentPage_, "L_ReadTransparent", 16, 16);
    readTransparent_ = button(transparentPage_, "Btn_ReadTransparent", 16, 40);
    transparentResult_ = label(transparentPage_, "L_TransparentResult", 150, 46);
    placeLabel(transparentResult_, 300);
    writeTransparentLabel_ = label(transparentPage_, "L_WriteTransparent", 16, 96);
    transparentMode_ = actionList(transparentPage_, "CB_Transparent", 16, 122);
    writeTransparent_ = button(transparentPage_, "Btn_WriteTransparent", 130, 120);
    pages_->addTab(transparentPage_, QString());

    commandsPage_ = new QWidget;
    commandsPage_->setObjectName("TS_B5B6");
    b5Label_ = label(commandsPage_, "L_B5", 16, 16);
    slaveIdLabel_ = label(commandsPage_, "L_SlaveID", 16, 46);
    slaveId_ = lineEdit(commandsPage_, "E_SlaveID", 110, 42, 60);
    b5Action_ = actionList(commandsPage_, "CB_B5Action", 180, 41);
    b5Write_ = button(commandsPage_, "Btn_B5", 290, 39);
    b6Label_ = label(commandsPage_, "L_B6", 16, 96);
    pollNumberLabel_ = label(commandsPage_, "L_PollNumber", 16, 126);
    pollNumber_ = lineEdit(commandsPage_, "E_PollNumber", 110, 122, 60);
    b6Action_ = actionList(commandsPage_, "CB_B6Action", 180, 121);
    b6Write_ = button(commandsPage_, "Btn_B6", 290, 119);
    pages_->addTab(commandsPage_, QString());

    // The status line and "Exit" start at the origin; placeControls puts them in place.
    statusLine_ = label(this, "L_StatusLine", 16, 0);
    placeLabel(statusLine_, 520);
    exit_ = button(this, "Btn_Exit", 0, 0);
    exit_->resize(100, kButtonHeight);
    // Lets eventFilter re-place a grid page's view and buttons whenever that page is resized.
    for (QWidget* page : {statusPage_, errorsPage_}) page->installEventFilter(this);
    // Places everything once at the initial size, before any resize event arrives.
    placeControls();

    connect(readStatus_, &QPushButton::clicked, this, &TFAdvanceFunctions::Btn_ReadStatus_Click);
    connect(writeStatus_, &QPushButton::clicked, this, &TFAdvanceFunctions::Btn_WriteStatus_Click);
    connect(copyStatus_, &QPushButton::clicked, this, &TFAdvanceFunctions::Btn_CopyStatus_Click);
    connect(readErrors_, &QPushButton::clicked, this, &TFAdvanceFunctions::Btn_ReadErrors_Click);
    connect(readTransparent_, &QPushButton::clicked, this, &TFAdvanceFunctions::Btn_ReadTransparent_Click);
    connect(writeTransparent_, &QPushButton::clicked, this, &TFAdvanceFunctions::Btn_WriteTransparent_Click);
    connect(b5Write_, &QPushButton::clicked, this, &TFAdvanceFunctions::Btn_B5_Click);
    connect(b6Write_, &QPushButton::clicked, this, &TFAdvanceFunctions::Btn_B6_Click);
    // "Exit" rejects the dialog; the resulting non-spontaneous hide closes the socket.
    connect(exit_, &QPushButton::clicked, this, &QDialog::reject);
    // Runs last, when every widget it names exists.
    Set_Lang();
}

// Deletes the notifier before the socket, as closeSocket does on every hide.
TFAdvanceFunctions::~TFAdvanceFunctions() { closeSocket(); }

// Sets every visible text from the language table; each label gets its text before placeLabel is
// given its width.
void TFAdvanceFunctions::Set_Lang() {
    setWindowTitle(entry(texts_, 814));
    title_->setHeading(entry(texts_, 815));
    addressLabel_->setText(labelText(texts_.text(816)));
    placeLabel(addressLabel_, 90);
    pages_->setTabText(pages_->indexOf(statusPage_), entry(texts_, 817));
    pages_->setTabText(pages_->indexOf(errorsPage_), entry(texts_, 818));
    pages_->setTabText(pages_->indexOf(transparentPage_), entry(texts_, 819));
    pages_->setTabText(pages_->indexOf(commandsPage_), entry(texts_, 820));
    readStatus_->setText(entry(texts_, 821));
    writeStatus_->setText(entry(texts_, 822));
    copyStatus_->setText(entry(texts_, 823));
    statusModel_->retranslate();
    readErrors_->setText(entry(texts_, 828));
    errorsModel_->retranslate();
    readTransparentLabel_->setText(labelText(texts_.text(832)));
    placeLabel(readTransparentLabel_, 600);
    readTransparent_->setText(entry(texts_, 833));
    writeTransparentLabel_->setText(labelText(texts_.text(834)));
    placeLabel(writeTransparentLabel_, 600);
    writeTransparent_->setText(entry(texts_, 835));
    setActionTexts(transparentMode_, texts_, 836, 837);
    b5Label_->setText(labelText(texts_.text(838)));
    placeLabel(b5Label_, 600);
    slaveIdLabel_->setText(labelText(texts_.text(839)));
    placeLabel(slaveIdLabel_, 90);
    setActionTexts(b5Action_, texts_, 840, 841);
    b5Write_->setText(entry(texts_, 842));
    b6Label_->setText(labelText(texts_.text(843)));
    placeLabel(b6Label_, 600);
    pollNumberLabel_->setText(labelText(texts_.text(844)));
    placeLabel(pollNumberLabel_, 90);
    setActionTexts(b6Action_, texts_, 845, 846);
    b6Write_->setText(entry(texts_, 847));
    exit_->setText(entry(texts_, 848));
}

// 0 while no socket is open.
std::uint16_t TFAdvanceFunctions::localPort() const { return socket_ ? socket_->localPort() : 0; }

void TFAdvanceFunctions::setVisible(bool visible) {
    // The grids (a row per poll the converter can number) are made at the first opening: a
    // window never opened does not pay for them.
    if (visible && !gridsMade_) {
        // Set before building, so the views are made only once however often the window is shown.
        gridsMade_ = true;
        addPollView(statusPage_, "SG_Status", statusModel_, {40, 90, 90, 540});
        addPollView(errorsPage_, "SG_Errors", errorsModel_, {40, 90, 630});
        // The pages may already have a size, and no resize event may follow, so they are placed at
        // once.
        for (QWidget* page : {statusPage_, errorsPage_}) placeGridPage(page);
    }
    QDialog::setVisible(visible);
}

void TFAdvanceFunctions::resizeEvent(QResizeEvent* event) {
    placeControls();
    QDialog::resizeEvent(event);
}

// The pages take the room between the address and the status line; "Exit" keeps to the
// bottom right corner.
void TFAdvanceFunctions::placeControls() {
    title_->setGeometry(0, 0, width(), kTitleHeight);
    // At the default 820 by 580 the pages take 804 by 420 (580 − 108 − 52).
    pages_->setGeometry(8, kPagesTop, width() - 16, height() - kPagesTop - kBottomHeight);
    statusLine_->move(16, height() - 36);
    // At the default size with a 100-wide "Exit": x = 820 − 16 − 100 = 704, y = 580 − 42 = 538.
    exit_->move(width() - 16 - exit_->width(), height() - 42);
}

// A grid page: the grid over the whole page, its buttons in a row along the bottom.
void TFAdvanceFunctions::placeGridPage(QWidget* page) {
    // A page 400 high puts the buttons at y 366 and gives the view 350 from y 8.
    const int buttonsTop = page->height() - kPageButtonsHeight;
    // Before the views exist no view is found and only the buttons move.
    if (auto* view = page->findChild<QTableView*>()) view->setGeometry(8, 8, page->width() - 16, buttonsTop - 16);
    for (QPushButton* b : page->findChildren<QPushButton*>()) b->move(b->x(), buttonsTop);
}

bool TFAdvanceFunctions::eventFilter(QObject* watched, QEvent* event) {
    // Only the two grid pages are watched; the event is still passed on, never consumed.
    if (event->type() == QEvent::Resize && (watched == statusPage_ || watched == errorsPage_))
        placeGridPage(static_cast<QWidget*>(watched));
    return QDialog::eventFilter(watched, event);
}

void TFAdvanceFunctions::showEvent(QShowEvent* event) {
    // A window given back from the task bar is the same opening.
    if (!event->spontaneous()) FormShow();
    QDialog::showEvent(event);
}

void TFAdvanceFunctions::hideEvent(QHideEvent* event) {
    // Only a real hide closes the socket; minimising keeps it and its replies.
    if (!event->spontaneous()) closeSocket();
    QDialog::hideEvent(event);
}

void TFAdvanceFunctions::FormShow() {
    // Every opening starts afresh: first page, address from the project, polls reread, old
    // transparent answer cleared, socket reopened last.
    pages_->setCurrentWidget(statusPage_);
    address_->setText(presetAddress(shell_));
    PollList polls;
    // A project with no access file name shows no polls; a failed read warns but still shows
    // whatever polls the read returned.
    if (const auto accessFile = shell_.projectFile(ProjectFile::ModbusMSetAccess); !accessFile.empty()) {
        PollListRead read = readPollList(accessFile);
        if (read.failure) showWarning(this, qs(renderFault(*read.failure, texts_)) + "\nThe polls are not described.");
        polls = std::move(read.polls);
    }
    showPolls(statusGrid_, errorsGrid_, polls, texts_);
    statusModel_->reload();
    errorsModel_->reload();
    transparentResult_->clear();
    openSocket();
}

void TFAdvanceFunctions::openSocket() {
    // Closing first means a reopen never leaves an old notifier or socket behind.
    closeSocket();
    // The status line afterwards tells whether the socket got kConverterStatusPort or another port
    // because that one is in use.
    UdpOpenResult opened = openUdpSocket({localAddress_, kConverterStatusPort, true});
    if (!opened.socket) {
        // Kept so that every later send() shows why nothing can be sent.
        socketFailure_ = "No UDP socket: " + renderFault(*opened.fault, texts_);
        statusLine_->setText(qs(socketFailure_));
        return;
    }
    socket_ = std::move(opened.socket);
    socketFailure_.clear();
    // Parented to the dialog; it calls receiveReplies each time the descriptor has a datagram to
    // read.
    notifier_ = new QSocketNotifier(socket_->descriptor(), QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &TFAdvanceFunctions::receiveReplies);
    const std::uint16_t port = socket_->localPort();
    statusLine_->setText(port == kConverterStatusPort
                             ? QString("Local UDP port %1").arg(port)
                             : QString("Local UDP port %1 (%2 is in use)").arg(port).arg(kConverterStatusPort));
}

void TFAdvanceFunctions::closeSocket() {
    // The notifier goes first: it must not watch a descriptor that is closed.
    delete notifier_;
    notifier_ = nullptr;
    socket_.reset();
    socketFailure_ = kSocketClosed;
    // With no expectation, replies arriving before the next command are not interpreted.
    expected_ = ExpectedReply::None;
}

// Needs an open socket and a dotted IPv4 address in the edit; any failure shows an error and
// leaves converter_ and expected_ unchanged.
void TFAdvanceFunctions::send(const Datagram& command) {
    if (!socket_) {
        showError(this, qs(socketFailure_));
        return;
    }
    const std::string typed = address_->text().toStdString();
    Ipv4Bytes address{};
    if (!parseDottedAddress(typed, address)) {
        showError(this, qs("send: not an IPv4 address: " + typed));
        return;
    }
    if (const UdpSendResult sent = socket_->send({address, converterPort_}, command); !sent) {
        showError(this, qs(renderFault(*sent.fault, texts_)));
        return;
    }
    // Recorded only after a successful send. The expected reply derives from the command byte the
    // datagram starts with and the previous expectation.
    converter_ = address;
    expected_ = expectationAfter(static_cast<AdvancedCommand>(command.front()), expected_);
}

// For the encoders that check the user's typed field: a fault is shown and nothing is sent.
void TFAdvanceFunctions::sendChecked(const CommandOrFault& command) {
    if (const auto* fault = std::get_if<Fault>(&command)) {
        showError(this, qs(renderFault(*fault, texts_)));
        return;
    }
    send(std::get<Datagram>(command));
}

void TFAdvanceFunctions::receiveReplies() {
    // The loop also stops if the socket is gone.
    for (int i = 0; i < kRepliesPerWakeUp && socket_; ++i) {
        const UdpReceived received = socket_->receive(std::chrono::milliseconds(0));
        // With a zero wait, TimedOut means no datagram is left waiting, which ends this wake-up.
        if (received.status == UdpReceived::Status::TimedOut) return;
        if (received.status == UdpReceived::Status::Failed) {
            // A receive failure ends this wake-up and shows the port and fault on the status line.
            statusLine_->setText(QString("Local UDP port %1: %2")
                                     .arg(socket_->localPort())
                                     .arg(qs(renderFault(*received.fault, texts_))));
            return;
        }
        // Datagrams from another port, and the socket's own, are skipped. interpretReply also
        // checks the sender against converter_ and the expected reply, and returns nothing for a
        // mismatch.
        if (received.from.port != converterPort_ || isOwnDatagram(*socket_, received.from)) continue;
        if (const auto reply = interpretReply(expected_, converter_, received.from.address, received.bytes))
            apply(*reply);
    }
}

// A reply is a status, errors or transparent answer; whatever is neither of the first two is taken
// as the transparent one.
void TFAdvanceFunctions::apply(const AdvancedReply& reply) {
    if (const auto* status = std::get_if<StatusReply>(&reply)) {
        applyStatusReply(statusGrid_, *status);
        // Grid rows are 1-based, so rows 1 to rowCount cover every poll.
        statusModel_->rowsChanged(1, statusGrid_.rowCount());
    } else if (const auto* errors = std::get_if<ErrorsReply>(&reply)) {
        applyErrorsReply(errorsGrid_, *errors);
        errorsModel_->rowsChanged(1, errorsGrid_.rowCount());
    } else {
        const bool enabled = std::get<TransparentReply>(reply).enabled;
        transparentResult_->setText(entry(texts_, enabled ? kTextTransparentEnabled : kTextTransparentDisabled));
    }
}

void TFAdvanceFunctions::Btn_ReadStatus_Click() { send(encodeReadStatus()); }

// The write carries the polls that the status grid marks to be disabled.
void TFAdvanceFunctions::Btn_WriteStatus_Click() { send(encodeWriteStatus(pollsToDisable(statusGrid_))); }

void TFAdvanceFunctions::Btn_CopyStatus_Click() {
    // Copies within the grid without sending anything, then repaints every row.
    copyStatus(statusGrid_);
    statusModel_->rowsChanged(1, statusGrid_.rowCount());
}

void TFAdvanceFunctions::Btn_ReadErrors_Click() { send(encodeReadErrors()); }

void TFAdvanceFunctions::Btn_ReadTransparent_Click() {
    // Cleared first, so an answer from before cannot be taken for this read's.
    transparentResult_->clear();
    send(encodeReadTransparent());
}

void TFAdvanceFunctions::Btn_WriteTransparent_Click() {
    // The list's Enable item asks for transparent mode on, Disable for off.
    send(encodeWriteTransparent(actionOf(transparentMode_) == PollAction::Enable));
}

void TFAdvanceFunctions::Btn_B5_Click() {
    // The typed slave ID goes to the encoder as text; sendChecked reports its fault if it is not
    // accepted.
    sendChecked(encodeSlavePolls(slaveId_->text().toStdString(), actionOf(b5Action_)));
}

void TFAdvanceFunctions::Btn_B6_Click() {
    sendChecked(encodeSinglePoll(pollNumber_->text().toStdString(), actionOf(b6Action_)));
}

void addAdvanceFunctionsWindow(StepHost& host, Shell& shell, LanguageTable& texts) {
    // The options window offers its "Advanced Functions" page to these variants only.
    if (!shell.variant().hasAdvancedFunctions()) return;
    // The host gets a maker for the window, not a window.
    host.addWindow("TFAdvanceFunctions", windowMaker<TFAdvanceFunctions>(host, shell, texts));
}

} // namespace mosaicor::gui
