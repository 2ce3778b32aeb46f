#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "core/image/build_failure.h"
#include "core/image/image_family.h"
#include "core/image/image_input.h"
#include "core/image/image_records.h"
#include "core/tables/exchange_layout.h"
#include "core/variant/variant.h"

namespace mosaicor {

// J1939 and NMEA 2000 frames: two tables of 512 slots of 32 bytes, receive then send, written
// in full.
inline constexpr std::size_t kPgnFrameSize = 32;
inline constexpr std::size_t kPgnFrameSlots = 512;
inline constexpr std::size_t kPgnFramesSize = 2 * kPgnFrameSlots * kPgnFrameSize; // 32,768
using PgnFrame = ByteRecord<kPgnFrameSize>;

namespace pgnSlotField {
using K = BankFieldKind;
inline constexpr BankField kIdentifier{0, K::Hex32, 0, "identifier"};
inline constexpr BankField kSendTimer{4, K::U32, 0, "send timer"};
inline constexpr BankField kTimeOut{8, K::U32, 0, "time-out"};
inline constexpr BankField kAreaOffset{12, K::U16, 0, "area offset"};
inline constexpr BankField kStartByte{14, K::U16, 0, "start byte"};
inline constexpr BankField kBytes{16, K::U16, 0, "bytes"};
inline constexpr BankField kRequestTime{20, K::U32, 0, "request time"};
inline constexpr BankField kMultiPacket{28, K::U16, 0, "multi-packet"};
inline constexpr BankField kFlags{30, K::Hex8, 0, "flags"};
} // namespace pgnSlotField

inline constexpr BankField kPgnFrameFields[] = {
    pgnSlotField::kIdentifier,  pgnSlotField::kSendTimer,   pgnSlotField::kTimeOut,
    pgnSlotField::kAreaOffset,  pgnSlotField::kStartByte,   pgnSlotField::kBytes,
    pgnSlotField::kRequestTime, pgnSlotField::kMultiPacket, pgnSlotField::kFlags,
};
static_assert(fieldsFit(kPgnFrameFields, kPgnFrameSize));

// An unused slot: identifier, send timer and time-out all ones; a send slot's flags 1.
void clearPgnFrame(PgnFrame& frame, bool send);

struct PgnFrameRecords : FamilyRecords {
    std::array<PgnFrame, kPgnFrameSlots> receive;
    std::array<PgnFrame, kPgnFrameSlots> send;
    std::size_t receiveCount = 0;
    std::size_t sendCount = 0;
    // Read with the parameters, used by the receive frames.
    std::int32_t timeOut = 0; // seconds
    bool peerToPeer = false;

    void clear(); // every slot unused
};

// The J1939 variants: PROFINET on the other side (6, 14) or an SNMP agent (32).
extern const ImageFamily kJ1939Image;
// The NMEA 2000 variants (7, 28).
extern const ImageFamily kNmea2000Image;

// ParGen.xml into Param_Block (and Aux_Param_Block where the variant writes it) and the frame
// reading settings of PgnFrameRecords.
void readJ1939Parameters(const Variant& variant, const ParameterTexts& texts, ImageRecords& records);
void readNmea2000Parameters(const Variant& variant, const ParameterTexts& texts, ImageRecords& records);

// Both frame files of the variant's family into the slots, with the data offsets packed one
// after another; counts at Param_Block 144 and 148, byte totals at 116 and 120.
std::optional<BuildFailure> readPgnFrames(const Variant& variant, const TableData& receive, const TableData& send,
                                          ImageRecords& records);

// The builders' records from their inputs, ready for the sections; `records.own` holds
// PgnFrameRecords. `snmpTrap` is read by the SNMP agent variant only.
std::optional<BuildFailure> buildPgnRecords(const Variant& variant, const ParameterTexts& parGen,
                                            const TableData& receive, const TableData& send, const TableData& snmpTrap,
                                            ImageRecords& records);

// All 512 receive slots, then all 512 send slots.
std::size_t putPgnFrames(ImageBuffer& buffer, std::size_t position, const PgnFrameRecords& records);

} // namespace mosaicor
