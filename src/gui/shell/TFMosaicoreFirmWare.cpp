#include "gui/shell/TFMosaicoreFirmWare.h"

#include <QCloseEvent>
#include <QLabel>
#include <QMessageBox>

namespace mosaicor {

TFMosaicoreFirmWare::TFMosaicoreFirmWare(Shell& shell, LanguageTable& texts, QWidget* parent)
    : QWidget(parent), shell_(shell), texts_(texts) {
    const VariantInfo& info = shell_.variant().info();
    setWindowTitle(QString::fromUtf8(info.title.data(), static_cast<qsizetype>(info.title.size())));

    toolCode_ = new QLabel(QString::fromUtf8(info.toolCode.data(), static_cast<qsizetype>(info.toolCode.size())), this);
    toolCode_->setObjectName("L_ToolCode");
    QFont big = toolCode_->font();
    big.setPointSize(shell_.variant().code() == 2004 ? 18 : 24);
    toolCode_->setFont(big);
    toolCode_->setStyleSheet("color: grey");
    toolCode_->move(16, 8);

    description_ =
        new QLabel(QString::fromUtf8(info.description.data(), static_cast<qsizetype>(info.description.size())), this);
    description_->setObjectName("L_Description");
    QFont bold = description_->font();
    bold.setBold(true);
    description_->setFont(bold);
    description_->move(16, 42);

    setFixedSize(694, 400);
}

void TFMosaicoreFirmWare::closeEvent(QCloseEvent* event) {
    if (const SaveResult saved = shell_.saveSettings(); !saved)
        QMessageBox::critical(this, windowTitle(), QString::fromStdString(saved.message));
    event->accept();
}

} // namespace mosaicor
