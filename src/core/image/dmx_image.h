#pragma once

#include <array>
#include <cstdint>

#include "core/image/image_family.h"

namespace mosaicor {

// One default value per DMX channel.
inline constexpr std::size_t kDmxChannels = 512;

struct DmxRecords : FamilyRecords {
    std::array<std::uint8_t, kDmxChannels> values{};
};

// The DMX converters 22 and 29: Aux_Param_Block is their parameter block.
extern const ImageFamily kDmxImage;

} // namespace mosaicor
