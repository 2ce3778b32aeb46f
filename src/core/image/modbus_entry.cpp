/*
 * Writes one access row of either Modbus master into its 32-byte entry, and writes the access
 * count into both parameter blocks; port and IP address are left to the caller, since only the TCP
 * master has them.
 */
#include "core/image/modbus_entry.h"

#include "core/image/param_fields.h"
#include "core/tables/exchange_layout.h"

namespace mosaicor {

void putModbusEntry(const ModbusEntryValues& v, ModbusEntry& entry) {
    namespace f = modbusEntryField;
    entry.put(f::kPosition, word(v.position));
    entry.put(f::kBit, word(v.bit));
    entry.put(f::kPollTime, word(v.pollTime));
    entry.put(f::kSlave, word(v.slaveId));
    entry.put(f::kAddress, word(v.address));
    entry.put(f::kPoints, word(v.points));
    entry.put(f::kMaxErrors, word(v.maxErrors));
    // Without a format, byte 28 keeps whatever the entry already held.
    if (v.snmpFormat) entry.put(f::kSnmpFormat, *v.snmpFormat);
    entry.put(f::kByteCount, modbusTcpByteCount(v.function, v.points));
    // Bit 0x01 is on change, 0x04 is swap and 0x08 is swap word; e.g. on change with swap word
    // gives 0x09.
    std::uint32_t flags = v.onChange ? 0x01 : 0x00;
    if (v.swap) flags |= 0x04;
    if (v.swapWord) flags |= 0x08;
    entry.put(f::kFlags, flags);
    std::uint32_t function = v.function;
    // A forced multiple write turns single coil 5 into 15 and single register 6 into 16; other
    // functions pass unchanged.
    if (v.forceMultiple && function == 5) function = 15;
    if (v.forceMultiple && function == 6) function = 16;
    entry.put(f::kFunction, function);
}

// Both blocks get the same count, narrowed to 32 bits.
void putEntryCount(ImageRecords& records, std::size_t count) {
    records.param.put(paramField::kEntryCount, static_cast<std::uint32_t>(count));
    records.aux.put(auxField::kEntryCount, static_cast<std::uint32_t>(count));
}

} // namespace mosaicor
