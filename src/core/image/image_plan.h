#pragma once

#include <cstddef>
#include <span>
#include <string_view>

#include "core/variant/variant.h"

namespace mosaicor {

// The image buffers: A to D of the general builders, and the four of the M-Bus variants.
enum class BufferId { A, B, C, D, MBus0, MBus1, MBus2, MBus3 };
inline constexpr std::size_t kBufferCount = 8;

std::size_t bufferCapacity(BufferId buffer);
std::string_view bufferName(BufferId buffer);

// The sections a buffer can hold, each laid out by its own section writer.
enum class Section {
    ParamBlock,
    AuxParamBlock,
    ModbusEntries,
    SnmpTables,
    CanFrames,
    J1939Frames,
    NmeaFrames,
    CanOpenTables,
    CanOpenNodeList,
    DeviceNet,
    ProfibusSlaveBlock,
    EthernetBlock,
    ModbusTcpEntries,
    DmxDefaultValues,
    MBusParamBlock,
    MBusMarker,
    MBusMapSection,
    MBusAuxBlock,
    MBusSnmpEntries,
};

std::string_view sectionName(Section section);

// One buffer of a build: its sections in the order they follow each other from offset 0.
struct BufferLayout {
    BufferId buffer;
    std::span<const Section> sections;
};

// One bank file: the buffer it comes from and how many bytes; 0 means the fill length.
struct BankFile {
    std::string_view name;
    BufferId buffer;
    std::size_t fixedLength = 0;
};

// What a variant's build lays out and writes, in writing order.
struct ImagePlan {
    std::span<const BufferLayout> buffers;
    std::span<const BankFile> files;
};

// Every variant has a plan; the result is empty for a code outside the variant table.
const ImagePlan* imagePlan(const Variant& variant);

} // namespace mosaicor
