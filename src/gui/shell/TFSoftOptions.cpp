/*
 * Options dialog with a language page that pages through the available languages in clickable
 * slots. Connection, advanced and table-settings pages are added only for the variants that have
 * them. A LanguageChoice holds the paging and the selected language. Each show replaces it with a
 * fresh one built from the language directory and the settings, reloads the check boxes from the
 * settings and redraws the language page. Choosing a slot asks for confirmation, lets the choice
 * accept it, runs the languageChanged_ callback and relabels the dialog. The choices reach the
 * shell's setters only through OK.
 */
#include "gui/shell/TFSoftOptions.h"

#include <QCheckBox>
#include <QEvent>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QTabWidget>

#include "core/project/update_check.h"
#include "gui/common/messages.h"
#include "gui/common/text.h"
#include "gui/common/title_panel.h"
#include "gui/shell/links.h"
#include "gui/shell/update_client.h"

namespace mosaicor::gui {
namespace {

// A click on a slot's picture or label chooses that slot's language.
class SlotClick : public QObject {
public:
    // The filter is parented to the label it watches, so it is deleted with that label. The slot
    // is a position on the current page.
    SlotClick(int slot, TFSoftOptions* options, QObject* parent) : QObject(parent), slot_(slot), options_(options) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // Only the button release counts as a click, and it is consumed; every other event passes
        // on to the label.
        if (event->type() == QEvent::MouseButtonRelease) {
            options_->chooseSlot(slot_);
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    int slot_;
    TFSoftOptions* options_;
};

} // namespace

TFSoftOptions::TFSoftOptions(Shell& shell, LanguageTable& texts, QWidget* parent)
    : QDialog(parent), shell_(shell), texts_(texts),
      choice_(std::make_unique<LanguageChoice>(shell.dirs().language, shell.settings().language)) {
    setObjectName("TFSoftOptions");
    setFixedSize(480, 360);
    const Variant variant = shell_.variant();
    title_ = new TitlePanel(variant, this);
    title_->setGeometry(0, 0, 480, kTitleHeight);
    pages_ = new QTabWidget(this);
    pages_->setObjectName("PC_Options");
    pages_->setGeometry(8, 76, 464, 240);

    languagePage_ = new QWidget;
    languagePage_->setObjectName("TS_Language");
    selected_ = new QLabel(languagePage_);
    selected_->setObjectName("L_SelectedLanguage");
    selected_->move(12, 8);
    for (int slot = 0; slot < LanguageChoice::kSlotsPerPage; ++slot) {
        // Slots sit three to a row, 148 pixels apart across and 76 down, so slot 4 is at x 160, y
        // 108.
        const int x = 12 + 148 * (slot % 3);
        const int y = 32 + 76 * (slot / 3);
        slotPictures_[slot] = new QLabel(languagePage_);
        slotPictures_[slot]->setObjectName(QString("Img_Lang%1").arg(slot));
        slotPictures_[slot]->setGeometry(x, y, 48, 32);
        slotPictures_[slot]->setScaledContents(true);
        slotNames_[slot] = new QLabel(languagePage_);
        slotNames_[slot]->setObjectName(QString("L_Lang%1").arg(slot));
        slotNames_[slot]->setGeometry(x, y + 36, 140, 18);
        for (QLabel* clickable : {slotPictures_[slot], slotNames_[slot]}) {
            clickable->setCursor(Qt::PointingHandCursor);
            // Both a slot's picture and its name get a filter, so clicking either one chooses that
            // slot.
            clickable->installEventFilter(new SlotClick(slot, this, clickable));
        }
    }
    pageLabel_ = new QLabel(languagePage_);
    pageLabel_->setObjectName("L_Page");
    pageLabel_->move(190, 186);
    previous_ = new QPushButton(languagePage_);
    previous_->setObjectName("Btn_Previous");
    previous_->setGeometry(12, 180, 90, 26);
    next_ = new QPushButton(languagePage_);
    next_->setObjectName("Btn_Next");
    next_->setGeometry(352, 180, 90, 26);
    connect(previous_, &QPushButton::clicked, this, &TFSoftOptions::previousPage);
    connect(next_, &QPushButton::clicked, this, &TFSoftOptions::nextPage);
    pages_->addTab(languagePage_, QString());

    // The connection page is left out for OEM variants. Set_Lang, showEvent and Btn_OK_Click test
    // its widgets before touching them.
    if (!variant.isOem()) {
        connectionPage_ = new QWidget;
        connectionPage_->setObjectName("TS_Connection");
        internet_ = new QCheckBox(connectionPage_);
        internet_->setObjectName("CB_Internet");
        internet_->setGeometry(12, 12, 420, 20);
        update_ = new QCheckBox(connectionPage_);
        update_->setObjectName("CB_Update");
        update_->setGeometry(12, 40, 420, 20);
        checkUpdate_ = new QPushButton(connectionPage_);
        checkUpdate_->setObjectName("Btn_CheckUpdate");
        checkUpdate_->setGeometry(12, 72, 200, 28);
        updateResult_ = new QLabel(connectionPage_);
        updateResult_->setObjectName("LL_UpdateResult");
        updateResult_->move(12, 112);
        // The link starts with an empty URL; checkAvailableUpdate sets a download URL only when it
        // finds a newer version.
        updateResultLink_ = new LinkOpener(QUrl(), updateResult_);
        updateResult_->installEventFilter(updateResultLink_);
        // Both boxes re-apply the rules on click, because the update box depends on the internet
        // box.
        connect(internet_, &QCheckBox::clicked, this, &TFSoftOptions::applyCheckBoxRules);
        connect(update_, &QCheckBox::clicked, this, &TFSoftOptions::applyCheckBoxRules);
        connect(checkUpdate_, &QPushButton::clicked, this, &TFSoftOptions::checkAvailableUpdate);
        pages_->addTab(connectionPage_, QString());
    }
    if (variant.hasAdvancedFunctions()) {
        advancedPage_ = new QWidget;
        advancedPage_->setObjectName("TS_Advanced");
        openAdvanced_ = new QPushButton(advancedPage_);
        openAdvanced_->setObjectName("Btn_OpenAdvanced");
        openAdvanced_->setGeometry(12, 12, 240, 28);
        connect(openAdvanced_, &QPushButton::clicked, this, [this] {
            // advancedFunctions_ is a callback set from outside this file; until it is set, the
            // button only warns.
            if (advancedFunctions_)
                advancedFunctions_();
            else
                showWarning(this, "This function is not available in this version.");
        });
        pages_->addTab(advancedPage_, QString());
    }
    // This page exists only for CAN SNMP agents. Its texts are fixed English, and Set_Lang does
    // not relabel them.
    if (variant.isSnmpAgent() && variant.is(Family::Can)) {
        auto* settingsPage = new QWidget;
        settingsPage->setObjectName("TS_Settings");
        jumpField_ = new QCheckBox("Jump into next field in the tables by pressing the Enter Key", settingsPage);
        jumpField_->setObjectName("CB_JumpField");
        jumpField_->setGeometry(12, 12, 440, 20);
        autoSize_ = new QCheckBox("Enable Auto Size of Table Columns by Double Click", settingsPage);
        autoSize_->setObjectName("CB_AutoSize");
        autoSize_->setGeometry(12, 40, 440, 20);
        pages_->addTab(settingsPage, "Software Settings");
    }

    ok_ = new QPushButton(this);
    ok_->setObjectName("Btn_OK");
    ok_->setGeometry(300, 326, 80, 26);
    cancel_ = new QPushButton(this);
    cancel_->setObjectName("Btn_Cancel");
    cancel_->setGeometry(388, 326, 80, 26);
    connect(ok_, &QPushButton::clicked, this, &TFSoftOptions::Btn_OK_Click);
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    Set_Lang();
}

TFSoftOptions::~TFSoftOptions() = default;

void TFSoftOptions::Set_Lang() {
    // The numbers are entries of the language table. Relabelling runs again after each accepted
    // language choice.
    setWindowTitle(entry(texts_, 51));
    title_->setHeading(entry(texts_, 52));
    pages_->setTabText(pages_->indexOf(languagePage_), entry(texts_, 53));
    if (connectionPage_) {
        pages_->setTabText(pages_->indexOf(connectionPage_), entry(texts_, 54));
        internet_->setText(entry(texts_, 60));
        update_->setText(entry(texts_, 61));
        checkUpdate_->setText(entry(texts_, 62));
    }
    if (advancedPage_) {
        pages_->setTabText(pages_->indexOf(advancedPage_), entry(texts_, 855));
        openAdvanced_->setText(entry(texts_, 856));
    }
    previous_->setText(entry(texts_, 58));
    next_->setText(entry(texts_, 59));
    ok_->setText(entry(texts_, 63));
    cancel_->setText(entry(texts_, 64));
    // The language page is redrawn too, because its selected-language and page labels come from
    // the table.
    showLanguagePage();
}

void TFSoftOptions::showEvent(QShowEvent* event) {
    // The choice is rebuilt on each show, so paging from an earlier opening is dropped and the
    // choice starts from the language in the settings.
    choice_ = std::make_unique<LanguageChoice>(shell_.dirs().language, shell_.settings().language);
    pages_->setCurrentWidget(languagePage_);
    const Settings& settings = shell_.settings();
    if (internet_) {
        internet_->setChecked(settings.enableInternet);
        update_->setChecked(settings.enableUpdate);
        updateResult_->hide();
        // The enabled state of the update controls is derived from the freshly loaded boxes, not
        // kept from the last opening.
        applyCheckBoxRules();
    }
    if (jumpField_) {
        jumpField_->setChecked(settings.jumpFieldTables);
        autoSize_->setChecked(settings.doubleClickAutoSize);
    }
    showLanguagePage();
    QDialog::showEvent(event);
}

void TFSoftOptions::showLanguagePage() {
    selected_->setText(qs(choice_->selectedLabel(texts_)));
    placeLabel(selected_, 430);
    const auto shownSlots = choice_->visibleSlots();
    for (int slot = 0; slot < LanguageChoice::kSlotsPerPage; ++slot) {
        // The last page may hold fewer languages than there are slots: with two languages shown,
        // slots 2 and up are hidden.
        const bool used = slot < static_cast<int>(shownSlots.size());
        slotNames_[slot]->setVisible(used);
        // A picture is shown only when that language has one, while the name is shown in every
        // used slot.
        slotPictures_[slot]->setVisible(used && shownSlots[static_cast<std::size_t>(slot)].picture.has_value());
        if (!used) continue;
        const LanguageSlot& shown = shownSlots[static_cast<std::size_t>(slot)];
        slotNames_[slot]->setText(qs(shown.language));
        if (shown.picture) slotPictures_[slot]->setPixmap(QPixmap(QString::fromStdString(shown.picture->string())));
    }
    pageLabel_->setText(qs(choice_->pageLabel(texts_)));
    placeLabel(pageLabel_, 150);
    // Without a language file there is no page to count.
    pageLabel_->setVisible(choice_->pageCount() > 0);
    previous_->setVisible(choice_->previousVisible());
    next_->setVisible(choice_->nextVisible());
}

void TFSoftOptions::nextPage() {
    choice_->next();
    showLanguagePage();
}

void TFSoftOptions::previousPage() {
    choice_->previous();
    showLanguagePage();
}

void TFSoftOptions::chooseSlot(int slot) {
    // An empty question leaves everything as it was, and so does a No answer.
    const std::string question = choice_->confirmationText(texts_, slot);
    if (question.empty() || !askYesNo(this, qs(question))) return;
    // When accept refuses, neither the callback nor the relabelling runs.
    if (!choice_->accept(slot, texts_)) return;
    if (languageChanged_) languageChanged_();
    Set_Lang();
}

void TFSoftOptions::applyCheckBoxRules() {
    // Updates need the internet. With the internet box clear, the update box is disabled, and the
    // check button is enabled only while the update box is both enabled and ticked.
    update_->setEnabled(internet_->isChecked());
    checkUpdate_->setEnabled(update_->isEnabled() && update_->isChecked());
}

void TFSoftOptions::checkAvailableUpdate() {
    const Variant variant = shell_.variant();
    const QString answer = httpGet(makerUrl(versionQueryPath(variant)));
    // The server's answer is compared as a version string with this variant's own version.
    const bool newer = isNewerVersion(answer.toStdString(), updateIdentity(variant).version);
    // Entry 65 announces a newer version and is styled as a link to the variant's download page.
    // Entry 66 is plain text with an empty URL.
    updateResult_->setText(entry(texts_, newer ? 65 : 66));
    updateResult_->setStyleSheet(newer ? "color: blue; text-decoration: underline" : "");
    updateResult_->setCursor(newer ? Qt::PointingHandCursor : Qt::ArrowCursor);
    updateResultLink_->setUrl(newer ? makerUrl(downloadPath(variant)) : QUrl());
    placeLabel(updateResult_, 430);
    updateResult_->show();
}

void TFSoftOptions::Btn_OK_Click() {
    // Only OK hands the choices to the shell: the language in use, plus the check boxes of those
    // pages that exist.
    shell_.setLanguage(choice_->languageInUse());
    if (internet_) shell_.setInternetOptions(internet_->isChecked(), update_->isChecked());
    if (jumpField_) shell_.setTableOptions(jumpField_->isChecked(), autoSize_->isChecked());
    accept();
}

} // namespace mosaicor::gui
