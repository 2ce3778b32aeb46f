#include "gui/descr/TFProfinetFileName.h"

#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <filesystem>

#include "core/descr/gsdml.h"
#include "gui/common/messages.h"
#include "gui/common/text.h"
#include "gui/common/title_panel.h"
#include "gui/shell/TFMosaicoreFirmWare.h"

namespace mosaicor::gui {
namespace {

constexpr int kMsgOverwrite = 196;

// Variants whose columns stand 10 further right in a wider window.
bool wideLayout(const Variant& variant) { return variant.is({25, 26, 29}); }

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

TFProfinetFileName::TFProfinetFileName(const Variant& variant, const LanguageTable& texts, CivilDate created,
                                       QWidget* parent)
    : QDialog(parent), texts_(texts), prefix_(qs(gsdmlPrefix(variant))), suffix_(qs(gsdmlSuffix(created))) {
    setObjectName("TFProfinetFileName");
    const int shift = wideLayout(variant) ? 10 : 0;
    const int width = 540 + shift;
    const int userX = 179 + shift;
    const int suffixX = 447 + shift;
    setFixedSize(width, 205);
    title_ = new TitlePanel(variant, this);
    title_->setGeometry(0, 0, width, kTitleHeight);
    select_ = addLabel(this, "L_Select", 16, 80, 400);
    fixedHeader_ = addLabel(this, "L_FixedPart", 16, 108, userX - 24);
    userHeader_ = addLabel(this, "L_UserPart", userX, 108, suffixX - userX - 8);
    suffixHeader_ = addLabel(this, "L_FixedPart2", suffixX, 108, width - suffixX - 8);
    addLabel(this, "L_Prefix", 16, 130, userX - 20)->setText(prefix_);
    userPart_ = new QLineEdit(this);
    userPart_->setObjectName("E_UserPart");
    userPart_->setGeometry(userX, 126, suffixX - userX - 8, 22);
    addLabel(this, "L_Suffix", suffixX, 130, width - suffixX - 8)->setText(suffix_);
    ok_ = new QPushButton(this);
    ok_->setObjectName("Btn_OK");
    ok_->setGeometry(width - 186, 169, 80, 26);
    cancel_ = new QPushButton(this);
    cancel_->setObjectName("Btn_Cancel");
    cancel_->setGeometry(width - 96, 169, 80, 26);
    connect(ok_, &QPushButton::clicked, this, &TFProfinetFileName::Btn_OK_Click);
    connect(userPart_, &QLineEdit::returnPressed, this, &TFProfinetFileName::Btn_OK_Click);
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    Set_Lang();
}

void TFProfinetFileName::Set_Lang() {
    setWindowTitle(entry(texts_, 188));
    title_->setHeading(entry(texts_, 189));
    select_->setText(labelText(texts_.text(190)));
    fixedHeader_->setText(labelText(texts_.text(191)));
    userHeader_->setText(labelText(texts_.text(192)));
    suffixHeader_->setText(labelText(texts_.text(193)));
    ok_->setText(entry(texts_, 194));
    cancel_->setText(entry(texts_, 195));
}

void TFProfinetFileName::Btn_OK_Click() {
    nameFileXml_ = qs(gsdmlFileName(prefix_.toStdString(), userPart_->text().toStdString(), suffix_.toStdString()));
    accept();
}

void saveProfinetXml(QWidget* parent, Shell& shell, const LanguageTable& texts, const QString& builtName,
                     const SavePathDialog& askPath) {
    const QString chosen = askPath(parent, qs(shell.activeProjectPath().string()), builtName);
    if (chosen.isEmpty()) return;
    const std::filesystem::path target = gsdmlTarget(toPath(chosen), builtName.toStdString());
    std::error_code error;
    if (std::filesystem::exists(target, error) && !askYesNo(parent, entry(texts, kMsgOverwrite))) return;
    const GsdmlWrite write = writeGsdml(shell.variant(), gsdmlSources(shell.project()), target);
    if (write.fault) showError(parent, qs(renderFault(*write.fault, texts)));
}

TFProfinetFileName* createProfinetFileNameWindow(TFMosaicoreFirmWare& mainWindow, Shell& shell, LanguageTable& texts) {
    auto* window = new TFProfinetFileName(shell.variant(), texts, programStartDate(), &mainWindow);
    mainWindow.addLanguageListener([window] { window->Set_Lang(); });
    mainWindow.setStepAction(StepButton::ProfinetXml, [&mainWindow, &shell, &texts, window] {
        if (mainWindow.runModal(*window) != QDialog::Accepted) return;
        saveProfinetXml(&mainWindow, shell, texts, window->Name_File_XML(), window->saveDialog());
    });
    return window;
}

} // namespace mosaicor::gui
