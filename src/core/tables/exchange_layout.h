#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include <pugixml.hpp>

namespace mosaicor {

// Where table rows put their data in the exchange areas, as the converter reads the image:
// the image compiler writes by these rules and the area map shows by them.

// CAN: eight data positions per frame.
inline constexpr std::size_t kCanDataPositions = 8;
// How a frame's info row maps its data bytes: the first Dimension of the eight data positions
// (none for a Dimension below 1), each the 16-bit byte of the other side's area, 0xFFFF for
// none.
inline std::size_t canMappedBytes(std::int32_t dimension) {
    return static_cast<std::size_t>(
        std::clamp<std::int32_t>(dimension, 0, static_cast<std::int32_t>(kCanDataPositions)));
}
inline constexpr std::uint32_t kCanNoPosition = 0xFFFF;
inline std::uint32_t canDataPosition(std::int32_t value) { return static_cast<std::uint32_t>(value) & 0xFFFFu; }

// DeviceNet: the converter takes this many mapped bytes per direction.
inline constexpr std::size_t kDeviceNetOffsetSlots = 1536;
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

// Modbus TCP
// The Modbus function of a row: its Type (trimmed, any case) and, for a write row, whether it
// writes one point or several; 0 for a Type the converter does not know.
std::uint32_t modbusTcpFunctionCode(std::string_view type, bool write, std::int32_t nPoint);
// Coils and discrete inputs, read or written: the row's data are bits from its start bit on.
bool modbusTcpIsBitFunction(std::uint32_t function);
// The entry's byte count: NPoint bits rounded up to bytes, or two bytes a register kept in the
// entry's one byte.
std::uint32_t modbusTcpByteCount(std::uint32_t function, std::int32_t nPoint);

// J1939 and NMEA 2000
// What one row of a frame file takes of its area: its data are packed after those of the rows
// before it, and the frame keeps its offset and byte count in 16 bits each.
// A receive row: transport-protocol rows (and Fast Packet ones) take NumberBytes from their
// start byte (0 when it is not a number); other rows take eight bytes unless both Start Byte
// and NumberBytes are numbers. Texts are as the row holds them, none where it lacks them.
struct PgnReceiveBytes {
    std::int32_t first = 0;
    std::int32_t count = 8;
};
PgnReceiveBytes pgnReceiveBytes(bool transport, std::optional<std::string_view> start,
                                std::optional<std::string_view> nByte);
// A send row: NumByte, eight when it is missing or not a number.
std::int32_t pgnSendBytes(std::optional<std::string_view> nByte);
// The byte count and offset as the frame keeps them.
inline std::uint32_t pgnFrameField(std::int64_t value) { return static_cast<std::uint32_t>(value) & 0xFFFFu; }

} // namespace mosaicor
