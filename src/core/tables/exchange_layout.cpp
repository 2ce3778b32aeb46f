/*
 * Turns exchange-table texts into byte positions and counts. It maps DeviceNet offsets to PROFINET
 * bytes and Modbus TCP types and point counts to function codes and byte counts. It also gives
 * receive and send byte counts from PGN texts.
 */
#include "core/tables/exchange_layout.h"

#include <algorithm>
#include <string>

#include "core/common/numbers.h"
#include "core/common/text.h"

namespace mosaicor {

std::optional<std::uint32_t> deviceNetProfinetByte(const char* offset) {
    std::int32_t value = -1;
    // Negative or unreadable offsets such as "None" give no byte; any other keeps its low 16 bits,
    // so 65536 maps to byte 0.
    if (!parseInt32(offset, value) || value < 0) return std::nullopt;
    return static_cast<std::uint32_t>(value) & 0xFFFFu;
}

std::vector<DeviceNetOffset> deviceNetOffsets(const pugi::xml_node& direction, std::uint32_t byteCount) {
    std::vector<DeviceNetOffset> offsets;
    std::uint32_t index = 0;
    for (pugi::xml_node element = direction.first_child(); element && index < byteCount;
         element = element.next_sibling()) {
        // index counts element children only, so comments do not shift positions; an element whose
        // offset gives no byte still uses up its index.
        if (element.type() != pugi::node_element) continue;
        if (const auto byte = deviceNetProfinetByte(element.attribute("Offset").value()))
            offsets.push_back({index, *byte});
        ++index;
    }
    return offsets;
}

bool modbusTcpIsBitFunction(std::uint32_t function) {
    return function == 1 || function == 2 || function == 5 || function == 15;
}

std::uint32_t modbusTcpFunctionCode(std::string_view type, bool write, std::int32_t nPoint) {
    // Types match ignoring case and surrounding blanks. Writing one point picks 5 or 6 and more
    // points 15 or 16; an unknown type gives 0.
    const std::string_view key = trimBlanks(type);
    const auto is = [key](std::string_view keyword) { return sameIgnoringCase(key, keyword); };
    if (write) {
        if (is("Coil Status")) return nPoint == 1 ? 5 : 15;
        if (is("Holding Register")) return nPoint == 1 ? 6 : 16;
        return 0;
    }
    if (is("Coil Status")) return 1;
    if (is("Input Status")) return 2;
    if (is("Holding Register")) return 3;
    return is("Input Register") ? 4 : 0;
}

std::uint32_t modbusTcpByteCount(std::uint32_t function, std::int32_t nPoint) {
    // Bit functions round up to whole bytes: 10 points give 2. Register functions take 2 bytes per
    // point cut to 8 bits, so 128 points give 0.
    const std::int64_t bytes =
        modbusTcpIsBitFunction(function) ? (std::int64_t{nPoint} + 7) / 8 : (2 * std::int64_t{nPoint}) & 0xFF;
    return static_cast<std::uint32_t>(bytes);
}

PgnReceiveBytes pgnReceiveBytes(bool transport, std::optional<std::string_view> start,
                                std::optional<std::string_view> nByte) {
    const std::optional<std::int32_t> first = start ? parseInt32(*start) : std::nullopt;
    const std::optional<std::int32_t> count = nByte ? parseInt32(*nByte) : std::nullopt;
    // With transport, a missing or unreadable text reads as 0; without it both must parse, or the
    // result is the default PgnReceiveBytes.
    if (transport) return {first.value_or(0), count.value_or(0)};
    if (first && count) return {*first, *count};
    return {};
}

// A missing or unreadable count gives 8 bytes.
std::int32_t pgnSendBytes(std::optional<std::string_view> nByte) { return nByte ? parseInt32(*nByte).value_or(8) : 8; }

} // namespace mosaicor
