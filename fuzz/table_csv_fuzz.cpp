#include <cstdint>
#include <string_view>
#include <vector>

#include "core/tables/area_map.h"
#include "core/tables/table_csv.h"
#include "core/tables/table_types.h"
#include "table_pick.h"

// A CSV imported into one grid table of a variant (the first two bytes pick them), then
// checked, mapped and exported again. Every import taken is taken again from its own export with the same result: its
// header named the table's columns and nothing was lost to line ends.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    const auto picked = mosaicor::pickTable(data[0], data[1]);
    if (!picked || !picked->type->session) return 0;
    const mosaicor::TableType& type = *picked->type;
    const mosaicor::Variant& variant = picked->variant;
    const auto session = type.session(variant);
    session->show("/nonexistent/ParGen.xml", "/nonexistent/table.xml");
    const std::string_view csv(reinterpret_cast<const char*>(data + 2), size - 2);
    if (mosaicor::importTableCsv(session->table(), csv)) return 0;
    (void)session->check();
    std::vector<mosaicor::AreaRange> ranges;
    mosaicor::collectAreaUsage(type, variant, "/nonexistent/ParGen.xml", session->table(), ranges);
    (void)mosaicor::buildAreaMap(std::move(ranges));
    const std::string exported = mosaicor::exportTableCsv(session->table());
    const auto again = type.session(variant);
    again->show("/nonexistent/ParGen.xml", "/nonexistent/table.xml");
    if (mosaicor::importTableCsv(again->table(), exported, true)) __builtin_trap();
    if (again->table().serialize() != session->table().serialize()) __builtin_trap();
    return 0;
}
