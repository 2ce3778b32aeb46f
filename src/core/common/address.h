#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace mosaicor {

// An IPv4 address, first octet first.
using Ipv4Bytes = std::array<std::uint8_t, 4>;

// The one parser for dotted addresses typed by users or stored in table cells.
// Returns false (the error flag) when an octet is missing, not a number or outside 0..255;
// such an octet becomes 0 while the others keep their parsed values. An empty text is an
// error that leaves `bytes` as it was. "192.168.1" gives 192.168.0.1 with the error flag,
// "10.0.0.1.5" gives 10.0.0.0 with the error flag.
[[nodiscard]] bool parseDottedAddress(std::string_view text, Ipv4Bytes& bytes);

// The address as the 32-bit number of SNMP and Modbus TCP entries: first octet most significant.
constexpr std::uint32_t addressAsNumber(const Ipv4Bytes& bytes) {
    return (std::uint32_t{bytes[0]} << 24) | (std::uint32_t{bytes[1]} << 16) | (std::uint32_t{bytes[2]} << 8) |
           std::uint32_t{bytes[3]};
}

} // namespace mosaicor
