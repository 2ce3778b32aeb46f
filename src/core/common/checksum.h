#pragma once

#include <cstdint>
#include <span>

namespace mosaicor {

// The CRC-32 of zip, PNG and Ethernet (reflected polynomial 0xEDB88320), so that a file's
// checksum can be compared with what common tools print for it.
std::uint32_t crc32(std::span<const std::uint8_t> bytes);

} // namespace mosaicor
