/*
 * Feeds fuzzer bytes through the Modbus TCP master table: one byte picks the variant, the rest is
 * parsed as XML, loaded into that variant's grid table, checked and serialized, with no reload of
 * the saved text.
 */
#include <cstdint>
#include <string_view>

#include <pugixml.hpp>

#include "core/common/xml_file.h"
#include "core/tables/grid_table.h"
#include "core/tables/modbus_tcp_master_table.h"

// A ModbusTCPM_SetAccess.xml of variant 11 or 19 (first byte): loaded, checked and saved.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // An empty input has no selector byte, so it is dropped before data[0] is read.
    if (size == 0) return 0;
    const mosaicor::Variant variant = *mosaicor::Variant::fromCode((data[0] & 1) ? 19 : 11);
    pugi::xml_document document;
    const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
    if (!mosaicor::parseXmlText("fuzz input", text, document).ok()) return 0;
    mosaicor::GridTable table(mosaicor::modbusTcpMasterTableSpec(variant));
    table.loadDocument(document);
    (void)mosaicor::checkModbusTcpMasterTable(table, variant, mosaicor::ModbusTcpMasterLimits{100, 100, 0});
    (void)table.serialize();
    return 0;
}
