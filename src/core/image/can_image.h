#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "core/image/build_failure.h"
#include "core/image/image_family.h"
#include "core/image/image_input.h"
#include "core/image/image_records.h"
#include "core/tables/exchange_layout.h"
#include "core/variant/variant.h"

namespace mosaicor {

// CAN frames: 32 bytes each, receive frames first, then send frames.
inline constexpr std::size_t kCanFrameSize = 32;
inline constexpr std::size_t kCanFrameSlots = 1024;
using CanFrame = ByteRecord<kCanFrameSize>;

namespace canFrameField {
using K = BankFieldKind;
inline constexpr BankField kIdentifier{0, K::Hex32, 0, "identifier"};
inline constexpr BankField kSendTimer{4, K::U32, 0, "send timer"};
inline constexpr BankField kTimeOut{8, K::U32, 0, "time-out"};
inline constexpr BankField kSend{13, K::U8, 0, "send"};
inline constexpr BankField kLength{14, K::U8, 0, "length"};
// The area positions of data bytes 1 to 8.
inline constexpr BankField kPositions[] = {{16, K::U16, 0, "B1"}, {18, K::U16, 0, "B2"}, {20, K::U16, 0, "B3"},
                                           {22, K::U16, 0, "B4"}, {24, K::U16, 0, "B5"}, {26, K::U16, 0, "B6"},
                                           {28, K::U16, 0, "B7"}, {30, K::U16, 0, "B8"}};
} // namespace canFrameField

inline constexpr BankField kCanFrameFields[] = {
    canFrameField::kIdentifier,   canFrameField::kSendTimer,    canFrameField::kTimeOut,
    canFrameField::kSend,         canFrameField::kLength,       canFrameField::kPositions[0],
    canFrameField::kPositions[1], canFrameField::kPositions[2], canFrameField::kPositions[3],
    canFrameField::kPositions[4], canFrameField::kPositions[5], canFrameField::kPositions[6],
    canFrameField::kPositions[7],
};
static_assert(fieldsFit(kCanFrameFields, kCanFrameSize));

struct CanRecords : FamilyRecords {
    std::array<CanFrame, kCanFrameSlots> frames;
    // The slots below it are written whole; the rest are not laid out.
    std::size_t count = 0; // Param_Block 112
};

// The CAN 2.0A/2.0B variants: PROFINET on the other side (0, 27) or an SNMP agent (15, 34).
extern const ImageFamily kCanImage;

// ParGen.xml into Param_Block and, for the variant with a second processor, Aux_Param_Block.
void readCanParameters(const Variant& variant, const ParameterTexts& texts, ImageRecords& records);

// The frames of one frame file, with the data positions of its info file, after the
// `records.count` frames already read; receive frames come first, then send frames.
std::optional<BuildFailure> readCanFrames(bool send, const TableData& frames, const TableData& info,
                                          CanRecords& records);

// The frames 0 to count - 1.
std::size_t putCanFrames(ImageBuffer& buffer, std::size_t position, const CanRecords& records);

} // namespace mosaicor
