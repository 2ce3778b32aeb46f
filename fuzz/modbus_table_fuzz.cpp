/*
 * Feeds fuzzer bytes through the Modbus master table: one byte picks the variant, the rest is
 * parsed as XML, loaded into a grid table built from that variant's spec, checked, and passed to
 * the round-trip helper, which aborts if saving and reloading changes anything.
 */
#include <cstdint>
#include <pugixml.hpp>
#include <string_view>

#include "table_round_trip.h"

#include "core/common/xml_file.h"
#include "core/tables/grid_table.h"
#include "core/tables/modbus_master_table.h"

// A ModbusM_SetAccess.xml of variant 25 or 18 (first byte): loaded, checked, saved and
// loaded again.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const mosaicor::Variant variant = *mosaicor::Variant::fromCode((data[0] & 1) ? 18 : 25);
    pugi::xml_document document;
    const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
    // Text that is not well-formed XML stops here, so only parsed documents reach the table.
    if (!mosaicor::parseXmlText("fuzzed table", text, document).ok()) return 0;
    mosaicor::GridTable table(mosaicor::modbusMasterTableSpec(variant));
    table.loadDocument(document);
    (void)mosaicor::checkModbusMasterTable(table, variant, mosaicor::ModbusMasterLimits{});
    mosaicor::expectTableRoundTrip(table);
    return 0;
}
