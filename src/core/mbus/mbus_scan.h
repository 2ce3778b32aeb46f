#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

#include "core/mbus/mbus_decoder.h"
#include "core/mbus/mbus_frame.h"

namespace mosaicor {

// Milliseconds that wrap around; tests advance a fake one.
class ScanClock {
public:
    virtual ~ScanClock() = default;
    virtual std::uint32_t ticks() = 0;
    virtual void sleep(std::chrono::milliseconds duration) = 0;
};

// The way to the converter: one datagram out, whole datagrams back.
class ScanLink {
public:
    virtual ~ScanLink() = default;
    virtual void send(std::span<const std::uint8_t> datagram) = 0;
    // Waits at most `timeout` for the next answer.
    virtual std::optional<MBusBytes> receive(std::chrono::milliseconds timeout) = 0;
};

// The steady clock of the machine.
ScanClock& systemScanClock();

enum class ScanType { saPrimaryAddress, saSecondaryAddress };

struct ScanSettings {
    ScanType scanType = ScanType::saPrimaryAddress;
    std::int32_t Baudrate = 2400;
    std::int32_t Parity = 1; // 0 none, 1 even, 2 odd
    bool App_Reset = false;
    bool SND_NKE = false;
    std::int32_t Cut_After = 0; // telegrams read per meter at most; 0: until the last
    bool Fix_C_Field = false;
    std::uint8_t Fix_C_Field_Value = 0; // 0: the 0x5X codes, 1: the 0x7X codes
    std::int32_t Add_TimeOut = 0;       // ms; 10000 for a remote line
};

// Progress codes; the scan kind is 1 for primary, 2 for secondary.
enum ScanProgressCode { kScanStarted = 1, kScanAddressDone = 2, kScanFinished = 3 };
using ScanProgress = std::function<void(int code, std::uint32_t value, bool found, int scanKind)>;

// The meter a read asks for: a primary address, or the eight identification digits of a
// secondary selection (manufacturer, version and medium left open).
struct MeterTarget {
    bool secondary = false;
    std::uint8_t primaryAddress = 0;
    SecondaryDigits digits{};
};

// An answer the scan did not believe: a data telegram that answered another request than
// the one sent (its address or identification is not the one polled or selected), or that
// came from a meter already listed. It is noted here and never listed as a found meter.
struct ScanNote {
    enum class Kind { OtherAddress, OtherIdentification, AlreadyListed };
    Kind kind;
    int polledAddress;                  // primary scan: the address polled; -1 in a secondary scan
    std::uint8_t answerAddress;         // the A field of the answer
    std::uint32_t answerIdentification; // its identification number, BCD digits as the header holds them
};

inline constexpr int kScanIdle = -1;
inline constexpr int kScanNormal = 1;
inline constexpr int kScanAnalyzerNotFound = 2;

// Time-outs in ms.
std::int32_t commandTimeout(std::int32_t addTimeOut);
std::int32_t shortTimeout(std::int32_t baudrate, std::int32_t addTimeOut); // acknowledgements, selections
std::int32_t longTimeout(std::int32_t baudrate, std::int32_t addTimeOut);  // data telegrams

// The wired scan: one step of the machine per step(), talking through the link, timed by
// the clock. Stop_Scan and Abort_Scan may be called from another thread.
class MBusScan {
public:
    MBusScan(ScanClock& clock, ScanLink& link) : clock_(clock), link_(link) {}

    // False, changing nothing, while a scan runs.
    bool Start_Scan(const ScanSettings& settings, ScanProgress progress);
    // One meter read now by the scan's steps for one address: the analyzer switched on, the
    // optional application reset and SND_NKE, the secondary selection for a secondary target,
    // then REQ_UD2 up to Cut_After telegrams. slaves() holds the meter when it answered.
    bool Start_Read(const ScanSettings& settings, const MeterTarget& target, ScanProgress progress = {});
    void Stop_Scan() { FStopScan = true; }
    void Abort_Scan() { FAbortScan = true; }

    bool inScan() const { return FInScan; }
    // The digits of the last secondary selection sent (all wildcards before the first); safe
    // to ask from another thread while the scan runs.
    SecondaryDigits selection() const;
    int result() const { return FResult; }
    // The meters found, in order of discovery.
    const std::vector<TSlave_MBus>& slaves() const { return slaves_; }
    // How each telegram of the slave at `index` ended, in the order they came.
    const std::vector<MBusTelegramDecode>& telegrams(std::size_t index) const { return telegrams_[index]; }
    // The answers not believed, in order of arrival.
    const std::vector<ScanNote>& notes() const { return notes_; }

    // One step (Scan_Decode).
    void Scan_Decode();
    // Steps until the scan has ended.
    void run();

private:
    enum class Wait { Pending, Answered, TimedOut };
    bool start(const ScanSettings& settings, ScanProgress progress, std::optional<MeterTarget> target);
    Wait awaitAnswer();
    // Whether a data telegram answers the request in flight; a stray one is noted.
    bool answersRequest(const MBusBytes& telegram);
    bool closing() const;
    void send(std::span<const std::uint8_t> datagram, int next);
    void report(int code, std::uint32_t value, bool found, int kind);
    std::uint8_t readControl() const;
    std::uint8_t resetControl() const;
    bool answerIs(std::string_view text) const;
    bool answerIsAck() const;
    // A data telegram: decoded into the current meter; true when it was its last.
    bool takeTelegram();
    void levelStep(int level);
    void answerStep(int level);
    void markEnd(int kind);

    ScanClock& clock_;
    ScanLink& link_;
    ScanSettings settings_;
    ScanProgress progress_;
    std::vector<TSlave_MBus> slaves_;
    std::vector<std::vector<MBusTelegramDecode>> telegrams_;
    std::optional<MeterTarget> target_; // set: one meter is read, no line is scanned

    std::vector<ScanNote> notes_;
    bool alreadyListed_ = false; // the meter being read was listed before
    std::atomic<bool> FInScan{false};
    std::atomic<bool> FStopScan{false};
    std::atomic<bool> FAbortScan{false};
    std::atomic<int> FResult{kScanIdle};
    int Step_Scan = 0;
    std::optional<MBusBytes> answer_; // Ans_Array with Ans_Len; set: Answer_Arrived
    std::int32_t TimeOut_Calc = 0;
    std::uint32_t Start_Send = 0;
    int ID_Dev_Primary = -1;
    int Num_Frame_Read = 0;
    std::size_t Index_Device = 0;
    SecondaryDigits digits_{-1, -1, -1, -1, -1, -1, -1, -1}; // Index_A to Index_H
    std::atomic<std::uint32_t> selection_{0xFFFFFFFF};       // digits_ as last sent, a nibble each, 0xF a wildcard
    int Sec_Add_Next_Step = 0;
    int Count_Disable_Analyzer = 0;
    bool Enable_Send_In_Last_Step = false;
    int Type_To_Send_In_Last_Step = 0;
};

} // namespace mosaicor
