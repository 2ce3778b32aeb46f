/*
 * Tests the shared table pieces on a six-column, four-row grid. GridModel exposes a core Grid as a
 * Qt item model, and GridDelegate opens an editor chosen by each column's EditorKind. The view
 * helpers install table options, keep key columns in view when the grid is scrolled sideways, and
 * fit columns to their titles. Fixture holds the language table, the grid and the model, and
 * ViewFixture adds a shown view over them. Tests change the grid directly or through the model and
 * delegate, then check both the stored texts and what the model or view reports.
 */
#include <QAbstractItemModelTester>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPainter>
#include <QProxyStyle>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTableView>
#include <QToolTip>
#include <QtTest>

#include "core/lang/language_table.h"
#include "core/project/settings.h"
#include "core/tables/grid.h"
#include "gui/common/text.h"
#include "gui/tables/grid_delegate.h"
#include "gui/tables/grid_model.h"
#include "gui/tables/grid_view.h"

using namespace mosaicor;
using namespace mosaicor::gui;

namespace {

// Grid column indexes; kColumns is their count, and the model has one column more for the row
// numbers.
enum Column { Enable, Name, Kind, Position, Community, Spare, kColumns };
constexpr int kRows = 4;

// The header is an entry number in the language table, which the model resolves into the column
// title.
ColumnSpec column(const char* attribute, EditorKind editor, int header, ChoiceList choices = {}) {
    ColumnSpec spec;
    spec.attribute = attribute;
    spec.editor = editor;
    spec.headerEntry = header;
    spec.choices = std::move(choices);
    return spec;
}

// One of each editor kind, a text column with suggestions and a column the view hides.
GridSpec smallGrid() {
    GridSpec grid;
    // Four rows; the model maps grid rows 1 to 4 onto model rows 0 to 3, as the wrap to row 0 in
    // the Enter tests shows.
    grid.rowCount = kRows;
    grid.keyColumn = Name;
    grid.enableColumn = Enable;
    grid.columns = {
        column("Enable", EditorKind::CheckBox, 1849),
        column("Name", EditorKind::Text, 256),
        column("Kind", EditorKind::List, 257, ChoiceList::texts({"Coil Status", "Holding Register"})),
        column("Position", EditorKind::List, 262, ChoiceList::numbers(64)),
        column("Community", EditorKind::Text, 258, ChoiceList::texts({"Public", "Private"})),
        column("Spare", EditorKind::Text, 264),
    };
    // Enable cells start as "Y", so row 1 reads Checked and stores "Y" though the fixture never
    // sets it.
    grid.columns[Enable].resetValue = "Y";
    return grid;
}

QModelIndex cell(const GridModel& model, int row, int gridColumn) {
    return model.index(GridModel::modelRow(row), GridModel::modelColumn(gridColumn));
}

struct Fixture {
    // Members are built in declaration order, texts and grid before model, so the model is created
    // over a fully built grid.
    Fixture() : grid(smallGrid()), model(grid, texts, 255) {
        grid.setCell(1, Name, "first");
        grid.setCell(2, Name, "second");
        grid.setCell(2, Enable, "y"); // a file's odd text stays visible
    }
    LanguageTable texts;
    Grid grid;
    GridModel model;
};

// A shown view over the fixture's model with one column hidden, as windows hide theirs.
struct ViewFixture : Fixture {
    // The view is created without a parent, so the destructor deletes it.
    ViewFixture() : view(createGridView(nullptr)) {
        setGridModel(view, &model);
        // Community is hidden here so the Enter tests can step over a hidden column.
        view->setColumnHidden(GridModel::modelColumn(Community), true);
        view->resize(600, 200);
        view->show();
    }
    ~ViewFixture() { delete view; }
    QTableView* view;
};

} // namespace

class TableModelTest : public QObject {
    Q_OBJECT
private slots:
    void passesTheItemModelTester() {
        Fixture f;
        // The tester reports model consistency faults as QtTest failures while the steps below
        // edit, change, reload and detach the model.
        QAbstractItemModelTester tester(&f.model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QVERIFY(f.model.setData(cell(f.model, 3, Name), "third"));
        QVERIFY(f.model.setData(cell(f.model, 3, Enable), Qt::Unchecked, Qt::CheckStateRole));
        // Deleting a grid row directly bypasses the model, so the model is then told that grid
        // rows 1 to kRows changed.
        f.grid.deleteRow(1);
        f.model.rowsChanged(1, kRows);
        // A change in row count goes through reload rather than rowsChanged, and the model then
        // reports 2 rows.
        f.grid.setRowCount(2);
        f.model.reload();
        QCOMPARE(f.model.rowCount(), 2);
        f.model.retranslate();
        // A window going away leaves its views an empty model.
        f.model.detach();
        QCOMPARE(f.model.rowCount(), 0);
        QCOMPARE(f.model.columnCount(), 0);
    }

    void cellsAreTheGridsTexts() {
        Fixture f;
        QCOMPARE(f.model.rowCount(), kRows);
        QCOMPARE(f.model.columnCount(), kColumns + 1);
        // With no number callback set, model row 2 shows "3", its one-based row.
        QCOMPARE(f.model.index(2, GridModel::kNumberColumn).data().toString(), QString("3"));
        // Model column 0 is the number column, titled "N".
        QCOMPARE(f.model.headerData(0, Qt::Horizontal).toString(), QString("N"));
        QCOMPARE(f.model.headerData(GridModel::modelColumn(Name), Qt::Horizontal).toString(), QString("Slave ID"));
        QCOMPARE(cell(f.model, 1, Name).data().toString(), QString("first"));
        QCOMPARE(cell(f.model, 1, Enable).data(Qt::CheckStateRole).value<Qt::CheckState>(), Qt::Checked);
        // A check-box cell holding "Y" has no display text, only a check state.
        QVERIFY(!cell(f.model, 1, Enable).data().isValid());
        QCOMPARE(cell(f.model, 2, Enable).data(Qt::CheckStateRole).value<Qt::CheckState>(), Qt::Unchecked);
        // Odd text such as "y" counts as Unchecked yet still shows as text, so a file's value
        // stays visible.
        QCOMPARE(cell(f.model, 2, Enable).data().toString(), QString("y"));

        // The callback receives the grid row (model row 0 becomes "#1"), and an empty string
        // leaves the row without a number.
        f.model.setRowNumbers([](int row) { return row == 2 ? std::string() : "#" + std::to_string(row); });
        QCOMPARE(f.model.index(0, GridModel::kNumberColumn).data().toString(), QString("#1"));
        QCOMPARE(f.model.index(1, GridModel::kNumberColumn).data().toString(), QString());
        // A hint entry of -1 means no tooltip, so Kind's tooltip is an invalid QVariant.
        f.model.setHeaderHints([](int column) { return column == Name ? 1040 : -1; });
        QCOMPARE(f.model.headerData(GridModel::modelColumn(Name), Qt::Horizontal, Qt::ToolTipRole).toString(),
                 qs(f.texts.text(1040)));
        QVERIFY(!f.model.headerData(GridModel::modelColumn(Kind), Qt::Horizontal, Qt::ToolTipRole).isValid());

        // Retranslating after a text change emits headerDataChanged exactly once and rereads the
        // titles.
        QSignalSpy titles(&f.model, &QAbstractItemModel::headerDataChanged);
        f.texts.set(256, "Slave");
        f.model.retranslate();
        QCOMPARE(titles.count(), 1);
        QCOMPARE(f.model.headerData(GridModel::modelColumn(Name), Qt::Horizontal).toString(), QString("Slave"));
    }

    void editsFollowTheColumnsEditorKind_data() {
        QTest::addColumn<int>("column");
        QTest::addColumn<int>("role");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QString>("stored");
        const int edit = Qt::EditRole;
        const int check = Qt::CheckStateRole;
        // Check-box cells store "Y" or "N" whether set by check state or by text; other text such
        // as "yes" is refused.
        QTest::newRow("box ticked") << int(Enable) << check << QVariant(Qt::Checked) << true << "Y";
        QTest::newRow("box cleared") << int(Enable) << check << QVariant(Qt::Unchecked) << true << "N";
        QTest::newRow("box as text") << int(Enable) << edit << QVariant("N") << true << "N";
        QTest::newRow("box other text") << int(Enable) << edit << QVariant("yes") << false << "";
        // Text cells store the value exactly, spaces included, and refuse the check-state role.
        QTest::newRow("text") << int(Name) << edit << QVariant(" 0x1F ") << true << " 0x1F ";
        QTest::newRow("text by check state") << int(Name) << check << QVariant(Qt::Checked) << false << "";
        QTest::newRow("list entry") << int(Kind) << edit << QVariant("Holding Register") << true << "Holding Register";
        // List entries are matched by exact case; an empty value is accepted and clears the cell.
        QTest::newRow("list other case") << int(Kind) << edit << QVariant("holding register") << false << "";
        QTest::newRow("list emptied") << int(Kind) << edit << QVariant("") << true << "";
        QTest::newRow("number entry") << int(Position) << edit << QVariant("63") << true << "63";
        // Numbers must be plain and inside the list: "64" is past 0 to 63, and "07" has a leading
        // zero.
        QTest::newRow("number past the list") << int(Position) << edit << QVariant("64") << false << "";
        QTest::newRow("number not plain") << int(Position) << edit << QVariant("07") << false << "";
        QTest::newRow("suggested text typed") << int(Community) << edit << QVariant("Own") << true << "Own";
    }
    void editsFollowTheColumnsEditorKind() {
        QFETCH(int, column);
        QFETCH(int, role);
        QFETCH(QVariant, value);
        QFETCH(bool, accepted);
        QFETCH(QString, stored);
        Fixture f;
        // The cell is emptied first, so an empty stored value means nothing was written.
        f.grid.setCell(3, column, "");
        QSignalSpy edited(&f.model, &GridModel::cellEdited);
        QCOMPARE(f.model.setData(cell(f.model, 3, column), value, role), accepted);
        QCOMPARE(qs(f.grid.cell(3, column)), stored);
        // No cellEdited is expected when nothing was written or when an empty cell gets the same
        // empty text, as in the "list emptied" row.
        QCOMPARE(edited.count(), accepted && !stored.isEmpty() ? 1 : 0);
    }

    void numberColumnAndReadOnlyColumnsTakeNoEdit() {
        Fixture f;
        // The number column is neither editable nor writable through setData.
        QVERIFY(!(f.model.flags(f.model.index(0, GridModel::kNumberColumn)) & Qt::ItemIsEditable));
        QVERIFY(!f.model.setData(f.model.index(0, GridModel::kNumberColumn), "9"));
        QVERIFY(f.model.flags(cell(f.model, 1, Enable)) & Qt::ItemIsUserCheckable);
        // Read-only columns lose their editable and checkable flags and refuse setData, so the
        // grid keeps "first" and the reset "Y".
        f.model.setColumnReadOnly(Name, true);
        f.model.setColumnReadOnly(Enable, true);
        QVERIFY(!(f.model.flags(cell(f.model, 1, Name)) & Qt::ItemIsEditable));
        QVERIFY(!(f.model.flags(cell(f.model, 1, Enable)) & Qt::ItemIsUserCheckable));
        QVERIFY(!f.model.setData(cell(f.model, 1, Name), "changed"));
        QVERIFY(!f.model.setData(cell(f.model, 1, Enable), Qt::Unchecked, Qt::CheckStateRole));
        QCOMPARE(f.grid.cell(1, Name), std::string("first"));
        QCOMPARE(f.grid.cell(1, Enable), std::string("Y"));
    }

    void delegateOpensTheEditorOfTheColumn() {
        ViewFixture f;
        GridDelegate* delegate = gridDelegate(f.view);
        QVERIFY(delegate);
        // The limit is set per grid column and reaches the line edit of the combo box opened for
        // Community.
        delegate->setMaxLength(Community, 15);
        const auto open = [&](int gridColumn) {
            return delegate->createEditor(f.view->viewport(), QStyleOptionViewItem(), cell(f.model, 2, gridColumn));
        };
        // A check-box column opens no editor; it is toggled through the check state instead.
        QVERIFY(!open(Enable));

        std::unique_ptr<QWidget> kind(open(Kind));
        auto* kindBox = qobject_cast<QComboBox*>(kind.get());
        // A list column opens a non-editable combo box holding its two choices.
        QVERIFY(kindBox && !kindBox->isEditable());
        QCOMPARE(kindBox->count(), 2);
        f.grid.setCell(2, Kind, "Holding Register");
        // setEditorData selects the entry matching the cell's text, which is index 1 for "Holding
        // Register".
        delegate->setEditorData(kindBox, cell(f.model, 2, Kind));
        QCOMPARE(kindBox->currentIndex(), 1);
        kindBox->setCurrentIndex(0);
        // setModelData writes the selected entry's text back through the model into the grid.
        delegate->setModelData(kindBox, &f.model, cell(f.model, 2, Kind));
        QCOMPARE(f.grid.cell(2, Kind), std::string("Coil Status"));

        // The list is the one the grid holds when the editor opens.
        f.grid.setChoices(Position, ChoiceList::numbers(16));
        std::unique_ptr<QWidget> position(open(Position));
        QCOMPARE(qobject_cast<QComboBox*>(position.get())->count(), 16);

        std::unique_ptr<QWidget> community(open(Community));
        auto* communityBox = qobject_cast<QComboBox*>(community.get());
        // Community's choices only suggest: the combo box is editable, and typed text is stored as
        // it stands.
        QVERIFY(communityBox && communityBox->isEditable());
        QCOMPARE(communityBox->lineEdit()->maxLength(), 15);
        communityBox->setEditText("Own community");
        delegate->setModelData(communityBox, &f.model, cell(f.model, 2, Community));
        QCOMPARE(f.grid.cell(2, Community), std::string("Own community"));

        std::unique_ptr<QWidget> name(open(Name));
        auto* nameEdit = qobject_cast<QLineEdit*>(name.get());
        QVERIFY(nameEdit);
        // A plain text column opens a line edit filled with the cell's text.
        delegate->setEditorData(nameEdit, cell(f.model, 2, Name));
        QCOMPARE(nameEdit->text(), QString("second"));
    }

    void longNumberListsArePickedInASpinBox() {
        ViewFixture f;
        GridDelegate* delegate = gridDelegate(f.view);
        const std::int32_t huge = 2'000'000'000;
        // A list this long is offered in a spin box rather than a combo box, with a maximum one
        // below the count.
        f.grid.setChoices(Position, ChoiceList::numbers(huge));
        std::unique_ptr<QWidget> editor(
            delegate->createEditor(f.view->viewport(), QStyleOptionViewItem(), cell(f.model, 1, Position)));
        auto* spin = qobject_cast<QSpinBox*>(editor.get());
        QVERIFY(spin);
        QCOMPARE(spin->maximum(), huge - 1);
        // An empty cell shows the blank entry, and leaving it there changes nothing.
        delegate->setEditorData(spin, cell(f.model, 1, Position));
        // An empty cell sets the spin box to -1, its blank value.
        QCOMPARE(spin->value(), -1);
        // Committing at -1 leaves the cell empty rather than writing a number.
        delegate->setModelData(spin, &f.model, cell(f.model, 1, Position));
        QCOMPARE(f.grid.cell(1, Position), std::string());
        // 1,500,000,000 fits in a 32-bit int and is stored as plain digits.
        spin->setValue(1'500'000'000);
        delegate->setModelData(spin, &f.model, cell(f.model, 1, Position));
        QCOMPARE(f.grid.cell(1, Position), std::string("1500000000"));
    }

    void enterJumpsOnlyWithTheSetting_data() {
        QTest::addColumn<bool>("jump");
        QTest::addColumn<QPoint>("from"); // model row, model column
        QTest::addColumn<QPoint>("to");
        const int community = GridModel::modelColumn(Community);
        const int spare = GridModel::modelColumn(Spare);
        QTest::newRow("off") << false << QPoint(1, 1) << QPoint(1, 1);
        QTest::newRow("right") << true << QPoint(1, 1) << QPoint(1, 2);
        // From the column left of hidden Community, Enter lands on Spare.
        QTest::newRow("over the hidden column") << true << QPoint(1, community - 1) << QPoint(1, spare);
        // From the last column, Enter goes to model column 1, the first grid column, on the next
        // row.
        QTest::newRow("last column to the next row") << true << QPoint(1, spare) << QPoint(2, 1);
        QTest::newRow("last row back to the first") << true << QPoint(kRows - 1, spare) << QPoint(0, 1);
        // Enter on the number column does not move the current cell.
        QTest::newRow("number column stays") << true << QPoint(2, 0) << QPoint(2, 0);
    }
    void enterJumpsOnlyWithTheSetting() {
        QFETCH(bool, jump);
        QFETCH(QPoint, from);
        QFETCH(QPoint, to);
        ViewFixture f;
        Settings settings;
        settings.jumpFieldTables = jump;
        // The option is read from the Settings passed here.
        installTableOptions(f.view, settings);
        // The spy tells whether the view itself handled Return, which emits activated.
        QSignalSpy activated(f.view, &QAbstractItemView::activated);
        f.view->setCurrentIndex(f.model.index(from.x(), from.y()));
        QTest::keyClick(f.view, Qt::Key_Return);
        QCOMPARE(f.view->currentIndex(), f.model.index(to.x(), to.y()));
        // The key is consumed while the option is on, and left to the view otherwise.
        QCOMPARE(activated.count(), jump ? 0 : 1);
    }

    void enterInAnEditorCommitsAndJumpsWithTheSetting() {
        for (const bool jump : {false, true}) {
            ViewFixture f;
            Settings settings;
            settings.jumpFieldTables = jump;
            installTableOptions(f.view, settings);
            const QModelIndex name = cell(f.model, 2, Name);
            f.view->setCurrentIndex(name);
            f.view->edit(name);
            // The delegate gives its line edit the object name "GridTextEditor", so the editor is
            // found by name.
            auto* editor = f.view->viewport()->findChild<QLineEdit*>("GridTextEditor");
            QVERIFY(editor);
            editor->setText("typed");
            // Return commits the typed text in both modes; only with jumping on does the current
            // cell move to Kind.
            QTest::keyClick(editor, Qt::Key_Return);
            // Pending events are run before the checks, so the commit and any move have been
            // handled.
            QCoreApplication::processEvents();
            QCOMPARE(f.grid.cell(2, Name), std::string("typed"));
            QCOMPARE(f.view->currentIndex(), jump ? cell(f.model, 2, Kind) : name);
        }
    }

    void titleDoubleClickFitsTheColumnOnlyWithTheSetting() {
        for (const bool autoSize : {false, true}) {
            ViewFixture f;
            Settings settings;
            installTableOptions(f.view, settings);
            settings.doubleClickAutoSize = autoSize; // read at the click, not at installation
            const int section = GridModel::modelColumn(Spare);
            // Sixty wide letters make row 3's Spare text much wider than the 30-pixel column.
            f.grid.setCell(3, Spare, std::string(60, 'W'));
            f.view->setColumnWidth(section, 30);
            QHeaderView* header = f.view->horizontalHeader();
            // The click lands in the middle of the 30-pixel section, away from its edges.
            const QPoint middle(header->sectionViewportPosition(section) + 15, header->height() / 2);
            QTest::mouseDClick(header->viewport(), Qt::LeftButton, {}, middle);
            // With the setting on, the column widens past 200 pixels to fit the text; with it off,
            // it stays narrow.
            QCOMPARE(f.view->columnWidth(section) > 200, autoSize);
        }
    }

    // Whatever a style draws for an item view's check mark (here: nothing), a check-box cell
    // shows the box of a check box, framed when empty and ticked when set.
    void checkBoxCellsAreDrawnAsBoxes() {
        // This style draws nothing for an item view's check indicator, so any box seen in a cell
        // must come from the grid's own drawing.
        class NoItemChecks : public QProxyStyle {
        public:
            void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                               const QWidget* widget) const override {
                if (element != PE_IndicatorItemViewItemCheck)
                    QProxyStyle::drawPrimitive(element, option, painter, widget);
            }
        };
        ViewFixture f;
        NoItemChecks style;
        f.view->setStyle(&style);
        f.grid.setCell(1, Enable, "Y");
        f.grid.setCell(3, Enable, "N");
        f.model.rowsChanged(1, kRows);
        // Moving the current cell to row 4 and clearing the selection keeps highlight colours out
        // of rows 1 and 3.
        f.view->setCurrentIndex(cell(f.model, 4, Name));
        f.view->clearSelection();
        const QImage image = f.view->viewport()->grab().toImage();
        const auto darkPixels = [&](int row) {
            // The rectangle is shrunk by 2 pixels on each side to leave out the grid lines.
            const QRect box = f.view->visualRect(cell(f.model, row, Enable)).adjusted(2, 2, -2, -2);
            int dark = 0;
            for (int y = box.top(); y <= box.bottom(); ++y)
                for (int x = box.left(); x <= box.right(); ++x) dark += qGray(image.pixel(x, y)) < 200;
            return dark;
        };
        const int empty = darkPixels(3);
        // Even the empty box must show more than 20 frame pixels, and the ticked box must show
        // more than that.
        QVERIFY2(empty > 20, qPrintable(QString("frame pixels: %1").arg(empty)));
        QVERIFY(darkPixels(1) > empty);
    }

    // A cell too narrow for its text shows it whole as its tooltip; a cell that shows its
    // text whole has none.
    void cutCellsShowTheirTextAsTooltip() {
        ViewFixture f;
        const QString whole = "a mnemonic much wider than its column";
        f.grid.setCell(2, Spare, whole.toStdString());
        f.grid.setCell(3, Spare, "ok");
        f.model.rowsChanged(1, kRows);
        // Sixty pixels is too narrow for row 2's text but wide enough for "ok".
        f.view->setColumnWidth(GridModel::modelColumn(Spare), 60);
        const auto tooltipAt = [&](int row) {
            const QRect cellRect = f.view->visualRect(cell(f.model, row, Spare));
            // The tooltip event is sent straight to the viewport at the cell's centre, as a hover
            // would send it.
            QHelpEvent help(QEvent::ToolTip, cellRect.center(), f.view->viewport()->mapToGlobal(cellRect.center()));
            QCoreApplication::sendEvent(f.view->viewport(), &help);
            return QToolTip::isVisible() ? QToolTip::text() : QString();
        };
        // The short cell first: a tooltip once shown lingers a while.
        QCOMPARE(tooltipAt(3), QString());
        QCOMPARE(tooltipAt(2), whole);
    }

    // Scrolled sideways, the grid keeps its row numbers and key column at its left edge; a
    // cell made current right of them comes out from under them, and back at the left edge
    // the grid shows its own columns again.
    void keyColumnsStayInViewWhenScrolledSideways() {
        ViewFixture f;
        f.view->resize(600, 90); // room for fewer rows than it has
        // Two hundred pixels per column makes the grid far wider than the 600-pixel view.
        for (int column = Enable; column < kColumns; ++column)
            f.view->setColumnWidth(GridModel::modelColumn(column), 200);
        // The columns from the row numbers up to and including Name are kept at the left edge.
        keepKeyColumnsInView(f.view, GridModel::modelColumn(Name));
        QCoreApplication::processEvents(); // the scroll bars take the new widths
        // The kept columns are drawn by a child table view, hidden while the grid is at its left
        // edge.
        auto* kept = f.view->findChild<QTableView*>();
        QVERIFY(kept);
        QVERIFY(!kept->isVisible());
        // Making a far-right cell current scrolls the grid sideways, and the kept view then
        // appears.
        f.view->setCurrentIndex(cell(f.model, 2, Spare));
        QVERIFY(f.view->horizontalScrollBar()->value() > 0);
        QVERIFY(kept->isVisible());
        // The kept view is as wide as the number column plus Enable and Name at 200 pixels each.
        const int keptWidth = f.view->columnWidth(0) + 400;
        QCOMPARE(kept->width(), keptWidth);
        QVERIFY(!kept->isColumnHidden(GridModel::modelColumn(Name)));
        // Columns right of the key column are hidden in the kept view.
        QVERIFY(kept->isColumnHidden(GridModel::modelColumn(Kind)));
        // The kept view shares the grid's current index.
        QCOMPARE(kept->currentIndex(), cell(f.model, 2, Spare));

        f.view->setCurrentIndex(cell(f.model, 2, Kind));
        // Making Kind current scrolls it clear of the kept columns, so its left edge is at or
        // right of their width.
        QVERIFY(f.view->visualRect(cell(f.model, 2, Kind)).left() >= keptWidth);
        // Scrolled a little only, the key cell still lies under the kept columns: it is
        // edited in its own column, so the grid goes back to its left edge.
        f.view->horizontalScrollBar()->setValue(10);
        QVERIFY(kept->isVisible());
        // Vertical scrolling is mirrored in the kept view, so its rows stay level with the grid's.
        f.view->verticalScrollBar()->setValue(1);
        QCOMPARE(kept->verticalScrollBar()->value(), 1);
        f.view->setCurrentIndex(cell(f.model, 2, Name));
        // Making the key cell current while it lies under the kept columns scrolls back to 0 and
        // hides the kept view.
        QCOMPARE(f.view->horizontalScrollBar()->value(), 0);
        QVERIFY(!kept->isVisible());
    }

    void columnsWidenToTheirTitles() {
        ViewFixture f;
        f.texts.set(264, "A title much wider than its column");
        // The new title reaches the header only after retranslate.
        f.model.retranslate();
        const int spare = GridModel::modelColumn(Spare);
        const int name = GridModel::modelColumn(Name);
        f.view->setColumnWidth(spare, 30);
        f.view->setColumnWidth(name, 300);
        // Spare grows to fit its long title, and Name, already wider than its title, keeps 300, so
        // fitting never narrows a column.
        fitColumnsToTitles(f.view);
        QVERIFY(f.view->columnWidth(spare) >
                f.view->fontMetrics().horizontalAdvance("A title much wider than its column"));
        QCOMPARE(f.view->columnWidth(name), 300);
    }
};

QTEST_MAIN(TableModelTest)
#include "table_model_test.moc"
