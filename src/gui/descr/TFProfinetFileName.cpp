/*
 * Implements the dialog that builds a PROFINET GSDML file name from a fixed prefix, a part the
 * user types and a date suffix, and the save step that follows it. The dialog lays out its three
 * columns on each show and on each language change while visible, widening where the fixed parts
 * or translated headings need more room. OK checks the typed part, builds the name and accepts.
 * addProfinetFileNameWindow registers the dialog for creation on first use and hooks the step
 * button: after an accepted run, saveProfinetXml asks for a path through the dialog's save
 * callback, derives the real target, confirms an overwrite and writes the file.
 */
#include "gui/descr/TFProfinetFileName.h"

#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <algorithm>
#include <filesystem>

#include "core/descr/gsdml.h"
#include "gui/common/messages.h"
#include "gui/common/step_host.h"
#include "gui/common/text.h"
#include "gui/common/text_fit.h"
#include "gui/common/title_panel.h"

namespace mosaicor::gui {
namespace {

// Language-table entry of the overwrite question asked in saveProfinetXml.
constexpr int kMsgOverwrite = 196;

// The wide layout sets shift_ to 10, which moves the user column's default start and widens the
// default window by that much.
bool wideLayout(const Variant& variant) { return variant.has(kWideNameWindow); }

// The usual places, before the shift of the wide layout.
constexpr int kWidth = 540;
constexpr int kHeight = 205;
constexpr int kLeft = 16;
constexpr int kUserX = 179;
constexpr int kUserWidth = 260;
constexpr int kGap = 8;

// Labels given x 0 or width 0 here get their real place and width from placeColumns.
QLabel* addLabel(QWidget* parent, const char* name, int x, int y, int width) {
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    label->move(x, y);
    placeLabel(label, width);
    return label;
}

std::filesystem::path toPath(const QString& text) { return std::filesystem::path(text.toStdString()); }

} // namespace

QString askGsdmlSavePath(QWidget* parent, const QString& folder, const QString& builtName) {
    // The typed name is not the file written, so the dialog must not ask about overwriting
    // it; the step asks about the real target itself.
    return QFileDialog::getSaveFileName(parent, QString(), folder + "/" + builtName,
                                        "PROFINET XML (*.xml) (" + builtName + ")", nullptr,
                                        QFileDialog::DontConfirmOverwrite);
}

// Prefix and suffix are fixed for the dialog's life; only the user part is edited.
TFProfinetFileName::TFProfinetFileName(const Variant& variant, const LanguageTable& texts, CivilDate created,
                                       QWidget* parent)
    : QDialog(parent), texts_(texts), prefix_(qs(gsdmlPrefix(variant))), suffix_(qs(gsdmlSuffix(created))),
      shift_(wideLayout(variant) ? 10 : 0) {
    setObjectName("TFProfinetFileName");
    title_ = new TitlePanel(variant, this);
    select_ = addLabel(this, "L_Select", 16, 80, 400);
    fixedHeader_ = addLabel(this, "L_FixedPart", 16, 108, 0);
    userHeader_ = addLabel(this, "L_UserPart", 0, 108, 0);
    suffixHeader_ = addLabel(this, "L_FixedPart2", 0, 108, 0);
    prefixLabel_ = addLabel(this, "L_Prefix", 16, 130, 0);
    prefixLabel_->setText(prefix_);
    userPart_ = new QLineEdit(this);
    userPart_->setObjectName("E_UserPart");
    suffixLabel_ = addLabel(this, "L_Suffix", 0, 130, 0);
    suffixLabel_->setText(suffix_);
    ok_ = new QPushButton(this);
    ok_->setObjectName("Btn_OK");
    cancel_ = new QPushButton(this);
    cancel_->setObjectName("Btn_Cancel");
    connect(ok_, &QPushButton::clicked, this, &TFProfinetFileName::Btn_OK_Click);
    // Enter in the edit runs the same check and build as OK.
    connect(userPart_, &QLineEdit::returnPressed, this, &TFProfinetFileName::Btn_OK_Click);
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    Set_Lang();
}

// Headings pass through labelText, the window title, heading and buttons through entry; the entry
// numbers are fixed per text.
void TFProfinetFileName::Set_Lang() {
    setWindowTitle(entry(texts_, 188));
    title_->setHeading(entry(texts_, 189));
    select_->setText(labelText(texts_.text(190)));
    fixedHeader_->setText(labelText(texts_.text(191)));
    userHeader_->setText(labelText(texts_.text(192)));
    suffixHeader_->setText(labelText(texts_.text(193)));
    ok_->setText(entry(texts_, 194));
    cancel_->setText(entry(texts_, 195));
    // Measured when shown: a window never opened measures nothing at start-up.
    if (isVisible()) placeColumns();
}

// Columns are measured again on every opening, so texts changed while the dialog was hidden are
// taken into account.
void TFProfinetFileName::showEvent(QShowEvent* event) {
    placeColumns();
    QDialog::showEvent(event);
}

// The three columns stand where they always have, unless the fixed parts or the headings
// need more room: then the columns to their right move over and the window grows.
void TFProfinetFileName::placeColumns() {
    // The user column starts at the widest of the default, the prefix plus 4 and the fixed heading
    // plus the gap; e.g. with no shift, a prefix needing 200 px gives 16 + 200 + 4 = 220, beyond
    // 179, so the column moves right by 41.
    const int userX = std::max(
        {kUserX + shift_, kLeft + widthToShowText(prefixLabel_) + 4, kLeft + widthToShowText(fixedHeader_) + kGap});
    // The user column is at least 260 wide and widens only for its heading.
    const int userWidth = std::max(kUserWidth, widthToShowText(userHeader_));
    const int suffixX = userX + userWidth + kGap;
    const int suffixWidth = std::max(widthToShowText(suffixLabel_), widthToShowText(suffixHeader_));
    // The window takes the widest of its default, the end of the suffix column plus the gap and
    // the select line; e.g. suffixX 447 with a 120 px suffix gives 447 + 120 + 8 = 575, more than
    // 540.
    const int width =
        std::max({kWidth + shift_, suffixX + suffixWidth + kGap, kLeft + widthToShowText(select_) + kGap});
    // Only the width grows; the height stays 205.
    setFixedSize(width, kHeight);
    title_->setGeometry(0, 0, width, kTitleHeight);
    placeLabel(select_, width - kLeft - kGap);
    placeLabel(fixedHeader_, userX - kLeft - kGap);
    placeLabel(prefixLabel_, userX - kLeft - 4);
    userHeader_->move(userX, userHeader_->y());
    placeLabel(userHeader_, userWidth);
    // The edit keeps its row, 126 down and 22 high; only its x and width follow the columns.
    userPart_->setGeometry(userX, 126, userWidth, 22);
    for (QLabel* label : {suffixHeader_, suffixLabel_}) {
        label->move(suffixX, label->y());
        placeLabel(label, width - suffixX - kGap);
    }
    // The buttons keep their distance from the right edge: OK ends 106 px in, Cancel starts 10 px
    // after it and ends 16 px in.
    ok_->setGeometry(width - 186, 169, 80, 26);
    cancel_->setGeometry(width - 96, 169, 80, 26);
}

void TFProfinetFileName::Btn_OK_Click() {
    // A user part that would leave the folder is refused with the rule text, first letter
    // capitalised, and the dialog stays open.
    if (!userPartStaysInFolder(userPart_->text().toStdString())) {
        QString rule = qs(std::string(kUserPartRule));
        rule[0] = rule[0].toUpper();
        showError(this, rule);
        return;
    }
    // Built from the same prefix and suffix the labels show, so the saved name matches what the
    // user saw.
    nameFileXml_ = qs(gsdmlFileName(prefix_.toStdString(), userPart_->text().toStdString(), suffix_.toStdString()));
    accept();
}

void saveProfinetXml(QWidget* parent, const Project& project, const LanguageTable& texts, const QString& builtName,
                     const SavePathDialog& askPath) {
    const QString chosen = askPath(parent, qs(project.directory.string()), builtName);
    if (chosen.isEmpty()) return;
    // gsdmlTarget derives the written path from the chosen one and the built name; the overwrite
    // question is about that path.
    const std::filesystem::path target = gsdmlTarget(toPath(chosen), builtName.toStdString());
    // A failing existence check leaves exists() false, so the write goes ahead without a question.
    std::error_code error;
    if (std::filesystem::exists(target, error) && !askYesNo(parent, entry(texts, kMsgOverwrite))) return;
    const GsdmlWrite write = writeGsdml(project.variant, gsdmlSources(project), target);
    if (write.fault) showError(parent, qs(renderFault(*write.fault, texts)));
}

void addProfinetFileNameWindow(StepHost& host, Shell& shell, LanguageTable& texts) {
    // The date of the program's start, not of the window's first opening.
    host.addWindow("TFProfinetFileName", [&host, &shell, &texts, start = programStartDate()]() -> QDialog* {
        auto* window = new TFProfinetFileName(shell.variant(), texts, start, host.host());
        // Each created window follows language changes, which also re-measure its columns while it
        // is visible.
        host.addLanguageListener([window] { window->Set_Lang(); });
        return window;
    });
    host.setStepAction(StepButton::ProfinetXml, [&host, &shell, &texts] {
        // The cast holds because the factory above registers this name with a TFProfinetFileName.
        auto* window = static_cast<TFProfinetFileName*>(host.stepWindow("TFProfinetFileName"));
        // Cancel or closing the dialog saves nothing.
        if (host.runModal(*window) != QDialog::Accepted) return;
        // The dialog's own save callback is passed, so one replaced through setSaveDialog is the
        // one asked.
        saveProfinetXml(host.host(), shell.project(), texts, window->Name_File_XML(), window->saveDialog());
    });
}

} // namespace mosaicor::gui
