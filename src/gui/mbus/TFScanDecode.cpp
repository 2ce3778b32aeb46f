/*
 * Runs an M-Bus scan through a converter reached over UDP and shows its progress and results.
 * StartScan turns the settings fields into ScanSettings, opens a socket and builds a Session whose
 * MBusScan runs on its own QThread. Progress reports are queued back to the window as
 * Update_Slave_List calls. A 100 ms timer polls the thread; once it has finished, finishScan
 * flushes the queued reports, takes the found slaves and drops the session. The form has three
 * styles: 1 shows the settings with Start, 2 the running list, 3 the results tree with New Scan
 * and Save. Save exports the ticked slaves and variables into the project's M-Bus file.
 */
#include "gui/mbus/TFScanDecode.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QThread>
#include <QTimer>
#include <QTreeWidget>

#include "core/common/address.h"
#include "core/common/numbers.h"
#include "core/mbus/mbus_udp_link.h"
#include "core/mbus/scan_export.h"
#include "core/net/serial_ports.h"
#include "core/params/pargen.h"
#include "gui/common/messages.h"
#include "gui/common/step_host.h"
#include "gui/common/text.h"
#include "gui/common/title_panel.h"

namespace mosaicor::gui {
namespace {

constexpr int kWidth = 1000;
constexpr int kHeight = 660;
constexpr int kSettingsWidth = 400;
constexpr int kCloseWidth = 90;
constexpr int kCloseHeight = 28;
// Interval at which pollScan checks the scan thread and refreshes the secondary-search status.
constexpr int kPollMs = 100;
// Width of the devices list's first column, which holds the part of a not-found line before its
// '['.
constexpr int kNotFoundColumn = 70;
// Initial text of the Cut After field, and the value used when that field does not parse as an
// integer.
constexpr int kDefaultCutAfter = 3;
// Used when the chosen baud text fails to parse; 2400 is also the combo's initial choice.
constexpr int kDefaultBaud = 2400;
// Passed as Add_TimeOut when the Remote option is ticked; otherwise Add_TimeOut is zero.
constexpr std::int32_t kRemoteTimeOut = 10000;
const QColor kNotFoundColor(Qt::red);
const QColor kLineColor(Qt::blue);

// Creates a widget of the given type as a child of parent and sets its object name.
template <class Widget> Widget* make(QWidget* parent, const char* name) {
    auto* widget = new Widget(parent);
    widget->setObjectName(name);
    return widget;
}

} // namespace

// One scan: the socket, the link and the step machine, driven by its own thread.
struct TFScanDecode::Session {
    std::unique_ptr<UdpTransport> socket;
    std::unique_ptr<UdpScanLink> link;
    std::unique_ptr<MBusScan> scan;
    std::unique_ptr<QThread> thread;

    // A session whose thread was never set is dropped without touching the scan. Otherwise the
    // scan is told to abort, and the destructor blocks until the thread returns. The members are
    // then destroyed in reverse order: thread, scan, link and socket last. So the scan goes before
    // the link it drives, and the link before the socket it refers to.
    ~Session() {
        if (!thread) return;
        scan->Abort_Scan();
        thread->wait();
    }
};

TFScanDecode::TFScanDecode(Shell& shell, const LanguageTable& texts, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint |
                          Qt::WindowCloseButtonHint),
      shell_(shell), texts_(texts), converterPort_(kAnalyzerPort), clock_(&systemScanClock()) {
    setObjectName("TFScanDecode");
    resize(kWidth, kHeight);
    title_ = new TitlePanel(shell.variant(), this);
    // The timer exists from construction but only starts once a scan has started.
    poll_ = new QTimer(this);
    poll_->setInterval(kPollMs);
    connect(poll_, &QTimer::timeout, this, &TFScanDecode::pollScan);
    // Until makeControls runs only the title exists, so these calls set just the title band and
    // the window title.
    placeControls();
    Set_Lang();
}

TFScanDecode::~TFScanDecode() = default;

void TFScanDecode::makeControls() {
    // Set first because Set_Lang and setFormStyle, called at the end, return early while it is
    // false.
    controlsMade_ = true;
    settings_ = make<QWidget>(this, "P_Settings");
    auto* grid = new QGridLayout(settings_);
    QWidget* p = settings_;
    scanByLabel_ = make<QLabel>(p, "L_ScanBy");
    scanBy_ = make<QComboBox>(p, "CB_ScanBy");
    // Two empty entries whose texts Set_Lang fills; index 1 makes StartScan run a
    // secondary-address scan.
    scanBy_->addItems({QString(), QString()});
    grid->addWidget(scanByLabel_, 0, 0);
    grid->addWidget(scanBy_, 0, 1);
    hardwareLabel_ = make<QLabel>(p, "L_Hardware");
    hardware_ = make<QComboBox>(p, "CB_Hardware");
    hardware_->addItems({QString(), QString()});
    // The hardware choice is shown but cannot be changed.
    hardware_->setEnabled(false);
    grid->addWidget(hardwareLabel_, 1, 0);
    grid->addWidget(hardware_, 1, 1);
    // The serial way is not offered: its controls stay hidden.
    comPortLabel_ = make<QLabel>(p, "L_ComPort");
    comPort_ = make<QComboBox>(p, "CB_ComPort");
    updatePorts_ = make<QPushButton>(p, "Btn_UpdatePorts");
    for (QWidget* w : std::initializer_list<QWidget*>{comPortLabel_, comPort_, updatePorts_}) w->hide();

    ipLabel_ = make<QLabel>(p, "L_IP");
    auto* ipRow = make<QWidget>(p, "P_IP");
    auto* ipLayout = new QHBoxLayout(ipRow);
    ipLayout->setContentsMargins(0, 0, 0, 0);
    const char* names[] = {"E_IP1", "E_IP2", "E_IP3", "E_IP4"};
    const char* defaults[] = {"192", "168", "2", "205"};
    // Each octet field takes up to three characters. Only the first three fields get this window
    // as event filter, so typing '.' in them jumps to the next octet.
    for (int i = 0; i < 4; ++i) {
        auto* edit = make<QLineEdit>(ipRow, names[i]);
        edit->setText(defaults[i]);
        edit->setMaxLength(3);
        edit->setFixedWidth(44);
        ip_.push_back(edit);
        ipLayout->addWidget(edit);
        if (i < 3) {
            edit->installEventFilter(this);
            ipLayout->addWidget(new QLabel(".", ipRow));
        }
    }
    ipLayout->addStretch();
    grid->addWidget(ipLabel_, 2, 0);
    grid->addWidget(ipRow, 2, 1);

    lineGroup_ = make<QGroupBox>(p, "GB_Line");
    auto* line = new QGridLayout(lineGroup_);
    baudLabel_ = make<QLabel>(lineGroup_, "L_Baud");
    baud_ = make<QComboBox>(lineGroup_, "CB_Baud");
    baud_->addItems({"300", "600", "1200", "2400", "4800", "9600", "19200", "38400"});
    baud_->setCurrentText("2400");
    parityLabel_ = make<QLabel>(lineGroup_, "L_Parity");
    parity_ = make<QComboBox>(lineGroup_, "CB_Parity");
    parity_->addItems({"NONE", "EVEN", "ODD"});
    // Index 1 is EVEN; StartScan passes the index itself, not the text, as the parity setting.
    parity_->setCurrentIndex(1);
    line->addWidget(baudLabel_, 0, 0);
    line->addWidget(baud_, 0, 1);
    line->addWidget(parityLabel_, 1, 0);
    line->addWidget(parity_, 1, 1);
    grid->addWidget(lineGroup_, 3, 0, 1, 2);

    optionGroup_ = make<QGroupBox>(p, "GB_Options");
    auto* options = new QGridLayout(optionGroup_);
    appReset_ = make<QCheckBox>(optionGroup_, "CB_AppReset");
    sndNke_ = make<QCheckBox>(optionGroup_, "CB_SndNke");
    fixC_ = make<QCheckBox>(optionGroup_, "CB_FixC");
    fixCValue_ = make<QComboBox>(optionGroup_, "CB_FixCValue");
    // StartScan passes the chosen index (0 or 1), not the text, as Fix_C_Field_Value.
    fixCValue_->addItems({"0x5X", "0x7X"});
    bcdToInt_ = make<QCheckBox>(optionGroup_, "CB_BCDtoINT");
    remote_ = make<QCheckBox>(optionGroup_, "CB_Remote");
    cutAfterLabel_ = make<QLabel>(optionGroup_, "L_CutAfter");
    cutAfter_ = make<QLineEdit>(optionGroup_, "E_CutAfter");
    cutAfter_->setText(QString::number(kDefaultCutAfter));
    options->addWidget(appReset_, 0, 0, 1, 2);
    options->addWidget(sndNke_, 1, 0, 1, 2);
    options->addWidget(fixC_, 2, 0);
    options->addWidget(fixCValue_, 2, 1);
    options->addWidget(bcdToInt_, 3, 0, 1, 2);
    options->addWidget(remote_, 4, 0, 1, 2);
    options->addWidget(cutAfterLabel_, 5, 0);
    options->addWidget(cutAfter_, 5, 1);
    grid->addWidget(optionGroup_, 4, 0, 1, 2);

    auto* buttons = new QGridLayout;
    start_ = make<QPushButton>(p, "Btn_Start");
    stop_ = make<QPushButton>(p, "Btn_Stop");
    abort_ = make<QPushButton>(p, "Btn_Abort");
    newScan_ = make<QPushButton>(p, "Btn_NewScan");
    save_ = make<QPushButton>(p, "Btn_Save");
    buttons->addWidget(start_, 0, 0);
    buttons->addWidget(stop_, 0, 1);
    buttons->addWidget(abort_, 0, 2);
    buttons->addWidget(newScan_, 1, 0);
    buttons->addWidget(save_, 1, 1);
    grid->addLayout(buttons, 5, 0, 1, 2);
    // Row 6 takes the spare height, keeping the fields packed at the top of the panel.
    grid->setRowStretch(6, 1);

    progressLabel_ = make<QLabel>(this, "L_Progress");
    status_ = make<QLabel>(this, "L_ScanStatus");
    // The saved-configuration message names the window's close button.
    close_ = make<QPushButton>(this, "Btn_Close");
    close_->setText("Close");
    close_->setAutoDefault(false);
    connect(close_, &QPushButton::clicked, this, &QDialog::close);
    devices_ = make<QTreeWidget>(this, "LB_Devices");
    // Column 0 holds the part of a not-found line before '[' and column 1 the rest; other lines
    // span both columns.
    devices_->setColumnCount(2);
    devices_->setHeaderHidden(true);
    devices_->setRootIsDecorated(false);
    devices_->setColumnWidth(0, kNotFoundColumn);
    slavesLabel_ = make<QLabel>(this, "L_Slaves");
    slavesCount_ = make<QLabel>(this, "L_SlavesCount");
    result_ = make<QTreeWidget>(this, "TV_Result");
    result_->setHeaderHidden(true);
    // Long lines widen the columns and the lists scroll sideways to them.
    result_->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    result_->header()->setStretchLastSection(false);
    devices_->header()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    devices_->header()->setStretchLastSection(false);

    connect(start_, &QPushButton::clicked, this, &TFScanDecode::StartScan);
    connect(stop_, &QPushButton::clicked, this, &TFScanDecode::StopScan);
    connect(abort_, &QPushButton::clicked, this, &TFScanDecode::AbortScan);
    connect(newScan_, &QPushButton::clicked, this, &TFScanDecode::NewScan);
    connect(save_, &QPushButton::clicked, this, &TFScanDecode::Select_SaveXML);
    Set_Lang();
    // Applies the style stored while the controls did not exist yet.
    setFormStyle(formStyle_);
}

void TFScanDecode::Set_Lang() {
    setWindowTitle(labelText(texts_.text(1200)));
    title_->setHeading(labelText(texts_.text(1202)));
    // Before makeControls only the window title and the heading exist.
    if (!controlsMade_) return;
    scanByLabel_->setText(labelText(texts_.text(1203)));
    scanBy_->setItemText(0, labelText(texts_.text(1204)));
    scanBy_->setItemText(1, labelText(texts_.text(1205)));
    hardwareLabel_->setText(labelText(texts_.text(1206)));
    hardware_->setItemText(0, labelText(texts_.text(1207)));
    hardware_->setItemText(1, labelText(texts_.text(1208)));
    comPortLabel_->setText(labelText(texts_.text(1210)));
    updatePorts_->setToolTip("Update COM Ports List");
    ipLabel_->setText(labelText(texts_.text(1209)));
    lineGroup_->setTitle(labelText(texts_.text(1211)));
    baudLabel_->setText(labelText(texts_.text(1212)));
    parityLabel_->setText(labelText(texts_.text(1213)));
    optionGroup_->setTitle(labelText(texts_.text(1214)));
    appReset_->setText(entry(texts_, 1215));
    sndNke_->setText(entry(texts_, 1216));
    fixC_->setText(entry(texts_, 1240));
    bcdToInt_->setText(entry(texts_, 1241));
    remote_->setText(entry(texts_, 1242));
    cutAfterLabel_->setText(labelText(texts_.text(1217)));
    progressLabel_->setText(labelText(texts_.text(1218)));
    slavesLabel_->setText(labelText(texts_.text(1219)));
    start_->setText(entry(texts_, 1221));
    stop_->setText(entry(texts_, 1222));
    abort_->setText(entry(texts_, 1223));
    newScan_->setText(entry(texts_, 1224));
    save_->setText(entry(texts_, 1225));
    // The labels take their new text sizes before placeControls, which places status_ and
    // slavesCount_ after their widths.
    for (QLabel* label : {progressLabel_, slavesLabel_, slavesCount_}) label->adjustSize();
    placeControls();
}

void TFScanDecode::setVisible(bool visible) {
    // The settings controls are made on the first showing only.
    if (visible && !controlsMade_) makeControls();
    QDialog::setVisible(visible);
}

void TFScanDecode::showEvent(QShowEvent* event) {
    // Shows that come from the window system, such as restoring a minimized window, skip this
    // refresh, so fields and results are kept.
    if (!event->spontaneous()) {
        // The converter's address is the project's PROFINET address where the file has it.
        const ParGen parGen = readParGen(shell_.projectFile(ProjectFile::ParGen), shell_.variant()).model;
        // Only octets that ParGen fills overwrite a field; empty ones keep the current text, and
        // no more octets are copied than there are fields.
        for (std::size_t i = 0; i < ip_.size() && i < parGen.ethernet.ip.size(); ++i)
            if (!parGen.ethernet.ip[i].empty()) ip_[i]->setText(qs(parGen.ethernet.ip[i]));
        // The port list is refilled at each opening, although the serial controls stay hidden.
        comPort_->clear();
        for (const std::string& port : serialPortList(LinuxSerialDevices())) comPort_->addItem(qs(port));
        // A scan aborted at the last closing may still be winding down. Its session is then left
        // for pollScan to collect, and the form is not reset.
        if (!scanRunning()) {
            clearResults();
            setFormStyle(1);
        }
    }
    QDialog::showEvent(event);
}

// Closing aborts a running scan; its thread ends in the background and the timer collects it.
void TFScanDecode::hideEvent(QHideEvent* event) {
    // Only the abort is asked for here. session_ stays until pollScan sees the thread finished,
    // and finishScan then stops before touching the hidden form.
    if (session_ && !event->spontaneous()) session_->scan->Abort_Scan();
    QDialog::hideEvent(event);
}

void TFScanDecode::resizeEvent(QResizeEvent* event) {
    placeControls();
    QDialog::resizeEvent(event);
}

bool TFScanDecode::eventFilter(QObject* watched, QEvent* event) {
    // A '.' typed in one of the first three octets moves the focus to the next one and selects it.
    // Returning true swallows the dot. Any other key goes on normally.
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->text() == ".") {
        for (std::size_t i = 0; i + 1 < ip_.size(); ++i)
            if (watched == ip_[i]) {
                ip_[i + 1]->setFocus();
                ip_[i + 1]->selectAll();
                return true;
            }
    }
    return QDialog::eventFilter(watched, event);
}

// A session exists from a successful start until finishScan resets it, including the time after
// Stop or Abort while the thread winds down.
bool TFScanDecode::scanRunning() const { return session_ != nullptr; }

void TFScanDecode::placeControls() {
    title_->setGeometry(0, 0, width(), kTitleHeight);
    if (!controlsMade_) return;
    const int top = kTitleHeight + 4;
    // At the default 1000x660 size, buttonsTop = 660 - 28 - 8 = 624. The lists start at x = 408
    // and are 1000 - 408 - 8 = 584 wide.
    const int buttonsTop = height() - kCloseHeight - 8;
    // The fields keep their width; the lists take the rest.
    settings_->setGeometry(0, top, kSettingsWidth, buttonsTop - top);
    close_->setGeometry(width() - 8 - kCloseWidth, buttonsTop, kCloseWidth, kCloseHeight);
    const int right = kSettingsWidth + 8;
    const int listWidth = width() - right - 8;
    const int listHeight = buttonsTop - top - 40;
    // The progress and slaves label pairs, like the devices and result lists, share the same
    // spots; setFormStyle shows only one of each at a time.
    progressLabel_->move(right, top + 8);
    status_->move(right + progressLabel_->width() + 12, top + 8);
    devices_->setGeometry(right, top + 32, listWidth, listHeight);
    slavesLabel_->move(right, top + 8);
    slavesCount_->move(right + slavesLabel_->width() + 12, top + 8);
    result_->setGeometry(right, top + 32, listWidth, listHeight);
}

// Style 1 shows Start; style 2 shows Stop, Abort and the running list; style 3 shows New Scan,
// Save and the results. The style is stored even before the controls exist, and makeControls
// applies it.
void TFScanDecode::setFormStyle(int style) {
    formStyle_ = style;
    if (!controlsMade_) return;
    start_->setVisible(style == 1);
    stop_->setVisible(style == 2);
    abort_->setVisible(style == 2);
    progressLabel_->setVisible(style == 2);
    status_->setVisible(style == 2);
    devices_->setVisible(style == 2);
    newScan_->setVisible(style == 3);
    save_->setVisible(style == 3);
    slavesLabel_->setVisible(style == 3);
    slavesCount_->setVisible(style == 3);
    result_->setVisible(style == 3);
    placeControls();
}

void TFScanDecode::clearResults() {
    // slaves_ is cleared even when the lists do not exist yet.
    slaves_.clear();
    if (!controlsMade_) return;
    result_->clear();
    devices_->clear();
}

void TFScanDecode::StartScan() {
    // Only one scan runs at a time: a second Start while a session exists shows the same message
    // as a refused start.
    if (session_) {
        showError(this, entry(texts_, 1226));
        return;
    }
    clearResults();
    ScanSettings settings;
    settings.scanType = scanBy_->currentIndex() == 1 ? ScanType::saSecondaryAddress : ScanType::saPrimaryAddress;
    QStringList octets;
    for (const QLineEdit* edit : ip_) octets << edit->text();
    Ipv4Bytes converter{};
    // The four fields are joined with dots and parsed as one address; the scan does not start when
    // that fails.
    if (!parseDottedAddress(octets.join('.').toStdString(), converter)) {
        showError(this, "Error! " + octets.join('.') + " is not an IP address");
        return;
    }
    // Texts that do not parse fall back to the defaults instead of stopping the start; for
    // example, a Cut After of "abc" scans with 3.
    settings.Baudrate = parseInt32(baud_->currentText().toStdString()).value_or(kDefaultBaud);
    settings.Parity = parity_->currentIndex();
    settings.App_Reset = appReset_->isChecked();
    settings.SND_NKE = sndNke_->isChecked();
    settings.Cut_After = parseInt32(cutAfter_->text().toStdString()).value_or(kDefaultCutAfter);
    settings.Fix_C_Field = fixC_->isChecked();
    settings.Fix_C_Field_Value = static_cast<std::uint8_t>(fixCValue_->currentIndex());
    settings.Add_TimeOut = remote_->isChecked() ? kRemoteTimeOut : 0;

    // A converter on loopback is reached from loopback only; a real one from every interface.
    const Ipv4Bytes local = isLoopback(converter) ? Ipv4Bytes{127, 0, 0, 1} : Ipv4Bytes{};
    UdpOpenResult opened = openUdpSocket({local, 0, false});
    // When the open fails the socket is null, and the fault holds the reason that is shown.
    if (!opened.socket) {
        showError(this, qs(renderFault(*opened.fault, texts_)));
        return;
    }
    auto session = std::make_unique<Session>();
    session->socket = std::move(opened.socket);
    // The link keeps a reference to the socket and the scan one to the link, matching the order in
    // which Session declares and destroys them.
    session->link = std::make_unique<UdpScanLink>(*session->socket, UdpEndpoint{converter, converterPort_});
    session->scan = std::make_unique<MBusScan>(*clock_, *session->link);
    // The reports come from the scan thread; queued to this window they keep their order.
    const ScanProgress progress = [this](int code, std::uint32_t value, bool found, int kind) {
        QMetaObject::invokeMethod(
            this, [this, code, value, found, kind] { Update_Slave_List(code, value, found, kind); },
            Qt::QueuedConnection);
    };
    // On a refused start the session is dropped here before it has a thread, so its destructor
    // returns at once.
    if (!session->scan->Start_Scan(settings, progress)) {
        showError(this, entry(texts_, 1226));
        return;
    }
    MBusScan* scan = session->scan.get();
    // The thread only calls scan->run(); it is created unstarted and started once the session is
    // stored.
    session->thread.reset(QThread::create([scan] { scan->run(); }));
    // The settings this scan ran with are kept apart from the fields, so Save exports them even if
    // the fields are edited afterwards.
    lastScanType_ = settings.scanType;
    scanAppReset_ = settings.App_Reset;
    scanSndNke_ = settings.SND_NKE;
    scanBcdToInt_ = bcdToInt_->isChecked();
    scanCutAfter_ = settings.Cut_After;
    session_ = std::move(session);
    // Counts this scan's reports with code kScanAddressDone and kind 2.
    scanFound_ = 0;
    status_->clear();
    session_->thread->start();
    setFormStyle(2);
    poll_->start();
}

void TFScanDecode::Update_Slave_List(int code, std::uint32_t value, bool found, int kind) {
    // Reports arriving before the controls exist are dropped.
    if (!controlsMade_) return;
    const ScanProgressLine line = scanProgressLine(code, value, found, kind, labelText(texts_.text(1227)).toStdString(),
                                                   labelText(texts_.text(1228)).toStdString());
    // Each address-done report of kind 2 counts one found meter, and the status then shows the new
    // count.
    if (code == kScanAddressDone && kind == 2) ++scanFound_;
    showStatus(scanProgressStatus(code, value, kind, scanFound_, searchedDigits()));
    // Reports that only change the status give an empty line and add no row.
    if (line.text.empty()) return;
    const QString text = qs(line.text);
    auto* item = new QTreeWidgetItem(devices_);
    if (line.notFound) {
        // A not-found line is split at its first '['. For example, "A [B]" shows "A" in column 0
        // and "[B]" in column 1, both in red.
        const qsizetype bracket = text.indexOf('[');
        item->setText(0, text.left(bracket).trimmed());
        item->setText(1, text.mid(bracket));
        item->setForeground(0, kNotFoundColor);
        item->setForeground(1, kNotFoundColor);
    } else {
        item->setText(0, text.trimmed());
        item->setFirstColumnSpanned(true);
        item->setForeground(0, kLineColor);
    }
    devices_->scrollToItem(item);
}

SecondaryDigits TFScanDecode::searchedDigits() const {
    // With no session, all eight digits are -1.
    return session_ ? session_->scan->selection() : SecondaryDigits{-1, -1, -1, -1, -1, -1, -1, -1};
}

void TFScanDecode::showStatus(const std::string& status) {
    // An empty status keeps the previous text.
    if (status.empty()) return;
    status_->setText(qs(status));
    status_->adjustSize();
}

void TFScanDecode::pollScan() {
    if (!session_) return;
    // A secondary search reports only the meters it finds: between them the digits it is
    // at tell how far it got.
    if (lastScanType_ == ScanType::saSecondaryAddress) showStatus(secondarySearchStatus(searchedDigits(), scanFound_));
    // The timer keeps running until the thread has finished; only then is the session collected.
    if (!session_->thread->isFinished()) return;
    poll_->stop();
    finishScan();
}

void TFScanDecode::finishScan() {
    // The thread has ended: every report it queued is shown before the results.
    QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
    // The result and the slaves are taken before the reset. The reset's Abort_Scan and wait meet a
    // thread that has already ended.
    const int result = session_->scan->result();
    slaves_ = session_->scan->slaves();
    session_.reset();
    // A window closed during the scan keeps the found slaves in slaves_ but shows nothing; the
    // next opening clears them.
    if (!isVisible()) return;
    // When the analyzer is not found, the form goes back to the settings without building a tree.
    if (result == kScanAnalyzerNotFound) {
        showError(this, entry(texts_, 1229));
        setFormStyle(1);
        return;
    }
    buildResultTree();
    setFormStyle(3);
}

// Every slave, variable and detail row starts ticked. Save reads only the ticks of the slave rows
// and their direct variable rows.
void TFScanDecode::buildResultTree() {
    result_->clear();
    for (const TSlave_MBus& slave : slaves_) {
        auto* top = new QTreeWidgetItem(result_, {qs(scanSlaveLabel(slave))});
        top->setCheckState(0, Qt::Checked);
        for (const TVariable_MBus& variable : slave.List_Var) {
            auto* item = new QTreeWidgetItem(top, {qs(scanVariableLabel(slave, variable))});
            item->setCheckState(0, Qt::Checked);
            for (const std::string& detail : scanVariableDetails(slave, variable))
                new QTreeWidgetItem(item, {qs(detail)});
            for (int i = 0; i < item->childCount(); ++i) item->child(i)->setCheckState(0, Qt::Checked);
        }
    }
    slavesCount_->setText(QString::number(slaves_.size()));
    slavesCount_->adjustSize();
}

void TFScanDecode::StopScan() {
    if (session_) session_->scan->Stop_Scan();
}

void TFScanDecode::AbortScan() {
    if (session_) session_->scan->Abort_Scan();
}

// Drops the previous results and returns to the settings form; the fields keep their values.
void TFScanDecode::NewScan() {
    clearResults();
    setFormStyle(1);
}

void TFScanDecode::Select_SaveXML() {
    const std::filesystem::path target = shell_.projectFile(ProjectFile::MBus);
    std::error_code error;
    bool append = false;
    // For an existing file the user chooses: Yes appends, No saves without appending, Cancel stops
    // before anything is written.
    if (std::filesystem::exists(target, error)) {
        const Answer answer = askYesNoCancel(this, entry(texts_, 1237));
        if (answer == Answer::Cancel) return;
        append = answer == Answer::Yes;
    }
    // With no slaves nothing is written, even after the question was answered.
    if (slaves_.empty()) return;
    std::vector<ScanTicks> ticks(slaves_.size());
    // ticks has one entry per slave. Top-level row s is paired with slave s, and each of its
    // variable rows adds one tick in order; rows beyond the slaves are ignored.
    for (int s = 0; s < result_->topLevelItemCount() && s < static_cast<int>(ticks.size()); ++s) {
        const QTreeWidgetItem* top = result_->topLevelItem(s);
        ScanTicks& t = ticks[static_cast<std::size_t>(s)];
        t.slave = top->checkState(0) == Qt::Checked;
        for (int v = 0; v < top->childCount(); ++v) t.variables.push_back(top->child(v)->checkState(0) == Qt::Checked);
    }
    ScanExportOptions options;
    // The options come from the values stored at StartScan, not from the current fields.
    options.scanType = lastScanType_;
    options.sendSndNke = scanSndNke_;
    options.appReset = scanAppReset_;
    options.cutAfter = scanCutAfter_;
    options.bcdToInt = scanBcdToInt_;
    if (const SaveResult saved = saveScanExport(target, shell_.variant(), append, slaves_, ticks, options); !saved) {
        showError(this, qs(renderFault(*saved.fault, texts_)));
        return;
    }
    showInformation(this, entry(texts_, 1230));
}

void addScanDecodeWindow(StepHost& host, Shell& shell, LanguageTable& texts) {
    // Only variants with a scan decode step register the window; for others no step window exists.
    if (!shell.variant().hasScanDecode()) return;
    host.addStepWindow(StepButton::ScanDecode, "TFScanDecode", windowMaker<TFScanDecode>(host, shell, texts));
}

} // namespace mosaicor::gui
