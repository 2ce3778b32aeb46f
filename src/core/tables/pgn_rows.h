#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

#include "core/common/fault.h"
#include "core/tables/area_map.h"
#include "core/tables/grid_table.h"

namespace pugi {
class xml_node;
}

namespace mosaicor {

// What the J1939 and NMEA 2000 windows share: rows packed one after another into an area of
// fixed size, and the byte rules of a received parameter group.

// Fault texts of the receive byte rules; -1 where the window has no Fast Packet rows.
struct ReceiveByteTexts {
    int tpStart, tpSum, fpStart, fpSum, pairIncomplete, singleSum;
};

// The bytes a receive row takes, or the fault that refuses it. Transport-protocol rows may
// reach byte 1785, Fast Packet rows byte 223, single frames hold eight bytes.
struct RowBytes {
    std::optional<Fault> fault;
    std::int64_t bytes = 0;
};
RowBytes receiveRowBytes(std::string_view startByte, std::string_view numberBytes, bool transportProtocol,
                         bool fastPacket, const ReceiveByteTexts& texts);

// Walks the rows from 1 to the table end: `check(row, bytes)` gives the row's fault (stamped
// with the row) or sets the bytes it takes; a running total above `budget` gives
// `totalEntry` with the budget and no row.
template <class RowCheck>
std::optional<Fault> checkPackedRows(const Grid& grid, std::int32_t budget, int totalEntry, RowCheck&& check) {
    std::int64_t total = 0;
    const int end = grid.tableEnd();
    for (int row = 1; row <= end; ++row) {
        std::int64_t bytes = 0;
        if (std::optional<Fault> fault = check(row, bytes)) {
            fault->row = row;
            fault->rowEntry = grid.spec().rowFaultEntry;
            return fault;
        }
        total += bytes;
        if (total > budget) return boundFault(totalEntry, budget);
    }
    return std::nullopt;
}

// Where the rows of one J1939 or NMEA 2000 window lie in their area: packed from byte 0 in
// row order, each with the byte count the image compiler gives its frame. Received data fill
// the read area; sent data are taken from the write area.
struct PgnAreaLayout {
    bool receive = true;
    int transportColumn = -1;  // receive rows
    int fastPacketColumn = -1; // NMEA 2000 rows
    int startColumn = -1;      // receive rows
    int nByteColumn = -1;
    std::int32_t areaBytes = 0;
};
void addPgnAreaUsage(const Grid& grid, const PgnAreaLayout& layout, std::vector<AreaRange>& ranges);

// Cells whose load default applies also when the attribute is present but empty.
void applyEmptyDefault(Grid& grid, const pugi::xml_node& root, int column, std::string_view value);

// The model of one J1939 or NMEA 2000 window: one grid whose rows are packed into an area of
// fixed size (NUM_BYTE_IN for a receive window, NUM_BYTE_OUT for a transmit window).
class PgnAccess {
public:
    using Check = std::optional<Fault> (*)(const Grid& grid, std::int32_t budget);
    // Adjusts the grid from the row elements after a load.
    using LoadFix = void (*)(Grid& grid, const pugi::xml_node& root);

    TableLoad show(const std::filesystem::path& parGen, const std::filesystem::path& file);

    GridTable& table() { return table_; }
    const GridTable& table() const { return table_; }

    std::optional<Fault> check() const { return check_(table_.grid(0), budget_); }
    SaveResult save(const std::filesystem::path& file) const { return table_.save(file); }

protected:
    PgnAccess(TableFileSpec spec, std::int32_t budget, Check check, LoadFix fixLoad = nullptr);
    std::int32_t budget() const { return budget_; }

private:
    std::int32_t budget_;
    Check check_;
    LoadFix fixLoad_;
    GridTable table_;
};

} // namespace mosaicor
