#include "core/image/image_records.h"

namespace mosaicor {

void ModbusEntries::clear() {
    for (ModbusEntry& entry : items) entry.clear();
    count = 0;
}

void SnmpTables::clear() {
    for (SnmpEntry& entry : read) entry.clear();
    for (SnmpEntry& entry : write) entry.clear();
    readCount = 0;
    writeCount = 0;
}

} // namespace mosaicor
