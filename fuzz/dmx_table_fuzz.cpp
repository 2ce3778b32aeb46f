#include <cstdint>
#include <string_view>

#include <pugixml.hpp>

#include "core/common/xml_file.h"
#include "core/tables/dmx_table.h"
#include "core/tables/grid_table.h"

// A DMX_Default_Values.xml shown with the channel count of the first byte (0 to 255, or the
// 512 channels of a line): loaded, checked and saved.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const mosaicor::Variant variant = *mosaicor::Variant::fromCode(22);
    pugi::xml_document document;
    const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
    if (!mosaicor::parseXmlText("fuzz input", text, document).ok()) return 0;
    mosaicor::GridTable table(mosaicor::dmxTableSpec(variant));
    table.grid(0).setRowCount(data[0] == 255 ? mosaicor::kDmxMaxChannels : data[0]);
    table.loadDocument(document);
    (void)mosaicor::checkDmxTable(table);
    (void)table.serialize();
    return 0;
}
