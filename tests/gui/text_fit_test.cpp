/*
 * Checks that window texts are shown whole and that the clip check from fit_check.h reports what
 * it should. One data-driven test opens each variant's main window, every dialog among its
 * children and their further states, and expects no clipped text in any of them. The other tests
 * build small widgets with narrow geometry, expect clippedTexts to name the window, the widget,
 * the text and both widths, and then expect nothing once the widget is widened.
 */
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTableView>
#include <QTreeWidget>
#include <QtTest>

#include "core/lang/language_table.h"
#include "core/project/shell.h"
#include "fit_check.h"
#include "gui/common/messages.h"
#include "gui/shell/TFMosaicoreFirmWare.h"

using namespace mosaicor;
using namespace mosaicor::gui;

namespace {

// The main window of a variant over a fresh program directory, with a project open.
struct Harness {
    // Members are built in declaration order, so home exists before shell's initializer reads its
    // path; the window is made in the body from the built shell and texts.
    explicit Harness(int code) : shell(*Variant::fromCode(code), ProgramDirs::under(home.path().toStdString())) {
        window = std::make_unique<TFMosaicoreFirmWare>(shell, texts);
        if (shell.createProject("Plant")) qFatal("project not created");
        // Texts are set before the window shows, so the check measures the loaded texts.
        window->Set_Lang();
        window->show();
    }
    QTemporaryDir home;
    Shell shell;
    LanguageTable texts;
    std::unique_ptr<TFMosaicoreFirmWare> window;
};

// Does nothing when the list is not in this window or has too few entries, so the same calls serve
// every variant.
void choose(QWidget* window, const char* listName, int index) {
    if (auto* list = window->findChild<QComboBox*>(listName); list && index < list->count())
        list->setCurrentIndex(index);
}

// The states of a window that show texts its opening does not: the update window's second
// page, every SNMP field of the parameters window (dynamic map, version 3, Auth Priv, AES), and
// the buttons and labels of the scan window's scanning and done states.
void openFurtherStates(QDialog* window) {
    // Switches the update window to its second page and its Execute button, which its opening
    // hides.
    if (window->objectName() == "TFBootTCP") {
        for (const char* hidden : {"Page1", "Btn_Cancel", "Btn_Next"}) window->findChild<QWidget*>(hidden)->hide();
        for (const char* shown : {"Page2", "Btn_Execute"}) window->findChild<QWidget*>(shown)->show();
    } else if (window->objectName() == "TFScanDecode") {
        for (const char* shown : {"Btn_Stop", "Btn_Abort", "Btn_NewScan", "Btn_Save", "L_Progress", "L_Slaves"})
            window->findChild<QWidget*>(shown)->show();
    } else if (window->objectName() == "TFParGen") {
        choose(window, "SNMP_MapType", 1);
        choose(window, "SNMP_VERSION1", 2);
        choose(window, "SNMP_VER3_SECURITY_LEVEL", 2);
        choose(window, "SNMP_VER3_PRIVACY_MODE", 1);
        choose(window, "DMX_TYPE", 1);
    }
}

} // namespace

class TextFitTest : public QObject {
    Q_OBJECT
private slots:
    // Every variant: between them every window class, and each new family as it lands.
    void everyWindowShowsItsTextsWhole_data() {
        // One data row per variant code, labelled with that code.
        QTest::addColumn<int>("code");
        for (int code : Variant::allCodes()) QTest::addRow("%d", code) << code;
    }
    void everyWindowShowsItsTextsWhole() {
        QFETCH(int, code);
        Harness h(code);
        MessageRecorder messages;
        expectNoClippedText(h.window.get());
        // Each named step window must be obtainable; a failure prints the name.
        for (const QString& name : h.window->stepWindowNames()) QVERIFY2(h.window->stepWindow(name), qPrintable(name));
        // Each dialog is checked as it opens and again after openFurtherStates shows the texts
        // that only appear later.
        for (QDialog* window : h.window->findChildren<QDialog*>()) {
            window->show();
            expectNoClippedText(window);
            openFurtherStates(window);
            expectNoClippedText(window);
            window->hide();
        }
    }

    void theCheckNamesTheWidgetTheTextAndBothWidths() {
        // A 40-pixel label with a long text must be the one clipped widget; the 80-pixel OK button
        // fits.
        QWidget window;
        window.setObjectName("W_Sample");
        window.resize(300, 100);
        auto* label = new QLabel("Communication Idle Time (ms)", &window);
        label->setObjectName("L_Idle");
        label->setGeometry(10, 10, 40, 17);
        auto* button = new QPushButton("OK", &window);
        button->setGeometry(10, 40, 80, 28);
        window.show();
        const std::vector<ClippedText> clipped = clippedTexts(&window);
        QCOMPARE(clipped.size(), std::size_t(1));
        QCOMPARE(clipped[0].window, QString("W_Sample"));
        QCOMPARE(clipped[0].widget, QString("L_Idle"));
        // available is the width the widget has, here the label's 40 pixels.
        QCOMPARE(clipped[0].available, 40);
        QVERIFY(clipped[0].needed > 40);
        QVERIFY(describe(clipped[0]).contains("\"Communication Idle Time (ms)\""));

        // At the width the check asks for, the label's text fits and nothing is reported.
        label->resize(widthToShowText(label), 17);
        QVERIFY(clippedTexts(&window).empty());
        // a widget running past its window counts with the part that shows
        label->move(280, 10);
        QCOMPARE(clippedTexts(&window).size(), std::size_t(1));
        // Placeholders such as %4 appear in the report as written.
        label->setText("Idle %4 of %6");
        QVERIFY(describe(clippedTexts(&window).at(0)).contains("\"Idle %4 of %6\""));
        // A hidden widget is never reported.
        label->hide();
        QVERIFY(clippedTexts(&window).empty());
    }

    // Each kind of widget: cut off when narrow, whole at the width the check asks for (or a
    // wide one where it measures no single widget).
    void everyKindOfTextIsMeasured() {
        // Each case makes one narrow widget and names the substring its reports must carry in the
        // widget field.
        struct Case {
            const char* kind;
            std::function<QWidget*(QWidget* window)> make;
            const char* reported;
        };
        const Case cases[] = {
            {"button",
             [](QWidget* w) {
                 auto* b = new QPushButton("Execute update firmware", w);
                 b->setGeometry(0, 0, 60, 28);
                 return b;
             },
             "QPushButton"},
            {"check box",
             [](QWidget* w) {
                 auto* b = new QCheckBox("Enable Polling when PROFINET OK", w);
                 b->setGeometry(0, 0, 80, 17);
                 return b;
             },
             "QCheckBox"},
            {"list",
             [](QWidget* w) {
                 auto* list = new QComboBox(w);
                 list->addItems({"Fixed Map", "Dynamic Map (Recommended)"});
                 list->setGeometry(0, 0, 100, 22);
                 return list;
             },
             "QComboBox longest entry"},
            {"tabs",
             [](QWidget* w) {
                 auto* tabs = new QTabWidget(w);
                 tabs->addTab(new QWidget, "Modbus Read");
                 tabs->addTab(new QWidget, "Modbus Write");
                 tabs->setGeometry(0, 0, 100, 80);
                 return tabs;
             },
             "tabbar tab"},
            {"grid title",
             [](QWidget* w) {
                 auto* view = new QTableView(w);
                 auto* model = new QStandardItemModel(1, 2, view);
                 model->setHorizontalHeaderLabels({"N", "Community Name"});
                 view->setModel(model);
                 view->verticalHeader()->hide();
                 view->setColumnWidth(1, 30);
                 view->setGeometry(0, 0, 100, 80);
                 return view;
             },
             "QHeaderView"},
            {"grid cell",
             [](QWidget* w) {
                 auto* view = new QTableView(w);
                 auto* model = new QStandardItemModel(3, 2, view);
                 model->setHorizontalHeaderLabels({"N", "M"});
                 model->setItem(2, 1, new QStandardItem("A mnemonic that is long"));
                 view->setModel(model);
                 view->verticalHeader()->hide();
                 view->setColumnWidth(1, 30);
                 view->setGeometry(0, 0, 100, 80);
                 return view;
             },
             "QTableView row 2 column 1"},
            {"tree item",
             [](QWidget* w) {
                 auto* tree = new QTreeWidget(w);
                 tree->setHeaderHidden(true);
                 auto* node = new QTreeWidgetItem(tree, {"M-Bus Network"});
                 new QTreeWidgetItem(node, {"Primary Address = 5 - Secondary Address = 12345678"});
                 node->setExpanded(true);
                 tree->setGeometry(0, 0, 150, 80);
                 return tree;
             },
             "QTreeWidget row 0 column 0"},
            {"group title",
             [](QWidget* w) {
                 auto* box = new QGroupBox(" Modbus TCP Master ", w);
                 box->setGeometry(0, 0, 50, 40);
                 return box;
             },
             "QGroupBox"},
            {"caption",
             [](QWidget* w) {
                 // The caption case returns the window itself, whose 150-pixel width cuts off the
                 // title.
                 w->setWindowTitle("Update Firmware from Ethernet (UDP) and a little more");
                 w->resize(150, 100);
                 return w;
             },
             "caption"},
        };
        for (const Case& c : cases) {
            QWidget window;
            // A wide window, so only the widget's own narrow size causes clipping.
            window.resize(900, 300);
            QWidget* widget = c.make(&window);
            window.show();
            const std::vector<ClippedText> clipped = clippedTexts(&window);
            QVERIFY2(!clipped.empty(), c.kind);
            for (const ClippedText& text : clipped) {
                QVERIFY2(text.widget.contains(c.reported), qPrintable(describe(text)));
                QVERIFY2(text.needed > text.available, qPrintable(describe(text)));
            }
            // Buttons and lists are widened to the width the check asks for; a table's narrow
            // column is opened to 300 pixels, and every other widget, the caption's window
            // included, is given 800.
            if (qobject_cast<QAbstractButton*>(widget) || qobject_cast<QComboBox*>(widget))
                widget->resize(widthToShowText(widget), widget->height());
            else if (auto* view = qobject_cast<QTableView*>(widget))
                view->setColumnWidth(1, 300);
            else
                widget->resize(800, widget->height());
            QVERIFY2(clippedTexts(&window).empty(), c.kind);
        }
    }
};

// Supplies main, which creates the application object and runs this class's tests.
QTEST_MAIN(TextFitTest)
#include "text_fit_test.moc"
