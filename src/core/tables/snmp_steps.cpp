#include "core/tables/snmp_steps.h"

#include "core/params/pargen.h"

namespace mosaicor {

bool snmpStepsEnabled(const Variant& variant, const std::filesystem::path& parGen) {
    if (!variant.snmp().stepsFollowMap) return true;
    const ParGenReadResult read = readParGen(parGen, variant);
    // 21 needs a stored "Variable" map mode; 18 and 19 need the dynamic map, which a missing
    // or unreadable file counts as.
    if (variant.is(Family::MBus)) return read.status == ParGenStatus::Loaded && read.model.snmpMap == 1;
    return read.status != ParGenStatus::Loaded || read.model.snmpMapType == 1;
}

} // namespace mosaicor
