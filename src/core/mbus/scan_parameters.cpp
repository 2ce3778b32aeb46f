#include "core/mbus/scan_parameters.h"

namespace mosaicor {

int scanDeviceType(Variant variant) {
    // The device type an M-Bus converter answers a scan request with: the PROFINET one or the SNMP agent.
    if (!variant.is(Family::MBus)) return 0;
    return variant.isSnmpAgent() ? 20 : 11;
}

} // namespace mosaicor
