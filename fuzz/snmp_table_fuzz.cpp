/*
 * Feeds fuzzer bytes through the SNMP trap table: byte 0 picks one of thirteen agent variant
 * codes, byte 1 one of three map types for the check columns, and the rest is parsed as XML into
 * the variant's grid table, which is then renumbered, checked and round-tripped, aborting on any
 * change.
 */
#include <cstdint>
#include <pugixml.hpp>
#include <string_view>

#include "table_round_trip.h"

#include "core/common/xml_file.h"
#include "core/tables/grid_table.h"
#include "core/tables/snmp_trap_table.h"

// An SNMP_Trap.xml of an SNMP agent variant (first byte) and map type (second byte):
// loaded, renumbered, checked,
// saved and loaded again.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Both selector bytes are read below, so shorter inputs are dropped.
    if (size < 2) return 0;
    static const int kCodes[] = {15, 16, 17, 18, 19, 20, 21, 30, 32, 33, 34, 35, 1018};
    // The modulo wraps any byte into the list, e.g. byte 14 gives index 1, variant 16.
    const mosaicor::Variant variant = *mosaicor::Variant::fromCode(kCodes[data[0] % std::size(kCodes)]);
    const mosaicor::SnmpTrapColumns columns = mosaicor::snmpTrapColumns(variant, data[1] % 3);
    pugi::xml_document document;
    const std::string_view text(reinterpret_cast<const char*>(data + 2), size - 2);
    if (!mosaicor::parseXmlText("fuzzed table", text, document).ok()) return 0;
    mosaicor::GridTable table(mosaicor::snmpTrapTableSpec(variant));
    table.loadDocument(document);
    for (int grid = 0; grid < table.gridCount(); ++grid) (void)mosaicor::enabledRowNumbers(table.grid(grid));
    (void)mosaicor::checkSnmpTrapTable(table, columns);
    mosaicor::expectTableRoundTrip(table);
    return 0;
}
