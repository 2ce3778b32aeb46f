/*
 * Finds texts that their widgets cut off in a window and reports them as ClippedText entries. For
 * each kind of widget, a helper measures the text's width with the widget's font and the room the
 * style gives it, clipped to what the parents leave showing, and returns both as a Fit. Collector
 * walks the window's shown children, turns each Fit whose need exceeds its room into an entry, and
 * drops repeats by their describe() line. clippedTexts runs one Collector over the current page
 * and then over every other page of each shown tab widget, so hidden pages are checked too.
 * widthToShowText reuses the same measurements to size a single widget.
 */
#include "gui/common/text_fit.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyleOption>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTextDocument>
#include <QToolButton>
#include <QTreeView>
#include <QtMath>
#include <algorithm>
#include <set>

namespace mosaicor::gui {
namespace {

// A caption shares the title bar with the window's icon and its buttons.
constexpr int kCaptionIconAndPadding = 40;
// Each title-bar button takes this much. Close is always counted, and minimise and maximise are
// counted when the window's flags ask for them, so a 400 px window with both has 400 - 40 - 90 =
// 270 px for its caption.
constexpr int kCaptionButton = 30;
// Entries of longer lists (numbers by the thousand) are not all measured.
constexpr int kMostEntriesMeasured = 4096;

// A readable name for a report: the widget's objectName; otherwise its class name followed by the
// nearest named ancestor's name; otherwise the bare class name when no ancestor is named.
QString nameOf(const QWidget* widget) {
    if (!widget->objectName().isEmpty()) return widget->objectName();
    const QWidget* parent = widget->parentWidget();
    while (parent && parent->objectName().isEmpty()) parent = parent->parentWidget();
    const QString kind = QString::fromLatin1(widget->metaObject()->className());
    return parent ? kind + " in " + parent->objectName() : kind;
}

// The part of the widget (in its own coordinates) that its parents leave showing.
QRect visiblePart(const QWidget* widget, const QWidget* window) {
    // offset is the widget's position in the current parent's coordinates, so shifting that
    // parent's rect by -offset gives the parent's rect in the widget's own coordinates. For
    // example, a 50 px wide widget at x = 90 in a 120 px parent keeps x 0 to 29, which is 30 px.
    QRect shown = widget->rect();
    QPoint offset;
    for (const QWidget* w = widget; w != window && w->parentWidget(); w = w->parentWidget()) {
        offset += w->pos();
        shown &= w->parentWidget()->rect().translated(-offset);
    }
    return shown;
}

// What a text needs and what its widget gives it, within `shown` (widget coordinates).
struct Fit {
    QString text;
    int needed = 0;
    int available = 0;
};

// The room is the contents rect less the margin and indent, cut to the shown part. Rich text is
// laid out in a marginless QTextDocument in the label's font, and plain text is measured with the
// font metrics. Only a label with a buddy takes its ampersands as mnemonics, so only then are they
// stripped. The heights go out through the optional pointers.
Fit labelWidth(const QLabel* label, const QRect& shown, int* neededHeight = nullptr, int* availableHeight = nullptr) {
    const QString text = label->text();
    QRect area = label->contentsRect();
    const int margin = label->margin();
    area.adjust(margin, margin, -margin, -margin);
    if (label->indent() > 0) area.setWidth(area.width() - label->indent());
    area &= shown;
    const bool rich =
        label->textFormat() == Qt::RichText || (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(text));
    QSize needed;
    if (rich) {
        QTextDocument document;
        document.setDefaultFont(label->font());
        document.setDocumentMargin(0);
        document.setHtml(text);
        if (label->wordWrap()) document.setTextWidth(area.width());
        needed = QSize(qCeil(document.idealWidth()), qCeil(document.size().height()));
    } else {
        const QString drawn = label->buddy() ? withoutMnemonics(text) : text;
        const QFontMetrics metrics = label->fontMetrics();
        // A wrapped label is measured in its own width with a practically unbounded height, so the
        // result tells how tall its lines run.
        needed = label->wordWrap()
                     ? metrics.boundingRect(QRect(0, 0, area.width(), 100000), Qt::TextWordWrap, drawn).size()
                     : QSize(textWidth(metrics, drawn),
                             metrics.boundingRect(QRect(0, 0, 100000, 100000), Qt::AlignLeft, drawn).height());
    }
    if (neededHeight) *neededHeight = needed.height();
    if (availableHeight) *availableHeight = area.height();
    // A wrapping label breaks its lines to the width it has: only its height can fall short.
    return {text, label->wordWrap() ? 0 : needed.width(), area.width()};
}

// Takes the contents area the style gives this kind of button. A push button's default,
// auto-default and flat features are set so that the area matches the one the style draws this
// button with. An icon beside the text takes its width plus 4 px.
Fit buttonWidth(const QAbstractButton* button, const QRect& shown) {
    const QString text = button->text();
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = text;
    option.icon = button->icon();
    option.iconSize = button->iconSize();
    QStyle::SubElement contents = QStyle::SE_PushButtonContents;
    if (qobject_cast<const QCheckBox*>(button)) {
        contents = QStyle::SE_CheckBoxContents;
    } else if (qobject_cast<const QRadioButton*>(button)) {
        contents = QStyle::SE_RadioButtonContents;
    } else if (const auto* push = qobject_cast<const QPushButton*>(button)) {
        if (push->autoDefault() || push->isDefault()) option.features |= QStyleOptionButton::AutoDefaultButton;
        if (push->isDefault()) option.features |= QStyleOptionButton::DefaultButton;
        if (push->isFlat()) option.features |= QStyleOptionButton::Flat;
    }
    const QRect area = button->style()->subElementRect(contents, &option, button) & shown;
    int available = area.width();
    if (contents == QStyle::SE_PushButtonContents && !option.icon.isNull()) available -= option.iconSize.width() + 4;
    return {text, textWidth(button->fontMetrics(), withoutMnemonics(text)), available};
}

// A tool button's room is its rect less the style's default frame width on every side. An icon
// beside the text takes its width plus 4 px, as for push buttons.
Fit toolButtonWidth(const QToolButton* button, const QRect& shown) {
    const QString text = button->text();
    const int frame = button->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, button);
    const QRect area = button->rect().adjusted(frame, frame, -frame, -frame) & shown;
    int available = area.width();
    if (button->toolButtonStyle() == Qt::ToolButtonTextBesideIcon && !button->icon().isNull())
        available -= button->iconSize().width() + 4;
    return {text, textWidth(button->fontMetrics(), withoutMnemonics(text)), available};
}

// needed is the widest of the first kMostEntriesMeasured entries, and text is that entry. An empty
// list leaves text empty, so nothing is reported for it.
Fit listWidth(const QComboBox* list, const QRect& shown) {
    QStyleOptionComboBox option;
    option.initFrom(list);
    option.editable = list->isEditable();
    option.frame = list->hasFrame();
    option.iconSize = list->iconSize();
    option.subControls = QStyle::SC_All;
    const QRect field = list->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, list);
    Fit fit;
    // The entry is drawn one pixel in from either side of the field.
    fit.available = (field & shown).width() - 2;
    const QFontMetrics metrics = list->fontMetrics();
    for (int entry = 0; entry < std::min(list->count(), kMostEntriesMeasured); ++entry) {
        const QString text = list->itemText(entry);
        if (const int width = textWidth(metrics, text); width > fit.needed) {
            fit.needed = width;
            fit.text = text;
        }
    }
    return fit;
}

// Gathers clipped texts over one or more visits. found_ keeps the order in which entries were
// first found, and seen_ holds each entry's describe() line, so a widget checked again on another
// tab-page visit is reported once.
class Collector {
public:
    explicit Collector(QWidget* window) : window_(window) {}

    // Widgets hidden to the window, such as those on a tab page that is not current, are skipped.
    // Only the first matching cast is checked, so QToolButton has to come before its base
    // QAbstractButton; widgets of other kinds are not measured.
    void visitShownWidgets() {
        checkCaption();
        for (QWidget* widget : window_->findChildren<QWidget*>()) {
            if (!widget->isVisibleTo(window_)) continue;
            if (auto* label = qobject_cast<QLabel*>(widget))
                checkLabel(label);
            else if (auto* tool = qobject_cast<QToolButton*>(widget))
                checkToolButton(tool);
            else if (auto* button = qobject_cast<QAbstractButton*>(widget))
                checkButton(button);
            else if (auto* bar = qobject_cast<QTabBar*>(widget))
                checkTabs(bar);
            else if (auto* list = qobject_cast<QComboBox*>(widget))
                report(list, QStringLiteral(" longest entry"), listWidth(list, visiblePart(list, window_)));
            else if (auto* header = qobject_cast<QHeaderView*>(widget))
                checkHeader(header);
            else if (auto* table = qobject_cast<QTableView*>(widget))
                checkCells(table, table->horizontalHeader(), QModelIndex(), 0);
            else if (auto* tree = qobject_cast<QTreeView*>(widget))
                checkCells(tree, tree->header(), QModelIndex(), 0);
            else if (auto* box = qobject_cast<QGroupBox*>(widget))
                checkGroupBox(box);
        }
    }

    std::vector<ClippedText> result() const { return found_; }

private:
    // measure names the dimension in the report line: "width" unless a caller passes another.
    void report(const QWidget* widget, const QString& where, const Fit& fit, const char* measure = "width") {
        if (fit.text.isEmpty() || fit.needed <= fit.available) return;
        ClippedText clipped{
            window_->objectName(), nameOf(widget) + where, fit.text, QString::fromLatin1(measure), fit.needed,
            fit.available};
        const QString key = describe(clipped);
        if (seen_.insert(key).second) found_.push_back(std::move(clipped));
    }

    // Measured in the application's bold title-bar font. A caption counts as clipped when it is
    // wider than the window less the icon padding and the counted buttons.
    void checkCaption() {
        const QString caption = window_->windowTitle().remove(QStringLiteral("[*]"));
        const Qt::WindowFlags flags = window_->windowFlags();
        int buttons = 1;
        if (flags & Qt::WindowMinimizeButtonHint) ++buttons;
        if (flags & Qt::WindowMaximizeButtonHint) ++buttons;
        QFont font = QApplication::font("QMdiSubWindowTitleBar");
        font.setBold(true);
        report(window_, QStringLiteral(" caption"),
               {caption, textWidth(QFontMetrics(font), caption),
                window_->width() - kCaptionIconAndPadding - buttons * kCaptionButton});
    }

    // Width and height are reported separately, so a label short of both gives two entries.
    void checkLabel(const QLabel* label) {
        int neededHeight = 0;
        int availableHeight = 0;
        const Fit width = labelWidth(label, visiblePart(label, window_), &neededHeight, &availableHeight);
        report(label, QString(), width);
        report(label, QString(), {width.text, neededHeight, availableHeight}, "height");
    }

    void checkButton(const QAbstractButton* button) {
        report(button, QString(), buttonWidth(button, visiblePart(button, window_)));
    }

    // Icon-only buttons that have an icon, and arrow buttons, show no text, so they are not
    // measured.
    void checkToolButton(const QToolButton* button) {
        const bool iconOnly = button->toolButtonStyle() == Qt::ToolButtonIconOnly && !button->icon().isNull();
        if (iconOnly || button->arrowType() != Qt::NoArrow) return;
        report(button, QString(), toolButtonWidth(button, visiblePart(button, window_)));
    }

    // Each tab's room is its rect within the shown part, less the style's horizontal tab space,
    // and less the icon width plus 4 px when the tab has an icon.
    void checkTabs(const QTabBar* bar) {
        QRect shown = visiblePart(bar, window_);
        // With the scroll arrows up, the tabs under them cannot be read either.
        for (const QToolButton* arrow : bar->findChildren<QToolButton*>())
            if (arrow->isVisibleTo(bar)) shown.setRight(std::min(shown.right(), arrow->x() - 1));
        const int padding = bar->style()->pixelMetric(QStyle::PM_TabBarTabHSpace, nullptr, bar);
        for (int tab = 0; tab < bar->count(); ++tab) {
            if (!bar->isTabVisible(tab)) continue;
            const QString text = bar->tabText(tab);
            int available = (bar->tabRect(tab) & shown).width() - padding;
            if (!bar->tabIcon(tab).isNull()) available -= bar->iconSize().width() + 4;
            report(bar, QString(" tab %1").arg(tab),
                   {text, textWidth(bar->fontMetrics(), withoutMnemonics(text)), available});
        }
    }

    // A horizontal header gives each section its section size, and a vertical one gives the
    // header's width; the style's header margin comes off both sides.
    void checkHeader(const QHeaderView* header) {
        const QAbstractItemModel* model = header->model();
        if (!model) return;
        const int margin = header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
        const QFontMetrics metrics = header->fontMetrics();
        const bool across = header->orientation() == Qt::Horizontal;
        for (int section = 0; section < header->count(); ++section) {
            if (header->isSectionHidden(section)) continue;
            const QString text = model->headerData(section, header->orientation(), Qt::DisplayRole).toString();
            const int size = across ? header->sectionSize(section) : header->width();
            report(header, QString(" section %1").arg(section), {text, textWidth(metrics, text), size - 2 * margin});
        }
    }

    // Each cell with a text, of the shown columns, in every row (a tree's rows as far as they
    // are expanded): a column narrower than its text cuts it off, however far the view
    // scrolls.
    void checkCells(const QAbstractItemView* view, const QHeaderView* header, const QModelIndex& parent, int depth) {
        // margin is the focus frame margin plus 1 px, taken on each side of a cell; a check
        // indicator costs its width plus both margins.
        const QAbstractItemModel* model = view->model();
        if (!model) return;
        const auto* tree = qobject_cast<const QTreeView*>(view);
        const auto* table = qobject_cast<const QTableView*>(view);
        const int margin = view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1;
        const int indicator = view->style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, view) + 2 * margin;
        const QFontMetrics metrics = view->fontMetrics();
        for (int row = 0; row < model->rowCount(parent); ++row) {
            if ((tree && tree->isRowHidden(row, parent)) || (table && table->isRowHidden(row))) continue;
            for (int column = 0; column < model->columnCount(parent); ++column) {
                if (header->isSectionHidden(column)) continue;
                const QModelIndex cell = model->index(row, column, parent);
                const QString text = cell.data(Qt::DisplayRole).toString();
                if (text.isEmpty()) continue;
                // A spanned first column has the whole row.
                const bool spanned = tree && column == 0 && tree->isFirstColumnSpanned(row, parent);
                int available = spanned ? header->length() : header->sectionSize(column);
                // A table cell spanning columns has their widths.
                for (int next = column + 1; table && next < column + table->columnSpan(row, column); ++next)
                    available += header->sectionSize(next);
                available -= 2 * margin;
                if (cell.data(Qt::CheckStateRole).isValid()) available -= indicator;
                // The tree column loses one indentation per level, plus one more when the root is
                // decorated: at depth 1 with a 20 px indentation and a decorated root, it loses 40
                // px.
                if (tree && column == tree->treePosition())
                    available -= tree->indentation() * (depth + (tree->rootIsDecorated() ? 1 : 0));
                report(view, QString(" row %1 column %2").arg(row).arg(column),
                       {text, textWidth(metrics, text), available});
            }
            const QModelIndex item = model->index(row, 0, parent);
            // Children are found under the row's column-0 index and checked one level deeper, but
            // only while that item is expanded.
            if (tree && tree->isExpanded(item)) checkCells(view, header, item, depth + 1);
        }
    }

    void checkGroupBox(const QGroupBox* box) {
        const QString title = box->title();
        if (title.isEmpty()) return;
        QStyleOptionGroupBox option;
        option.initFrom(box);
        option.text = title;
        option.lineWidth = 1;
        option.midLineWidth = 0;
        option.textAlignment = box->alignment();
        option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
        if (box->isCheckable()) option.subControls |= QStyle::SC_GroupBoxCheckBox;
        if (box->isFlat()) option.features |= QStyleOptionFrame::Flat;
        const QRect label = box->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, box);
        // The room runs from the label's left edge to the box's right edge, so a title is cut only
        // where it runs past the box or its shown part.
        const QRect room(label.left(), label.top(), box->width() - label.left(), label.height());
        report(box, QStringLiteral(" title"),
               {title, textWidth(box->fontMetrics(), withoutMnemonics(title)),
                (room & visiblePart(box, window_)).width()});
    }

    QWidget* window_;
    std::vector<ClippedText> found_;
    std::set<QString> seen_;
};

} // namespace

// A text with line breaks needs only the width of its widest line: "ab\ncdef" counts as "cdef". An
// empty text gives 0.
int textWidth(const QFontMetrics& metrics, const QString& text) {
    int widest = 0;
    for (const QString& line : text.split('\n')) widest = std::max(widest, metrics.horizontalAdvance(line));
    return widest;
}

// Each '&' is dropped and the character after it kept, so "&&" leaves one '&' and a final lone '&'
// stays: "Save && &Exit" becomes "Save & Exit".
QString withoutMnemonics(const QString& caption) {
    QString shown;
    shown.reserve(caption.size());
    for (qsizetype i = 0; i < caption.size(); ++i) {
        if (caption[i] == '&' && i + 1 < caption.size()) ++i;
        shown += caption[i];
    }
    return shown;
}

// The width at which the widget's text would just fit. For example, a button 100 px wide whose
// text needs 130 px with 84 px of room gives 100 + 130 - 84 = 146. Widgets of other kinds keep
// their current width, since their Fit is all zero.
int widthToShowText(const QWidget* widget) {
    Fit fit;
    if (const auto* label = qobject_cast<const QLabel*>(widget))
        fit = labelWidth(label, label->rect());
    else if (const auto* tool = qobject_cast<const QToolButton*>(widget))
        fit = toolButtonWidth(tool, tool->rect());
    else if (const auto* button = qobject_cast<const QAbstractButton*>(widget))
        fit = buttonWidth(button, button->rect());
    else if (const auto* list = qobject_cast<const QComboBox*>(widget))
        fit = listWidth(list, list->rect());
    return widget->width() + fit.needed - fit.available;
}

// Posted events are delivered before each visit, so events still queued from setup or a page
// switch take effect before the widgets are measured. Each tab widget's current page is restored
// after its other pages are visited.
std::vector<ClippedText> clippedTexts(QWidget* window) {
    Collector collector(window);
    QCoreApplication::sendPostedEvents();
    collector.visitShownWidgets();
    for (QTabWidget* pages : window->findChildren<QTabWidget*>()) {
        if (!pages->isVisibleTo(window)) continue;
        const int current = pages->currentIndex();
        for (int page = 0; page < pages->count(); ++page) {
            if (page == current || !pages->isTabVisible(page)) continue;
            pages->setCurrentIndex(page);
            QCoreApplication::sendPostedEvents();
            collector.visitShownWidgets();
        }
        pages->setCurrentIndex(current);
    }
    return collector.result();
}

// This line is also Collector's key, so two entries alike in window, widget, text, measure and
// numbers count as one.
QString describe(const ClippedText& clipped) {
    // One pass: a "%" in a text is not taken for a place holder.
    return QString("%1: %2 \"%3\" needs %4 px %5, has %6")
        .arg(clipped.window, clipped.widget, clipped.text, QString::number(clipped.needed), clipped.measure,
             QString::number(clipped.available));
}

} // namespace mosaicor::gui
