#pragma once

#include <filesystem>

namespace mosaicor {

// The bytes that M_Bus.xml uses, for "Auto Calculation of Bytes Used" (variant 10): 1 when
// the file is missing or unreadable or the total is 0.
int mbusAutoByteCount(const std::filesystem::path& mbusFile);

} // namespace mosaicor
