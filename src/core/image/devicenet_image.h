#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include <pugixml.hpp>

#include "core/image/image_family.h"

namespace mosaicor {

// The DeviceNet section: 64 node records of 16 bytes, 1024 zero bytes, then 1536 input and
// 1536 output offset entries of 4 bytes (14,336 bytes).
inline constexpr std::size_t kDeviceNetNodes = 64;
inline constexpr std::size_t kDeviceNetNodeSize = 16;
inline constexpr std::size_t kDeviceNetGap = 1024;
inline constexpr std::size_t kDeviceNetOffsetSlots = 1536;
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

// The mapped bytes of one direction ("ByteIN" or "ByteOUT") of a node of DNETM_DefOff.xml: the
// byte rows below the node's byte count whose Offset is a number of 0 or more, each with its
// index in the node and the PROFINET byte it is exchanged with.
struct DeviceNetOffset {
    std::uint32_t index = 0;
    std::uint32_t profinetByte = 0;
};
std::vector<DeviceNetOffset> deviceNetOffsets(const pugi::xml_node& direction, std::uint32_t byteCount);
// The PROFINET byte of one Offset text: none unless it is a number of 0 or more.
std::optional<std::uint32_t> deviceNetProfinetByte(const char* offset);
// A node's byte count as its record keeps it.
inline std::uint32_t deviceNetByteCount(std::int32_t count) { return static_cast<std::uint32_t>(count) & 0xFFFFu; }

// The DeviceNet master converter, variant 1.
extern const ImageFamily kDeviceNetMasterImage;

} // namespace mosaicor
