/*
 * Checks the dialog that picks a converter variant by numeric code: the rows it offers, the last
 * choice placed first, how the search box filters rows, and which code is chosen and accepted.
 * shownCodes reads back column 0 of the rows left visible.
 */
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QtTest>

#include "fit_check.h"
#include "gui/shell/VariantChooser.h"

using namespace mosaicor::gui;

namespace {

QStringList shownCodes(const VariantChooser& chooser) {
    QStringList codes;
    const auto* list = chooser.findChild<QTreeWidget*>("variants");
    for (int row = 0; row < list->topLevelItemCount(); ++row)
        if (!list->topLevelItem(row)->isHidden()) codes << list->topLevelItem(row)->text(0);
    return codes;
}

} // namespace

class VariantChooserTest : public QObject {
    Q_OBJECT

private slots:
    void offersEveryConverterTheLastChoiceFirst() {
        VariantChooser chooser(21);
        const QStringList codes = shownCodes(chooser);
        // 21 is the last choice passed in; it heads the 38 rows once, not twice, and is chosen
        // before the user does anything.
        QCOMPARE(codes.size(), 38);
        QCOMPARE(codes.first(), QString("21"));
        QCOMPARE(codes.count("21"), 1);
        const auto* list = chooser.findChild<QTreeWidget*>("variants");
        QCOMPARE(list->topLevelItem(0)->text(1), QString("TX-221"));
        QCOMPARE(list->topLevelItem(0)->text(2), QString("M-Bus Master / SNMP Agent - Converter"));
        QCOMPARE(chooser.chosenCode(), std::optional(21));
        chooser.show();
        QVERIFY(QTest::qWaitForWindowExposed(&chooser));
        expectNoClippedText(&chooser);
    }

    void searchNarrowsTheListAndEnterTakesTheFirstMatch() {
        VariantChooser chooser({});
        chooser.show();
        QVERIFY(QTest::qWaitForWindowExposed(&chooser));
        auto* search = chooser.findChild<QLineEdit*>("search");
        // The search ignores case: "m-bus" matches descriptions written "M-Bus", and the first
        // visible row, 10, becomes the choice that Return accepts.
        QTest::keyClicks(search, "m-bus");
        QCOMPARE(shownCodes(chooser), (QStringList{"10", "21"}));
        QCOMPARE(chooser.chosenCode(), std::optional(10));
        QTest::keyClick(search, Qt::Key_Return);
        QCOMPARE(chooser.result(), int(QDialog::Accepted));
        QCOMPARE(chooser.chosenCode(), std::optional(10));
    }

    void aSearchThatMatchesNothingLeavesNothingToTake() {
        VariantChooser chooser(25);
        auto* search = chooser.findChild<QLineEdit*>("search");
        search->setText("no such converter");
        QVERIFY(shownCodes(chooser).isEmpty());
        QCOMPARE(chooser.chosenCode(), std::nullopt);
        QVERIFY(!chooser.findChild<QPushButton*>("Btn_OK")->isEnabled());
        // The search also matches the model column, and its match becomes the choice and enables
        // OK again.
        search->setText("KA-4402");
        QCOMPARE(chooser.chosenCode(), std::optional(2004));
        QVERIFY(chooser.findChild<QPushButton*>("Btn_OK")->isEnabled());
    }
};

QTEST_MAIN(VariantChooserTest)
#include "variant_chooser_test.moc"
