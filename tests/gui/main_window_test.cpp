#include <QLabel>
#include <QtTest>

#include "core/lang/language_table.h"
#include "core/shell/shell.h"
#include "gui/shell/TFMosaicoreFirmWare.h"

using namespace mosaicor;

class MainWindowTest : public QObject {
    Q_OBJECT
private slots:
    void showsTheVariant_data() {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("toolCode");
        QTest::newRow("25") << 25 << "Zorvex - Mosaicor TX-225 - PROFINET / Modbus m " << "TX-225";
        QTest::newRow("1018") << 1018 << "OEM-B - Mosaicor BK-88 Desktop - Modbus Master / SNMP "
                              << "BK-88 Desktop";
    }
    void showsTheVariant() {
        QFETCH(int, code);
        QFETCH(QString, title);
        QFETCH(QString, toolCode);
        QTemporaryDir home;
        Shell shell(*Variant::fromCode(code), ProgramDirs::under(home.path().toStdString()));
        shell.startUp();
        LanguageTable texts;
        TFMosaicoreFirmWare window(shell, texts);
        window.show();
        QCOMPARE(window.windowTitle(), title);
        QCOMPARE(window.findChild<QLabel*>("L_ToolCode")->text(), toolCode);
        window.close();
        QVERIFY(QFile::exists(home.filePath("Mosaicor.xml")));
    }
};

QTEST_MAIN(MainWindowTest)
#include "main_window_test.moc"
