/*
 * Drives the TFAdvanceFunctions window of the main window through its widgets and checks, over UDP
 * on the loopback address, what it sends and how it shows replies. Harness builds a program
 * directory whose project holds a ParGen.xml and a Modbus master access table with five polls,
 * then opens the window from the options dialog. Replies come from one of two places: Simulator,
 * which serves a SimulatedConverter on its own thread and keeps the state the window changed, or a
 * socket the test scripts by hand with nextRequest and reply to check exact datagrams and replies
 * out of turn. Further slots cover refused input, a busy local port, tab order, resizing and the
 * address preset from the project.
 */
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QtTest>
#include <atomic>
#include <sstream>
#include <thread>

#include "core/lang/language_table.h"
#include "core/net/advanced_simulator.h"
#include "core/params/pargen.h"
#include "core/project/shell.h"
#include "core/tables/modbus_master_table.h"
#include "gui/advanced/TFAdvanceFunctions.h"
#include "gui/advanced/poll_grids.h"
#include "gui/common/messages.h"
#include "gui/shell/TFMosaicoreFirmWare.h"
#include "gui/shell/TFSoftOptions.h"
#include "gui/tables/grid_model.h"

using namespace mosaicor;
using namespace mosaicor::gui;

namespace {

constexpr int kWaitMs = 5000;
constexpr Ipv4Bytes kLoopback{127, 0, 0, 1};

// Port 0 lets the system pick a free port; a null pointer comes back when the socket cannot be
// opened, for instance when a given port is already bound.
std::unique_ptr<UdpTransport> loopbackSocket(std::uint16_t port = 0) {
    return openUdpSocket({kLoopback, port, false}).socket;
}

// A simulated converter on a free loopback port, served on its own thread.
class Simulator {
public:
    // The server thread starts only if the socket opened; otherwise port() reports 0, which each
    // test checks before going on.
    explicit Simulator(std::vector<SimulatedPoll> polls) : converter_(std::move(polls)), socket_(loopbackSocket()) {
        if (!socket_) return;
        // The thread serves until the predicate sees stop_ set, writing its trace to log_ as it
        // goes.
        server_ = std::thread([this] {
            serveSimulatedConverter(
                *socket_, converter_, [this] { return !stop_; }, log_);
        });
    }
    // Joining here ends the thread before converter_, socket_ and log_, which it uses, are
    // destroyed.
    ~Simulator() { stop(); }
    std::uint16_t port() const { return socket_ ? socket_->localPort() : 0; }
    // The state and the log may be read once serving has stopped.
    void stop() {
        // stop_ is atomic because the serving thread reads it while this thread writes it;
        // joinable() keeps the destructor's call after an explicit stop from joining twice.
        stop_ = true;
        if (server_.joinable()) server_.join();
    }
    const SimulatedConverter& converter() const { return converter_; }
    std::string log() const { return log_.str(); }

private:
    SimulatedConverter converter_;
    std::unique_ptr<UdpTransport> socket_;
    std::ostringstream log_;
    std::atomic<bool> stop_{false};
    std::thread server_;
};

// Fills one poll row of a grid with two points per poll; the column indices come from the caller
// because the read and write grids use their own column constants.
void setPoll(Grid& grid, int row, int slaveId, int type, int address, int nPoint, int mnemonic, const char* slave,
             const char* typeText, const char* addressText, const char* name) {
    grid.setCell(row, slaveId, slave);
    grid.setCell(row, type, typeText);
    grid.setCell(row, address, addressText);
    grid.setCell(row, nPoint, "2");
    grid.setCell(row, mnemonic, name);
}

// The main window of variant 25 over a fresh program directory with the project "Plant" open:
// its converter at 127.0.0.1, three read polls and two write polls.
struct Harness {
    // shell is built from variant and home, which are declared before it, so the member order
    // below is what makes this initializer valid.
    Harness() : shell(variant, ProgramDirs::under(home.path().toStdString())) {
        const std::filesystem::path project = std::filesystem::path(home.path().toStdString()) / "PROJECTS" / "Plant";
        std::filesystem::create_directories(project / "bin");
        ParGen parGen = newParGen(variant);
        parGen.ethernet.ip = {"127", "0", "0", "1"};
        writeParGen(project / "ParGen.xml", parGen, variant);
        GridTable table(modbusMasterTableSpec(variant));
        table.reset();
        using namespace modbus_read;
        Grid& read = table.grid(kModbusReadGrid);
        // Three read polls, the second on slave 2, then two write polls on slaves 2 and 3; the
        // status grid lists reads first, so W1 and W2 become rows 4 and 5.
        setPoll(read, 1, SlaveId, Type, Address, NPoint, Mnemonic, "1", "Coil Status", "0", "R1");
        setPoll(read, 2, SlaveId, Type, Address, NPoint, Mnemonic, "2", "Input Status", "10", "R2");
        setPoll(read, 3, SlaveId, Type, Address, NPoint, Mnemonic, "1", "Holding Register", "20", "R3");
        Grid& write = table.grid(kModbusWriteGrid);
        setPoll(write, 1, modbus_write::SlaveId, modbus_write::Type, modbus_write::Address, modbus_write::NPoint,
                modbus_write::Mnemonic, "2", "Holding Register", "30", "W1");
        setPoll(write, 2, modbus_write::SlaveId, modbus_write::Type, modbus_write::Address, modbus_write::NPoint,
                modbus_write::Mnemonic, "3", "Coil Status", "40", "W2");
        table.save(project / "ModbusM_SetAccess.xml");
        Settings settings;
        settings.projectName = "Plant";
        // The settings name Plant as the project, so the main window built next opens it.
        writeSettings(shell.settingsFile(), settings);

        main = std::make_unique<TFMosaicoreFirmWare>(shell, texts);
        // Dialogs the main window would run are only shown and reported as rejected, so no test
        // waits on one.
        main->setDialogRunner([](QDialog& dialog) {
            dialog.show();
            return int(QDialog::Rejected);
        });
        window = static_cast<TFAdvanceFunctions*>(main->stepWindow("TFAdvanceFunctions"));
        // Local traffic uses the loopback address so the window and the converter meet on
        // 127.0.0.1. If the main window has no such step, window stays null and the tests fail on
        // QVERIFY(h.window).
        if (window) window->setLocalAddress(kLoopback);
    }

    // Opens the window as the user does, from the options window's page, talking to `port`.
    void open(std::uint16_t converterPort) {
        // The port is set before the click, because the window opens its socket when it is shown;
        // the tests later see localPort() become 0 once it is closed.
        window->setConverterPort(converterPort);
        main->optionsDialog()->findChild<QPushButton*>("Btn_OpenAdvanced")->click();
    }
    template <class T> T* find(const char* name) const { return window->findChild<T*>(name); }
    void click(const char* name) const { find<QPushButton>(name)->click(); }
    QString status(int row, int column) const { return cell(window->statusModel(), row, column); }
    QString errors(int row, int column) const { return cell(window->errorsModel(), row, column); }
    static QString cell(GridModel* model, int row, int column) {
        // The helpers take grid rows and columns as the tests number them and map them through
        // GridModel into model indices.
        return model->index(GridModel::modelRow(row), GridModel::modelColumn(column)).data().toString();
    }
    // What a pick in the Write Status list stores.
    bool setWriteStatus(int row, const char* state) const {
        // Goes through setData, the same path an edit in the view takes, so the model's check of
        // the value is tested too; false means the value was refused.
        GridModel* model = window->statusModel();
        return model->setData(model->index(GridModel::modelRow(row), GridModel::modelColumn(poll_status::WriteStatus)),
                              QString(state));
    }

    Variant variant = *Variant::fromCode(25);
    QTemporaryDir home;
    Shell shell;
    LanguageTable texts;
    std::unique_ptr<TFMosaicoreFirmWare> main;
    TFAdvanceFunctions* window = nullptr;
};

QByteArray bytes(const std::vector<std::uint8_t>& data) {
    return QByteArray(reinterpret_cast<const char*>(data.data()), static_cast<qsizetype>(data.size()));
}

// The next datagram the scripted converter gets from the window, empty after a bounded wait.
QByteArray nextRequest(UdpTransport& converter, std::uint16_t windowPort, int waitMs = kWaitMs) {
    // After waitMs with nothing received, it returns an empty array; a datagram from any port but
    // the window's yields a marker text, so the comparison fails with a readable value.
    const UdpReceived received = converter.receive(std::chrono::milliseconds(waitMs));
    if (received.status != UdpReceived::Status::Received) return {};
    if (received.from != UdpEndpoint{kLoopback, windowPort}) return "from another port";
    return bytes(received.bytes);
}

void reply(UdpTransport& converter, std::uint16_t windowPort, std::vector<std::uint8_t> datagram) {
    // QVERIFY in a void helper only returns from the helper, so a failed send is recorded while
    // the calling slot carries on.
    QVERIFY(converter.send({kLoopback, windowPort}, datagram));
}

} // namespace

class AdvancedFunctionsTest : public QObject {
    Q_OBJECT
private slots:
    // The user's way through the four pages against the simulated converter: the status is
    // read, a poll disabled in the grid, written and read back; B6 and B5 change single polls;
    // errors and the transparent mode are read. Closing the window frees its port.
    void talksToTheSimulatedConverter() {
        // Each entry gives a slave ID, a disabled flag and the count later read as that poll's
        // errors: B5 on slave 2 hits the entries with 2, and read errors show 3, 7 and 0 for polls
        // 0, 2 and 4.
        Simulator simulator({{1, false, 3}, {2, false, 0}, {1, false, 7}, {2, false, 0}, {3, false, 0}});
        QVERIFY(simulator.port() != 0);
        Harness h;
        QVERIFY(h.window);
        h.open(simulator.port());
        QVERIFY(h.window->isVisible());
        const std::uint16_t port = h.window->localPort();
        QVERIFY(port != 0);
        // The status line opens with the local port the window actually bound.
        QVERIFY2(h.find<QLabel>("L_StatusLine")->text().startsWith(QString("Local UDP port %1").arg(port)),
                 qPrintable(h.find<QLabel>("L_StatusLine")->text()));
        QCOMPARE(h.find<QLineEdit>("E_IP")->text(), QString("127.0.0.1"));
        QCOMPARE(h.find<QTabWidget>("PC_Pages")->currentIndex(), 0);

        // Reads first, then writes; the rows are numbered by poll.
        using namespace poll_status;
        QCOMPARE(h.status(1, Description),
                 QString("Read; Slave ID = 1; Type = Coil Status; Address = 0; NPoint = 2; Mnemonic = R1; "));
        QCOMPARE(h.status(3, Description),
                 QString("Read; Slave ID = 1; Type = Holding Register; Address = 20; NPoint = 2; Mnemonic = R3; "));
        QCOMPARE(h.status(4, Description),
                 QString("Write; Slave ID = 2; Type = Holding Register; Address = 30; NPoint = 2; Mnemonic = W1; "));
        // Five polls fill rows 1 to 5, so row 6 has no description.
        QCOMPARE(h.status(6, Description), QString());
        QCOMPARE(h.errors(5, poll_errors::Description), h.status(5, Description));
        QCOMPARE(h.window->statusModel()->index(0, GridModel::kNumberColumn).data().toString(), QString("0"));
        // Before anything is read, every poll's write choice is Enable.
        QCOMPARE(h.status(1, WriteStatus), QString("Enable"));

        // One state byte covers eight polls.
        h.click("Btn_ReadStatus");
        // The wait is needed because the reply is handled in the event loop. The simulator has
        // five polls, but one byte carries eight states, so rows 6 to 8 read Enable too and row 9
        // stays empty.
        QTRY_COMPARE_WITH_TIMEOUT(h.status(8, ReadStatus), QString("Enable"), kWaitMs);
        QCOMPARE(h.status(5, ReadStatus), QString("Enable"));
        QCOMPARE(h.status(9, ReadStatus), QString());

        // Row 5 is poll 4; the write sends its Disable choice and the next read shows it on the
        // converter.
        QVERIFY(h.setWriteStatus(5, "Disable"));
        h.click("Btn_WriteStatus");
        h.click("Btn_ReadStatus");
        QTRY_COMPARE_WITH_TIMEOUT(h.status(5, ReadStatus), QString("Disable"), kWaitMs);
        QCOMPARE(h.status(4, ReadStatus), QString("Enable"));

        // Copy Status takes the readings; a row without one keeps its choice.
        QVERIFY(h.setWriteStatus(1, "Disable"));
        QVERIFY(h.setWriteStatus(9, "Disable"));
        // Rows 1 and 5 have readings, Enable and Disable, and take them; row 9 has none because
        // the read covered only eight polls, so its Disable stays.
        h.click("Btn_CopyStatus");
        QCOMPARE(h.status(1, WriteStatus), QString("Enable"));
        QCOMPARE(h.status(5, WriteStatus), QString("Disable"));
        QCOMPARE(h.status(9, WriteStatus), QString("Disable"));

        // B6 disables poll 2, B5 the polls of slave 2 (polls 1 and 3).
        h.find<QLineEdit>("E_PollNumber")->setText("2");
        // Action index 1 disables, as the simulator's final poll states show.
        h.find<QComboBox>("CB_B6Action")->setCurrentIndex(1);
        h.click("Btn_B6");
        h.find<QLineEdit>("E_SlaveID")->setText("2");
        h.find<QComboBox>("CB_B5Action")->setCurrentIndex(1);
        h.click("Btn_B5");
        h.click("Btn_ReadStatus");
        QTRY_COMPARE_WITH_TIMEOUT(h.status(2, ReadStatus), QString("Disable"), kWaitMs);
        QCOMPARE(h.status(1, ReadStatus), QString("Enable"));
        QCOMPARE(h.status(3, ReadStatus), QString("Disable"));
        // Row 4 is poll 3 on slave 2, so B5 disabled it, while row 1, poll 0 on slave 1, was
        // untouched.
        QCOMPARE(h.status(4, ReadStatus), QString("Disable"));

        h.click("Btn_ReadErrors");
        // Rows 1, 3 and 5 show the counts given to the simulator for polls 0, 2 and 4; row 6 has
        // no poll and stays empty.
        QTRY_COMPARE_WITH_TIMEOUT(h.errors(3, poll_errors::ReadErrors), QString("7"), kWaitMs);
        QCOMPARE(h.errors(1, poll_errors::ReadErrors), QString("3"));
        QCOMPARE(h.errors(5, poll_errors::ReadErrors), QString("0"));
        QCOMPARE(h.errors(6, poll_errors::ReadErrors), QString());

        QLabel* transparent = h.find<QLabel>("L_TransparentResult");
        h.click("Btn_ReadTransparent");
        QTRY_COMPARE_WITH_TIMEOUT(transparent->text(), QString("Transparent Mode Disable"), kWaitMs);
        h.find<QComboBox>("CB_Transparent")->setCurrentIndex(0);
        h.click("Btn_WriteTransparent");
        h.click("Btn_ReadTransparent");
        // The label is cleared as soon as a read is sent, so the old text cannot pass for the new
        // answer.
        QCOMPARE(transparent->text(), QString());
        QTRY_COMPARE_WITH_TIMEOUT(transparent->text(), QString("Transparent Mode Enable"), kWaitMs);

        h.click("Btn_Exit");
        QVERIFY(!h.window->isVisible());
        // Exit closes the socket: the port reads 0 and the test can bind that same port again.
        QCOMPARE(h.window->localPort(), std::uint16_t(0));
        QVERIFY(loopbackSocket(port));

        // Stopped before converter() is read, so the serving thread no longer changes it.
        simulator.stop();
        std::vector<bool> disabled;
        for (const SimulatedPoll& poll : simulator.converter().polls()) disabled.push_back(poll.disabled);
        // Only poll 0 stays enabled: poll 2 was disabled by B6, polls 1 and 3 by B5, and poll 4 by
        // the status write.
        QCOMPARE(disabled, (std::vector<bool>{false, true, true, true, true}));
        // Index 0 of CB_Transparent enabled the converter's transparent mode.
        QVERIFY(simulator.converter().transparent());
    }

    // A scripted converter answers out of turn: only the reply to the command awaited when
    // it arrives is shown, and the writes leave the awaited reply as it was.
    void repliesAreReadAgainstTheCommandAwaited() {
        const std::unique_ptr<UdpTransport> converter = loopbackSocket();
        QVERIFY(converter);
        Harness h;
        h.open(converter->localPort());
        const std::uint16_t port = h.window->localPort();
        using namespace poll_status;

        h.click("Btn_ReadStatus");
        // Btn_ReadStatus sends the single byte 0xB0.
        QCOMPARE(nextRequest(*converter, port), QByteArray("\xB0", 1));
        // An error reply arrives first while status is awaited and must be dropped; the status
        // reply follows it.
        reply(*converter, port, {0xB2, 5, 0, 0, 0});
        reply(*converter, port, {0xB0, 0x05});
        // 0x05 sets bits 0 and 2, so polls 0 and 2 (rows 1 and 3) read Disable and the other six
        // of the eight read Enable.
        QTRY_COMPARE_WITH_TIMEOUT(h.status(1, ReadStatus), QString("Disable"), kWaitMs);
        const QStringList expected = {"Disable", "Enable", "Disable", "Enable", "Enable",
                                      "Enable",  "Enable", "Enable",  ""};
        for (int row = 1; row <= expected.size(); ++row) QCOMPARE(h.status(row, ReadStatus), expected[row - 1]);
        // The dropped error reply left the error grid untouched.
        QCOMPARE(h.errors(1, poll_errors::ReadErrors), QString());

        // Ten bytes: two counts, the last byte is too short for a third.
        h.click("Btn_ReadErrors");
        QCOMPARE(nextRequest(*converter, port), QByteArray("\xB2", 1));
        reply(*converter, port, {0xB0, 0x00});
        // The 0xB0 reply is out of turn and ignored. After the command byte each count takes four
        // bytes, least significant first: 3,0,0,0 gives 3, four 0xFF bytes give -1, and the
        // trailing 9 makes no count.
        reply(*converter, port, {0xB2, 3, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 9});
        QTRY_COMPARE_WITH_TIMEOUT(h.errors(1, poll_errors::ReadErrors), QString("3"), kWaitMs);
        QCOMPARE(h.errors(2, poll_errors::ReadErrors), QString("-1"));
        QCOMPARE(h.errors(3, poll_errors::ReadErrors), QString());
        // The out-of-turn status byte 0x00 did not overwrite the earlier Disable.
        QCOMPARE(h.status(1, ReadStatus), QString("Disable"));

        QLabel* transparent = h.find<QLabel>("L_TransparentResult");
        h.click("Btn_ReadTransparent");
        QCOMPARE(nextRequest(*converter, port), QByteArray("\xB4", 1));
        reply(*converter, port, {0xB4, 2}); // a mode byte other than 0 or 1 is a bad reply
        reply(*converter, port, {0xB4, 0});
        // The mode byte 2 is refused without ending the wait, so the following reply of 0 is still
        // taken.
        QTRY_COMPARE_WITH_TIMEOUT(transparent->text(), QString("Transparent Mode Disable"), kWaitMs);

        // Poll 4 (row 5) disabled: its bit in the first mask byte, the other 128 bytes zero.
        QVERIFY(h.setWriteStatus(5, "Disable"));
        h.click("Btn_WriteStatus");
        QByteArray mask(130, '\0');
        mask[0] = char(0xB1);
        mask[1] = char(0x10);
        // 0x10 is bit 4 of the first mask byte, which is poll 4; the datagram is 130 bytes
        // including the command byte.
        QCOMPARE(nextRequest(*converter, port), mask);
        reply(*converter, port, {0xB4, 1});
        // The transparent read sent earlier is still the one awaited after the status write, so a
        // late mode byte 1 is taken and shown.
        QTRY_COMPARE_WITH_TIMEOUT(transparent->text(), QString("Transparent Mode Enable"), kWaitMs);

        h.find<QComboBox>("CB_Transparent")->setCurrentIndex(1);
        h.click("Btn_WriteTransparent");
        // Index 1 of CB_Transparent writes mode byte 0.
        QCOMPARE(nextRequest(*converter, port), QByteArray("\xB3\x00", 2));
        // Hiding closes the window's socket while the scripted converter still exists.
        h.window->hide();
    }

    // Out-of-range B5 and B6 values and an address that is none are refused with their
    // message, and nothing goes out: the first datagram the converter gets is the valid one.
    void refusedCommandsSendNothing() {
        const std::unique_ptr<UdpTransport> converter = loopbackSocket();
        QVERIFY(converter);
        Harness h;
        h.open(converter->localPort());
        const QString b5 = "Error !! Command B5 - Slave ID must be between 1 and 247";
        const QString b6 = "Error !! Command B6 - Number Poll must be between 0 and 255";
        struct Case {
            const char* field;
            const char* value;
            const char* button;
            QString message;
        };
        const Case cases[] = {
            {"E_SlaveID", "0", "Btn_B5", b5},
            {"E_SlaveID", "248", "Btn_B5", b5},
            {"E_SlaveID", "", "Btn_B5", b5},
            {"E_SlaveID", "1x", "Btn_B5", b5},
            {"E_PollNumber", "-1", "Btn_B6", b6},
            {"E_PollNumber", "256", "Btn_B6", b6},
            {"E_IP", "127.0.0.256", "Btn_ReadStatus", "send: not an IPv4 address: 127.0.0.256"},
        };
        for (const Case& c : cases) {
            const QString previous = h.find<QLineEdit>(c.field)->text();
            h.find<QLineEdit>(c.field)->setText(c.value);
            MessageRecorder recorder;
            h.click(c.button);
            QCOMPARE(recorder.messages().size(), std::size_t(1));
            QCOMPARE(recorder.messages()[0].kind, MessageKind::Error);
            QCOMPARE(recorder.last(), c.message);
            h.find<QLineEdit>(c.field)->setText(previous);
        }
        h.find<QLineEdit>("E_SlaveID")->setText("247");
        h.click("Btn_B5");
        // Slave 247 (0xF7) is the top of the range, sent with action byte 0 from CB_B5Action left
        // at its first entry.
        QCOMPARE(nextRequest(*converter, h.window->localPort()), QByteArray("\xB5\xF7\x00", 3));
        h.find<QLineEdit>("E_PollNumber")->setText("255");
        h.find<QComboBox>("CB_B6Action")->setCurrentIndex(1);
        h.click("Btn_B6");
        // Poll 255 and action index 1 give the bytes 0xFF and 0x01.
        QCOMPARE(nextRequest(*converter, h.window->localPort()), QByteArray("\xB6\xFF\x01", 3));
        h.window->hide();

        // A closed window has no socket to send from.
        MessageRecorder recorder;
        h.click("Btn_ReadStatus");
        QCOMPARE(recorder.last(), QString("No UDP socket: the window is closed"));
        // A short 200 ms wait that ends with nothing shows the click sent no datagram.
        QCOMPARE(nextRequest(*converter, 0, 200), QByteArray());
    }

    // Local port 5000 taken: the window takes a free port and says so.
    void busyLocalPortIsReplaced() {
        // Binding kConverterStatusPort, 5000, first makes the window's own bind on that port fail.
        const std::unique_ptr<UdpTransport> taken = loopbackSocket(kConverterStatusPort);
        const std::unique_ptr<UdpTransport> converter = loopbackSocket();
        Harness h;
        h.open(converter->localPort());
        const std::uint16_t port = h.window->localPort();
        QVERIFY(port != 0 && port != kConverterStatusPort);
        QCOMPARE(h.find<QLabel>("L_StatusLine")->text(), QString("Local UDP port %1 (5000 is in use)").arg(port));
        h.click("Btn_ReadStatus");
        QCOMPARE(nextRequest(*converter, port), QByteArray("\xB0", 1));
        h.window->hide();
    }

    // The grids, made at the first opening, still come first in their pages' tab order.
    void tabOrderFollowsThePages() {
        Harness h;
        // No converter is needed here; nothing is sent to the port given.
        h.open(kConverterStatusPort);
        QStringList order;
        // Walks the focus chain once, back to the window, keeping the tab-reachable widgets whose
        // names start with E_, SG_, Btn_ or CB_.
        for (QWidget* w = h.window->nextInFocusChain(); w != h.window; w = w->nextInFocusChain())
            if ((w->focusPolicy() & Qt::TabFocus) &&
                QRegularExpression("^(E|SG|Btn|CB)_").match(w->objectName()).hasMatch())
                order << w->objectName();
        QCOMPARE(order, (QStringList{"E_IP", "SG_Status", "Btn_ReadStatus", "Btn_WriteStatus", "Btn_CopyStatus",
                                     "SG_Errors", "Btn_ReadErrors", "Btn_ReadTransparent", "CB_Transparent",
                                     "Btn_WriteTransparent", "E_SlaveID", "CB_B5Action", "Btn_B5", "E_PollNumber",
                                     "CB_B6Action", "Btn_B6", "Btn_Exit"}));
        h.window->hide();
    }

    // The window can be made larger: the grids grow, their buttons and "Exit" stay below them.
    void theGridsGrowWithTheWindow() {
        Harness h;
        h.open(kConverterStatusPort);
        QVERIFY(h.window->windowFlags() & Qt::WindowMaximizeButtonHint);
        // The window opens at 820 by 580.
        QCOMPARE(h.window->size(), QSize(820, 580));
        auto* grid = h.find<QTableView>("SG_Status");
        auto* read = h.find<QPushButton>("Btn_ReadStatus");
        auto* exit = h.find<QPushButton>("Btn_Exit");
        const QSize before = grid->size();
        QVERIFY(grid->geometry().bottom() < read->y());
        h.window->resize(1000, 800);
        // Delivers the posted layout events, so the geometry read below reflects the resize.
        QCoreApplication::sendPostedEvents();
        // The grid takes all the added space: 1000 - 820 = 180 wider and 800 - 580 = 220 taller.
        QCOMPARE(grid->size(), before + QSize(180, 220));
        QVERIFY(grid->geometry().bottom() < read->y());
        // Exit stays at the bottom-right corner, 17 and 15 pixels in from the new edges.
        QCOMPARE(exit->geometry().bottomRight(), QPoint(1000 - 17, 800 - 15));
        h.window->hide();
    }

    // The address comes from ParGen.xml, each missing element taking its default; an unreadable
    // access table is reported; without a project the grids are empty.
    void addressPresetFromTheProject() {
        Harness h;
        const QString parGen = h.home.filePath("PROJECTS/Plant/ParGen.xml");
        QFile file(parGen);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Only the first and fourth parts are given; the second and third take their defaults, 168
        // and 0, which gives 10.168.0.7.
        file.write("<Par_Gen><PROFINET_IP1>10</PROFINET_IP1><PROFINET_IP4>7</PROFINET_IP4></Par_Gen>");
        file.close();
        h.open(kConverterStatusPort);
        QCOMPARE(h.find<QLineEdit>("E_IP")->text(), QString("10.168.0.7"));
        h.window->hide();

        QVERIFY(QFile::remove(parGen));
        h.window->show();
        QCOMPARE(h.find<QLineEdit>("E_IP")->text(), QString("192.168.0.5"));
        QVERIFY(!h.status(1, poll_status::Description).isEmpty());
        h.window->hide();

        // An access table that is not XML: the user is told, the grids stay empty.
        QFile access(h.home.filePath("PROJECTS/Plant/ModbusM_SetAccess.xml"));
        QVERIFY(access.open(QIODevice::WriteOnly));
        // The table stops inside its first tag, so it cannot be parsed.
        access.write("<Modbus");
        access.close();
        {
            MessageRecorder recorder;
            h.window->show();
            // Exactly one message, a warning rather than an error, and the window still opens,
            // with empty grids.
            QCOMPARE(recorder.messages().size(), std::size_t(1));
            QCOMPARE(recorder.messages()[0].kind, MessageKind::Warning);
            QVERIFY2(recorder.last().endsWith("\nThe polls are not described."), qPrintable(recorder.last()));
            QCOMPARE(h.status(1, poll_status::Description), QString());
            h.window->hide();
        }

        // An empty name leaves no project open, so the address falls back to its defaults and the
        // grids are empty.
        h.shell.openProject("");
        h.window->show();
        QCOMPARE(h.find<QLineEdit>("E_IP")->text(), QString("192.168.0.5"));
        QCOMPARE(h.status(1, poll_status::Description), QString());
        h.window->hide();
    }
};

QTEST_MAIN(AdvancedFunctionsTest)
#include "advanced_functions_test.moc"
