#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/common/fault.h"
#include "core/variant/variant.h"

namespace mosaicor {

class GridTable;
struct TableType;

// The two byte areas the converter exchanges with its other side. The read area holds what
// the field side reads (Modbus read polls, received PDOs, SDO objects read or written by the
// devices) for the other side; the write area holds what the other side gives the field side
// to write.
enum class ExchangeArea { Read, Write };
inline constexpr int kExchangeAreaCount = 2;
std::string_view exchangeAreaName(ExchangeArea area);

// The bits of one area that one enabled table row occupies.
struct AreaRange {
    ExchangeArea area = ExchangeArea::Read;
    std::int64_t firstBit = 0; // byte * 8 + start bit
    std::int64_t bits = 0;
    // True when the row puts data into these bits; false when it takes its data from them.
    // One row putting data where others take it is the data path (a Modbus read row feeding
    // an SNMP object); two rows putting data into the same bits overwrite each other.
    bool fills = true;
    std::int64_t areaBytes = 0; // the area's size as the row's table knows it
    const TableType* type = nullptr;
    std::string section; // the grid's section element, empty for a grid without one
    int grid = 0;
    int row = 0;      // 1-based, as the window numbers it
    std::string name; // the row's mnemonic where its table has one

    std::int64_t endBit() const { return firstBit + bits; }
    bool pastEnd() const { return endBit() > areaBytes * 8; }
};

// Two ranges of the same area that both put data into the same bits.
struct AreaOverlap {
    std::size_t first = 0; // indexes into AreaMap::ranges, first < second
    std::size_t second = 0;
    std::int64_t firstBit = 0;
    std::int64_t bits = 0;
};

struct AreaMap {
    std::vector<AreaRange> ranges; // by area, then first bit, then table order
    // At most kMaxListedOverlaps, in range order; overlapCount counts them all.
    std::vector<AreaOverlap> overlaps;
    std::size_t overlapCount = 0;
    static constexpr std::size_t kMaxListedOverlaps = 1000;
    std::int64_t areaBytes[kExchangeAreaCount] = {0, 0};

    bool hasWarnings() const;
};

// Sorts the ranges and finds their overlaps; an area's size is the largest one its tables
// know.
AreaMap buildAreaMap(std::vector<AreaRange> ranges);

// Adds the ranges of one table, as its window holds it, stamped with the type and section.
void collectAreaUsage(const TableType& type, const Variant& variant, const std::filesystem::path& parGen,
                      const GridTable& table, std::vector<AreaRange>& ranges);

// Where the project's tables put their rows: every table type of the variant that is
// switched on and describes its area usage, loaded from `fileOf(type)` as its window shows
// it. A table whose file cannot be read adds nothing and is named in `unreadable`. A table
// being edited is passed as `live` with its grids, which then stand for its file.
struct ProjectAreaMap {
    AreaMap map;
    std::vector<Fault> unreadable; // each names its file
};
ProjectAreaMap projectAreaMap(const Variant& variant, const std::filesystem::path& parGen,
                              const std::function<std::filesystem::path(const TableType&)>& fileOf,
                              const TableType* live = nullptr, const GridTable* liveTable = nullptr);
// The same for a window that edits the rows of `live` outside its grid (the CAN info and
// DeviceNet offset windows): `liveRanges` adds the ranges that stand for that table's.
ProjectAreaMap projectAreaMap(const Variant& variant, const std::filesystem::path& parGen,
                              const std::function<std::filesystem::path(const TableType&)>& fileOf,
                              const TableType& live, const std::function<void(std::vector<AreaRange>&)>& liveRanges);

// The table's file name without extension: "ModbusM_SetAccess".
std::string tableName(const TableType& type);
// A row's place in words: "ModbusM_SetAccess Modbus_Read row 3".
std::string describeRange(const AreaRange& range);
// A bit range in words: "bytes 10-17", "byte 4 bits 2-5", "byte 4 bit 7 to byte 5 bit 1".
std::string describeBits(std::int64_t firstBit, std::int64_t bits);

} // namespace mosaicor
