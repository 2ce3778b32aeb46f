/*
 * Checks the Modbus TCP master access window: its title, size, tab and column layout for variants
 * 11 and 19, the row checks run by OK, and the XML it writes. Rows are typed in through the grid
 * model with the edit role, as an editor would commit them, and errors are read back through a
 * MessageRecorder.
 */
#include <QComboBox>
#include <QFile>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>

#include "core/lang/language_table.h"
#include "core/project/shell.h"
#include "gui/common/messages.h"
#include "gui/common/text.h"
#include "gui/shell/TFMosaicoreFirmWare.h"
#include "gui/tables/TFModbus_TCP_Master_Set_Access.h"
#include "gui/tables/grid_model.h"
#include "window_test_project.h"

using namespace mosaicor;
using namespace mosaicor::gui;
namespace r = modbus_tcp_read;

namespace {} // namespace

class ModbusTcpAccessTest : public QObject {
    Q_OBJECT
private slots:
    // Variant 11 shows the grid without the SNMP format column and without a copy-row button.
    void checksAndSavesARowTypedIntoTheGrid() {
        TestProject p(11);
        QVERIFY(p.created);
        MessageRecorder messages;
        TFModbus_TCP_Master_Set_Access window(p.shell, p.texts, nullptr);
        window.show();
        QCOMPARE(window.windowTitle(), QString("Set Modbus TCP Master Access"));
        QCOMPARE(window.size(), QSize(1010, 337));
        QCOMPARE(window.tabs()->tabText(0), QString("Modbus Read"));
        QCOMPARE(window.model(0)->headerData(GridModel::modelColumn(r::IpAddress), Qt::Horizontal).toString(),
                 QString("Slave IP Address"));
        QVERIFY(window.view(0)->isColumnHidden(GridModel::modelColumn(r::FormatSnmp)));
        QVERIFY(!window.findChild<QPushButton*>("Btn_CopyRow"));

        GridModel* model = window.model(0);
        // Writes row 0 through the model with EditRole; QVERIFY inside the lambda only returns
        // from the lambda, not from the test slot.
        const auto set = [&](int column, const char* text) {
            QVERIFY(model->setData(model->index(0, GridModel::modelColumn(column)), QString(text), Qt::EditRole));
        };
        set(r::IpAddress, "10.0.0.256");
        set(r::Port, "502");
        set(r::SlaveId, "0");
        set(r::Type, "Holding Register");
        set(r::Address, "0");
        set(r::NPoint, "125");
        set(r::PollTime, "1000");
        set(r::MaxError, "3");
        set(r::Position, "0");
        window.findChild<QPushButton*>("Btn_OK")->click();
        QCOMPARE(messages.last(), QString("Error row 1!! [Modbus Read] Slave IP Address must be a valid TCP IP "
                                          "Address (Ex. 192.168.1.125)"));
        // A failed check keeps the window open.
        QVERIFY(window.isVisible());
        set(r::IpAddress, "10.0.0.1");
        messages.clear();
        window.findChild<QPushButton*>("Btn_OK")->click();
        QVERIFY(messages.messages().empty());
        QCOMPARE(window.result(), int(QDialog::Accepted));
        // The file holds the read rows inside a Modbus_Read element, with the IP address as each
        // row's first attribute.
        QVERIFY(p.read(ProjectFile::ModbusTcpMSetAccess)
                    .startsWith("<PROFINET_Master_to_Modbus_TCP_Master><Modbus_Read><row IP_Address=\"10.0.0.1\""));
        // The file ends with a version comment after the root element.
        QVERIFY(p.read(ProjectFile::ModbusTcpMSetAccess).endsWith("<!--SW_VERSION = 1.204-->"));
        // Saves a screenshot to the temp directory for inspection; the test fails if the image
        // cannot be written.
        QVERIFY(window.grab().save(QDir::temp().filePath("TFModbus_TCP_Master_Set_Access.png")));
    }

    // Variant 19 with SNMP_MapType 0 widens the window to 1120, shows the format column, and reads
    // map type 0 back from Par_Gen.
    void variant19ShowsTheFormatColumnsWithTheFixedMap() {
        TestProject p(19);
        QVERIFY(p.created);
        QFile parGen(qs(p.shell.projectFile(ProjectFile::ParGen).string()));
        QVERIFY(parGen.open(QIODevice::WriteOnly));
        parGen.write("<Par_Gen><SNMP_MapType>0</SNMP_MapType></Par_Gen>");
        parGen.close();
        TFModbus_TCP_Master_Set_Access window(p.shell, p.texts, nullptr);
        window.show();
        QCOMPARE(window.width(), 1120);
        QVERIFY(!window.view(0)->isColumnHidden(GridModel::modelColumn(r::FormatSnmp)));
        QCOMPARE(window.Select_Type_Map(), 0);
        QCOMPARE(window.NByte_IN(), 1024);
    }
};

// Each slot builds its own project and window.
QTEST_MAIN(ModbusTcpAccessTest)
#include "modbus_tcp_access_test.moc"
