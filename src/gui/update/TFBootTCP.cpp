/*
 * A fixed-size, two-page dialog that updates a device over TCP. Page 1 takes an IPv4 address in
 * four boxes and pings it. Next only moves on after the last ping in this opening found the
 * device, and then stores the address in the shell. Page 2 holds four update choices, and Execute
 * hands them with the address to the updater. pingPassed_ is the state shared between the ping and
 * Next; every show resets it and returns to page 1. addUpdateWindow registers the dialog's factory
 * with the StepHost and ties the CreateBin step to building the bank files before the dialog runs
 * modally.
 */
#include "gui/update/TFBootTCP.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QEventLoop>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "core/net/icmp_echo.h"
#include "core/update/valid_ip.h"
#include "gui/common/messages.h"
#include "gui/common/step_host.h"
#include "gui/common/text.h"
#include "gui/common/title_panel.h"

namespace mosaicor::gui {
namespace {

constexpr int kWidth = 350;
constexpr int kBottomHeight = 40;
constexpr int kHeight = 233;
constexpr int kPageTop = kTitleHeight;
constexpr int kBottomTop = kHeight - kBottomHeight;

// Children of a page are placed in window coordinates, as the layout gives them.
void placeOnPage(QWidget* widget, int x, int y) { widget->move(x, y - kPageTop); }

QCheckBox* checkBox(QWidget* page, const char* name, int x, int y) {
    auto* box = new QCheckBox(page);
    box->setObjectName(name);
    placeOnPage(box, x, y);
    // Checked only when made, so a choice the user changes is kept across later openings.
    box->resize(260, 17);
    box->setChecked(true);
    return box;
}

QPushButton* button(QWidget* parent, const char* name, int x, int y, int width) {
    auto* b = new QPushButton(parent);
    b->setObjectName(name);
    b->setGeometry(x, y, width, 28);
    return b;
}

} // namespace

TFBootTCP::TFBootTCP(Shell& shell, const LanguageTable& texts, ProgramStarter startProgram, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint), shell_(shell), texts_(texts),
      startProgram_(std::move(startProgram)) {
    setObjectName("TFBootTCP");
    setFixedSize(kWidth, kHeight);
    title_ = new TitlePanel(shell.variant(), this);
    title_->setGeometry(0, 0, kWidth, kTitleHeight);

    // Both pages share one geometry. FormShow and LbButton2Click decide which one is visible.
    page1_ = new QWidget(this);
    page1_->setObjectName("Page1");
    page1_->setGeometry(0, kPageTop, kWidth, kBottomTop - kPageTop);
    addressLabel_ = new QLabel(page1_);
    addressLabel_->setObjectName("L_IP");
    placeOnPage(addressLabel_, 16, 75);
    const int lefts[4] = {35, 91, 147, 203};
    for (std::size_t i = 0; i < ip_.size(); ++i) {
        ip_[i] = new QLineEdit(page1_);
        ip_[i]->setObjectName(QString("E_IP%1").arg(i + 1));
        placeOnPage(ip_[i], lefts[i], 97);
        ip_[i]->resize(41, 21);
        // Only the first three boxes get a dot after them and the "." filter; a "." in the last
        // box is typed into it as usual.
        if (i < 3) {
            ip_[i]->installEventFilter(this);
            auto* dot = new QLabel(".", page1_);
            dot->setObjectName(QString("L_Dot%1").arg(i + 1));
            placeOnPage(dot, lefts[i] + 48, 105);
            placeLabel(dot, 6);
        }
    }
    checkLabel_ = new QLabel(page1_);
    checkLabel_->setObjectName("L_Check");
    placeOnPage(checkLabel_, 16, 136);
    // button() uses parent coordinates, so the page offset is taken off here by hand, unlike
    // placeOnPage.
    ping_ = button(page1_, "Btn_Ping", 35, 155 - kPageTop, 110);
    pingResult_ = new QLabel(page1_);
    pingResult_->setObjectName("LPing");
    placeOnPage(pingResult_, 151, 163);
    placeLabel(pingResult_, 190);

    page2_ = new QWidget(this);
    page2_->setObjectName("Page2");
    page2_->setGeometry(0, kPageTop, kWidth, kBottomTop - kPageTop);
    optionsLabel_ = new QLabel(page2_);
    optionsLabel_->setObjectName("L_Options");
    placeOnPage(optionsLabel_, 16, 75);
    // Set here only: the user's choice stays for the next opening within the run.
    firmware_ = checkBox(page2_, "CB_Firmware", 36, 96);
    readFirmware_ = checkBox(page2_, "CB_ReadFirmware", 56, 119);
    project_ = checkBox(page2_, "CB_Project", 36, 142);
    readProject_ = checkBox(page2_, "CB_ReadProject", 56, 165);

    auto* bottom = new QWidget(this);
    bottom->setObjectName("Pnl_Bottom");
    bottom->setGeometry(0, kBottomTop, kWidth, kBottomHeight);
    cancel_ = button(bottom, "Btn_Cancel", 16, 6, 110);
    next_ = button(bottom, "Btn_Next", 134, 6, 110);
    // Placed over both Cancel and Next, and shown only on page 2 while those two are hidden.
    execute_ = button(bottom, "Btn_Execute", 16, 6, 228);

    connect(ping_, &QPushButton::clicked, this, &TFBootTCP::LbButton1Click);
    connect(next_, &QPushButton::clicked, this, &TFBootTCP::LbButton2Click);
    connect(execute_, &QPushButton::clicked, this, &TFBootTCP::LbButton4Click);
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    // Called last, since it sets texts on every widget made above.
    Set_Lang();
}

void TFBootTCP::Set_Lang() {
    setWindowTitle(entry(texts_, 70));
    title_->setHeading(entry(texts_, 70));
    checkLabel_->setText(entry(texts_, 72));
    placeLabel(checkLabel_, 320);
    ping_->setText(entry(texts_, 73));
    cancel_->setText(entry(texts_, 74));
    next_->setText(entry(texts_, 75));
    optionsLabel_->setText(entry(texts_, 76));
    placeLabel(optionsLabel_, 320);
    firmware_->setText(entry(texts_, 77));
    readFirmware_->setText(entry(texts_, 78));
    project_->setText(entry(texts_, 79));
    readProject_->setText(entry(texts_, 80));
    execute_->setText(entry(texts_, 81));
}

void TFBootTCP::showEvent(QShowEvent* event) {
    // Runs before the base show so the window appears already reset.
    FormShow();
    QDialog::showEvent(event);
}

void TFBootTCP::FormShow() {
    page1_->show();
    page2_->hide();
    cancel_->show();
    next_->show();
    execute_->hide();
    pingResult_->clear();
    // The boxes are filled only when the stored address is valid; otherwise they keep the last
    // text typed.
    if (const ValidIpResult stored = Valid_IP(shell_.settings().ipAddress); stored.ok)
        for (std::size_t i = 0; i < ip_.size(); ++i) ip_[i]->setText(qs(stored.parts[i]));
    addressLabel_->setText(entry(texts_, 71) + qs(shell_.variant().info().deviceCode));
    placeLabel(addressLabel_, 320);
    // A fresh ping is needed in each opening before Next works.
    pingPassed_ = false;
}

// E_IP1KeyPress to E_IP3KeyPress: "." goes to the next box instead of into this one.
bool TFBootTCP::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->text() == ".") {
        for (std::size_t i = 0; i + 1 < ip_.size(); ++i)
            if (watched == ip_[i]) {
                QLineEdit* next = ip_[i + 1];
                // The "." is consumed even when the next box cannot take the focus, so it never
                // goes into a box that has a dot after it.
                if (next->isEnabled() && next->isVisible() && next->focusPolicy() != Qt::NoFocus) next->setFocus();
                return true;
            }
    }
    return QDialog::eventFilter(watched, event);
}

std::array<std::string, 4> TFBootTCP::boxes() const {
    std::array<std::string, 4> texts;
    for (std::size_t i = 0; i < ip_.size(); ++i) texts[i] = ip_[i]->text().toStdString();
    return texts;
}

UpdateChoices TFBootTCP::choices() const {
    return {firmware_->isChecked(), readFirmware_->isChecked(), project_->isChecked(), readProject_->isChecked()};
}

void TFBootTCP::LbButton1Click() {
    // Cleared before the check so that a ping that does not find the device leaves Next blocked.
    pingPassed_ = false;
    IcmpEchoClient client;
    SteadyPingClock clock;
    Ping ping(client, clock);
    // Painting goes on during the check; clicks and keys wait until it is over.
    const PingResult result =
        ping.run(joinedAddress(boxes()), [] { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents); });
    pingPassed_ = result == PingResult::Found;
    pingResult_->setText(entry(texts_, pingResultEntry(result)));
    pingResult_->setStyleSheet(pingPassed_ ? "color: green" : "color: red");
}

void TFBootTCP::LbButton2Click() {
    if (!pingPassed_) {
        // The dialog stays on page 1.
        showError(this, entry(texts_, kMsgDeviceNotInNetwork));
        return;
    }
    page1_->hide();
    cancel_->hide();
    next_->hide();
    page2_->show();
    execute_->show();
    shell_.setDeviceAddress(joinedAddress(boxes()));
}

void TFBootTCP::LbButton4Click() {
    const UpdaterRun run = executeUpdate(
        shell_.project(), updateRequest(shell_.project(), shell_.dirs(), boxes(), choices()), startProgram_);
    // An updater that is missing or cannot be started is not reported: it shows its own outcome.
    if (run.outcome == UpdaterRun::Outcome::JobNotSaved) showError(this, qs(renderFault(*run.fault, texts_)));
}

namespace {

// Update_Device: the image and its bank files first, then the update window.
void Update_Device(StepHost& host, const Shell& shell, const LanguageTable& texts) {
    const BankBuild build = buildBankFiles(shell.project());
    // A fault does not stop the window from opening; that depends only on openWindow.
    if (build.fault) showError(host.host(), qs(renderFault(*build.fault, texts)));
    if (build.openWindow) host.runModal(*host.stepWindow("TFBootTCP"));
}

} // namespace

void addUpdateWindow(StepHost& host, Shell& shell, LanguageTable& texts) {
    // The lambdas keep references to host, shell and texts, so these must outlive every window the
    // factory makes.
    host.addWindow("TFBootTCP", [&host, &shell, &texts]() -> QDialog* {
        auto* window = new TFBootTCP(
            shell, texts,
            [&host](const std::filesystem::path& program, const std::vector<std::string>& arguments, bool hidden) {
                return host.Start_Program(program, arguments, hidden);
            },
            host.host());
        // Each window made re-applies its texts whenever the host's language changes.
        host.addLanguageListener([window] { window->Set_Lang(); });
        return window;
    });
    host.setStepAction(StepButton::CreateBin, [&host, &shell, &texts] { Update_Device(host, shell, texts); });
}

} // namespace mosaicor::gui
