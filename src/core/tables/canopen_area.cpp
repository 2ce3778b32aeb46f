/*
 * Reads the CANopen area sizes from ParGen.xml and lists the area bytes that the enabled rows of
 * one CANopen byte grid use. Each address becomes one 8-bit range, tagged with its grid and row.
 */
#include "core/tables/canopen_area.h"

#include "core/common/numbers.h"
#include "core/params/pargen.h"
#include "core/tables/grid_table.h"

namespace mosaicor {

CanOpenAreas readCanOpenAreas(const std::filesystem::path& parGen, const Variant& variant) {
    // An unreadable file is treated as a missing one: the sizes keep their default, which is
    // not the window's.
    const ParameterTexts stored = readParGen(parGen, variant).stored;
    return {stored.number("PROFINET_NB_IN", CanOpenAreas::kDefaultBytes),
            stored.number("PROFINET_NB_OUT", CanOpenAreas::kDefaultBytes)};
}

void addCanOpenAreaUsage(const GridTable& table, const CanOpenByteGrid& layout, const CanOpenAreas& areas,
                         std::vector<AreaRange>& ranges) {
    const Grid& grid = table.grid(layout.grid);
    for (int row = 1, end = grid.tableEnd(); row <= end; ++row) {
        if (!grid.rowEnabled(row)) continue;
        const std::int32_t count = numericCell(grid.cell(row, layout.countColumn));
        // A count outside 1 .. maxCount, or 3 when values are 1, 2 or 4 bytes, drops the whole
        // row; a count of 2 reads the two columns from firstAddressColumn on.
        if (count < 1 || count > layout.maxCount || (layout.oneTwoOrFour && count == 3)) continue;
        for (int k = 0; k < count; ++k) {
            const std::int32_t address = numericCell(grid.cell(row, layout.firstAddressColumn + k));
            // A negative address places nothing; any other covers 8 bits from address × 8, so
            // address 5 covers bits 40 .. 47.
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
