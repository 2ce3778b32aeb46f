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
