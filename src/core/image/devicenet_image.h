#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include <pugixml.hpp>

#include "core/image/image_family.h"
#include "core/tables/exchange_layout.h"

namespace mosaicor {

// The DeviceNet section: 64 node records of 16 bytes, 1024 zero bytes, then 1536 input and
// 1536 output offset entries of 4 bytes (14,336 bytes).
inline constexpr std::size_t kDeviceNetNodes = 64;
inline constexpr std::size_t kDeviceNetNodeSize = 16;
inline constexpr std::size_t kDeviceNetGap = 1024;
inline constexpr std::size_t kDeviceNetSectionSize =
    kDeviceNetNodes * kDeviceNetNodeSize + kDeviceNetGap + 2 * kDeviceNetOffsetSlots * 4;

using DeviceNetNode = ByteRecord<kDeviceNetNodeSize>;

struct DeviceNetRecords : FamilyRecords {
    std::array<DeviceNetNode, kDeviceNetNodes> nodes;
    std::size_t nodeCount = 0;
    // Each entry: the node's byte (ID x 1024 + byte index) in the low half, the PROFINET byte
    // in the high half, as the converter reads them little-endian.
    std::array<std::uint32_t, kDeviceNetOffsetSlots> inputs{};
    std::array<std::uint32_t, kDeviceNetOffsetSlots> outputs{};
    std::size_t inputCount = 0;
    std::size_t outputCount = 0;

    void clear();
};

// The DeviceNet master converter, variant 1.
extern const ImageFamily kDeviceNetMasterImage;

} // namespace mosaicor
