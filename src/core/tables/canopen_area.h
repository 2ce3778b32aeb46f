#pragma once

#include <cstdint>
#include <filesystem>
#include <string_view>

#include "core/variant/variant.h"

namespace mosaicor {

// The byte areas the CANopen tables place their data in, as the windows read them from the
// root children of ParGen.xml at every show.
struct CanOpenAreas {
    std::int32_t nbIn = kDefaultBytes;  // "PROFINET_NB_IN"
    std::int32_t nbOut = kDefaultBytes; // "PROFINET_NB_OUT"

    // A missing ParGen.xml, a missing element or a value that is not a number.
    static constexpr std::int32_t kDefaultBytes = 1440;
    friend bool operator==(const CanOpenAreas&, const CanOpenAreas&) = default;
};

CanOpenAreas readCanOpenAreas(const std::filesystem::path& parGen);

// The firmware version the CANopen table files name in their comment.
std::string_view canOpenTableVersion(const Variant& variant);

} // namespace mosaicor
