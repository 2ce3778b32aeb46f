#include "core/mbus/scan_parameters.h"

namespace mosaicor {

int scanDeviceType(Variant variant) {
    if (variant.is({10})) return 11;
    if (variant.is({21})) return 20;
    return 0;
}

} // namespace mosaicor
