#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "core/mbus/meter_config.h"
#include "core/tables/meter_snmp.h"

// An M_Bus.xml of variant 10 or 21 (first byte): read, counted, exported, checked, put into the
// SNMP grid and back, and written; what is written reads back to the same file.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const mosaicor::Variant variant = *mosaicor::Variant::fromCode((data[0] & 1) ? 21 : 10);
    const std::string_view xml(reinterpret_cast<const char*>(data + 1), size - 1);
    mosaicor::MeterConfigRead read = mosaicor::parseMeterConfig(xml, variant);
    if (read.fault) return 0;
    (void)mosaicor::Calcola_Byte_Usati(read.config);
    (void)mosaicor::addressMapText(read.config);
    (void)mosaicor::checkMeterConfig(read.config);
    (void)mosaicor::checkMeterBytes(read.config, variant, true);
    mosaicor::SnmpTrapMBusAccess snmp;
    mosaicor::Populate_SNMP_Table(read.config, snmp);
    (void)snmp.check();
    mosaicor::Copy_SNMP_Values(snmp, read.config);
    const std::string written = mosaicor::meterConfigXml(read.config, variant);
    const mosaicor::MeterConfigRead again = mosaicor::parseMeterConfig(written, variant);
    if (again.fault || mosaicor::meterConfigXml(again.config, variant) != written) std::abort();
    return 0;
}
