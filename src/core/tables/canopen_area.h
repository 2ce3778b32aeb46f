#pragma once

#include <cstdint>
#include <filesystem>
#include <string_view>
#include <vector>

#include "core/tables/area_map.h"

#include "core/variant/variant.h"

namespace mosaicor {

// The byte areas the CANopen tables place their data in, as the windows read them from
// ParGen.xml at every show.
struct CanOpenAreas {
    std::int32_t nbIn = kDefaultBytes;  // "PROFINET_NB_IN"
    std::int32_t nbOut = kDefaultBytes; // "PROFINET_NB_OUT"

    // A missing ParGen.xml, a missing element or a value that is not a number.
    static constexpr std::int32_t kDefaultBytes = 1440;
    friend bool operator==(const CanOpenAreas&, const CanOpenAreas&) = default;
};

CanOpenAreas readCanOpenAreas(const std::filesystem::path& parGen, const Variant& variant);

// The area bytes of one CANopen grid whose rows list, one by one, the area byte of each data
// byte: `countColumn` says how many of the address columns from `firstAddressColumn` on are
// used. Data read from the CAN side goes into the area the "PROFINET_NB_OUT" parameter sizes
// (the read area); data sent to the CAN side comes from the "PROFINET_NB_IN" one.
struct CanOpenByteGrid {
    int grid;
    int countColumn;
    int firstAddressColumn;
    int maxCount;
    bool oneTwoOrFour; // SDO values are 1, 2 or 4 bytes
    bool fromCan;      // the rows put CAN data into the read area
};
void addCanOpenAreaUsage(const GridTable& table, const CanOpenByteGrid& layout, const CanOpenAreas& areas,
                         std::vector<AreaRange>& ranges);

} // namespace mosaicor
