/*
 * Resets both SNMP tables by clearing every read and write entry and setting both counts to zero,
 * so each build starts from empty tables.
 */
#include "core/image/image_records.h"

namespace mosaicor {

void SnmpTables::clear() {
    for (SnmpEntry& entry : read) entry.clear();
    for (SnmpEntry& entry : write) entry.clear();
    readCount = 0;
    writeCount = 0;
}

} // namespace mosaicor
