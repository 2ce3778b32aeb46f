#include "core/mbus/scan_parameters.h"

#include <utility>

namespace mosaicor {

int scanDeviceType(Variant variant) {
    // The device type each M-Bus converter answers a scan request with.
    constexpr std::pair<int, int> kDeviceTypes[] = {{10, 11}, {21, 20}};
    for (const auto& [code, type] : kDeviceTypes)
        if (code == variant.code()) return type;
    return 0;
}

} // namespace mosaicor
