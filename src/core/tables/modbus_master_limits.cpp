#include "core/common/numbers.h"
#include "core/params/pargen.h"
#include "core/tables/modbus_master_table.h"

namespace mosaicor {

ModbusMasterLimits modbusMasterLimits(const Variant& variant, const std::filesystem::path& parGen) {
    ModbusMasterLimits limits;
    // The variants whose parameters hold the area sizes size the areas from them; the others
    // keep the fixed ones.
    const bool readsAreas = variant.has(kExchangeSizes);
    const bool readsMapType = variant.choosesSnmpMapType();
    if (modbusMasterHasFormatSnmp(variant)) limits.selectTypeMap = 1;
    if (!readsAreas && !readsMapType) return limits;

    const ParGenReadResult parameters = readParGen(parGen, variant);
    if (readsAreas) {
        // The read area is sized by the NB_OUT parameter, the write area by NB_IN; a missing
        // element reads as its default 512, and so does a value that is not a number.
        const bool loaded = parameters.status == ParGenStatus::Loaded;
        limits.nByteIn = loaded ? parseInt32(parameters.model.bytesOut).value_or(512) : 512;
        limits.nByteOut = loaded ? parseInt32(parameters.model.bytesIn).value_or(512) : 512;
    }
    // Without a readable file the map type stays 1; a missing element reads as 0.
    if (readsMapType && parameters.status == ParGenStatus::Loaded) limits.selectTypeMap = parameters.model.snmpMapType;
    return limits;
}

} // namespace mosaicor
