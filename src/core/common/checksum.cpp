/*
 * Computes the reflected CRC-32 with a lookup table: the table of 256 entries is built at compile
 * time, then each byte costs one lookup, one shift and one exclusive or.
 */
#include "core/common/checksum.h"

#include <array>

namespace mosaicor {
namespace {

constexpr std::array<std::uint32_t, 256> kCrcTable = [] {
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t i = 0; i < 256; ++i) {
        std::uint32_t value = i;
        // Each entry is its byte value run through eight rounds of the reflected polynomial.
        for (int bit = 0; bit < 8; ++bit) value = (value & 1) ? (value >> 1) ^ 0xEDB88320u : value >> 1;
        table[i] = value;
    }
    return table;
}();

} // namespace

std::uint32_t crc32(std::span<const std::uint8_t> bytes) {
    // Starting from all ones and inverting at the end means an empty span gives 0.
    std::uint32_t crc = 0xFFFFFFFFu;
    for (const std::uint8_t byte : bytes) crc = kCrcTable[(crc ^ byte) & 0xFFu] ^ (crc >> 8);
    return crc ^ 0xFFFFFFFFu;
}

} // namespace mosaicor
