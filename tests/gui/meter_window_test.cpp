/*
 * Drives the M-Bus meter window through its widgets and slots against a temporary project of one
 * variant, then checks what reaches the project's M-Bus and Par_Gen files. MeterWindows builds the
 * meter window together with its new-address and SNMP windows and hands both to it, so pastes and
 * the SNMP button open those same objects. No dialog runs modally: a test installs a dialog runner
 * that fills the dialog and returns its result, and a MessageRecorder keeps the messages shown and
 * gives the answer to each question. Saved content is read back through readMeterConfig, so most
 * checks compare the parsed model rather than raw XML.
 */
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QtTest>

#include "core/lang/language_table.h"
#include "core/mbus/meter_config.h"
#include "core/project/shell.h"
#include "fit_check.h"
#include "gui/common/messages.h"
#include "gui/common/text.h"
#include "gui/mbus/TFMeter_Bus.h"
#include "gui/mbus/TFSNMP_Trap_Access_MBus.h"
#include "gui/tables/grid_model.h"
#include "window_test_project.h"

using namespace mosaicor;
using namespace mosaicor::gui;

namespace {

// Keeps only the config part of the read result, so callers compare content and never look at the
// read status.
MeterConfig meters(const TestProject& p) {
    return readMeterConfig(p.shell.projectFile(ProjectFile::MBus), p.shell.variant()).config;
}

namespace mb = snmp_mbus;

// The meter window with its new-address and SNMP windows, as the start-up wires them.
struct MeterWindows {
    // The members are built in declaration order, and the meter window gets pointers to the other
    // two only afterwards; a dialog runner can therefore tell which window it got by comparing
    // addresses, as in &dialog == &w.snmp.
    explicit MeterWindows(TestProject& p)
        : meter(p.shell, p.texts, nullptr), newId(p.shell, p.texts, nullptr), snmp(p.shell, p.texts, nullptr) {
        meter.setNewIdWindow(&newId);
        meter.setSnmpWindow(&snmp);
    }
    // Searches only the meter window's children, so widgets of the new-address or SNMP window have
    // to be looked up on those objects. When no child has the name, qFatal ends the whole run
    // instead of failing one check, so a renamed widget shows up at once.
    template <class T> T* find(const char* name) const {
        T* widget = meter.findChild<T*>(name);
        if (!widget) qFatal("no widget %s", name);
        return widget;
    }
    // These helpers set values in code rather than through key or mouse events, but click() still
    // emits clicked, so the window's slots run as they would for a user.
    void type(const char* name, const QString& text) const { find<QLineEdit>(name)->setText(text); }
    void tick(const char* name, bool on) const { find<QCheckBox>(name)->setChecked(on); }
    void choose(const char* name, int index) const { find<QComboBox>(name)->setCurrentIndex(index); }
    void click(const char* name) const { find<QPushButton>(name)->click(); }
    // The tree holds a single top-level item with the nodes as its children and the variables
    // under each node; node texts read like "ID 5 - heat".
    QTreeWidgetItem* root() const { return find<QTreeWidget>("TW")->topLevelItem(0); }

    TFMeter_Bus meter;
    TFNewIDNode newId;
    TFSNMP_Trap_Access_MBus snmp;
};

// Flattens the recorded messages into their texts, in the order shown, so a whole sequence can be
// compared in one QCOMPARE.
QStringList texts(const std::vector<MessageRecorder::Message>& messages) {
    QStringList list;
    for (const auto& m : messages) list << m.text;
    return list;
}

// Checks the filled grid and edits it until its OK passes.
void editSnmpGrid(MeterWindows& w, const MessageRecorder& messages) {
    // Runs inside the dialog runner in place of a modal exec. It shows the window itself so that
    // the clipping check and the hidden-column checks see real geometry.
    w.snmp.show();
    expectNoClippedText(&w.snmp);
    GridModel* model = w.snmp.model();
    QTableView* view = w.snmp.view();
    // One row for the node's Node State and one for the enabled variable; row 1's description
    // joins the node's "heat" and the variable's "flow".
    QCOMPARE(model->rowCount(), 2);
    const auto cell = [&](int row, int column) {
        // Cells are addressed by the logical mb:: column mapped through GridModel::modelColumn, so
        // these checks don't depend on where the model puts each column.
        return model->data(model->index(row, GridModel::modelColumn(column))).toString();
    };
    QCOMPARE(cell(0, mb::Node), QString("ID Pri : 5 - heat"));
    QCOMPARE(cell(0, mb::Variable), QString("Node State"));
    QCOMPARE(cell(1, mb::Description), QString("heatflow"));
    // The id and on-change columns stay in the model but are hidden in the view, while the
    // mnemonic column is shown.
    for (int column : {mb::NodeId, mb::VariableId, mb::OnChange})
        QVERIFY(view->isColumnHidden(GridModel::modelColumn(column)));
    QVERIFY(!view->isColumnHidden(GridModel::modelColumn(mb::Mnemonic)));
    // hints by the column's place among all columns, hidden ones counted
    QCOMPARE(model->headerData(GridModel::modelColumn(mb::Node), Qt::Horizontal, Qt::ToolTipRole).toString(),
             QString("Description of MBus Node"));
    // The node cell is display-only, so the grid cannot rename a node.
    QVERIFY(!model->flags(model->index(0, GridModel::modelColumn(mb::Node))).testFlag(Qt::ItemIsEditable));

    model->setData(model->index(0, GridModel::modelColumn(mb::Description)), "Upper");
    // Each OK reports only the first failing check, so the edits below clear one error at a time:
    // time, then description, then IP address. The check that all descriptions differ comes only
    // after every row passes.
    w.snmp.Btn_OK_Click();
    // a file without the timer flags reads them as set, with no time
    QCOMPARE(messages.last(), QString("Error row 1!! Time must be between 1 and 1000000000 ms"));
    for (int row : {0, 1}) model->setData(model->index(row, GridModel::modelColumn(mb::Time)), "1000");
    w.snmp.Btn_OK_Click();
    // Checked by prefix only, because the message goes on after this text.
    QVERIFY(messages.last().startsWith("Error row 1!! Description is not correct"));
    model->setData(model->index(0, GridModel::modelColumn(mb::Description)), "heatflow");
    w.snmp.Btn_OK_Click();
    QCOMPARE(messages.last(), QString("Error row 1!! IP Address must be a valid TCP IP Address (Ex. 192.168.1.125)"));
    model->setData(model->index(0, GridModel::modelColumn(mb::IpAddress)), "10.0.0.1");
    model->setData(model->index(1, GridModel::modelColumn(mb::IpAddress)), "10.0.0.2");
    w.snmp.Btn_OK_Click();
    // Both rows now read "heatflow", which trips the cross-row duplicate check.
    QCOMPARE(messages.last(), QString("Error!! The Descriptions must be all differents"));
    model->setData(model->index(0, GridModel::modelColumn(mb::Description)), "heatstate");
    model->setData(model->index(0, GridModel::modelColumn(mb::CommunityName)), "Private");
    // This OK raises no error. The runner then returns the dialog's result, and the community name
    // and description set here are the values the caller later finds in the saved file.
    w.snmp.Btn_OK_Click();
}

} // namespace

class MeterWindowTest : public QObject {
    Q_OBJECT
private slots:
    // Variant 10 with the automatic count: nodes and variables added, modified, copied,
    // pasted and deleted through the pages, then OK writes M_Bus.xml and the count.
    void editsTheNetworkAndSavesItWithTheByteCount() {
        // Variant 10 is an M-Bus variant; the test project is created fresh under a temporary
        // directory.
        TestProject p(10);
        QVERIFY(p.created);
        // With the automatic count switched on, the window shows the bytes used and OK writes that
        // count to PROFINET_NB_OUT.
        p.write(ProjectFile::ParGen, "<Par_Gen><PROFINET_AUTO_CALC_BYTE>1</PROFINET_AUTO_CALC_BYTE></Par_Gen>");
        MessageRecorder messages;
        MeterWindows w(p);
        w.meter.show();
        QCOMPARE(w.meter.windowTitle(), QString("M-Bus Network"));
        QCOMPARE(w.root()->childCount(), 0);
        // An empty network already counts 1 byte, and adding a node with Node State leaves it at
        // 1.
        QCOMPARE(w.find<QLabel>("L_Bytes")->text(), QString("Bytes Used : 1"));
        QCOMPARE(w.find<QPushButton>("btn_Add_Node")->text(), QString("ADD NODE"));
        expectNoClippedText(&w.meter);

        w.type("E_Description_Node", "heat");
        w.type("E_ID_Primary", "5");
        w.tick("CB_Node_State", true);
        w.click("btn_Add_Node");
        QCOMPARE(w.root()->childCount(), 1);
        QCOMPARE(w.root()->child(0)->text(0), QString("ID 5 - heat"));
        QCOMPARE(w.find<QLabel>("L_Bytes")->text(), QString("Bytes Used : 1"));

        // the same address again, then out of range
        w.meter.select(-1);
        w.type("E_ID_Primary", "5");
        w.click("btn_Add_Node");
        w.type("E_ID_Primary", "256");
        w.click("btn_Add_Node");
        QCOMPARE(texts(messages.messages()), QStringList({"Error!! ID Node is already used ",
                                                          "Error!! Primary ID Node M-Bus must be between 0 and 255 "}));
        // Cleared so that later messages.last() checks see only new messages.
        messages.clear();
        QCOMPARE(w.root()->childCount(), 1);

        // a node selected: modify it (its own address is no clash), then add a variable
        w.meter.select(0);
        QCOMPARE(w.find<QPushButton>("btn_Add_Node")->text(), QString("MODIFY NODE"));
        QCOMPARE(w.find<QLineEdit>("E_Position")->text(), QString("1"));
        w.type("E_Description_Node", "water");
        w.click("btn_Add_Node");
        QCOMPARE(w.root()->child(0)->text(0), QString("ID 5 - water"));
        w.type("E_Description_Var", "flow");
        w.choose("Cmb_Dimension", 2);
        w.tick("CB_Scale", true);
        w.choose("Cmb_Post_Operation", 3);
        // 1048576 is 0x100000, one above the highest tariff the check allows.
        w.type("E_Tariff", "1048576");
        w.click("btn_Add_Var");
        QCOMPARE(messages.last(), QString("Error!! Tariff must be between 0x00000 and 0xFFFFF "));
        w.type("E_Tariff", "0");
        w.click("btn_Add_Var");
        QCOMPARE(w.root()->child(0)->childCount(), 1);
        QCOMPARE(w.root()->child(0)->child(0)->text(0), QString("VAR - flow"));
        // The variable adds 5 bytes: 1 + 5 = 6. After the paste below it becomes 6 + 5 = 11.
        QCOMPARE(w.find<QLabel>("L_Bytes")->text(), QString("Bytes Used : 6"));

        // the variable page of a selected variable
        w.meter.select(0, 0);
        QCOMPARE(w.find<QPushButton>("btn_Add_Var")->text(), QString("MODIFY VARIABLE"));
        QCOMPARE(w.find<QComboBox>("Cmb_Dimension")->currentIndex(), 2);
        QVERIFY(!w.find<QLineEdit>("E_Length")->isEnabled());
        expectNoClippedText(&w.meter);

        // copy and paste: the pasted variable has no post operation
        w.meter.Copy_VariableClick();
        w.meter.Paste_VariableClick();
        QCOMPARE(w.meter.config().Nodi_List[0].Var_List.size(), std::size_t(2));
        QCOMPARE(int(w.meter.config().Nodi_List[0].Var_List[1].Post_Operation), 0);
        QCOMPARE(w.find<QLabel>("L_Bytes")->text(), QString("Bytes Used : 11"));

        // a node pasted under a secondary address its copy's primary address already has
        w.meter.select(0);
        w.meter.Copy_NodeClick();
        w.meter.setDialogRunner([&](QDialog& dialog) {
            if (&dialog != &w.newId) return int(QDialog::Rejected);
            w.newId.findChild<QRadioButton*>("RB_Secondary")->setChecked(true);
            w.newId.findChild<QLineEdit*>("E_ID_Secondary")->setText("5");
            w.newId.Btn_OK_Click();
            return dialog.result();
        });
        w.meter.Paste_NodeClick();
        QCOMPARE(w.root()->childCount(), 2);
        QCOMPARE(w.root()->child(1)->text(0), QString("ID 5 - water"));
        QCOMPARE(w.root()->child(1)->childCount(), 2);
        // pasting under primary address 5 again is refused and adds nothing
        w.meter.setDialogRunner([&](QDialog&) {
            w.newId.findChild<QRadioButton*>("RB_Primary")->setChecked(true);
            w.newId.findChild<QLineEdit*>("E_ID_Primary")->setText("5");
            w.newId.Btn_OK_Click();
            return w.newId.isVisible() ? int(QDialog::Accepted) : int(QDialog::Rejected);
        });
        messages.clear();
        w.meter.Paste_NodeClick();
        QCOMPARE(messages.last(), QString("Error!! ID Node is already used "));
        QCOMPARE(w.root()->childCount(), 2);

        // delete the second node's first variable
        w.meter.select(1, 0);
        // The recorder's answer to the delete question lets the delete go ahead, so the node keeps
        // one variable.
        w.meter.btn_Delete_ItemClick();
        QCOMPARE(messages.last(), QString("Are you sure to want to cancel this Variable?"));
        QCOMPARE(w.root()->child(1)->childCount(), 1);

        // The count is taken from the in-memory config before OK, and the saved PROFINET_NB_OUT
        // has to match it exactly.
        const int bytes = Calcola_Byte_Usati(w.meter.config());
        w.click("Btn_OK");
        QVERIFY(!w.meter.isVisible());
        const MeterConfig saved = meters(p);
        QCOMPARE(saved.Nodi_List.size(), std::size_t(2));
        // The pasted node keeps the secondary address type chosen in the new-address window.
        QCOMPARE(saved.Nodi_List[1].Node_ID_Type, std::uint8_t(1));
        QCOMPARE(saved.Nodi_List[1].Var_List.size(), std::size_t(1));
        QVERIFY(p.read(ProjectFile::ParGen)
                    .contains("<PROFINET_NB_OUT>" + QByteArray::number(bytes) + "</PROFINET_NB_OUT>"));
    }

    // Variant 21 with six nodes of one 191-byte variable each gives 1146 bytes, above the
    // 1024-byte limit that OK enforces.
    void cancelAsksOnlyAfterAChangeAndOkRefusesTooManyBytes() {
        TestProject p(21);
        QVERIFY(p.created);
        TNodo node;
        node.Var_List.resize(1);
        node.Var_List[0].Dimension = 7;
        node.Var_List[0].Length = 191;
        MeterConfig config;
        config.Nodi_List.assign(6, node); // 6 x 191 = 1146 bytes
        QVERIFY(writeMeterConfig(p.shell.projectFile(ProjectFile::MBus), config, p.shell.variant()));
        const QByteArray before = p.read(ProjectFile::MBus);
        // Built with false, the recorder answers No to every question until setAnswer(true).
        MessageRecorder messages(false);
        MeterWindows w(p);
        w.meter.show();
        // Nothing has changed yet, so Cancel closes without asking.
        w.click("Btn_Cancel");
        QVERIFY(!w.meter.isVisible());
        QVERIFY(messages.messages().empty());

        w.meter.show();
        w.click("Btn_OK");
        QCOMPARE(messages.last(), QString("Error!! Bytes Used for the configuration are more of 1024"));
        // The byte error keeps the window open and writes nothing.
        QVERIFY(w.meter.isVisible());
        w.meter.select(0, 0);
        w.meter.btn_Delete_ItemClick(); // answered No
        QCOMPARE(w.root()->child(0)->childCount(), 1);
        messages.setAnswer(true);
        // The answer Yes lets this delete go through, which marks the window as changed for the
        // Cancel below.
        w.meter.btn_Delete_ItemClick();
        messages.setAnswer(false);
        // After a change Cancel asks first, and the answer No keeps the window open.
        w.click("Btn_Cancel");
        QCOMPARE(messages.last(), QString("Do you want to exit without saving changes?"));
        QVERIFY(w.meter.isVisible());
        messages.setAnswer(true);
        w.click("Btn_Cancel");
        QVERIFY(!w.meter.isVisible());
        // Cancel writes nothing, so the file stays byte for byte what the test wrote.
        QCOMPARE(p.read(ProjectFile::MBus), before);
    }

    // Variant 21 with the fixed map: the SNMP grid is filled from the tree, checked, and its
    // cells come back into M_Bus.xml.
    void snmpSettingsOfTheMappedValues() {
        TestProject p(21);
        QVERIFY(p.created);
        // SNMP_MAP set to FIXED makes the SNMP button appear on the meter window.
        p.write(ProjectFile::ParGen, "<Par_Gen><SNMP_MAP>FIXED</SNMP_MAP></Par_Gen>");
        // One node with Node State and one enabled variable give the two grid rows that
        // editSnmpGrid expects.
        p.write(ProjectFile::MBus, "<M-Bus_Network><Nodo ID_Primary=\"5\" Descrizione=\"heat\" Node_State=\"1\">"
                                   "<Variabile Enable=\"1\" Desc=\"flow\" Dim=\"2\"/></Nodo></M-Bus_Network>");
        MessageRecorder messages;
        MeterWindows w(p);
        w.meter.show();
        QVERIFY(w.find<QPushButton>("Btn_SNMP")->isVisible());
        int runs = 0;
        // Counts every dialog the runner gets and edits only the SNMP window, returning each
        // dialog's own result.
        w.meter.setDialogRunner([&](QDialog& dialog) {
            ++runs;
            if (&dialog == &w.snmp) editSnmpGrid(w, messages);
            return dialog.result();
        });
        w.click("Btn_SNMP");
        // Btn_SNMP opens exactly one dialog.
        QCOMPARE(runs, 1);
        // The meter window's OK saves the grid values along with the network: row 0 feeds the node
        // state and row 1 the variable.
        w.click("Btn_OK");
        const TNodo saved = meters(p).Nodi_List.at(0);
        QCOMPARE(saved.nodeState.communityName, std::string("Private"));
        QCOMPARE(saved.nodeState.description, std::string("heatstate"));
        QCOMPARE(saved.Var_List.at(0).snmp.ipAddress, std::string("10.0.0.2"));
    }

    // The XML is cut off in the middle of an attribute, so the read fails.
    void anUnreadableFileIsReplacedOnlyWhenTheUserSaysSo() {
        TestProject p(10);
        QVERIFY(p.created);
        const QByteArray damaged = "<M-Bus_Network><Nodo ID_Primary=";
        p.write(ProjectFile::MBus, damaged);
        MessageRecorder messages(false);
        MeterWindows w(p);
        w.meter.show();
        // The load notice ends by saying an empty network is shown in place of the file.
        QVERIFY(messages.last().endsWith("The network is shown empty."));
        // OK first asks whether to replace the unreadable file, and the answer No leaves both the
        // file and the window as they were.
        w.click("Btn_OK");
        QVERIFY(messages.last().endsWith("Replace this file with the network shown?"));
        QVERIFY(w.meter.isVisible());
        QCOMPARE(p.read(ProjectFile::MBus), damaged);
        messages.setAnswer(true);
        // After a Yes the file is overwritten with the empty network shown.
        w.click("Btn_OK");
        QVERIFY(!w.meter.isVisible());
        QVERIFY(meters(p).Nodi_List.empty());
        QVERIFY(p.read(ProjectFile::MBus).startsWith("<M-Bus_Network"));
    }

    void exportsTheMapAndImportsANetwork() {
        TestProject p(10);
        QVERIFY(p.created);
        p.write(ProjectFile::MBus, "<M-Bus_Network><Nodo ID_Primary=\"5\" Descrizione=\"heat\" Node_State=\"1\"/>"
                                   "</M-Bus_Network>");
        QTemporaryDir elsewhere;
        MessageRecorder messages;
        MeterWindows w(p);
        QString chosen;
        // The file dialog stub returns whatever chosen holds when it is called, so one stub serves
        // both the export and the import.
        w.meter.setFileDialog([&](QWidget*, bool, const QString&, const QString&) { return chosen; });
        w.meter.show();
        chosen = elsewhere.filePath("map");
        // The export adds ".csv" to the name chosen. Each line ends in CRLF, fields are separated
        // by "; ", and the node's state sits at position 0 with length 1.
        w.click("Btn_Export_Map");
        QFile map(elsewhere.filePath("map.csv"));
        QVERIFY(map.open(QIODevice::ReadOnly));
        QCOMPARE(map.readAll(), QByteArray("ID Node; Node Description; Variable Description; Position; Length;\r\n"
                                           "5; heat; Node State; 0; 1;\r\n"));

        const QByteArray scanned = "<M-Bus_Network><Nodo ID_Primary=\"9\" Descrizione=\"gas\"/></M-Bus_Network>";
        chosen = elsewhere.filePath("scan.xml");
        QFile out(chosen);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(scanned);
        out.close();
        // The import asks before overwriting, and the answer No keeps the current tree.
        messages.setAnswer(false);
        w.click("Btn_ImportNet");
        QCOMPARE(messages.last(), QString("Do you really want to overwrite the existing M-Bus Network?"));
        QCOMPARE(w.root()->child(0)->text(0), QString("ID 5 - heat"));
        messages.setAnswer(true);
        w.click("Btn_ImportNet");
        // After a Yes the chosen file's bytes are copied unchanged into the project and the tree
        // is rebuilt from them.
        QCOMPARE(p.read(ProjectFile::MBus), scanned);
        QCOMPARE(w.root()->child(0)->text(0), QString("ID 9 - gas"));
    }
};

// QTEST_MAIN creates the application object and runs the private slots in order; each slot builds
// its own project and windows.
QTEST_MAIN(MeterWindowTest)
#include "meter_window_test.moc"
