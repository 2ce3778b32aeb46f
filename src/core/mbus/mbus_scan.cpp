/*
 * Drives a full scan, or the read of one meter, through the converter as a step machine. Each
 * Scan_Decode call does one step, and run repeats it until FInScan drops. Steps 0–1 and 300–301
 * switch the converter to analyzer mode and set the line. Steps 2–10 walk primary addresses, and
 * steps 100–125 and 130–131 select meters by secondary digits. Steps 200–203 switch the analyzer
 * off and send the final report. Each request goes out through send, which stamps Start_Send and
 * moves to a waiting step that polls awaitAnswer against TimeOut_Calc. takeTelegram decodes the
 * telegrams into slaves_ and telegrams_.
 */
#include "core/mbus/mbus_scan.h"

#include <algorithm>
#include <thread>

namespace mosaicor {
namespace {

using std::chrono::milliseconds;

constexpr milliseconds kPrimaryPause{500};
constexpr milliseconds kSecondaryPause{800};
// How long one step waits for an answer before giving Stop and Abort a look.
constexpr std::int32_t kAnswerSlice = 40;
constexpr std::int32_t kShortBudget = 330000;
constexpr std::int32_t kLongBudget = 3245000;
constexpr std::int32_t kBaseTimeout = 400 + 50;

// Level steps sit between these: level n sends its selection at 108 + 2(n − 1) and waits at the
// odd step after it, so steps 108 to 123 cover levels 1 to 8.
constexpr int kStepPrimaryStart = 2;
constexpr int kStepNextAddress = 4;
constexpr int kStepReadPrimary = 9;
constexpr int kStepSecondaryStart = 100;
constexpr int kStepFirstLevel = 108;
constexpr int kStepLastLevel = 122;
constexpr int kStepReadSelected = 124;
constexpr int kStepSelectTarget = 130;
constexpr int kStepClose = 200;
constexpr int kStepCloseTry = 201;
constexpr int kStepEnd = 203;
constexpr int kDisableTries = 3;

class SteadyScanClock final : public ScanClock {
public:
    std::uint32_t ticks() override {
        // Milliseconds are cut to 32 bits; awaitAnswer subtracts in the same width, so the wrap
        // does not matter.
        return static_cast<std::uint32_t>(
            std::chrono::duration_cast<milliseconds>(std::chrono::steady_clock::now().time_since_epoch()).count());
    }
    void sleep(milliseconds duration) override { std::this_thread::sleep_for(duration); }
};

// Level 1 gives 108 and level 8 gives 122.
constexpr int stepOfLevel(int level) { return kStepFirstLevel + 2 * (level - 1); }

} // namespace

ScanClock& systemScanClock() {
    static SteadyScanClock clock;
    return clock;
}

// Used for the converter's text commands, which get one second plus the user's extra time.
std::int32_t commandTimeout(std::int32_t addTimeOut) { return addTimeOut + 1000; }

std::int32_t shortTimeout(std::int32_t baudrate, std::int32_t addTimeOut) {
    // The budget divided by the baud rate gives the transmission allowance: at 2400 baud the short
    // timeout is 137 + 450 + extra ms, and the long one is 1352 + 450 + extra. std::max keeps a
    // zero or negative rate from dividing by zero.
    return kShortBudget / std::max(baudrate, 1) + kBaseTimeout + addTimeOut;
}

std::int32_t longTimeout(std::int32_t baudrate, std::int32_t addTimeOut) {
    return kLongBudget / std::max(baudrate, 1) + kBaseTimeout + addTimeOut;
}

bool MBusScan::Start_Scan(const ScanSettings& settings, ScanProgress progress) {
    return start(settings, std::move(progress), std::nullopt);
}

bool MBusScan::Start_Read(const ScanSettings& settings, const MeterTarget& target, ScanProgress progress) {
    return start(settings, std::move(progress), target);
}

bool MBusScan::start(const ScanSettings& settings, ScanProgress progress, std::optional<MeterTarget> target) {
    // Only one scan runs at a time. Otherwise start clears every result and sets step 0, and
    // nothing is sent until Scan_Decode runs.
    if (FInScan) return false;
    settings_ = settings;
    progress_ = std::move(progress);
    target_ = target;
    slaves_.clear();
    telegrams_.clear();
    notes_.clear();
    // All nibbles are 0xF, which selection() reads back as eight wildcard digits.
    selection_ = 0xFFFFFFFF;
    Step_Scan = 0;
    FStopScan = false;
    FAbortScan = false;
    FInScan = true;
    return true;
}

void MBusScan::run() {
    while (FInScan) Scan_Decode();
}

// A held answer returns at once. Otherwise awaitAnswer waits at most 40 ms, or the time left plus
// one, so that each Scan_Decode call returns often enough for Stop and Abort to take effect.
MBusScan::Wait MBusScan::awaitAnswer() {
    if (answer_) return Wait::Answered;
    const auto elapsed = [&] {
        // Unsigned subtraction keeps elapsed right across a tick wrap: Start_Send 0xFFFFFFF0 and
        // ticks 0x10 give 32.
        return static_cast<std::int64_t>(static_cast<std::uint32_t>(clock_.ticks() - Start_Send));
    };
    std::int64_t left = TimeOut_Calc - elapsed();
    if (left < 0) return Wait::TimedOut;
    auto received = link_.receive(milliseconds(std::min<std::int64_t>(left + 1, kAnswerSlice)));
    // Too late for its request, longer than any meter's answer, or the answer to another
    // request: not taken.
    if (elapsed() > TimeOut_Calc) return Wait::TimedOut;
    if (received && received->size() <= kAnswerBufferSize && answersRequest(*received)) {
        answer_ = std::move(received);
        return Wait::Answered;
    }
    return Wait::Pending;
}

bool MBusScan::answersRequest(const MBusBytes& telegram) {
    // Only while waiting on a read (step 10 or 125) is a telegram matched to its request. Other
    // answers, and frames that fail the frame check, pass on for the step to judge.
    const bool reading = Step_Scan == 10 || Step_Scan == 125;
    if (!reading || !isDataTelegram(telegram)) return true;
    // Offset 5 is the A field; offsets 7 to 10 hold the identification, taken least significant
    // byte first.
    const std::uint8_t address = telegram[5];
    const std::uint32_t identification =
        static_cast<std::uint32_t>(telegram[7]) | static_cast<std::uint32_t>(telegram[8]) << 8 |
        static_cast<std::uint32_t>(telegram[9]) << 16 | static_cast<std::uint32_t>(telegram[10]) << 24;
    if (Step_Scan == 10) {
        // Every meter answers address 254 with its own address.
        if (address == ID_Dev_Primary || ID_Dev_Primary == kAddressEveryMeter) return true;
        notes_.push_back({ScanNote::Kind::OtherAddress, ID_Dev_Primary, address, identification});
        return false;
    }
    // Digit 1 is the high nibble of the identification's last byte, digit 8 the low one of its first.
    for (int digit = 0; digit < 8; ++digit) {
        const int wanted = digits_[static_cast<std::size_t>(digit)];
        // A -1 digit matches anything. Digits 1,2,-1… match identification 0x12345678, because the
        // nibbles at bits 28 and 24 are 1 and 2.
        if (wanted >= 0 && static_cast<int>((identification >> (28 - 4 * digit)) & 0xF) != wanted) {
            notes_.push_back({ScanNote::Kind::OtherIdentification, -1, address, identification});
            return false;
        }
    }
    return true;
}

bool MBusScan::closing() const {
    return Step_Scan == kStepClose || Step_Scan == kStepCloseTry || Step_Scan == 202 || Step_Scan == kStepEnd;
}

void MBusScan::send(std::span<const std::uint8_t> datagram, int next) {
    // An answer that came too late belongs to the previous request.
    while (link_.receive(milliseconds(0))) {
    }
    // Dropping the old answer makes awaitAnswer wait for one to this request.
    answer_.reset();
    link_.send(datagram);
    // The timeout counts from after the transmit call.
    Start_Send = clock_.ticks();
    Step_Scan = next;
}

void MBusScan::report(int code, std::uint32_t value, bool found, int kind) {
    if (!progress_) return;
    try {
        progress_(code, value, found, kind);
    } catch (...) {
        // The window's procedure must not end the scan.
    }
}

std::uint8_t MBusScan::readControl() const {
    // With a fixed C field, value 1 gives 0x7B and any other value 0x5B. Otherwise the byte
    // alternates per telegram of the meter: 0x7B first, then 0x5B, then 0x7B again, differing only
    // in bit 0x20.
    if (settings_.Fix_C_Field) return settings_.Fix_C_Field_Value == 1 ? 0x7B : 0x5B;
    return Num_Frame_Read % 2 == 0 ? 0x7B : 0x5B;
}

std::uint8_t MBusScan::resetControl() const {
    // 0x53 is used only when the C field is fixed at 0. It serves the selection and
    // application-reset frames.
    return settings_.Fix_C_Field && settings_.Fix_C_Field_Value == 0 ? 0x53 : 0x73;
}

bool MBusScan::answerIs(std::string_view text) const { return answer_ && equalsText(*answer_, text); }

bool MBusScan::answerIsAck() const { return answer_ && answer_->size() == 1 && (*answer_)[0] == kAck; }

// Returns true when this meter's read is finished. The first telegram adds a new slave and
// telegram list, and Index_Device points at them for the later telegrams.
bool MBusScan::takeTelegram() {
    const bool first = Num_Frame_Read == 0;
    if (first) {
        slaves_.emplace_back();
        telegrams_.emplace_back();
        Index_Device = slaves_.size() - 1;
    }
    const MBusTelegramDecode decoded = decodeTelegram(*answer_, slaves_[Index_Device], first);
    telegrams_[Index_Device].push_back(decoded);
    ++Num_Frame_Read;
    if (first) {
        // A meter is known by its identification, manufacturer, version and medium.
        const TSlave_MBus& added = slaves_.back();
        // Only earlier entries are compared. A match is noted, removed, and treated as finished,
        // so no further telegrams are requested from it.
        alreadyListed_ = std::any_of(slaves_.begin(), slaves_.end() - 1, [&](const TSlave_MBus& listed) {
            return listed.identification == added.identification && listed.Manufacture == added.Manufacture &&
                   listed.Version == added.Version && listed.Medium == added.Medium;
        });
        if (alreadyListed_) {
            notes_.push_back({ScanNote::Kind::AlreadyListed,
                              settings_.scanType == ScanType::saPrimaryAddress ? ID_Dev_Primary : -1,
                              static_cast<std::uint8_t>(added.Primary_Addresss), added.identification});
            slaves_.pop_back();
            telegrams_.pop_back();
            return true;
        }
    }
    // Cut_After 2 ends the read after the second telegram, even when DIF 0x1F says more follow;
    // Cut_After 0 or below never cuts.
    return !decoded.moreFollows || (settings_.Cut_After > 0 && Num_Frame_Read >= settings_.Cut_After);
}

void MBusScan::markEnd(int kind) {
    // The kind is sent with the finish report at the end step: 1 after the primary walk, 2 after
    // the secondary search.
    Enable_Send_In_Last_Step = true;
    Type_To_Send_In_Last_Step = kind;
}

// Advances this level's digit and makes every deeper digit a wildcard, then sends the selection.
// Past 9, control returns to the level above, which advances its own digit; past 9 at level 1, the
// search ends. A stop is honoured at every level but the eighth, so it takes effect once level 8
// runs out.
void MBusScan::levelStep(int level) {
    if (level < 8 && FStopScan) {
        markEnd(2);
        Step_Scan = kStepClose;
        return;
    }
    std::int8_t& digit = digits_[level - 1];
    ++digit;
    for (int deeper = level; deeper < 8; ++deeper) digits_[deeper] = -1;
    if (digit > 9) {
        if (level == 1) {
            markEnd(2);
            Step_Scan = kStepClose;
        } else {
            Step_Scan = stepOfLevel(level - 1);
        }
        return;
    }
    TimeOut_Calc = shortTimeout(settings_.Baudrate, settings_.Add_TimeOut);
    clock_.sleep(kSecondaryPause);
    std::uint32_t packed = 0;
    // Digits 3,0 followed by six wildcards pack to 0x30FFFFFF.
    for (const std::int8_t d : digits_) packed = packed << 4 | (d < 0 ? 0xFu : static_cast<std::uint32_t>(d));
    selection_ = packed;
    send(secondarySelectionFrame(resetControl(), digits_), stepOfLevel(level) + 1);
}

SecondaryDigits MBusScan::selection() const {
    const std::uint32_t packed = selection_;
    SecondaryDigits digits{};
    for (std::size_t i = 0; i < digits.size(); ++i) {
        const auto nibble = static_cast<std::int8_t>(packed >> (28 - 4 * i) & 0xF);
        digits[i] = nibble == 0xF ? std::int8_t{-1} : nibble;
    }
    return digits;
}

void MBusScan::answerStep(int level) {
    const Wait wait = awaitAnswer();
    if (wait == Wait::Pending) return;
    // Silence or "NO_SLAVE" means no meter under this prefix, so the next digit is tried. A lone
    // ACK leads to reading the meter and then returning here.
    const int back = stepOfLevel(level);
    if (wait == Wait::TimedOut || answerIs(kNoSlave)) {
        Step_Scan = back;
    } else if (answerIsAck()) {
        Num_Frame_Read = 0;
        Sec_Add_Next_Step = back;
        Step_Scan = kStepReadSelected;
    } else {
        // Several meters answered at once: look one digit deeper.
        Step_Scan = level < 8 ? back + 2 : kStepLastLevel;
    }
}

void MBusScan::Scan_Decode() {
    // An abort while the analyzer is being switched off changes nothing: the closing steps run once.
    if (FAbortScan && !closing()) Step_Scan = kStepClose;
    const std::int32_t baud = settings_.Baudrate;
    const std::int32_t add = settings_.Add_TimeOut;
    const bool secondary = settings_.scanType == ScanType::saSecondaryAddress;
    switch (Step_Scan) {
    case 0:
        // Set false here so that only a later markEnd leads to a finish report.
        FResult = kScanNormal;
        Enable_Send_In_Last_Step = false;
        TimeOut_Calc = commandTimeout(add);
        send(textBytes(kEnableAnalyzer), 1);
        break;
    case 1: {
        const Wait wait = awaitAnswer();
        if (wait == Wait::Pending) break;
        if (answerIs(kAnalyzerEnabled)) {
            ID_Dev_Primary = -1;
            Step_Scan = 300;
        } else {
            FResult = kScanAnalyzerNotFound;
            Step_Scan = kStepClose;
        }
        break;
    }
    case 300:
        TimeOut_Calc = commandTimeout(add);
        send(setLineCommand(baud, settings_.Parity), 301);
        break;
    case 301: {
        const Wait wait = awaitAnswer();
        if (wait == Wait::Pending) break;
        if (answerIs(kLineSet)) {
            if (!target_) {
                Step_Scan = secondary ? kStepSecondaryStart : kStepPrimaryStart;
            } else if (target_->secondary) {
                Step_Scan = kStepSecondaryStart;
            } else {
                // The read goes straight to its address, without the opening broadcast.
                ID_Dev_Primary = target_->primaryAddress - 1;
                Step_Scan = kStepNextAddress;
            }
        } else {
            FResult = kScanAnalyzerNotFound;
            Step_Scan = kStepClose;
        }
        break;
    }
    case kStepPrimaryStart:
        TimeOut_Calc = shortTimeout(baud, add);
        ID_Dev_Primary = -1;
        report(kScanStarted, 0, false, 1);
        clock_.sleep(kPrimaryPause);
        // No meter answers a broadcast, so step 3 waits out the timeout before the walk begins.
        send(sndNkeFrame(kAddressBroadcast), 3);
        break;
    case 3:
    case 8:
        // The answer's content is ignored; both a reply and a timeout move on.
        if (awaitAnswer() != Wait::Pending) Step_Scan = Step_Scan == 3 ? kStepNextAddress : kStepReadPrimary;
        break;
    case kStepNextAddress:
        TimeOut_Calc = shortTimeout(baud, add);
        Num_Frame_Read = 0;
        ++ID_Dev_Primary;
        // The walk ends after address 250 (or the target address), or on Stop.
        if (ID_Dev_Primary > (target_ ? target_->primaryAddress : kMaxPrimaryAddress) || FStopScan) {
            markEnd(1);
            Step_Scan = kStepClose;
        } else {
            // Application reset and SND_NKE each run only when their setting asks for them, in
            // that order, before the read.
            Step_Scan = settings_.App_Reset ? 5 : settings_.SND_NKE ? 7 : kStepReadPrimary;
        }
        break;
    case 5:
        clock_.sleep(kPrimaryPause);
        send(applicationResetFrame(resetControl(), static_cast<std::uint8_t>(ID_Dev_Primary)), 6);
        break;
    case 6:
        if (awaitAnswer() != Wait::Pending) Step_Scan = settings_.SND_NKE ? 7 : kStepReadPrimary;
        break;
    case 7:
        clock_.sleep(kPrimaryPause);
        send(sndNkeFrame(static_cast<std::uint8_t>(ID_Dev_Primary)), 8);
        break;
    case kStepReadPrimary:
        TimeOut_Calc = longTimeout(baud, add);
        clock_.sleep(kPrimaryPause);
        send(reqUd2Frame(readControl(), static_cast<std::uint8_t>(ID_Dev_Primary)), 10);
        break;
    case 10: {
        const Wait wait = awaitAnswer();
        if (wait == Wait::Pending) break;
        const auto address = static_cast<std::uint32_t>(ID_Dev_Primary);
        if (wait == Wait::Answered && isDataTelegram(*answer_)) {
            // False means more telegrams follow; step 9 sends another REQ_UD2 with the alternated
            // control byte.
            if (takeTelegram()) {
                // A duplicate meter is reported as not found.
                report(kScanAddressDone, address, !alreadyListed_, 1);
                Step_Scan = kStepNextAddress;
            } else {
                Step_Scan = kStepReadPrimary;
            }
        } else {
            // A meter whose first telegrams arrived is found even if a later one did not.
            report(kScanAddressDone, address, Num_Frame_Read > 0, 1);
            Step_Scan = kStepNextAddress;
        }
        break;
    }
    case kStepSecondaryStart:
        TimeOut_Calc = shortTimeout(baud, add);
        if (!target_) report(kScanStarted, 0, false, 2);
        // Each optional step is skipped per the settings: 101 sends SND_NKE to 253 and 103 an
        // application reset to broadcast. Step 105, the broadcast SND_NKE, always runs.
        Step_Scan = settings_.SND_NKE ? 101 : settings_.App_Reset ? 103 : 105;
        break;
    case 101:
        clock_.sleep(kSecondaryPause);
        send(sndNkeFrame(kAddressSelected), 102);
        break;
    case 102:
        if (awaitAnswer() != Wait::Pending) Step_Scan = settings_.App_Reset ? 103 : 105;
        break;
    case 103:
        clock_.sleep(kSecondaryPause);
        send(applicationResetFrame(resetControl(), kAddressBroadcast), 104);
        break;
    case 104:
    case 106:
        // 104 goes to 105 and 106 goes to 107.
        if (awaitAnswer() != Wait::Pending) Step_Scan = Step_Scan + 1;
        break;
    case 105:
        clock_.sleep(kSecondaryPause);
        send(sndNkeFrame(kAddressBroadcast), 106);
        break;
    case 107:
        digits_.fill(-1);
        // A search starts at level 1 with all digits open; a target read goes straight to its
        // digits.
        Step_Scan = target_ ? kStepSelectTarget : kStepFirstLevel;
        break;
    case kStepSelectTarget:
        TimeOut_Calc = shortTimeout(baud, add);
        // Copying the target's digits makes answersRequest accept only that meter's telegrams.
        digits_ = target_->digits;
        clock_.sleep(kSecondaryPause);
        send(secondarySelectionFrame(resetControl(), digits_), kStepSelectTarget + 1);
        break;
    case kStepSelectTarget + 1: {
        // Only the one meter's acknowledgement leads to reading it; silence, "NO_SLAVE" or
        // several meters at once end the read without one.
        const Wait wait = awaitAnswer();
        if (wait == Wait::Pending) break;
        Num_Frame_Read = 0;
        // After reading the one meter, the read closes.
        Sec_Add_Next_Step = kStepClose;
        Step_Scan = wait == Wait::Answered && answerIsAck() ? kStepReadSelected : kStepClose;
        break;
    }
    case kStepReadSelected:
        TimeOut_Calc = longTimeout(baud, add);
        clock_.sleep(kSecondaryPause);
        send(reqUd2Frame(readControl(), kAddressSelected), 125);
        break;
    case 125: {
        const Wait wait = awaitAnswer();
        if (wait == Wait::Pending) break;
        if (wait == Wait::Answered && isDataTelegram(*answer_)) {
            if (!takeTelegram()) {
                Step_Scan = kStepReadSelected;
                break;
            }
            TimeOut_Calc = shortTimeout(baud, add);
            // A duplicate meter is not reported.
            if (!alreadyListed_) report(kScanAddressDone, slaves_[Index_Device].identification, true, 2);
            Step_Scan = Sec_Add_Next_Step;
            break;
        }
        TimeOut_Calc = shortTimeout(baud, add);
        if (wait == Wait::Answered && !target_) {
            // Garbage instead of a telegram: more than one meter took the selection.
            Sec_Add_Next_Step = std::min(Sec_Add_Next_Step + 2, kStepLastLevel);
        } else if (Num_Frame_Read > 0) {
            report(kScanAddressDone, slaves_[Index_Device].identification, true, 2);
        }
        Step_Scan = Sec_Add_Next_Step;
        break;
    }
    case kStepClose:
        Count_Disable_Analyzer = 0;
        // closing() already keeps an abort from restarting these steps.
        FAbortScan = false;
        Step_Scan = kStepCloseTry;
        break;
    case kStepCloseTry:
        // After three unconfirmed tries to switch the analyzer off, the scan ends anyway.
        if (Count_Disable_Analyzer == kDisableTries) {
            Step_Scan = kStepEnd;
            break;
        }
        ++Count_Disable_Analyzer;
        TimeOut_Calc = commandTimeout(add);
        send(textBytes(kDisableAnalyzer), 202);
        break;
    case 202: {
        const Wait wait = awaitAnswer();
        if (wait == Wait::Pending) break;
        Step_Scan = answerIs(kAnalyzerDisabled) ? kStepEnd : kStepCloseTry;
        break;
    }
    case kStepEnd:
        // Only a markEnd call sets this. A single-meter read, an abort, or a converter that never
        // answered ends without the report.
        if (Enable_Send_In_Last_Step) report(kScanFinished, 0, false, Type_To_Send_In_Last_Step);
        Enable_Send_In_Last_Step = false;
        FInScan = false;
        break;
    default:
        if (Step_Scan >= kStepFirstLevel && Step_Scan <= kStepLastLevel + 1) {
            // Step 115 gives offset 7, so level 4 with an odd offset, which calls answerStep(4).
            const int level = (Step_Scan - kStepFirstLevel) / 2 + 1;
            if ((Step_Scan - kStepFirstLevel) % 2 == 0)
                levelStep(level);
            else
                answerStep(level);
        } else {
            // Any step number not handled ends the scan through the closing steps.
            Step_Scan = kStepClose;
        }
        break;
    }
}

} // namespace mosaicor
