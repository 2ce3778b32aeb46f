#pragma once

#include "core/variant/variant.h"

namespace mosaicor {

// The device type the scan window is opened with: 11 for the PROFINET / M-Bus converter
// (variant 10), 20 for the M-Bus master / SNMP agent (variant 21), 0 for every other one.
int scanDeviceType(Variant variant);

// The scan window's form type, the same for every variant.
inline constexpr int kScanFormType = 0;

} // namespace mosaicor
