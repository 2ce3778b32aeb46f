/*
 * Checks the M-Bus scan machine against fake converters that run on a fake clock. Frame builders,
 * timeouts and parameter helpers are checked on their own. The scan and read tests then drive
 * MBusScan through a ScanLink that records every datagram sent: SimulatedLine puts an
 * AnalyzerSimulator holding recorded meters behind it, while ScriptedPeer and TimedPeer answer as
 * each test says. Each ScanLink shares one FakeClock with the machine and moves it forward as a
 * receive waits, so time-outs pass without real waiting. One test uses the real UDP link against
 * the simulator served on loopback.
 */
#include <gtest/gtest.h>

#include "shared_dir.h"

#include <atomic>
#include <deque>
#include <stdexcept>
#include <thread>

#include "core/mbus/analyzer_simulator.h"
#include "core/mbus/mbus_scan.h"
#include "core/mbus/mbus_udp_link.h"
#include "core/mbus/scan_export.h"
#include "core/mbus/scan_parameters.h"

namespace mosaicor {
namespace {

namespace fs = std::filesystem;
using std::chrono::milliseconds;

// Starts just short of the wrap-around, so every scan crosses it.
class FakeClock final : public ScanClock {
public:
    std::uint32_t ticks() override { return now; }
    void sleep(milliseconds duration) override { now += static_cast<std::uint32_t>(duration.count()); }
    // 0xFFFFF000 is 4096 ticks below 2^32, so any scan longer than about four seconds crosses the
    // wrap, and the code must compare ticks by unsigned difference, never by plain order.
    std::uint32_t now = 0xFFFFF000u;
};

// The simulated converter on the other end, answering in fake time.
class SimulatedLine final : public ScanLink {
public:
    SimulatedLine(AnalyzerSimulator& analyzer, FakeClock& clock) : analyzer_(analyzer), clock_(clock) {}

    // Every datagram is kept in `sent` before the simulator sees it, so tests can count requests
    // even when they get no answer.
    void send(std::span<const std::uint8_t> datagram) override {
        sent.emplace_back(datagram.begin(), datagram.end());
        AnalyzerSimulator::Outcome outcome = analyzer_.handle(datagram);
        // The reply is queued with its arrival tick, which is now plus the simulator's delay taken
        // modulo 2^32. Replies stay in the order of their requests.
        if (outcome.reply)
            pending_.push_back({clock_.now + static_cast<std::uint32_t>(outcome.delay.count()), *outcome.reply});
    }
    std::optional<MBusBytes> receive(milliseconds timeout) override {
        const auto wait = static_cast<std::uint32_t>(timeout.count());
        // Only the oldest queued reply is looked at. It is delivered if it arrives within the
        // wait, measured as the unsigned distance from now, so a scan crossing the clock wrap
        // still sees it.
        if (!pending_.empty() && pending_.front().arrival - clock_.now <= wait) {
            // Within the accepted window this only skips the jump when the reply is due this very
            // tick. Otherwise the clock moves to the arrival time, not to the end of the wait.
            if (static_cast<std::int32_t>(pending_.front().arrival - clock_.now) > 0)
                clock_.now = pending_.front().arrival;
            MBusBytes answer = std::move(pending_.front().bytes);
            pending_.pop_front();
            return answer;
        }
        // With no reply in time, the whole time-out passes on the fake clock, as a real receive
        // would block for it.
        clock_.now += wait;
        return std::nullopt;
    }

    // Every datagram the machine sent, in order, for the tests to inspect.
    std::vector<MBusBytes> sent;

private:
    struct Pending {
        std::uint32_t arrival;
        MBusBytes bytes;
    };
    AnalyzerSimulator& analyzer_;
    FakeClock& clock_;
    std::deque<Pending> pending_;
};

// A peer that answers each datagram as the test says, at once.
class ScriptedPeer final : public ScanLink {
public:
    using Script = std::function<std::optional<MBusBytes>(const MBusBytes&)>;
    // The script sees each request once, at send time, and its answer is held until the next
    // receive.
    ScriptedPeer(FakeClock& clock, Script script) : clock_(clock), script_(std::move(script)) {}
    void send(std::span<const std::uint8_t> datagram) override {
        sent.emplace_back(datagram.begin(), datagram.end());
        // A new send replaces any answer not yet received, so at most one answer is ever pending.
        answer_ = script_(sent.back());
    }
    std::optional<MBusBytes> receive(milliseconds timeout) override {
        // A scripted answer comes back at once, leaving the clock unchanged. Only a silent peer
        // costs the full time-out.
        if (answer_) return std::exchange(answer_, std::nullopt);
        clock_.now += static_cast<std::uint32_t>(timeout.count());
        return std::nullopt;
    }
    std::vector<MBusBytes> sent;

private:
    FakeClock& clock_;
    Script script_;
    std::optional<MBusBytes> answer_;
};

// One call of the scan's progress procedure, kept so the tests can compare whole reports with
// EXPECT_EQ through the defaulted equality.
struct Report {
    int code;
    std::uint32_t value;
    bool found;
    int kind;
    friend bool operator==(const Report&, const Report&) = default;
};

// Four recorded meters: two identifications share their first digit.
std::vector<SimulatedMeter> fourMeters() {
    // The four files are loaded in a fixed order. The simulator gets them in that order, and the
    // scan lists them by the address or identification it finds.
    std::vector<SimulatedMeter> meters;
    for (const char* file :
         {"els_falcon.hex", "kamstrup_382_005.hex", "engelmann_sensostar2c.hex", "ELV-Elvaco-CMa10.hex"}) {
        auto meter = loadSimulatedMeter(fs::path(MOSAICOR_SHARED_DIR) / "testdata/mbus" / file);
        // On a failed load the check names the file. std::get then throws bad_variant_access,
        // which ends the test.
        EXPECT_TRUE(std::holds_alternative<SimulatedMeter>(meter)) << file;
        meters.push_back(std::get<SimulatedMeter>(std::move(meter)));
    }
    return meters;
}

// Compares a datagram with a converter text command or reply.
bool isText(const MBusBytes& bytes, std::string_view text) { return equalsText(bytes, text); }

class MBusScanTest : public ::testing::Test {
protected:
    // Builds a fresh simulator, line and machine for each call: the line refers to the simulator
    // and the machine to the clock and line, so they are made in that order. The scan then runs to
    // its end.
    void scan(const ScanSettings& settings, LineOptions line = {},
              std::function<void(MBusScan&, const Report&)> onReport = {}) {
        analyzer_ = std::make_unique<AnalyzerSimulator>(fourMeters(), line);
        line_ = std::make_unique<SimulatedLine>(*analyzer_, clock_);
        machine_ = std::make_unique<MBusScan>(clock_, *line_);
        // The procedure captures the fixture by reference and onReport by copy. It records the
        // report before calling onReport, so a callback that stops or aborts the scan already sees
        // its own report in reports_. If Start_Scan refuses, ASSERT_TRUE returns from scan before
        // run.
        ASSERT_TRUE(machine_->Start_Scan(settings, [&, onReport](int code, std::uint32_t value, bool found, int kind) {
            reports_.push_back({code, value, found, kind});
            if (onReport) onReport(*machine_, reports_.back());
        }));
        machine_->run();
    }
    // Values of the address-done reports that found a meter in a scan of the given kind. In these
    // tests kind 1 is the primary scan and kind 2 the secondary one.
    std::vector<std::uint32_t> found(int kind) const {
        std::vector<std::uint32_t> values;
        for (const Report& r : reports_)
            if (r.code == kScanAddressDone && r.found && r.kind == kind) values.push_back(r.value);
        return values;
    }
    std::size_t sentCount(const MBusBytes& frame) const {
        return std::count(line_->sent.begin(), line_->sent.end(), frame);
    }

    // Declared first so it is destroyed last: the members are destroyed in reverse order, so the
    // machine goes before the line and simulator it refers to, and the clock outlives all three.
    FakeClock clock_;
    std::unique_ptr<AnalyzerSimulator> analyzer_;
    std::unique_ptr<SimulatedLine> line_;
    std::unique_ptr<MBusScan> machine_;
    std::vector<Report> reports_;
};

TEST(MBusFrames, RequestsAndChecks) {
    // Long frame 68 L L 68 C A CI CS 16. The checksum is the byte sum of C, address and CI: 0x73 +
    // 0x05 + 0x50 = 0xC8.
    EXPECT_EQ(applicationResetFrame(0x73, 5), (MBusBytes{0x68, 0x03, 0x03, 0x68, 0x73, 0x05, 0x50, 0xC8, 0x16}));
    // Digit 4 followed by seven wildcards (-1). The identification goes on the wire least
    // significant byte first, so the 4 becomes the high nibble of the fourth identification byte
    // (0x4F). Manufacturer, version and medium are all 0xFF. Checksum: 0x73 + 0xFD + 0x52 + 0x4F +
    // 7 × 0xFF = 0x90A, low byte 0x0A.
    const MBusBytes selection = secondarySelectionFrame(0x73, {4, -1, -1, -1, -1, -1, -1, -1});
    EXPECT_EQ(selection, (MBusBytes{0x68, 0x0B, 0x0B, 0x68, 0x73, 0xFD, 0x52, 0xFF, 0xFF, 0xFF, 0x4F, 0xFF, 0xFF, 0xFF,
                                    0xFF, 0x0A, 0x16}));
    // Byte 7 is the first identification byte, which holds the last two digits, 7 and 8.
    EXPECT_EQ(secondarySelectionFrame(0x73, {1, 2, 3, 4, 5, 6, 7, 8})[7], 0x78);
    // Short frame 10 C A CS 16: 0x40 + 0xFF = 0x13F, so the checksum is 0x3F.
    EXPECT_EQ(sndNkeFrame(255), (MBusBytes{0x10, 0x40, 0xFF, 0x3F, 0x16}));
    EXPECT_EQ(reqUd2Frame(0x7B, 1), (MBusBytes{0x10, 0x7B, 0x01, 0x7C, 0x16}));
    MBusBytes line = textBytes("Zorvex_S_M:");
    line.insert(line.end(), {0x00, 0x00, 0x09, 0x60, ',', 0x02});
    // Text prefix, the baud rate as four big-endian bytes (0x00000960 = 2400), a comma, then the
    // parity code. Argument 1 comes out as 2.
    EXPECT_EQ(setLineCommand(2400, 1), line) << "even parity is 2 on the wire";

    // Header length 0x0F covers the 15 user bytes C, A, CI and twelve zeros, so the whole frame is
    // 4 + 15 + 2 = 21 bytes.
    MBusBytes telegram{0x68, 0x0F, 0x0F, 0x68, 0x08, 0x01, 0x72, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    telegram.push_back(0x7B); // sum of the user data
    telegram.push_back(0x16);
    ASSERT_EQ(telegram.size(), 21u);
    EXPECT_FALSE(isDataTelegram(telegram)) << "21 bytes are too few even with a correct checksum";
    // A zero byte goes in before the checksum and both length bytes become 0x10. The sum stays
    // 0x7B and the frame grows to 22 bytes, which is accepted.
    telegram.insert(telegram.begin() + 19, 0x00);
    telegram[1] = telegram[2] = 0x10;
    EXPECT_TRUE(isDataTelegram(telegram));
    // Index 20 is now the checksum, so flipping its low bit must make the frame fail.
    telegram[20] ^= 1;
    EXPECT_FALSE(isDataTelegram(telegram));
}

TEST(MBusScanParameters, DeviceTypeOnlyForTheMBusVariants) {
    for (int code : Variant::allCodes()) {
        SCOPED_TRACE(code);
        // Only variant codes 10 and 21 carry a device type (11 and 20). Every other variant gives
        // 0.
        const int expected = code == 10 ? 11 : code == 21 ? 20 : 0;
        EXPECT_EQ(scanDeviceType(*Variant::fromCode(code)), expected);
    }
}

TEST(MBusFrames, TimeOutsFollowTheBaudRate) {
    // Pins the timeout helpers at two baud rates, with and without the extra milliseconds passed
    // as the second argument.
    EXPECT_EQ(shortTimeout(2400, 0), 587);
    EXPECT_EQ(longTimeout(2400, 0), 1802);
    EXPECT_EQ(longTimeout(300, 10000), 21266);
    EXPECT_EQ(commandTimeout(10000), 11000);
}

TEST_F(MBusScanTest, PrimaryScanFindsEveryMeterAndReadsUpToCutAfter) {
    SKIP_WITHOUT_SHARED("testdata/mbus");
    ScanSettings settings;
    settings.Cut_After = 3;
    scan(settings);
    EXPECT_EQ(machine_->result(), kScanNormal);
    EXPECT_FALSE(machine_->inScan());
    ASSERT_GE(reports_.size(), 2u);
    EXPECT_EQ(reports_.front(), (Report{kScanStarted, 0, false, 1}));
    EXPECT_EQ(reports_.back(), (Report{kScanFinished, 0, false, 1}));
    // Start and finish reports around exactly one address-done report for each primary address
    // from 0 to 250, that is 251 of them.
    EXPECT_EQ(reports_.size(), 251u + 2u) << "one report per address 0 to 250";
    EXPECT_EQ(found(1), (std::vector<std::uint32_t>{1, 3, 11, 120}));

    const auto& slaves = machine_->slaves();
    ASSERT_EQ(slaves.size(), 4u);
    EXPECT_EQ(slaves[0].Secondary_Addresss, "70112345");
    EXPECT_EQ(slaves[3].descManufacture, "KAM");
    // The Elvaco meter always announces more records: three telegrams, C alternating.
    EXPECT_EQ(slaves[2].List_Var.size(), 3 * 12u);
    EXPECT_EQ(sentCount(reqUd2Frame(0x7B, 11)), 2u);
    EXPECT_EQ(sentCount(reqUd2Frame(0x5B, 11)), 1u);
    // The last datagram switches the converter back, and the simulator ends out of analyzer mode
    // at the default 2400 baud.
    EXPECT_TRUE(isText(line_->sent.back(), kDisableAnalyzer));
    EXPECT_FALSE(analyzer_->analyzerMode());
    EXPECT_EQ(analyzer_->baudrate(), 2400);
}

TEST_F(MBusScanTest, FixedCFieldIsUsedForEveryRequest) {
    SKIP_WITHOUT_SHARED("testdata/mbus");
    ScanSettings settings;
    settings.Cut_After = 3;
    settings.Fix_C_Field = true;
    // With the C field fixed to 0, all three reads of address 11 use 0x5B and none uses 0x7B. The
    // application reset goes out with C 0x53 as well.
    settings.Fix_C_Field_Value = 0;
    settings.App_Reset = true;
    scan(settings);
    EXPECT_EQ(sentCount(reqUd2Frame(0x5B, 11)), 3u);
    EXPECT_EQ(sentCount(reqUd2Frame(0x7B, 11)), 0u);
    EXPECT_EQ(sentCount(applicationResetFrame(0x53, 11)), 1u);
}

TEST_F(MBusScanTest, SecondaryScanFindsEveryMeterThroughACollision) {
    SKIP_WITHOUT_SHARED("testdata/mbus");
    ScanSettings settings;
    settings.scanType = ScanType::saSecondaryAddress;
    settings.Cut_After = 1;
    settings.SND_NKE = true;
    // Where the search stood at each meter found, as its status line tells it.
    std::vector<std::string> standing;
    // The status line is built inside the callback so that it reflects the selection the machine
    // holds at that report.
    scan(settings, {}, [&standing](MBusScan& scan, const Report& r) {
        standing.push_back(scanProgressStatus(r.code, r.value, r.kind, 0, scan.selection()));
    });
    EXPECT_EQ(standing.front(), "searching ********, 0 meters found");
    // By the second report the search stands at a two-digit prefix.
    EXPECT_EQ(standing[1], "searching 10******, 0 meters found");
    EXPECT_EQ(machine_->result(), kScanNormal);
    EXPECT_EQ(reports_.front(), (Report{kScanStarted, 0, false, 2}));
    EXPECT_EQ(reports_.back(), (Report{kScanFinished, 0, false, 2}));
    EXPECT_EQ(found(2), (std::vector<std::uint32_t>{0x10380010, 0x14839120, 0x24011561, 0x70112345}));
    // "1" reached two meters, so the second digit told them apart.
    EXPECT_EQ(sentCount(secondarySelectionFrame(0x73, {1, 0, -1, -1, -1, -1, -1, -1})), 1u);
    EXPECT_EQ(sentCount(secondarySelectionFrame(0x73, {2, 0, -1, -1, -1, -1, -1, -1})), 0u);
    // With SND_NKE set, the already selected meter is reset exactly once.
    EXPECT_EQ(sentCount(sndNkeFrame(kAddressSelected)), 1u);
    ASSERT_EQ(machine_->slaves().size(), 4u);
    EXPECT_EQ(machine_->slaves()[1].Secondary_Addresss, "14839120");
}

TEST_F(MBusScanTest, LostAcknowledgementsLoseNoMeter) {
    SKIP_WITHOUT_SHARED("testdata/mbus");
    ScanSettings settings;
    settings.Cut_After = 1;
    settings.App_Reset = true;
    settings.SND_NKE = true;
    // The three values are LineOptions passed straight to the simulator. The scan must still find
    // all four meters.
    scan(settings, {false, 2, true});
    EXPECT_EQ(found(1), (std::vector<std::uint32_t>{1, 3, 11, 120}));
}

TEST_F(MBusScanTest, SlowLineAtThreeHundredBaudStaysWithinTheTimeOuts) {
    SKIP_WITHOUT_SHARED("testdata/mbus");
    ScanSettings settings;
    settings.scanType = ScanType::saSecondaryAddress;
    settings.Baudrate = 300;
    settings.Cut_After = 1;
    // The longest telegram needs 6.3 s on the wire, more than three times the 2400-baud time-out.
    scan(settings, {true, 0, false});
    EXPECT_EQ(found(2).size(), 4u);
    EXPECT_EQ(analyzer_->baudrate(), 300);
}

TEST_F(MBusScanTest, StopEndsAfterTheCurrentAddressAndReportsTheEnd) {
    SKIP_WITHOUT_SHARED("testdata/mbus");
    ScanSettings settings;
    scan(settings, {}, [](MBusScan& scan, const Report& r) {
        // Stop_Scan from inside the report for address 5 lets that address finish. The very next
        // report is the finish, no request goes to address 6, and the converter is still switched
        // back.
        if (r.code == kScanAddressDone && r.value == 5) scan.Stop_Scan();
    });
    ASSERT_GE(reports_.size(), 2u);
    EXPECT_EQ(reports_[reports_.size() - 2], (Report{kScanAddressDone, 5, false, 1}));
    EXPECT_EQ(reports_.back(), (Report{kScanFinished, 0, false, 1}));
    EXPECT_TRUE(isText(line_->sent.back(), kDisableAnalyzer));
    EXPECT_EQ(sentCount(reqUd2Frame(0x7B, 6)), 0u);
}

TEST_F(MBusScanTest, StopInASecondaryScanReportsTheEnd) {
    SKIP_WITHOUT_SHARED("testdata/mbus");
    ScanSettings settings;
    settings.scanType = ScanType::saSecondaryAddress;
    scan(settings, {}, [](MBusScan& scan, const Report& r) {
        // Stopping at the first meter found leaves only that identification reported, and the
        // finish report still follows.
        if (r.code == kScanAddressDone) scan.Stop_Scan();
    });
    EXPECT_EQ(found(2), (std::vector<std::uint32_t>{0x10380010}));
    EXPECT_EQ(reports_.back(), (Report{kScanFinished, 0, false, 2}));
}

TEST_F(MBusScanTest, AbortEndsAtOnceWithoutEndReport) {
    SKIP_WITHOUT_SHARED("testdata/mbus");
    ScanSettings settings;
    scan(settings, {}, [](MBusScan& scan, const Report& r) {
        // Abort_Scan from the report of found address 1 ends at once: that report stays the last
        // one and no finish report follows. The disable command is still sent.
        if (r.code == kScanAddressDone && r.value == 1) scan.Abort_Scan();
    });
    EXPECT_EQ(reports_.back(), (Report{kScanAddressDone, 1, true, 1}));
    EXPECT_FALSE(machine_->inScan());
    EXPECT_TRUE(isText(line_->sent.back(), kDisableAnalyzer)) << "the converter is still switched back";
    EXPECT_FALSE(analyzer_->analyzerMode());
}

TEST(MBusScan, NoAnalyzerEndsWithThreeDisableTries) {
    FakeClock clock;
    // A peer that never answers. Each receive costs its whole time-out on the fake clock.
    ScriptedPeer peer(clock, [](const MBusBytes&) { return std::nullopt; });
    MBusScan machine(clock, peer);
    int reports = 0;
    ASSERT_TRUE(machine.Start_Scan({}, [&](int, std::uint32_t, bool, int) { ++reports; }));
    const std::uint32_t start = clock.now;
    machine.run();
    EXPECT_EQ(machine.result(), kScanAnalyzerNotFound);
    EXPECT_EQ(reports, 0);
    // One enable and then three disable tries, each waiting unanswered. Elapsed time between 4000
    // and 4400 ms bounds four waits of about one second each. No progress report is made, since
    // the scan never started.
    ASSERT_EQ(peer.sent.size(), 4u);
    EXPECT_TRUE(isText(peer.sent[0], kEnableAnalyzer));
    for (int i = 1; i < 4; ++i) EXPECT_TRUE(isText(peer.sent[i], kDisableAnalyzer));
    EXPECT_GE(clock.now - start, 4 * 1000u);
    EXPECT_LT(clock.now - start, 4 * 1100u);
}

TEST(MBusScan, WrongLineAnswerMeansNoAnalyzerAndADisabledReplyEndsTheTries) {
    FakeClock clock;
    ScriptedPeer peer(clock, [](const MBusBytes& request) -> std::optional<MBusBytes> {
        if (isText(request, kEnableAnalyzer)) return textBytes(kAnalyzerEnabled);
        if (isText(request, kDisableAnalyzer)) return textBytes(kAnalyzerDisabled);
        // Converter commands are answered correctly, but the line command gets a reply that does
        // not match.
        return textBytes("\n\rDone?");
    });
    MBusScan machine(clock, peer);
    ASSERT_TRUE(machine.Start_Scan({}, {}));
    // A second Start_Scan while one is pending is refused and leaves the first scan unchanged.
    EXPECT_FALSE(machine.Start_Scan({}, {})) << "a scan runs already";
    machine.run();
    EXPECT_EQ(machine.result(), kScanAnalyzerNotFound);
    // Enable, line command, disable. The first disabled reply ends the tries.
    EXPECT_EQ(peer.sent.size(), 3u);
}

// Taken as an answer, the oversized datagram would count as a collision and send the
// search one digit deeper; dropped, each selection times out.
TEST(MBusScan, AnswerLongerThanTheBufferIsNotTaken) {
    FakeClock clock;
    ScriptedPeer peer(clock, [](const MBusBytes& request) -> std::optional<MBusBytes> {
        if (isText(request, kEnableAnalyzer)) return textBytes(kAnalyzerEnabled);
        if (isText(request, kDisableAnalyzer)) return textBytes(kAnalyzerDisabled);
        // The line command is recognized by its 11-byte text prefix.
        if (request.size() > 11 && equalsText(std::span(request).first(11), kSetLinePrefix)) return textBytes(kLineSet);
        // 17-byte long frames are the secondary selections. Each gets one byte more than the
        // answer buffer holds.
        if (request.size() == 17 && request[0] == 0x68) return MBusBytes(kAnswerBufferSize + 1, kAck);
        return std::nullopt;
    });
    MBusScan machine(clock, peer);
    ScanSettings settings;
    settings.scanType = ScanType::saSecondaryAddress;
    ASSERT_TRUE(machine.Start_Scan(settings, {}));
    machine.run();
    EXPECT_EQ(machine.result(), kScanNormal);
    // Ten selections, one per first digit, and no longer prefix: every oversized answer was
    // dropped and counted as no answer.
    EXPECT_EQ(std::count_if(peer.sent.begin(), peer.sent.end(),
                            [](const MBusBytes& m) { return m.size() == 17 && m[0] == 0x68; }),
              10);
}

TEST(MBusScan, ThrowingProgressProcedureDoesNotStopTheScan) {
    SKIP_WITHOUT_SHARED("testdata/mbus");
    FakeClock clock;
    AnalyzerSimulator analyzer(fourMeters());
    SimulatedLine line(analyzer, clock);
    MBusScan machine(clock, line);
    ScanSettings settings;
    settings.scanType = ScanType::saSecondaryAddress;
    settings.Cut_After = 1;
    int calls = 0;
    // Every call throws. The scan must swallow each exception and go on.
    ASSERT_TRUE(machine.Start_Scan(settings, [&](int, std::uint32_t, bool, int) {
        ++calls;
        throw std::runtime_error("window gone");
    }));
    machine.run();
    EXPECT_EQ(machine.slaves().size(), 4u);
    // The start report, one report per found meter and the finish report: six calls, each of them
    // throwing.
    EXPECT_EQ(calls, 6);
}

// The real UDP link against the simulator served on loopback; the clock runs, its pauses do not.
TEST(MBusScan, SecondaryScanOverUdpFindsTheMeters) {
    SKIP_WITHOUT_SHARED("testdata/mbus");
    // Real ticks keep the link's time-outs meaningful. Pauses return at once so the test does not
    // sleep.
    class NoPauseClock final : public ScanClock {
    public:
        std::uint32_t ticks() override { return systemScanClock().ticks(); }
        void sleep(milliseconds) override {}
    } clock;
    // Port 0 asks the system for a free port. The client sends to whatever port the server got.
    UdpOpenResult server = openUdpSocket({{127, 0, 0, 1}, 0, false});
    UdpOpenResult client = openUdpSocket({{127, 0, 0, 1}, 0, false});
    ASSERT_TRUE(server.socket && client.socket);
    AnalyzerSimulator analyzer(fourMeters());
    std::atomic<bool> serving{true};
    std::ostringstream log;
    // The simulator is served from its own thread until `serving` goes false. The thread is joined
    // right after run, before the sockets and simulator go out of scope.
    std::thread thread([&] {
        serveAnalyzer(
            *server.socket, analyzer, [&] { return serving.load(); }, log);
    });
    UdpScanLink link(*client.socket, {{127, 0, 0, 1}, server.socket->localPort()});
    MBusScan machine(clock, link);
    ScanSettings settings;
    settings.scanType = ScanType::saSecondaryAddress;
    settings.Cut_After = 1;
    ASSERT_TRUE(machine.Start_Scan(settings, {}));
    machine.run();
    serving = false;
    thread.join();
    EXPECT_EQ(machine.result(), kScanNormal);
    EXPECT_EQ(machine.slaves().size(), 4u);
    // Any link error text is printed if the check fails.
    EXPECT_TRUE(link.failure().empty()) << link.failure();
}

SimulatedMeter corpusMeter(const char* file) {
    auto meter = loadSimulatedMeter(fs::path(MOSAICOR_SHARED_DIR) / "testdata/mbus" / file);
    EXPECT_TRUE(std::holds_alternative<SimulatedMeter>(meter)) << file;
    // Unlike fourMeters, a failed load gives an empty meter instead of throwing, so the remaining
    // cases still run.
    return std::holds_alternative<SimulatedMeter>(meter) ? std::get<SimulatedMeter>(std::move(meter))
                                                         : SimulatedMeter{};
}

// MeterTarget fields as used here: the secondary flag, the primary address, and the identification
// digits.
MeterTarget primaryTarget(std::uint8_t address) { return {false, address, {}}; }
MeterTarget secondaryTarget(std::uint32_t identification) { return {true, 0, identificationDigits(identification)}; }

// Copies of what a read produced, taken before the machine and line go out of scope.
struct ReadOutcome {
    std::vector<TSlave_MBus> slaves;
    // Number of telegrams the machine kept for each slave, in the same order as slaves.
    std::vector<std::size_t> telegrams; // per slave
    std::vector<MBusBytes> sent;
    int result = kScanIdle;
};

// One meter read in fake time from a simulated line holding `meters`.
ReadOutcome readMeter(std::vector<SimulatedMeter> meters, const ScanSettings& settings, const MeterTarget& target) {
    // Each read gets its own clock, simulator, line and machine, so reads never share state.
    FakeClock clock;
    AnalyzerSimulator analyzer(std::move(meters));
    SimulatedLine line(analyzer, clock);
    MBusScan machine(clock, line);
    EXPECT_TRUE(machine.Start_Read(settings, target));
    machine.run();
    EXPECT_FALSE(analyzer.analyzerMode());
    // Slaves, sent datagrams and result are copied while the machine is still alive.
    ReadOutcome outcome{machine.slaves(), {}, line.sent, machine.result()};
    for (std::size_t i = 0; i < outcome.slaves.size(); ++i) outcome.telegrams.push_back(machine.telegrams(i).size());
    return outcome;
}

// Each recorded meter alone on the line answers a read by its primary address and one by its
// identification, with the records its telegrams give up to the cut. A meter recorded at 253
// (read after a selection) has no primary address of its own: alone on the line it answers 254.
TEST(MBusRead, EveryCorpusMeterAloneAnswersByPrimaryAndSecondaryAddress) {
    SKIP_WITHOUT_SHARED("testdata/mbus");
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(fs::path(MOSAICOR_SHARED_DIR) / "testdata/mbus"))
        if (entry.path().extension() == ".hex") files.push_back(entry.path());
    // Sorted so failures appear in a stable order.
    std::sort(files.begin(), files.end());
    ASSERT_GE(files.size(), 30u);
    ScanSettings settings;
    settings.Cut_After = 2;
    int readAtEveryMeter = 0;
    for (const fs::path& file : files) {
        SCOPED_TRACE(file.filename().string());
        auto loaded = loadSimulatedMeter(file);
        ASSERT_TRUE(std::holds_alternative<SimulatedMeter>(loaded));
        const SimulatedMeter meter = std::get<SimulatedMeter>(std::move(loaded));
        TSlave_MBus expected;
        std::size_t telegrams = 0;
        // The simulated meter answers its recorded telegrams in turn, from the first again.
        for (bool more = true; more && telegrams < 2; ++telegrams)
            more = decodeTelegram(meter.telegrams[telegrams % meter.telegrams.size()], expected, telegrams == 0)
                       .moreFollows;
        // A recorded address above kMaxPrimaryAddress means the meter has none of its own, so the
        // primary read goes to kAddressEveryMeter instead.
        const bool ownAddress = meter.primaryAddress <= kMaxPrimaryAddress;
        readAtEveryMeter += ownAddress ? 0 : 1;
        for (const MeterTarget& target : {primaryTarget(ownAddress ? meter.primaryAddress : kAddressEveryMeter),
                                          secondaryTarget(meter.identification)}) {
            SCOPED_TRACE(target.secondary ? "secondary" : "primary");
            const ReadOutcome read = readMeter({meter}, settings, target);
            EXPECT_EQ(read.result, kScanNormal);
            ASSERT_EQ(read.slaves.size(), 1u);
            const TSlave_MBus& slave = read.slaves[0];
            EXPECT_EQ(read.telegrams[0], telegrams);
            // Both reads must report the recorded primary address, even when the read went to
            // kAddressEveryMeter.
            EXPECT_EQ(slave.Primary_Addresss, meter.primaryAddress);
            EXPECT_EQ(slave.Secondary_Addresss, expected.Secondary_Addresss);
            ASSERT_EQ(slave.List_Var.size(), expected.List_Var.size());
            for (std::size_t i = 0; i < slave.List_Var.size(); ++i)
                EXPECT_EQ(slave.text(slave.List_Var[i].ValueStr), expected.text(expected.List_Var[i].ValueStr));
        }
    }
    // Exactly one corpus file is read through kAddressEveryMeter.
    EXPECT_EQ(readAtEveryMeter, 1);
}

TEST(MBusRead, SendsTheScanStepsForOneAddress) {
    SKIP_WITHOUT_SHARED("testdata/mbus");
    ScanSettings settings;
    settings.Cut_After = 1;
    settings.SND_NKE = true;
    const SimulatedMeter meter = corpusMeter("frame2.hex"); // address 2, identification 12345678
    const MBusBytes enable = textBytes(kEnableAnalyzer);
    const MBusBytes line = setLineCommand(2400, 1);
    const MBusBytes disable = textBytes(kDisableAnalyzer);
    struct Case {
        const char* name;
        MeterTarget target;
        std::vector<MBusBytes> sent;
    };
    const Case cases[] = {
        {"primary", primaryTarget(2), {enable, line, sndNkeFrame(2), reqUd2Frame(0x7B, 2), disable}},
        {"secondary",
         secondaryTarget(0x12345678),
         {enable, line, sndNkeFrame(kAddressSelected), sndNkeFrame(kAddressBroadcast),
          secondarySelectionFrame(0x73, {1, 2, 3, 4, 5, 6, 7, 8}), reqUd2Frame(0x7B, kAddressSelected), disable}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ReadOutcome read = readMeter({meter}, settings, c.target);
        EXPECT_EQ(read.sent, c.sent);
        ASSERT_EQ(read.slaves.size(), 1u);
        EXPECT_EQ(read.slaves[0].Secondary_Addresss, "12345678");
    }
}

// No meter, or two meters taking the same request, give no slave: a garbled answer is never
// taken for the meter's.
TEST(MBusRead, AnswersFromNoneOrSeveralMetersGiveNoMeter) {
    SKIP_WITHOUT_SHARED("testdata/mbus");
    ScanSettings settings;
    settings.Cut_After = 1;
    struct Case {
        const char* name;
        std::vector<const char*> files;
        MeterTarget target;
    };
    // frame2 and manual_frame3 share address 2 and identification 12345678.
    const Case cases[] = {
        {"no meter at the address", {"frame2.hex"}, primaryTarget(7)},
        {"no meter with the identification", {"frame2.hex"}, secondaryTarget(0x87654321)},
        {"two meters at the address", {"frame2.hex", "manual_frame3.hex"}, primaryTarget(2)},
        {"two meters with the identification", {"frame2.hex", "manual_frame3.hex"}, secondaryTarget(0x12345678)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<SimulatedMeter> meters;
        for (const char* file : c.files) meters.push_back(corpusMeter(file));
        const ReadOutcome read = readMeter(std::move(meters), settings, c.target);
        EXPECT_EQ(read.result, kScanNormal);
        EXPECT_TRUE(read.slaves.empty());
        EXPECT_TRUE(isText(read.sent.back(), kDisableAnalyzer));
        // In the secondary cases a selection that failed or collided must never be followed by a
        // read of the selected address.
        if (c.target.secondary) {
            EXPECT_EQ(std::count(read.sent.begin(), read.sent.end(), reqUd2Frame(0x7B, kAddressSelected)), 0);
        }
    }
}

// A converter whose answers arrive when the test says: each request gets any number of
// answers, each after its delay in fake time.
class TimedPeer final : public ScanLink {
public:
    using Answers = std::vector<std::pair<std::uint32_t, MBusBytes>>;
    using Script = std::function<Answers(const MBusBytes&)>;
    TimedPeer(FakeClock& clock, Script script) : clock_(clock), script_(std::move(script)) {}
    void send(std::span<const std::uint8_t> datagram) override {
        sent.emplace_back(datagram.begin(), datagram.end());
        // The script may return any number of answers. Each is queued at now plus its delay.
        for (auto& [delay, bytes] : script_(sent.back())) pending_.push_back({clock_.now + delay, std::move(bytes)});
        // Sorted by signed tick difference, so order holds across the clock wrap. stable_sort
        // keeps answers due on the same tick in script order.
        std::stable_sort(pending_.begin(), pending_.end(), [&](const Pending& a, const Pending& b) {
            return static_cast<std::int32_t>(a.arrival - b.arrival) < 0;
        });
    }
    std::optional<MBusBytes> receive(milliseconds timeout) override {
        const auto wait = static_cast<std::uint32_t>(timeout.count());
        // Signed comparison: an answer already due, or due within the wait, is delivered, and the
        // clock never goes back for a past arrival.
        if (!pending_.empty() &&
            static_cast<std::int32_t>(pending_.front().arrival - clock_.now) <= static_cast<std::int32_t>(wait)) {
            if (static_cast<std::int32_t>(pending_.front().arrival - clock_.now) > 0)
                clock_.now = pending_.front().arrival;
            MBusBytes answer = std::move(pending_.front().bytes);
            // The earliest answer is taken off the front of the vector.
            pending_.erase(pending_.begin());
            return answer;
        }
        clock_.now += wait;
        return std::nullopt;
    }
    std::vector<MBusBytes> sent;

private:
    struct Pending {
        std::uint32_t arrival;
        MBusBytes bytes;
    };
    FakeClock& clock_;
    Script script_;
    std::vector<Pending> pending_;
};

// A one-record data telegram of a meter: its primary address and its identification's
// eight BCD digits (0x12345678 reads "12345678").
MBusBytes meterTelegram(std::uint8_t address, std::uint32_t identification) {
    // Header length 0x15 covers the 21 bytes from C to the end of the record. The byte before the
    // stop byte is the checksum, filled in below.
    MBusBytes t = {0x68,
                   0x15,
                   0x15,
                   0x68,
                   0x08,
                   address,
                   0x72,
                   static_cast<std::uint8_t>(identification),
                   static_cast<std::uint8_t>(identification >> 8),
                   static_cast<std::uint8_t>(identification >> 16),
                   static_cast<std::uint8_t>(identification >> 24),
                   0x2D,
                   0x2C,
                   0x01,
                   0x04,
                   0x2A,
                   0x00,
                   0x00,
                   0x00,
                   0x04,
                   0x13,
                   0x39,
                   0x30,
                   0x00,
                   0x00,
                   0x00,
                   0x16};
    std::uint8_t sum = 0;
    // Sums the user data, indices 4 to 24, leaving out the checksum slot and the stop byte.
    for (std::size_t i = 4; i + 2 < t.size(); ++i) sum = static_cast<std::uint8_t>(sum + t[i]);
    t[t.size() - 2] = sum;
    return t;
}

// A 5-byte short frame whose C field is 0x5B or 0x7B: masking with 0xDF clears bit 0x20, so both C
// values compare as 0x5B.
bool isRead(const MBusBytes& request) { return request.size() == 5 && (request[1] & 0xDF) == 0x5B; }

// The converter's commands answered; the M-Bus requests as the case says.
TimedPeer::Answers converter(const MBusBytes& request, const TimedPeer::Script& bus) {
    // The converter's own commands get their expected replies at once. Everything else goes to the
    // case's bus script.
    if (isText(request, kEnableAnalyzer)) return {{0, textBytes(kAnalyzerEnabled)}};
    if (isText(request, kDisableAnalyzer)) return {{0, textBytes(kAnalyzerDisabled)}};
    if (request.size() > kSetLinePrefix.size() &&
        equalsText(std::span(request).first(kSetLinePrefix.size()), kSetLinePrefix))
        return {{0, textBytes(kLineSet)}};
    return bus(request);
}

// An answer counts only for the request it answers: by its address in a primary scan, by
// its identification in a secondary one, and only in time; a meter is listed once.
TEST(MBusScan, BelievesOnlyAnswersToItsOwnRequest) {
    struct Case {
        const char* name;
        ScanType type;
        std::int32_t baud;
        TimedPeer::Script bus;
        // Primary address of each meter listed, in list order.
        std::vector<std::uint16_t> listedAt; // primary addresses of the meters listed
        std::vector<std::uint32_t> found;    // the values reported found
        // Number of notes the machine recorded.
        std::size_t notes;
    };
    const Case cases[] = {
        {"every poll answered by address 7",
         ScanType::saPrimaryAddress,
         2400,
         [](const MBusBytes& r) -> TimedPeer::Answers {
             // Every poll gets address 7's telegram. Only the poll of address 7 may list it, and
             // the other eight polls of addresses 0 to 8 each leave a note.
             if (isRead(r)) return {{20, meterTelegram(7, 0x11111111)}};
             return {};
         },
         {7},
         {7},
         8},
        {"a late copy of meter 1's answer",
         ScanType::saPrimaryAddress,
         2400,
         [](const MBusBytes& r) -> TimedPeer::Answers {
             if (isRead(r) && r[2] == 1)
                 return {{20, meterTelegram(1, 0x11111111)}, {1000, meterTelegram(1, 0x11111111)}};
             return {};
         },
         {1},
         {1},
         1},
        {"meter 1 answering 1.2 s late",
         ScanType::saPrimaryAddress,
         38400,
         [](const MBusBytes& r) -> TimedPeer::Answers {
             // At 38400 baud a 1.2 s answer falls outside the time-out, so nothing is listed and
             // one note is recorded.
             if (isRead(r) && r[2] == 1) return {{1200, meterTelegram(1, 0x11111111)}};
             return {};
         },
         {},
         {},
         1},
        {"every selection acknowledged",
         ScanType::saSecondaryAddress,
         2400,
         [](const MBusBytes& r) -> TimedPeer::Answers {
             // Every 17-byte selection is acknowledged, yet the meter is listed once, under its
             // own identification.
             if (r.size() == 17) return {{20, MBusBytes{kAck}}};
             if (isRead(r)) return {{20, meterTelegram(5, 0x12345678)}};
             return {};
         },
         {5},
         {0x12345678},
         9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeClock clock;
        TimedPeer peer(clock, [&](const MBusBytes& r) { return converter(r, c.bus); });
        MBusScan machine(clock, peer);
        ScanSettings settings;
        settings.scanType = c.type;
        settings.Baudrate = c.baud;
        settings.Cut_After = 1;
        std::vector<std::uint32_t> found;
        ASSERT_TRUE(machine.Start_Scan(settings, [&](int code, std::uint32_t value, bool isFound, int kind) {
            if (code == kScanAddressDone && isFound) found.push_back(value);
            // The stop at address 8 applies only to primary scans (kind 1). A secondary scan runs
            // to its end.
            if (code == kScanAddressDone && kind == 1 && value == 8) machine.Stop_Scan();
        }));
        machine.run();
        std::vector<std::uint16_t> listedAt;
        for (const TSlave_MBus& slave : machine.slaves()) listedAt.push_back(slave.Primary_Addresss);
        EXPECT_EQ(listedAt, c.listedAt);
        EXPECT_EQ(found, c.found);
        EXPECT_EQ(machine.notes().size(), c.notes);
    }
}

// Abort asked again at every step, as a caller holding Ctrl-C would: the analyzer is
// switched off once and the scan ends.
TEST(MBusScan, AbortAskedAgainAndAgainEndsTheScan) {
    FakeClock clock;
    TimedPeer peer(
        clock, [](const MBusBytes& r) { return converter(r, [](const MBusBytes&) { return TimedPeer::Answers{}; }); });
    MBusScan machine(clock, peer);
    ASSERT_TRUE(machine.Start_Scan({}, {}));
    // The machine is stepped by hand through Scan_Decode instead of run. The 100000 cap ends the
    // loop even if the scan never finishes.
    for (int step = 0; step < 100000 && machine.inScan(); ++step) {
        // From the eleventh step on, abort is asked at every step.
        if (step > 10) machine.Abort_Scan();
        machine.Scan_Decode();
    }
    EXPECT_FALSE(machine.inScan());
    // However often abort is asked, the disable command goes out exactly once.
    EXPECT_EQ(std::count_if(peer.sent.begin(), peer.sent.end(),
                            [](const MBusBytes& m) { return isText(m, kDisableAnalyzer); }),
              1);
}

} // namespace
} // namespace mosaicor
