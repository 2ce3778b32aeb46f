#include <cstdint>
#include <pugixml.hpp>

#include "core/tables/grid_table.h"
#include "core/tables/modbus_master_table.h"

// A ModbusM_SetAccess.xml of variant 25 or 18 (first byte): loaded, checked and saved.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const mosaicor::Variant variant = *mosaicor::Variant::fromCode((data[0] & 1) ? 18 : 25);
    pugi::xml_document document;
    if (!document.load_buffer(data + 1, size - 1)) return 0;
    mosaicor::GridTable table(mosaicor::modbusMasterTableSpec(variant));
    table.loadDocument(document);
    (void)mosaicor::checkModbusMasterTable(table, variant, mosaicor::ModbusMasterLimits{});
    (void)table.serialize();
    return 0;
}
