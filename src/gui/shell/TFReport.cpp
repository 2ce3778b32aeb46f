/*
 * Shows the open project's report and lets the user save or print it. Each time the program shows
 * the dialog, it rebuilds the report HTML from the project and the current time, and paints the
 * exchange-area picture into an image. ReportBrowser answers the document's request for that
 * picture with the painted image. Saving as HTML builds the report again in its default form;
 * saving as PDF prints the browser's document into memory; both write the file atomically.
 * Printing loads a print module from near the application and hands it the document. Failures are
 * shown in a message box, and the save methods return false.
 */
#include "gui/shell/TFReport.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDateTime>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include "core/common/atomic_file.h"
#include "core/report/project_report.h"
#include "gui/common/messages.h"
#include "gui/common/text.h"
#include "gui/shell/print_module.h"

namespace mosaicor::gui {

// The image is an ARGB image of the picture's size, truncated to int, with coordinates taken as
// pixels. It is filled white first, so rectangles whose fill is "none" show the background.
QImage paintAreaPicture(const AreaPicture& picture) {
    QImage image(static_cast<int>(picture.width), static_cast<int>(picture.height), QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // Overlaps are painted over the blocks, as the SVG stacks them.
    for (const bool overlaps : {false, true})
        for (const PictureRect& r : picture.rects) {
            // The first pass skips rectangles of kind "overlap" and the second draws only those,
            // so each rectangle is drawn exactly once.
            if ((std::string_view(r.kind) == "overlap") != overlaps) continue;
            QColor fill(r.fill);
            // The colour is parsed from the fill string, and the opacity replaces its alpha: an
            // opacity of 0.5 gives a half-transparent brush.
            fill.setAlphaF(static_cast<float>(r.fillOpacity));
            painter.setBrush(std::string_view(r.fill) == "none" ? QBrush(Qt::NoBrush) : QBrush(fill));
            // A stroke of "none" gets a transparent pen, so the outline is drawn invisibly rather
            // than skipped.
            QPen pen(std::string_view(r.stroke) == "none" ? QColor(Qt::transparent) : QColor(r.stroke));
            if (r.dashed) pen.setStyle(Qt::DashLine);
            painter.setPen(pen);
            painter.drawRect(QRectF(r.x, r.y, r.width, r.height));
        }
    painter.setPen(Qt::black);
    // Texts are drawn in black after all rectangles, so labels stay on top.
    for (const PictureText& t : picture.texts) {
        QFont font = painter.font();
        font.setPixelSize(static_cast<int>(t.size));
        painter.setFont(font);
        const QString text = qs(t.text);
        // For centred text, x marks the middle: a label 60 pixels wide at x 200 starts at 170. The
        // y value is the baseline.
        const double width = painter.fontMetrics().horizontalAdvance(text);
        painter.drawText(QPointF(t.centred ? t.x - width / 2 : t.x, t.y), text);
    }
    return image;
}

void ReportBrowser::setReport(const QString& html, const QImage& picture) {
    // The picture is stored before setHtml, because loading the HTML asks loadResource for the
    // image, and loadResource answers from picture_.
    picture_ = picture;
    setHtml(html);
    // Printing works on a copy of the document, which keeps its resources but cannot ask here.
    document()->addResource(QTextDocument::ImageResource, QUrl(qs(kAreaPictureImage)), picture_);
}

QVariant ReportBrowser::loadResource(int type, const QUrl& name) {
    // Only this one resource name gets the painted image; every other request goes to the default
    // loader.
    if (type == QTextDocument::ImageResource && name == QUrl(qs(kAreaPictureImage))) return picture_;
    return QTextBrowser::loadResource(type, name);
}

TFReport::TFReport(Shell& shell, const LanguageTable& texts, QWidget* parent)
    : QDialog(parent), shell_(shell), texts_(texts) {
    setObjectName("TFReport");
    resize(840, 640);
    browser_ = new ReportBrowser(this);
    browser_->setObjectName("TB_Report");
    // Clicked links are not followed, so the shown report is never replaced by another page.
    browser_->setOpenLinks(false);
    save_ = new QPushButton(this);
    save_->setObjectName("Btn_Save");
    pdf_ = new QPushButton(this);
    pdf_->setObjectName("Btn_Pdf");
    print_ = new QPushButton(this);
    print_->setObjectName("Btn_Print");
    close_ = new QPushButton(this);
    close_->setObjectName("Btn_Close");
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(save_);
    buttons->addWidget(pdf_);
    buttons->addWidget(print_);
    buttons->addStretch();
    buttons->addWidget(close_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(browser_);
    layout->addLayout(buttons);
    connect(save_, &QPushButton::clicked, this, &TFReport::Btn_Save_Click);
    connect(pdf_, &QPushButton::clicked, this, &TFReport::Btn_Pdf_Click);
    connect(print_, &QPushButton::clicked, this, &TFReport::Btn_Print_Click);
    // Close only accepts the dialog; nothing is saved.
    connect(close_, &QPushButton::clicked, this, &QDialog::accept);
    Set_Lang();
}

// The buttons' texts are not in the language table; the report's headings take theirs from it.
void TFReport::Set_Lang() {
    setWindowTitle("Report");
    save_->setText("Save as HTML...");
    pdf_->setText("Save as PDF...");
    print_->setText("Print...");
    close_->setText("Close");
}

void TFReport::showEvent(QShowEvent* event) {
    // Only a show requested by the program rebuilds the report, so each opening reflects the
    // project and the time. A spontaneous show keeps the report already shown.
    if (!event->spontaneous()) FormShow();
    QDialog::showEvent(event);
}

QString TFReport::date() const { return QDateTime::currentDateTime().toString("yyyy-MM-dd HH:mm"); }

void TFReport::FormShow() {
    const Project& project = shell_.project();
    // The shown HTML asks for the picture as an image, which setReport supplies; saveHtml uses the
    // default form instead.
    browser_->setReport(qs(projectReportHtml(project, date().toStdString(), texts_, ReportPicture::Image)),
                        paintAreaPicture(projectAreaPicture(project)));
}

bool TFReport::saveHtml(const QString& file) {
    // The HTML is built anew from the project rather than taken from the browser, so the file gets
    // the default picture form, not the painted image.
    const std::string html = projectReportHtml(shell_.project(), date().toStdString(), texts_);
    if (const SaveResult saved = writeFileAtomically(file.toStdString(), html); !saved) {
        // The write's fault is rendered through the language table before it is shown.
        showError(this, qs(renderFault(*saved.fault, texts_)));
        return false;
    }
    return true;
}

// Made in memory and then saved whole, so a failed save leaves no half-written file.
bool TFReport::savePdf(const QString& file) {
    QBuffer pdf;
    pdf.open(QIODevice::WriteOnly);
    {
        // The writer has its own scope, so it finishes the PDF in the buffer before the bytes are
        // read.
        QPdfWriter writer(&pdf);
        browser_->document()->print(&writer);
    }
    const QByteArray& bytes = pdf.data();
    if (!writeFileAtomically(file.toStdString(), std::string_view(bytes.constData(), bytes.size()))) {
        showError(this, "The PDF file " + file + " could not be written.");
        return false;
    }
    return true;
}

// Beside the configuration, not inside it: the report never adds to the project.
QString TFReport::suggestedFile(const char* extension) const {
    const std::filesystem::path& directory = shell_.project().directory;
    // For a project directory /data/plant, the HTML suggestion is /data/plant-report.html.
    return qs((directory.parent_path() / (directory.filename().string() + "-report." + extension)).string());
}

void TFReport::Btn_Save_Click() {
    const QString file = QFileDialog::getSaveFileName(this, QString(), suggestedFile("html"), "HTML files (*.html)");
    // An empty name means the user cancelled the file dialog, and nothing is written.
    if (!file.isEmpty()) saveHtml(file);
}

void TFReport::Btn_Pdf_Click() {
    const QString file = QFileDialog::getSaveFileName(this, QString(), suggestedFile("pdf"), "PDF files (*.pdf)");
    if (!file.isEmpty()) savePdf(file);
}

void TFReport::Btn_Print_Click() {
    QString error;
    // The module is looked up again on each press. When none loads, the entry tests false and the
    // error text filled in by the loader is shown instead.
    if (const PrintEntry print =
            loadPrintModule(printModuleDirectories(QCoreApplication::applicationDirPath()), error)) {
        print(browser_->document(), this);
    } else {
        showError(this, error);
    }
}

} // namespace mosaicor::gui
