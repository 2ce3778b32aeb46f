/*
 * Lays out the DeviceNet section and the records that fill it: node records of 16 bytes and offset
 * entries of 4 bytes. Each record is described by a field list that the static_assert checks
 * against its size. DeviceNetRecords holds the nodes and both entry tables, with their used
 * counts, between the build and the write of the section.
 */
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
inline constexpr std::size_t kDeviceNetEntrySize = 4;
inline constexpr std::size_t kDeviceNetSectionSize =
    kDeviceNetNodes * kDeviceNetNodeSize + kDeviceNetGap + 2 * kDeviceNetOffsetSlots * kDeviceNetEntrySize;

using DeviceNetNode = ByteRecord<kDeviceNetNodeSize>;
// An offset entry; unused entries are all ones.
using DeviceNetEntry = ByteRecord<kDeviceNetEntrySize>;

namespace deviceNetNodeField {
using K = BankFieldKind;
inline constexpr BankField kId{0, K::U8, 0, "ID"};
inline constexpr BankField kInputBytes{4, K::U16, 0, "input bytes"};
inline constexpr BankField kOutputBytes{6, K::U16, 0, "output bytes"};
// Bit 0 is set from the ResetDeviceNet column and bit 1 from ResetProfinet.
inline constexpr BankField kFlags{10, K::Hex16, 0, "flags"};
// The sum of the input bytes of every earlier node in file order; the output field works the same
// way.
inline constexpr BankField kInputsBefore{12, K::U16, 0, "input bytes before"};
inline constexpr BankField kOutputsBefore{14, K::U16, 0, "output bytes before"};
} // namespace deviceNetNodeField

inline constexpr BankField kDeviceNetNodeFields[] = {
    deviceNetNodeField::kId,    deviceNetNodeField::kInputBytes,   deviceNetNodeField::kOutputBytes,
    deviceNetNodeField::kFlags, deviceNetNodeField::kInputsBefore, deviceNetNodeField::kOutputsBefore,
};

namespace deviceNetEntryField {
using K = BankFieldKind;
// For example, node 3, byte 5 is stored as 3077.
inline constexpr BankField kNodeByte{0, K::U16, 0, "node byte (ID x 1024 + byte)"};
inline constexpr BankField kProfinetByte{2, K::U16, 0, "PROFINET byte"};
} // namespace deviceNetEntryField

inline constexpr BankField kDeviceNetEntryFields[] = {deviceNetEntryField::kNodeByte,
                                                      deviceNetEntryField::kProfinetByte};
// Stops compilation if fieldsFit rejects either field list for its record size.
static_assert(fieldsFit(kDeviceNetNodeFields, kDeviceNetNodeSize) &&
              fieldsFit(kDeviceNetEntryFields, kDeviceNetEntrySize));

struct DeviceNetRecords : FamilyRecords {
    std::array<DeviceNetNode, kDeviceNetNodes> nodes;
    // The number of rows read from the network file; node records past it are still written.
    std::size_t nodeCount = 0;
    std::array<DeviceNetEntry, kDeviceNetOffsetSlots> inputs{};
    std::array<DeviceNetEntry, kDeviceNetOffsetSlots> outputs{};
    // Stored entries, at most kDeviceNetOffsetSlots; the slots beyond them are written as all
    // ones.
    std::size_t inputCount = 0;
    std::size_t outputCount = 0;

    void clear();
};

// The DeviceNet master converter, variant 1.
extern const ImageFamily kDeviceNetMasterImage;

} // namespace mosaicor
