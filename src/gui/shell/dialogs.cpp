/*
 * Implements three fixed-size dialogs. The new-project dialog asks the shell to create a project
 * and stays open, showing the error, when creation fails. The open dialog refills its list from
 * the shell each time it is shown and keeps the current row's text as the answer. The about dialog
 * shows the variant's information; for non-OEM variants it adds clickable links to the maker's
 * site. The texts of the first two dialogs come from the language table by number, and Set_Lang
 * reapplies them, so it can be called again after a language change.
 */
#include "gui/shell/dialogs.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>

#include "gui/common/messages.h"
#include "gui/common/text.h"
#include "gui/common/text_fit.h"
#include "gui/common/title_panel.h"
#include "gui/shell/links.h"

namespace mosaicor::gui {

TFNew_Project::TFNew_Project(Shell& shell, const LanguageTable& texts, QWidget* parent)
    : QDialog(parent), shell_(shell), texts_(texts) {
    setObjectName("TFNew_Project");
    setFixedSize(331, 162);
    title_ = new TitlePanel(shell.variant(), this);
    title_->setGeometry(0, 0, 331, kTitleHeight);
    label_ = new QLabel(this);
    label_->move(16, 80);
    name_ = new QLineEdit(this);
    name_->setObjectName("E_Name");
    name_->setGeometry(16, 98, 299, 22);
    ok_ = new QPushButton(this);
    ok_->setObjectName("Btn_OK");
    ok_->setGeometry(150, 128, 80, 26);
    cancel_ = new QPushButton(this);
    cancel_->setObjectName("Btn_Cancel");
    cancel_->setGeometry(235, 128, 80, 26);
    connect(ok_, &QPushButton::clicked, this, &TFNew_Project::Btn_OK_Click);
    // Pressing Return in the name field runs the same check as the OK button.
    connect(name_, &QLineEdit::returnPressed, this, &TFNew_Project::Btn_OK_Click);
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    // Called last because it sets the texts of widgets that must already exist.
    Set_Lang();
}

void TFNew_Project::Set_Lang() {
    setWindowTitle(entry(texts_, 38));
    title_->setHeading(entry(texts_, 39));
    label_->setText(entry(texts_, 40));
    placeLabel(label_, 330);
    ok_->setText(entry(texts_, 41));
    cancel_->setText(entry(texts_, 42));
}

void TFNew_Project::showEvent(QShowEvent* event) {
    // Clears the field on each show, so a reused dialog never offers the previous name.
    name_->clear();
    name_->setFocus();
    QDialog::showEvent(event);
}

void TFNew_Project::Btn_OK_Click() {
    // A present fault means creation failed: the dialog stays open with the name still in the
    // field, so the user can correct it.
    if (const auto fault = shell_.createProject(name_->text().toStdString())) {
        showError(this, qs(renderFault(*fault, texts_)));
        return;
    }
    accept();
}

TFOpenConf::TFOpenConf(Shell& shell, const LanguageTable& texts, QWidget* parent)
    : QDialog(parent), shell_(shell), texts_(texts) {
    setObjectName("TFOpenConf");
    setFixedSize(377, 351);
    title_ = new TitlePanel(shell.variant(), this);
    title_->setGeometry(0, 0, 377, kTitleHeight);
    label_ = new QLabel(this);
    label_->move(16, 80);
    list_ = new QListWidget(this);
    list_->setObjectName("LB_Conf");
    list_->setGeometry(16, 98, 345, 210);
    ok_ = new QPushButton(this);
    ok_->setObjectName("Btn_OK");
    ok_->setGeometry(196, 317, 80, 26);
    cancel_ = new QPushButton(this);
    cancel_->setObjectName("Btn_Cancel");
    cancel_->setGeometry(281, 317, 80, 26);
    // chosen_ always follows the current row, so Name_Conf is the text of whatever row was current
    // last.
    connect(list_, &QListWidget::currentTextChanged, this, [this](const QString& text) { chosen_ = text; });
    connect(list_, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
    // OK accepts even when no row is current; the caller then gets an empty name.
    connect(ok_, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    Set_Lang();
}

void TFOpenConf::Set_Lang() {
    setWindowTitle(entry(texts_, 46));
    title_->setHeading(entry(texts_, 47));
    label_->setText(entry(texts_, 48));
    placeLabel(label_, 330);
    ok_->setText(entry(texts_, 49));
    cancel_->setText(entry(texts_, 50));
}

void TFOpenConf::showEvent(QShowEvent* event) {
    list_->clear();
    // Cleared after the list, so Name_Conf is empty until a row becomes current in this showing.
    chosen_.clear();
    const auto projects = shell_.listProjects();
    for (const auto& name : projects) list_->addItem(qs(name));
    // Setting the current row fires currentTextChanged, which fills chosen_, so OK without a click
    // returns the preselected project.
    if (const auto index = shell_.preselect(projects)) list_->setCurrentRow(static_cast<int>(*index));
    QDialog::showEvent(event);
}

namespace {

// The pictures are drawn: the maker's mark, or the OEM brand's name in a frame.
QPixmap aboutPicture(const Variant& variant) {
    // Is 81 by 81 pixels, the same size as the Img_Logo label, so the picture fills it without
    // scaling.
    QPixmap picture(81, 81);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    QFont font = painter.font();
    // OEM variants get their brand name in a grey frame; the others get a filled circle with a
    // letter.
    if (variant.isOem()) {
        painter.setPen(QPen(Qt::darkGray, 2));
        painter.drawRect(2, 2, 77, 77);
        font.setPointSize(12);
        font.setBold(true);
        painter.setFont(font);
        painter.drawText(picture.rect(), Qt::AlignCenter, qs(variant.info().oemBrand));
    } else {
        painter.setBrush(QColor(0x1F, 0x4E, 0x8C));
        painter.setPen(Qt::NoPen);
        painter.drawEllipse(4, 4, 73, 73);
        painter.setPen(Qt::white);
        font.setPointSize(36);
        font.setBold(true);
        painter.setFont(font);
        painter.drawText(picture.rect(), Qt::AlignCenter, "Z");
    }
    return picture;
}

// Creates a named label at a fixed position and passes it to placeLabel with a width of 290.
QLabel* addLabel(QWidget* parent, const QString& name, const QString& text, int x, int y) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->move(x, y);
    placeLabel(label, 290);
    return label;
}

} // namespace

// Stores a copy of the variant, because the variant_ member is held by value; showEvent uses that
// copy later to draw the picture.
TFAbout::TFAbout(const Variant& variant, QWidget* parent) : QDialog(parent), variant_(variant) {
    setObjectName("TFAbout");
    setWindowTitle("About...");
    setFixedSize(406, 148);
    const VariantInfo& info = variant.info();

    auto* picture = new QLabel(this);
    picture->setObjectName("Img_Logo");
    picture->setGeometry(8, 8, 81, 81);
    // Kept so that showEvent can draw the picture on the first show.
    picture_ = picture;

    addLabel(this, "L_Software", "Software Mosaicor ", 100, 8);
    description_ = addLabel(this, "L_Description", qs(info.description), 100, 26);
    QFont bold = description_->font();
    bold.setBold(true);
    description_->setFont(bold);
    addLabel(this, "L_CodeCaption", "Software Code : ", 100, 52);
    addLabel(this, "L_Code", qs(info.toolCode), 220, 52);
    addLabel(this, "L_VersionCaption", "Version :", 100, 70);
    addLabel(this, "L_Version", qs(info.version), 220, 70);
    addLabel(this, "L_DocCaption", "Document Code :", 100, 88);
    addLabel(this, "L_DocCode", qs(info.manualCode), 220, 88);

    // Only non-OEM variants get the web label and a clickable picture; OEM variants show plain
    // information.
    if (!variant.isOem()) {
        QLabel* web = addLabel(this, "L_Web", makerSiteLabel(), 220, 120);
        web->setCursor(Qt::PointingHandCursor);
        setTextColor(web, kGreyText);
        QFont bold = web->font();
        bold.setBold(true);
        web->setFont(bold);
        placeLabel(web, 180);
        // The LinkOpener is parented to the label, so it is deleted with the label; as an event
        // filter it opens the URL when the mouse button is released.
        web->installEventFilter(new LinkOpener(makerUrl(homePagePath(variant)), web));
        picture->setCursor(Qt::PointingHandCursor);
        picture->installEventFilter(new LinkOpener(makerUrl(homePagePath(variant)), picture));
    }
    auto* ok = new QPushButton("OK", this);
    ok->setObjectName("Btn_OK");
    ok->setGeometry(8, 114, 81, 26);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
}

void TFAbout::showEvent(QShowEvent* event) {
    // Drawn and measured when first shown, not at start-up.
    if (picture_->pixmap().isNull()) {
        picture_->setPixmap(aboutPicture(variant_));
        // A long description widens the window rather than being cut.
        const int needed = widthToShowText(description_);
        if (needed > description_->width()) {
            placeLabel(description_, needed);
            // Widens the dialog to the description's right edge plus an 8-pixel margin. For
            // example, a description at x = 100 needing 350 pixels gives 458, which is wider than
            // 406.
            setFixedSize(std::max(width(), description_->x() + needed + 8), height());
        }
    }
    QDialog::showEvent(event);
}

} // namespace mosaicor::gui
