/*
 * Builds the main window: the tool code and description, a box naming the active configuration,
 * four drawn picture buttons, and the step buttons the variant places in two columns, after which
 * the window's size follows the lowest step. Every button reaches one slot, Btn_SNMP_MIB_Click,
 * which hands its sender to dispatch. For any step button other than New and Open, dispatch
 * requires an open project, takes a ProjectLock and runs the action registered for that step.
 * Dialogs are registered as named makers and built only when stepWindow first asks for them. A
 * timer checks the version query path for a newer release while the settings allow it.
 */
#include "gui/shell/TFMosaicoreFirmWare.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QFrame>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <algorithm>

#include "core/lang/language_file.h"
#include "core/project/project_lock.h"
#include "core/project/update_check.h"
#include "core/tables/snmp_steps.h"
#include "gui/common/messages.h"
#include "gui/common/text.h"
#include "gui/common/text_fit.h"
#include "gui/shell/TFReport.h"
#include "gui/shell/TFSoftOptions.h"
#include "gui/shell/dialogs.h"
#include "gui/shell/links.h"
#include "gui/shell/step_windows.h"
#include "gui/shell/update_client.h"

namespace mosaicor::gui {
namespace {

// Step rows are kStepPitch apart, with buttons at 112 + 44·i and the row label 16 lower, at 128 +
// 44·i; row index 2, for example, puts its buttons at 200 and its label at 216.
constexpr int kStepLabelTop = 128;
constexpr int kStepButtonTop = 112;
constexpr int kStepPitch = 44;
constexpr int kLeftColumn = 80;
constexpr int kRightColumn = 258;
constexpr int kActiveConfTextWidth = 338;
// The separator stands this far below the top of "Update Device"; the window ends as far
// below the separator as the separator is below the button.
constexpr int kSeparatorBelowUpdate = 51;
constexpr int kBottomBelowSeparator = 15;

enum class Picture { Info, Options, Close, Report };

// The picture buttons are drawn with lines: cheaper at start-up than themed icons.
QIcon drawnIcon(Picture picture) {
    // The pixmap is filled transparent first because a new QPixmap's contents are undefined.
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    // Round caps make the single drawPoint a visible dot, the dot of the info picture.
    painter.setPen(QPen(QColor(0x55, 0x55, 0x55), 3, Qt::SolidLine, Qt::RoundCap));
    switch (picture) {
    case Picture::Info:
        painter.drawEllipse(QRectF(3, 3, 26, 26));
        painter.drawPoint(QPointF(16, 10));
        painter.drawLine(QPointF(16, 15), QPointF(16, 23));
        break;
    case Picture::Options:
        for (int y : {9, 16, 23}) painter.drawLine(QPointF(6, y), QPointF(26, y));
        break;
    case Picture::Report:
        painter.drawRect(QRectF(7, 3, 18, 26));
        for (int y : {10, 16, 22}) painter.drawLine(QPointF(11, y), QPointF(21, y));
        break;
    case Picture::Close:
        painter.drawLine(QPointF(8, 8), QPointF(24, 24));
        painter.drawLine(QPointF(24, 8), QPointF(8, 24));
        break;
    }
    return QIcon(pixmap);
}

QToolButton* pictureButton(QWidget* parent, const char* name, Picture picture, int x) {
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    // Every picture button sits on the top row, 50 by 50, and auto-raise keeps it flat until the
    // mouse is over it.
    button->setGeometry(x, 8, 50, 50);
    button->setIcon(drawnIcon(picture));
    button->setIconSize(QSize(32, 32));
    button->setAutoRaise(true);
    return button;
}

} // namespace

TFMosaicoreFirmWare::TFMosaicoreFirmWare(Shell& shell, LanguageTable& texts, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      shell_(shell), texts_(texts), runDialog_([](QDialog& dialog) { return dialog.exec(); }) {
    setObjectName("TFMosaicoreFirmWare");
    const Variant variant = shell_.variant();

    auto* toolCode = new QLabel(qs(variant.info().toolCode), this);
    toolCode->setObjectName("L_ToolCode");
    QFont big = toolCode->font();
    big.setPointSize(24);
    toolCode->setFont(big);
    setTextColor(toolCode, kGreyText);
    toolCode->move(16, 8);
    placeLabel(toolCode, 400, 40);
    auto* description = new QLabel(qs(variant.info().description), this);
    description->setObjectName("L_Description");
    QFont bold = description->font();
    bold.setBold(true);
    description->setFont(bold);
    description->move(16, 42);
    placeLabel(description, 490);
    begin_ = new QLabel(this);
    begin_->setObjectName("L_Begin");
    begin_->move(16, 84);

    auto* box = new QFrame(this);
    box->setObjectName("Pnl_ActiveConf");
    box->setFrameShape(QFrame::Box);
    // The box spans x 80 to 428; its two lines start at x 87 and, at most 338 wide, end by 425,
    // inside it.
    box->setGeometry(80, 70, 348, 36);
    boxLine1_ = new QLabel(this);
    boxLine1_->setObjectName("L_ActiveConf1");
    boxLine1_->move(87, 75);
    boxLine2_ = new QLabel(this);
    boxLine2_->setObjectName("L_ActiveConf2");
    boxLine2_->move(87, 88);

    info_ = pictureButton(this, "Btn_Info", Picture::Info, 516);
    options_button_ = pictureButton(this, "Btn_Opz", Picture::Options, 574);
    close_ = pictureButton(this, "Btn_Close", Picture::Close, 632);
    report_button_ = pictureButton(this, "Btn_Report", Picture::Report, 458);
    // The picture buttons share the step buttons' slot; dispatch tells them apart by the sender.
    for (QToolButton* b : {info_, options_button_, close_, report_button_})
        connect(b, &QToolButton::clicked, this, &TFMosaicoreFirmWare::Btn_SNMP_MIB_Click);

    updateLink_ = new QLabel(this);
    updateLink_->setObjectName("LL_Update");
    updateLink_->move(208, 19);
    updateLink_->setCursor(Qt::PointingHandCursor);
    setTextColor(updateLink_, Qt::blue);
    QFont underlined = updateLink_->font();
    underlined.setUnderline(true);
    updateLink_->setFont(underlined);
    updateLink_->installEventFilter(new LinkOpener(makerUrl(downloadPath(variant)), updateLink_));
    // The update link stays hidden until the timer finds a newer version.
    updateLink_->hide();

    webLabel_ = new QLabel(makerSiteLabel(), this);
    webLabel_->setObjectName("L_Zorvex");
    setTextColor(webLabel_, kGreyText);
    webLabel_->setFont(bold);
    webLabel_->setCursor(Qt::PointingHandCursor);
    webLabel_->installEventFilter(new LinkOpener(makerUrl(homePagePath(variant)), webLabel_));
    placeLabel(webLabel_, 125);
    webLabel_->hide();

    // Ten labels are always made; layOutSteps shows only those with a step row.
    for (int i = 0; i < 10; ++i) {
        stepLabels_[i] = new QLabel(this);
        stepLabels_[i]->setObjectName(QString("L_Step%1").arg(i + 1));
        stepLabels_[i]->move(16, kStepLabelTop + kStepPitch * i);
        stepLabels_[i]->hide();
    }
    // One hidden button is made for each known step; layOutSteps shows only those the variant
    // places.
    for (const StepButtonInfo& info : allStepButtons()) {
        auto* b = new QPushButton(this);
        b->setObjectName(qs(info.objectName));
        b->resize(170, 36);
        b->hide();
        connect(b, &QPushButton::clicked, this, &TFMosaicoreFirmWare::Btn_SNMP_MIB_Click);
        buttons_[info.button] = b;
    }
    // It must come after the loop above, since it moves and shows buttons out of buttons_.
    layOutSteps();

    updateTimer_ = new QTimer(this);
    updateTimer_->setObjectName("Timer_Update");
    // The first check waits kFirstUpdateCheckMs; Timer_UpdateTimer then switches to the regular
    // interval.
    updateTimer_->setInterval(kFirstUpdateCheckMs);
    connect(updateTimer_, &QTimer::timeout, this, &TFMosaicoreFirmWare::Timer_UpdateTimer);

    shell_.startUp();
    // The timer was created above, because armUpdateTimer starts or stops it.
    armUpdateTimer();
    setWindowTitle(qs(variant.info().title));
    shell_.setLanguage(loadLanguage(texts_, shell_.dirs().language, shell_.settings().language));

    addWindow("TFNew_Project", windowMaker<TFNew_Project>(*this, shell_, texts_));
    addWindow("TFOpenConf", windowMaker<TFOpenConf>(*this, shell_, texts_));
    addWindow("TFAbout", [this]() -> QDialog* { return new TFAbout(shell_.variant(), this); });
    addWindow("TFSoftOptions", [this]() -> QDialog* {
        auto* options = new TFSoftOptions(shell_, texts_, this);
        // The options window joins the language listeners only when it is first built, so it is
        // relabelled only after it exists.
        addLanguageListener([options] { options->Set_Lang(); });
        options->setLanguageChanged([this] { Change_Language(); });
        options->setAdvancedFunctions([this] {
            if (QDialog* window = stepWindow("TFAdvanceFunctions")) runModal(*window);
        });
        return options;
    });
    addWindow("TFReport", [this]() -> QDialog* { return new TFReport(shell_, texts_, this); });
    createStepWindows(*this, shell_, texts_);
    Set_Lang();
}

TFMosaicoreFirmWare::~TFMosaicoreFirmWare() = default;

void TFMosaicoreFirmWare::layOutSteps() {
    // Row i shows label i and moves its buttons to row i's height, so the variant's step count
    // must stay within the ten labels made in the constructor.
    const auto steps = shell_.variant().steps();
    for (std::size_t i = 0; i < steps.size(); ++i) {
        const int top = kStepButtonTop + kStepPitch * static_cast<int>(i);
        stepLabels_[i]->show();
        buttons_[steps[i].left]->move(kLeftColumn, top);
        buttons_[steps[i].left]->show();
        if (steps[i].right) {
            buttons_[*steps[i].right]->move(kRightColumn, top);
            buttons_[*steps[i].right]->show();
        }
    }
    // webLabelStep counts rows from 1, and 0 means no web label; step 3, for example, puts the
    // label at 128 + 88 = 216, level with row 3's label.
    if (const int webStep = shell_.variant().webLabelStep()) {
        webLabel_->move(565, kStepLabelTop + kStepPitch * (webStep - 1));
        webLabel_->show();
    }
    if (shell_.variant().hasScanDecode()) {
        QPushButton* scan = buttons_[StepButton::ScanDecode];
        scan->setGeometry(516, 70, 166, 36);
        scan->show();
    }
    // The height follows the Create Bin button: at y 200 the separator stands at 251, its bottom()
    // is 251 for a 1-pixel frame, and the window is 251 + 1 + 15 = 267 high.
    const int updateTop = buttons_[StepButton::CreateBin]->y();
    auto* separator = new QFrame(this);
    separator->setObjectName("Separator");
    separator->setFrameShape(QFrame::HLine);
    separator->setGeometry(10, updateTop + kSeparatorBelowUpdate, 674, 1);
    setFixedSize(694, separator->geometry().bottom() + 1 + kBottomBelowSeparator);
}

// at throws for a step without a button instead of adding one.
QPushButton* TFMosaicoreFirmWare::button(StepButton step) const { return buttons_.at(step); }

TFNew_Project* TFMosaicoreFirmWare::newProjectDialog() {
    // The cast relies on the maker registered under this name building this class; stepWindow's
    // assertion checks only the object name.
    return static_cast<TFNew_Project*>(stepWindow("TFNew_Project"));
}

TFOpenConf* TFMosaicoreFirmWare::openDialog() { return static_cast<TFOpenConf*>(stepWindow("TFOpenConf")); }

TFSoftOptions* TFMosaicoreFirmWare::optionsDialog() { return static_cast<TFSoftOptions*>(stepWindow("TFSoftOptions")); }

TFReport* TFMosaicoreFirmWare::reportDialog() { return static_cast<TFReport*>(stepWindow("TFReport")); }

void TFMosaicoreFirmWare::setStepAction(StepButton step, std::function<void()> action) {
    actions_[step] = std::move(action);
}

void TFMosaicoreFirmWare::addWindow(const QString& name, std::function<QDialog*()> make) {
    windows_.push_back({name, std::move(make)});
}

void TFMosaicoreFirmWare::addStepWindow(StepButton step, const QString& name, std::function<QDialog*()> make) {
    // The name is also recorded against the step so openStepWindow can find its button, and the
    // step's action runs the window modally.
    addWindow(name, std::move(make));
    stepWindows_[name] = step;
    setStepAction(step, [this, name] { runModal(*stepWindow(name)); });
}

QDialog* TFMosaicoreFirmWare::stepWindow(const QString& name) {
    // Unknown names give null; callers that dereference the result need the name registered first.
    // A window is built on the first request and the same pointer is returned after that.
    const auto found = std::ranges::find(windows_, name, &LazyWindow::name);
    if (found == windows_.end()) return nullptr;
    if (!found->made) {
        found->made = found->make();
        // A maker must give its window the object name it was registered under.
        Q_ASSERT(found->made->objectName() == name);
    }
    return found->made;
}

QStringList TFMosaicoreFirmWare::stepWindowNames() const {
    // Names come in registration order, whether or not the window has been built.
    QStringList names;
    for (const LazyWindow& window : windows_) names << window.name;
    return names;
}

bool TFMosaicoreFirmWare::openStepWindow(const QString& name) {
    const auto found = stepWindows_.find(name);
    if (found == stepWindows_.end()) return false;
    // Going through the button's click sends the request down the same dispatch path, with the
    // project check and lock; a hidden or disabled button refuses it and the call returns false.
    QPushButton* step = buttons_.at(found->second);
    if (!step->isVisible() || !step->isEnabled()) return false;
    step->click();
    return true;
}

void TFMosaicoreFirmWare::Set_Lang() {
    begin_->setText(entry(texts_, 0));
    placeLabel(begin_, 60);
    for (int i = 0; i < 10; ++i) {
        // Only the first eight labels have language entries; index 8 and 9 read the fixed "Step 9"
        // and "Step 10".
        stepLabels_[i]->setText(i < 8 ? entry(texts_, i + 1) : QString("Step %1").arg(i + 1));
        placeLabel(stepLabels_[i], 60);
    }
    if (shell_.projectOpen()) {
        // A name longer than the box is cut short with "…"; its tool tip holds it whole.
        const QString name = qs(shell_.projectName());
        boxLine1_->setText(entry(texts_, 11));
        boxLine2_->setText(boxLine2_->fontMetrics().elidedText(name, Qt::ElideRight, kActiveConfTextWidth));
        boxLine2_->setToolTip(name);
    } else {
        boxLine1_->setText(entry(texts_, 9));
        boxLine2_->setText(entry(texts_, 10));
        boxLine2_->setToolTip(QString());
    }
    placeLabel(boxLine1_, kActiveConfTextWidth, 16);
    placeLabel(boxLine2_, kActiveConfTextWidth, 16);
    info_->setToolTip(entry(texts_, 12));
    options_button_->setToolTip(entry(texts_, 13));
    close_->setToolTip(entry(texts_, 14));
    report_button_->setToolTip("Report");
    for (const StepButtonInfo& info : allStepButtons())
        buttons_[info.button]->setText(info.captionEntry < 0 ? qs(info.fixedCaption)
                                                             : entry(texts_, info.captionEntry));
}

void TFMosaicoreFirmWare::Change_Language() {
    // This window is relabelled first, then each listener in the order it was added.
    Set_Lang();
    for (const auto& relabel : languageListeners_) relabel();
}

void TFMosaicoreFirmWare::addLanguageListener(std::function<void()> relabel) {
    languageListeners_.push_back(std::move(relabel));
}

void TFMosaicoreFirmWare::showEvent(QShowEvent* event) {
    FormShow();
    QWidget::showEvent(event);
}

// The SNMP steps follow the project's map where the variant lets them; elsewhere they stay on.
void TFMosaicoreFirmWare::FormShow() { Select_Type(); }

void TFMosaicoreFirmWare::Select_Type() {
    // It runs at every show and again after the PrmGen step, so the Trap and MIB buttons follow
    // the current ParGen file.
    const bool enabled = snmpStepsEnabled(shell_.variant(), shell_.projectFile(ProjectFile::ParGen));
    buttons_[StepButton::SnmpTrap]->setEnabled(enabled);
    buttons_[StepButton::SnmpMib]->setEnabled(enabled);
}

void TFMosaicoreFirmWare::armUpdateTimer() {
    if (shell_.settings().enableInternet && shell_.settings().enableUpdate) {
        // Start is skipped while the timer runs, since start would reset a countdown already in
        // progress.
        if (!updateTimer_->isActive()) updateTimer_->start();
    } else {
        updateTimer_->stop();
    }
}

void TFMosaicoreFirmWare::Timer_UpdateTimer() {
    // The timer is stopped during the query and started again afterwards, with the regular
    // interval replacing the first delay.
    updateTimer_->stop();
    const Variant variant = shell_.variant();
    const QString answer = httpGet(makerUrl(versionQueryPath(variant)));
    if (isNewerVersion(answer.toStdString(), updateIdentity(variant).version)) {
        updateLink_->setText(entry(texts_, 16));
        placeLabel(updateLink_, widthToShowText(updateLink_));
        updateLink_->show();
    } else {
        updateLink_->hide();
    }
    updateTimer_->setInterval(kUpdateCheckIntervalMs);
    updateTimer_->start();
}

// sender() is set only when the slot runs from a signal; a direct call gives null, which matches
// no button.
void TFMosaicoreFirmWare::Btn_SNMP_MIB_Click() { dispatch(sender()); }

void TFMosaicoreFirmWare::dispatch(QObject* sender) {
    // New and Open are handled before the step loop, so they need no open project and take no
    // lock.
    if (sender == buttons_[StepButton::New]) {
        if (runDialog_(*newProjectDialog()) == QDialog::Accepted) Set_Lang();
        return;
    }
    if (sender == buttons_[StepButton::Open]) {
        if (runDialog_(*openDialog()) == QDialog::Accepted) {
            // openDialog() returns the same window that was just accepted, so Name_Conf reads the
            // user's choice.
            shell_.openProject(openDialog()->Name_Conf().toStdString());
            Set_Lang();
        }
        return;
    }
    if (sender == close_) {
        close();
        return;
    }
    if (sender == info_) {
        runDialog_(*stepWindow("TFAbout"));
        return;
    }
    if (sender == report_button_) {
        // The report reads the project and writes nothing to it, so it takes no lock.
        if (const auto fault = shell_.requireProject())
            showError(this, qs(renderFault(*fault, texts_)));
        else
            runDialog_(*reportDialog());
        return;
    }
    if (sender == options_button_) {
        // Settings are saved only when the dialog is accepted, and the timer is re-armed because
        // the internet and update settings may have changed.
        if (runDialog_(*optionsDialog()) == QDialog::Accepted) {
            if (const SaveResult saved = shell_.saveSettings(); !saved)
                showError(this, qs(renderFault(*saved.fault, texts_)));
            armUpdateTimer();
        }
        return;
    }
    for (const auto& [step, b] : buttons_)
        if (sender == b) {
            if (const auto fault = shell_.requireProject()) {
                showError(this, qs(renderFault(*fault, texts_)));
                return;
            }
            // A step window reads the project when it opens and writes it at OK, so the
            // project stays locked until the step ends: a command line change meanwhile
            // would be overwritten.
            ProjectLock lock;
            // The lock lives until dispatch returns, so it covers the whole of runStep.
            if (const auto fault = lock.acquire(shell_.activeProjectPath())) {
                showError(this, qs(renderFault(*fault, texts_)));
                return;
            }
            runStep(step);
            return;
        }
}

void TFMosaicoreFirmWare::runStep(StepButton step) {
    // Scan Decode asks before running when the M-Bus project file already exists; answering No
    // stops the step.
    if (step == StepButton::ScanDecode && std::filesystem::exists(shell_.projectFile(ProjectFile::MBus)) &&
        !askYesNo(this, entry(texts_, 973)))
        return;
    // A step with no registered action gets a warning instead of running anything.
    if (const auto action = actions_.find(step); action != actions_.end())
        action->second();
    else
        showWarning(this, "This step is not available in this version.");
    // FormShow reads ParGen again through Select_Type, so the SNMP buttons follow that file as it
    // stands after the step.
    if (step == StepButton::PrmGen) FormShow();
}

ProgramWait TFMosaicoreFirmWare::Start_Program(const std::filesystem::path& program,
                                               const std::vector<std::string>& arguments, bool hidden) {
    ProgramOptions options;
    options.hidden = hidden;
    // Painting goes on while the updater runs, but no click or key reaches the windows.
    options.idle = [] { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents); };
    return startProgram(program, arguments, options);
}

void TFMosaicoreFirmWare::closeEvent(QCloseEvent* event) {
    // Settings are saved on every close; a failed save is reported, but the window still closes.
    if (const SaveResult saved = shell_.saveSettings(); !saved) showError(this, qs(renderFault(*saved.fault, texts_)));
    event->accept();
}

} // namespace mosaicor::gui
