#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/common/fault.h"
#include "core/tables/grid_table.h"
#include "core/tables/table_types.h"
#include "core/variant/variant.h"

namespace mosaicor {

// Columns of the SNMP Read grid (the window's column 0, the enabled-row number, is not one).
namespace snmp_read {
enum Column : int {
    Enable,
    CommunityName,
    Type,
    OnChange,
    OnCommand,
    OnTimer,
    Time,
    Position,
    Bit,
    NumBits,
    Description,
    IpAddress,
    Conversion,
    Mnemonic,
    kCount
};
}
// Columns of the SNMP Write grid.
namespace snmp_write {
enum Column : int { Enable, CommunityName, Type, Position, Bit, NumBits, Description, Conversion, Mnemonic, kCount };
}

inline constexpr const char* kSnmpReadSection = "SNMP_Trap_Read";
inline constexpr const char* kSnmpWriteSection = "SNMP_Trap_Write";

// The attribute names of a row, by Read grid column; a Write row holds some of them.
inline constexpr std::string_view kSnmpTrapAttributes[snmp_read::kCount] = {
    "Enable", "Community_Name", "Type",        "On_Change",  "On_Command", "On_Timer", "Time", "Position",
    "Bit",    "NumBits",        "Description", "IP_Address", "Conversion", "Mnemonic"};

// Both areas of the SNMP objects are 1024 bytes for every variant.
inline constexpr int kSnmpAreaBytes = 1024;
inline constexpr int kSnmpReadGrid = 0;
inline constexpr int kSnmpWriteGrid = 1;
inline constexpr int kSnmpTrapRows = 256;
// Community names and descriptions fit the converter's 16-byte fields with this many characters.
inline constexpr int kSnmpNameMaxLength = 15;

// The variants whose "Set SNMP Access" step edits SNMP_Trap.xml.
bool hasSnmpTrapTable(const Variant& variant);

TableFileSpec snmpTrapTableSpec(const Variant& variant);

// The SNMP map type the window follows: read from ParGen.xml for variants 17, 18 and 19
// (a missing or unreadable file counts as 1, a missing element or a text that is not a
// number as 0); 1 for every other variant.
std::int32_t snmpTrapMapType(const Variant& variant, const std::filesystem::path& parGen);

// Hide_Columns: what the window shows for the variant and map type.
struct SnmpTrapColumns {
    bool writeTabShown = true;
    bool onCommandShown = true;
    bool conversionShown = false;
    int readMnemonicWidth = 230;
    int writeMnemonicWidth = 600;

    bool shown(int grid, int column) const;
    // Hint_SNMP_Read / Hint_SNMP_Write: the hint entries of the shown columns, in column order.
    std::vector<int> hints(int grid) const;

    friend bool operator==(const SnmpTrapColumns&, const SnmpTrapColumns&) = default;
};
SnmpTrapColumns snmpTrapColumns(const Variant& variant, std::int32_t mapType);

// Language entry of a column's hint (shown on its header); -1 outside the grid.
int snmpTrapHintEntry(int grid, int column);

// Column 0 of an SNMP grid: each enabled row's rank among the enabled rows (from "1"), an
// empty text for the others. Index 0 is row 1.
std::vector<std::string> enabledRowNumbers(const Grid& grid);

// Both grids, read first, stopping at the first fault; then the descriptions of the checked
// rows of both grids must all differ.
std::optional<Fault> checkSnmpTrapTable(const GridTable& table, const SnmpTrapColumns& columns);

// The model of the Set SNMP Access window: SNMP_Trap.xml with the columns the project shows.
class SnmpTrapAccess {
public:
    explicit SnmpTrapAccess(const Variant& variant);

    // Show: map type from ParGen.xml, columns decided, grids reset, the file loaded if it
    // exists, row numbers recomputed, copy flags cleared.
    TableLoad show(const std::filesystem::path& parGen, const std::filesystem::path& file);
    // The same with the map type already known.
    TableLoad show(std::int32_t mapType, const std::filesystem::path& file);

    const Variant& variant() const { return variant_; }
    std::int32_t mapType() const { return mapType_; }
    const SnmpTrapColumns& columns() const { return columns_; }
    GridTable& table() { return table_; }
    const GridTable& table() const { return table_; }

    // Column 0 of the grid as last numbered.
    const std::vector<std::string>& rowNumbers(int grid) const;
    // Renumbers column 0 of the grid; call after its Enable cells or rows changed.
    void renumber(int grid);

    std::optional<Fault> check() const { return checkSnmpTrapTable(table_, columns_); }
    SaveResult save(const std::filesystem::path& file) const { return table_.save(file); }

private:
    Variant variant_;
    std::int32_t mapType_ = 1;
    SnmpTrapColumns columns_;
    GridTable table_;
    std::vector<std::vector<std::string>> rowNumbers_;
};

// Language entries of the window.
extern const TableType kSnmpTrapTableType;

inline constexpr int kMsgSnmpRowError = 1060;
inline constexpr int kMsgSnmpDeleteRow = 1075;
inline constexpr int kMsgSnmpDescriptionsNotDistinct = 1080;
inline constexpr int kSnmpReadNumberHeader = 1016;
inline constexpr int kSnmpWriteNumberHeader = 1030;

} // namespace mosaicor
