/*
 * Builds a map of which bits of the read and write exchange areas each enabled table row uses, and
 * turns it into warning texts. Table types supply their rows through their `areaUsage` hook.
 * `collectAreaUsage` stamps each new range with its type, section and mnemonic. `mapProject`
 * gathers ranges from every file, or from a live editor for one table, and `buildAreaMap` sorts
 * them, sizes each area and finds the filling ranges that overlap. `areaMapWarnings` then phrases
 * the overlaps and past-end ranges with `describeRange` and `describeBits`.
 */
#include "core/tables/area_map.h"

#include <algorithm>
#include <numeric>

#include "core/tables/grid_table.h"
#include "core/tables/table_types.h"

namespace mosaicor {

// Cuts at the last dot, so a name with several dots keeps all but its final extension. A name with
// no dot gives npos, which `substr` reads as the whole name.
std::string tableName(const TableType& type) {
    const std::string_view file = projectFileName(type.file);
    return std::string(file.substr(0, file.rfind('.')));
}

std::string_view exchangeAreaName(ExchangeArea area) { return area == ExchangeArea::Read ? "read" : "write"; }

// The listed overlaps are enough here: the first overlap found is always listed, so an empty list
// means overlapCount is zero.
bool AreaMap::hasWarnings() const {
    return !overlaps.empty() ||
           std::any_of(ranges.begin(), ranges.end(), [](const AreaRange& r) { return r.pastEnd(); });
}

// Takes the ranges by value so they can be moved into the map instead of copied.
AreaMap buildAreaMap(std::vector<AreaRange> ranges) {
    AreaMap map;
    // Stable: ranges at the same bit stay in table and row order. The order is found on
    // indexes and each range moved once: a range with its texts is slow to move around.
    std::vector<std::size_t> order(ranges.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::stable_sort(order.begin(), order.end(), [&ranges](std::size_t a, std::size_t b) {
        if (ranges[a].area != ranges[b].area) return ranges[a].area < ranges[b].area;
        return ranges[a].firstBit < ranges[b].firstBit;
    });
    map.ranges.reserve(ranges.size());
    for (const std::size_t i : order) map.ranges.push_back(std::move(ranges[i]));
    // Each area's size is the largest any of its rows reports. If one table knows the read area as
    // 1024 bytes and another as 2048, the map uses 2048 for that area.
    for (const AreaRange& range : map.ranges) {
        std::int64_t& bytes = map.areaBytes[static_cast<int>(range.area)];
        bytes = std::max(bytes, range.areaBytes);
    }
    // Sweep: each range against the ones that start before it ends. The ranges are sorted
    // by start, so the inner walk stops at the first one that starts after the end.
    for (std::size_t i = 0; i < map.ranges.size(); ++i) {
        const AreaRange& a = map.ranges[i];
        for (std::size_t j = i + 1; j < map.ranges.size(); ++j) {
            const AreaRange& b = map.ranges[j];
            if (b.area != a.area || b.firstBit >= a.endBit()) break;
            // A row that takes data from bits another row fills is the intended data path, so only
            // two filling rows count. They still keep the walk going, because a later range may
            // overlap `a`.
            if (!a.fills || !b.fills) continue;
            // Sorting puts b at or after a's start, so the shared bits begin at b.firstBit. For a
            // at bits 8–24 and b at bits 16–32, the overlap is 8 bits from bit 16.
            const std::int64_t end = std::min(a.endBit(), b.endBit());
            // Thousands of rows stacked on one byte must not list millions of pairs.
            if (++map.overlapCount <= AreaMap::kMaxListedOverlaps)
                map.overlaps.push_back({i, j, b.firstBit, end - b.firstBit});
        }
    }
    return map;
}

// Only the ranges appended by this call are stamped, so ranges already in the vector from other
// tables are left untouched.
void collectAreaUsage(const TableType& type, const Variant& variant, const std::filesystem::path& parGen,
                      const GridTable& table, std::vector<AreaRange>& ranges) {
    if (!type.areaUsage) return;
    const std::size_t first = ranges.size();
    type.areaUsage(variant, parGen, table, ranges);
    for (std::size_t i = first; i < ranges.size(); ++i) {
        AreaRange& range = ranges[i];
        range.type = &type;
        const Grid& grid = table.grid(range.grid);
        range.section = grid.spec().section;
        // The loop keeps the last column whose attribute is "Mnemonic". A grid without such a
        // column leaves whatever name the hook set.
        for (int column = 0; column < grid.columnCount(); ++column)
            if (grid.column(column).attribute == "Mnemonic") range.name = grid.cell(range.row, column);
    }
}

namespace {

// Every mapped table of the project from its file, but `live`, whose ranges `liveRanges` adds.
ProjectAreaMap mapProject(const Variant& variant, const std::filesystem::path& parGen,
                          const std::function<std::filesystem::path(const TableType&)>& fileOf, const TableType* live,
                          const std::function<void(std::vector<AreaRange>&)>& liveRanges) {
    ProjectAreaMap result;
    std::vector<AreaRange> ranges;
    for (const TableType* type : enabledTableTypes(variant, parGen)) {
        // This test comes before the live check, so a live type without an area hook or a session
        // adds no ranges either.
        if (!type->areaUsage || !type->session) continue;
        if (type == live) {
            const std::size_t first = ranges.size();
            liveRanges(ranges);
            // Live ranges get their type stamped here, because a `liveRanges` callback may not go
            // through `collectAreaUsage`.
            for (std::size_t i = first; i < ranges.size(); ++i) ranges[i].type = type;
            continue;
        }
        const std::unique_ptr<TableSession> session = type->session(variant);
        const TableLoad load = session->show(parGen, fileOf(*type));
        // An unreadable file is reported and skipped, so the map is still built from the tables
        // that did load.
        if (load.failed()) {
            result.unreadable.push_back(*load.fault);
            continue;
        }
        collectAreaUsage(*type, variant, parGen, session->table(), ranges);
    }
    result.map = buildAreaMap(std::move(ranges));
    return result;
}

} // namespace

ProjectAreaMap projectAreaMap(const Variant& variant, const std::filesystem::path& parGen,
                              const std::function<std::filesystem::path(const TableType&)>& fileOf,
                              const TableType* live, const GridTable* liveTable) {
    // With either pointer missing, every table is read from its file. The empty callback is never
    // called because no type equals nullptr.
    if (!live || !liveTable) return mapProject(variant, parGen, fileOf, nullptr, {});
    return mapProject(variant, parGen, fileOf, live, [&](std::vector<AreaRange>& ranges) {
        collectAreaUsage(*live, variant, parGen, *liveTable, ranges);
    });
}

ProjectAreaMap projectAreaMap(const Variant& variant, const std::filesystem::path& parGen,
                              const std::function<std::filesystem::path(const TableType&)>& fileOf,
                              const TableType& live, const std::function<void(std::vector<AreaRange>&)>& liveRanges) {
    return mapProject(variant, parGen, fileOf, &live, liveRanges);
}

std::vector<std::string> areaMapWarnings(const AreaMap& map) {
    const auto areaLabel = [](ExchangeArea area) { return std::string(exchangeAreaName(area)) + " area"; };
    std::vector<std::string> warnings;
    for (const AreaOverlap& overlap : map.overlaps) {
        const AreaRange& first = map.ranges[overlap.first];
        warnings.push_back("overlap in the " + areaLabel(first.area) + ", " +
                           describeBits(overlap.firstBit, overlap.bits) + ": " + describeRange(first) + " and " +
                           describeRange(map.ranges[overlap.second]));
    }
    // Only the overflow past the listed overlaps is counted here. With overlapCount 1500 and 1000
    // listed, this adds "500 more overlaps not listed".
    if (map.overlapCount > map.overlaps.size())
        warnings.push_back(std::to_string(map.overlapCount - map.overlaps.size()) + " more overlaps not listed");
    for (const AreaRange& range : map.ranges)
        if (range.pastEnd())
            warnings.push_back(describeRange(range) + " runs past the " + areaLabel(range.area) + " (" +
                               std::to_string(range.areaBytes) +
                               " bytes): " + describeBits(range.firstBit, range.bits));
    return warnings;
}

std::string describeRange(const AreaRange& range) {
    std::string text;
    if (range.type) text = tableName(*range.type);
    if (!range.section.empty()) (text += ' ') += range.section;
    return text + " row " + std::to_string(range.row);
}

std::string describeBits(std::int64_t firstBit, std::int64_t bits) {
    // `last` is the final bit inside the range. For firstBit 34 and 6 bits, `last` is 39, so both
    // bits fall in byte 4.
    const std::int64_t last = firstBit + bits - 1;
    const std::int64_t firstByte = firstBit / 8, lastByte = last / 8;
    // Checks for a range that starts and ends on byte boundaries. For firstBit 16 and 8 bits,
    // `last` is 23, which gives "byte 2".
    if (firstBit % 8 == 0 && (last + 1) % 8 == 0)
        return firstByte == lastByte ? "byte " + std::to_string(firstByte)
                                     : "bytes " + std::to_string(firstByte) + "-" + std::to_string(lastByte);
    if (firstByte == lastByte) {
        const std::string head = "byte " + std::to_string(firstByte);
        return bits == 1 ? head + " bit " + std::to_string(firstBit % 8)
                         : head + " bits " + std::to_string(firstBit % 8) + "-" + std::to_string(last % 8);
    }
    return "byte " + std::to_string(firstByte) + " bit " + std::to_string(firstBit % 8) + " to byte " +
           std::to_string(lastByte) + " bit " + std::to_string(last % 8);
}

} // namespace mosaicor
