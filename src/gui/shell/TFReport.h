#pragma once

#include <QDialog>
#include <QImage>
#include <QTextBrowser>

#include "core/lang/language_table.h"
#include "core/project/shell.h"
#include "core/report/area_picture.h"

class QPushButton;

namespace mosaicor::gui {

// The exchange-area picture painted from the layout the report's SVG is written from.
QImage paintAreaPicture(const AreaPicture& picture);

// Shows the report's HTML with the exchange-area picture, which the text browser cannot
// draw from SVG, as a painted image.
class ReportBrowser : public QTextBrowser {
public:
    using QTextBrowser::QTextBrowser;
    void setReport(const QString& html, const QImage& picture);

protected:
    QVariant loadResource(int type, const QUrl& name) override;

private:
    QImage picture_;
};

// "Report": the commissioning report of the open configuration, as `mosaicor-cli report`
// writes it, read from the project when the window opens. It can be saved as the same
// self-contained HTML file, printed, or saved as PDF; the project is never written.
class TFReport : public QDialog {
    Q_OBJECT
public:
    TFReport(Shell& shell, const LanguageTable& texts, QWidget* parent);
    void Set_Lang();
    void FormShow();

    ReportBrowser* browser() const { return browser_; }
    // The report written to the file as the CLI writes it; shows the fault and returns false
    // when the file cannot be written.
    bool saveHtml(const QString& file);
    bool savePdf(const QString& file);

public slots:
    void Btn_Save_Click();
    void Btn_Pdf_Click();
    void Btn_Print_Click();

protected:
    void showEvent(QShowEvent* event) override;

private:
    QString date() const;
    QString suggestedFile(const char* extension) const;

    Shell& shell_;
    const LanguageTable& texts_;
    ReportBrowser* browser_;
    QPushButton* save_;
    QPushButton* pdf_;
    QPushButton* print_;
    QPushButton* close_;
};

} // namespace mosaicor::gui
