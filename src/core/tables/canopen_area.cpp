#include "core/tables/canopen_area.h"

#include <pugixml.hpp>

#include "core/common/numbers.h"
#include "core/common/xml_file.h"
#include "core/tables/grid_table.h"

namespace mosaicor {

CanOpenAreas readCanOpenAreas(const std::filesystem::path& parGen) {
    CanOpenAreas areas;
    pugi::xml_document document;
    // An unreadable file is treated as a missing one: the sizes keep their default.
    if (!loadXmlFile(parGen, document).ok()) return areas;
    const pugi::xml_node root = document.document_element();
    const auto size = [&](const char* element) {
        return parseInt32(root.child(element).text().get()).value_or(CanOpenAreas::kDefaultBytes);
    };
    areas.nbIn = size("PROFINET_NB_IN");
    areas.nbOut = size("PROFINET_NB_OUT");
    return areas;
}

void addCanOpenAreaUsage(const GridTable& table, const CanOpenByteGrid& layout, const CanOpenAreas& areas,
                         std::vector<AreaRange>& ranges) {
    const Grid& grid = table.grid(layout.grid);
    for (int row = 1; row <= grid.tableEnd(); ++row) {
        if (!grid.rowEnabled(row)) continue;
        const std::int32_t count = numericCell(grid.cell(row, layout.countColumn));
        if (count < 1 || count > layout.maxCount || (layout.oneTwoOrFour && count == 3)) continue;
        for (int k = 0; k < count; ++k) {
            const std::int32_t address = numericCell(grid.cell(row, layout.firstAddressColumn + k));
            if (address < 0) continue;
            AreaRange range;
            range.area = layout.fromCan ? ExchangeArea::Read : ExchangeArea::Write;
            range.fills = layout.fromCan;
            range.areaBytes = layout.fromCan ? areas.nbOut : areas.nbIn;
            range.firstBit = std::int64_t{address} * 8;
            range.bits = 8;
            range.grid = layout.grid;
            range.row = row;
            ranges.push_back(std::move(range));
        }
    }
}

} // namespace mosaicor
