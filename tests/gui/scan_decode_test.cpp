#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QtTest>
#include <atomic>
#include <sstream>
#include <thread>

#include "core/image/image_compiler.h"
#include "core/image/mbus_image.h"
#include "core/lang/language_table.h"
#include "core/mbus/analyzer_simulator.h"
#include "core/mbus/mbus_scan.h"
#include "core/mbus/meter_config.h"
#include "core/net/udp_socket.h"
#include "core/project/shell.h"
#include "fit_check.h"
#include "gui/common/messages.h"
#include "gui/common/text.h"
#include "gui/mbus/TFScanDecode.h"

using namespace mosaicor;
using namespace mosaicor::gui;

namespace {

namespace fs = std::filesystem;

// The scan's time-outs run, its pauses are skipped.
class NoPauseClock final : public ScanClock {
public:
    // Ticks are real, so time-outs still expire; only sleep returns at once.
    std::uint32_t ticks() override { return systemScanClock().ticks(); }
    void sleep(std::chrono::milliseconds) override {}
};

// The converter in analyzer mode with four recorded meters, answering on loopback.
class Simulator {
public:
    // A meter file that fails to load ends the whole test program with qFatal.
    Simulator() {
        std::vector<SimulatedMeter> meters;
        for (const char* file :
             {"els_falcon.hex", "kamstrup_382_005.hex", "engelmann_sensostar2c.hex", "ELV-Elvaco-CMa10.hex"}) {
            auto meter = loadSimulatedMeter(fs::path(MOSAICOR_SHARED_DIR) / "testdata/mbus" / file);
            if (!std::holds_alternative<SimulatedMeter>(meter)) qFatal("%s: not loaded", file);
            meters.push_back(std::get<SimulatedMeter>(std::move(meter)));
        }
        analyzer_ = std::make_unique<AnalyzerSimulator>(std::move(meters));
        // Port 0 is asked for here, and the port actually taken is read back through port().
        UdpOpenResult opened = openUdpSocket({{127, 0, 0, 1}, 0, false});
        if (!opened.socket) qFatal("no socket");
        socket_ = std::move(opened.socket);
        // The serving loop polls serving_ through the lambda, so clearing the flag ends the loop.
        thread_ = std::thread([this] {
            serveAnalyzer(
                *socket_, *analyzer_, [this] { return serving_.load(); }, log_);
        });
    }
    // The flag must be cleared before join, otherwise join would wait on a thread that is still
    // serving.
    ~Simulator() {
        serving_ = false;
        thread_.join();
    }
    std::uint16_t port() const { return socket_->localPort(); }

private:
    std::unique_ptr<AnalyzerSimulator> analyzer_;
    std::unique_ptr<UdpTransport> socket_;
    std::atomic<bool> serving_{true};
    std::ostringstream log_;
    std::thread thread_;
};

struct TestProject {
    // A false result from createProject counts as success, hence the negation.
    TestProject() : shell(*Variant::fromCode(10), ProgramDirs::under(home.path().toStdString())) {
        shell.startUp();
        created = !shell.createProject("P");
    }
    QTemporaryDir home;
    Shell shell;
    LanguageTable texts;
    bool created = false;
};

// Ends the program when the name is missing, so callers use the pointer without checking it.
template <class T> T* find(QWidget& window, const char* name) {
    T* widget = window.findChild<T*>(name);
    if (!widget) qFatal("no widget %s", name);
    return widget;
}

// The scan window over loopback, with the converter's address typed in.
struct ScanWindow {
    // clock is declared before window, so it is built first and is still alive for as long as the
    // window holds it.
    ScanWindow(TestProject& p, std::uint16_t port) : window(p.shell, p.texts, nullptr) {
        window.setScanClock(clock);
        window.setConverterPort(port);
        window.show();
        const char* octets[][2] = {{"E_IP1", "127"}, {"E_IP2", "0"}, {"E_IP3", "0"}, {"E_IP4", "1"}};
        for (const auto& [name, text] : octets) find<QLineEdit>(window, name)->setText(text);
    }
    NoPauseClock clock;
    TFScanDecode window;
};

} // namespace

class ScanDecodeTest : public QObject {
    Q_OBJECT
private slots:
    // The recorded meters stand beside the repository.
    void init() {
        // init runs before each test, so without the recorded meters every test is skipped rather
        // than failed.
        if (!std::filesystem::exists(std::filesystem::path(MOSAICOR_SHARED_DIR) / "testdata/mbus"))
            QSKIP("the shared telegram corpus is not beside the repository");
    }
    // While a scan runs the window says how far it got; the fields keep their width, and
    // Close closes the window, whose saved-configuration message names it.
    void progressFieldsAndClose() {
        TestProject p;
        QVERIFY(p.created);
        TFScanDecode window(p.shell, p.texts, nullptr);
        window.show();
        QCOMPARE(find<QWidget>(window, "P_Settings")->width(), 400);
        auto* status = find<QLabel>(window, "L_ScanStatus");
        // An address-done event shows its place out of 250. After kScanStarted the count starts
        // again at 0, and a found address-done raises it to "1 meter", in the singular.
        window.Update_Slave_List(kScanAddressDone, 17, false, 1);
        QCOMPARE(status->text(), QString("address 17 of 250"));
        window.Update_Slave_List(kScanStarted, 0, false, 2);
        QCOMPARE(status->text(), QString("searching ********, 0 meters found"));
        window.Update_Slave_List(kScanAddressDone, 0x12345678, true, 2);
        QCOMPARE(status->text(), QString("searching ********, 1 meter found"));
        find<QPushButton>(window, "Btn_Close")->click();
        QVERIFY(!window.isVisible());
    }

    // A secondary scan of the four meters, every entry ticked but one variable; Save Conf.
    // writes them, and the bank files built from the project hold every found meter with its
    // ticked variables.
    void scansSavesAndBuildsTheMap() {
        TestProject p;
        QVERIFY(p.created);
        Simulator simulator;
        MessageRecorder messages;
        ScanWindow s(p, simulator.port());
        QCOMPARE(s.window.Form_Style(), 1);
        QVERIFY(find<QPushButton>(s.window, "Btn_Start")->isVisible());
        QVERIFY(!find<QComboBox>(s.window, "CB_Hardware")->isEnabled());
        // "." in an address part moves on instead of being typed
        QLineEdit* first = find<QLineEdit>(s.window, "E_IP1");
        // A "." in E_IP1 moves on and leaves "127" as it was, but in E_IP4 it is typed, so that
        // field is reset to "1" afterwards.
        QTest::keyClick(first, '.');
        QCOMPARE(first->text(), QString("127"));
        QTest::keyClick(find<QLineEdit>(s.window, "E_IP4"), '.');
        QCOMPARE(find<QLineEdit>(s.window, "E_IP4")->text(), QString("1."));
        find<QLineEdit>(s.window, "E_IP4")->setText("1");
        expectNoClippedText(&s.window);
        // Index 1 picks the secondary-address scan, which the progress list below names.
        find<QComboBox>(s.window, "CB_ScanBy")->setCurrentIndex(1);
        find<QPushButton>(s.window, "Btn_Start")->click();
        QCOMPARE(s.window.Form_Style(), 2);
        QVERIFY(s.window.deviceList()->isVisible());
        // A second start while a scan runs only shows a message.
        s.window.StartScan();
        QCOMPARE(messages.last(), QString("Another Scan Operation in Progress. Try again when finish"));
        // Time-outs run in real time, so the wait for the results state allows up to 30 s.
        QTRY_COMPARE_WITH_TIMEOUT(s.window.Form_Style(), 3, 30000);
        QVERIFY(!s.window.scanRunning());

        // the progress list, in order
        QTreeWidget* devices = s.window.deviceList();
        // Six entries: the start line, one line per meter in the order of slaves(), then the
        // finish line.
        QCOMPARE(devices->topLevelItemCount(), 6);
        QCOMPARE(devices->topLevelItem(0)->text(0), QString("Start Scan By Secondary Address"));
        QCOMPARE(devices->topLevelItem(5)->text(0), QString("Finish Scan By Secondary Address"));
        QStringList found;
        for (int i = 1; i < 5; ++i) found << devices->topLevelItem(i)->text(0);
        QStringList expected;
        for (const TSlave_MBus& slave : s.window.slaves()) expected << "ID = " + qs(slave.Secondary_Addresss);
        QCOMPARE(found, expected);

        QTreeWidget* tree = s.window.resultTree();
        QCOMPARE(tree->topLevelItemCount(), 4);
        QCOMPARE(find<QLabel>(s.window, "L_SlavesCount")->text(), QString("4"));
        QVERIFY(tree->topLevelItem(0)->text(0).startsWith("Primary Address = "));
        QTreeWidgetItem* firstVariable = tree->topLevelItem(0)->child(0);
        QCOMPARE(firstVariable->childCount(), 12);
        QVERIFY(firstVariable->child(8)->text(0).startsWith("VIF = $"));
        expectNoClippedText(&s.window);

        // Unticks variable 1 of meter 1 and the whole of meter 2, which both the saved file and
        // the bank must reflect.
        tree->topLevelItem(1)->child(1)->setCheckState(0, Qt::Unchecked);
        tree->topLevelItem(2)->setCheckState(0, Qt::Unchecked);
        find<QPushButton>(s.window, "Btn_Save")->click();
        QCOMPARE(messages.last(), QString("Configuration saved! To do a new Scan press \"New Scan\" button otherwise "
                                          "press top-right \"X\" to close the page"));
        // All four meters are saved, and the unticked ones keep their place with Enable false.
        const MeterConfig saved = readMeterConfig(p.shell.projectFile(ProjectFile::MBus), p.shell.variant()).config;
        QCOMPARE(saved.Nodi_List.size(), std::size_t(4));
        QCOMPARE(saved.Nodi_List[0].Node_ID_Type, std::uint8_t(1));
        QCOMPARE(int(saved.Nodi_List[0].Cut_After), 2);
        QVERIFY(!saved.Nodi_List[1].Var_List[1].Enable);
        QVERIFY(!saved.Nodi_List[2].Enable);

        ImageCompiler compiler;
        const ProjectPaths paths = {{ProjectFile::ParGen, p.shell.projectFile(ProjectFile::ParGen)},
                                    {ProjectFile::MBus, p.shell.projectFile(ProjectFile::MBus)}};
        // A false result from buildImage means the image was built.
        QVERIFY(!compiler.buildImage(p.shell.variant(), paths));
        std::vector<std::uint8_t> bank2;
        for (const BankContent& content : compiler.bankFiles())
            if (content.name == "bank2.bin") bank2.assign(content.bytes.begin(), content.bytes.end());
        // Reads a little-endian 16-bit value. at() throws when the offset runs past the end of
        // bank2.
        const auto le16 = [&](std::size_t at) { return bank2.at(at) | (bank2.at(at + 1) << 8); };
        // the unticked meter is left out; the others keep their ticked variables
        const std::size_t taken[] = {0, 1, 3};
        for (std::size_t n = 0; n < 3; ++n) {
            const TSlave_MBus& slave = s.window.slaves()[taken[n]];
            // Entries start at byte 9 and are kMBusNodeEntrySize apart. Bytes 1 to 4 of an entry
            // hold the secondary address high byte first, and bytes 5 and 6 hold the variable
            // count.
            const std::size_t entry = 9 + kMBusNodeEntrySize * n;
            const std::uint32_t address = (std::uint32_t(bank2.at(entry + 1)) << 24) | (bank2.at(entry + 2) << 16) |
                                          (bank2.at(entry + 3) << 8) | bank2.at(entry + 4);
            QCOMPARE(address, std::uint32_t(std::stoul(slave.Secondary_Addresss)));
            // Meter 1 lost one ticked variable, so a meter with 10 variables would store 9 there.
            const std::size_t ticked = slave.List_Var.size() - (taken[n] == 1 ? 1 : 0);
            QCOMPARE(std::size_t(le16(entry + 5)), ticked);
        }

        // saving again: Yes adds the meters to the file
        find<QPushButton>(s.window, "Btn_Save")->click();
        // The question is the second-last message. Answering Yes adds the four meters again, so
        // the file then holds 4 + 4 = 8.
        QCOMPARE(messages.messages()[messages.messages().size() - 2].text,
                 QString("File XML already exists. Do you want to add to this file?"));
        QCOMPARE(readMeterConfig(p.shell.projectFile(ProjectFile::MBus), p.shell.variant()).config.Nodi_List.size(),
                 std::size_t(8));

        // New Scan goes back to state 1 and empties the result tree.
        find<QPushButton>(s.window, "Btn_NewScan")->click();
        QCOMPARE(s.window.Form_Style(), 1);
        QCOMPARE(tree->topLevelItemCount(), 0);
    }

    void noAnalyzerMeansMessageAndBackToTheSettings() {
        TestProject p;
        QVERIFY(p.created);
        // a port that nobody answers on
        UdpOpenResult silent = openUdpSocket({{127, 0, 0, 1}, 0, false});
        // The socket stays open for the whole test, so the port remains taken and nothing answers
        // on it.
        QVERIFY(silent.socket);
        MessageRecorder messages;
        ScanWindow s(p, silent.socket->localPort());
        s.window.StartScan();
        QCOMPARE(s.window.Form_Style(), 2);
        // Once the analyzer query times out, the window falls back to state 1 with an error.
        QTRY_COMPARE_WITH_TIMEOUT(s.window.Form_Style(), 1, 30000);
        QCOMPARE(messages.last(), QString("Error! Device Analyzer not found"));
        QVERIFY(s.window.slaves().empty());
    }

    // Hiding the window must stop a running scan without any message, and showing it again starts
    // in state 1.
    void closingAbortsTheScan() {
        TestProject p;
        QVERIFY(p.created);
        Simulator simulator;
        MessageRecorder messages;
        ScanWindow s(p, simulator.port());
        s.window.StartScan();
        QVERIFY(s.window.scanRunning());
        s.window.hide();
        QTRY_VERIFY_WITH_TIMEOUT(!s.window.scanRunning(), 30000);
        QVERIFY(messages.messages().empty());
        s.window.show();
        QCOMPARE(s.window.Form_Style(), 1);
    }
};

QTEST_MAIN(ScanDecodeTest)
#include "scan_decode_test.moc"
