/*
 * Builds and checks the SNMP_Trap table, which has a Read grid of objects published from the read
 * area and a Write grid of objects that managers write into the write area. snmpTrapTableSpec
 * describes the columns of both grids, and snmpTrapColumns decides from the variant and map type
 * which of them show. checkSnmpTrapTable passes each grid's rows through checkRow with that grid's
 * GridRules. SnmpTrapAccess holds the variant, map type, columns, table and per-grid row numbers;
 * show must run before the columns and numbers follow the project's map type and file.
 * kSnmpTrapTableType registers the table with its presence, step, check and exchange-area hooks.
 */
#include "core/tables/snmp_trap_table.h"

#include <algorithm>

#include "core/common/address.h"
#include "core/common/name_check.h"
#include "core/common/numbers.h"
#include "core/params/pargen.h"
#include "core/tables/area_map.h"
#include "core/tables/snmp_steps.h"

namespace mosaicor {
namespace {

namespace rd = snmp_read;
namespace wr = snmp_write;

// Hint language entries indexed by Read column enum value; snmpTrapHintEntry reads this directly,
// so the list must keep one entry per column in enum order.
constexpr int kReadHints[rd::kCount] = {1039, 1040, 1041, 1042, 1043, 1044, 1045,
                                        1046, 1047, 1048, 1049, 1050, 1083, 1051};
constexpr int kWriteHints[wr::kCount] = {1052, 1053, 1054, 1055, 1056, 1057, 1058, 1084, 1059};

// The columns and fault texts of one grid, in check order; -1 where the grid has no such column.
struct GridRules {
    // Column fields come first, then the fault entries. checkRow tests onTimer and ipAddress for
    // -1 before using them and reaches time only through onTimer, so the -1 fault entries of the
    // Write rules are never raised.
    int community, type, onTimer, time, position, bit, numBits, description, ipAddress, conversion;
    int faultCommunity, faultType, faultTime, faultPosition, faultBit, faultStringBit, faultIntBits, faultStringBytes,
        faultDescription, faultIpAddress, faultConversion;
};

constexpr GridRules kReadRules{rd::CommunityName,
                               rd::Type,
                               rd::OnTimer,
                               rd::Time,
                               rd::Position,
                               rd::Bit,
                               rd::NumBits,
                               rd::Description,
                               rd::IpAddress,
                               rd::Conversion,
                               1076,
                               1061,
                               1062,
                               1063,
                               1064,
                               1065,
                               1066,
                               1067,
                               1077,
                               1068,
                               1085};
// The Write grid has no On Timer, Time or IP Address column, so those checks are skipped for its
// rows. It still has Conversion, which is checked only while that column is shown.
constexpr GridRules kWriteRules{wr::CommunityName,
                                wr::Type,
                                -1,
                                -1,
                                wr::Position,
                                wr::Bit,
                                wr::NumBits,
                                wr::Description,
                                -1,
                                wr::Conversion,
                                1078,
                                1069,
                                -1,
                                1070,
                                1071,
                                1072,
                                1073,
                                1074,
                                1079,
                                -1,
                                1086};

// A row attribute's name, by Read grid column (the names are literals, so zero-terminated).
const char* attributeOf(rd::Column column) { return kSnmpTrapAttributes[column].data(); }

// "None" is the default. Both grids use this list with their own header entry, and checkRow
// demands a value only while conversionShown is set.
ColumnSpec conversion(int header) {
    return listColumn(attributeOf(rd::Conversion), header,
                      ChoiceList::texts({"None", "Float", "Float * 10", "Float * 100", "Float * 1000", "Float / 10",
                                         "Float / 100", "Float / 1000", "Int * 10", "Int * 100", "Int * 1000"}),
                      "None");
}

// Typed freely, with the two usual names offered.
ColumnSpec community(int header) {
    ColumnSpec spec = textColumn(attributeOf(rd::CommunityName), header, "");
    spec.choices = ChoiceList::texts({"Public", "Private"});
    spec.maxLength = kSnmpNameMaxLength;
    return spec;
}

// Description cells share the community name's length cap, and checkSnmpTrapTable also requires
// them to differ across both grids.
ColumnSpec description(int header) {
    ColumnSpec spec = textColumn(attributeOf(rd::Description), header, "");
    spec.maxLength = kSnmpNameMaxLength;
    return spec;
}

ChoiceList typeChoices() { return ChoiceList::texts({"Int", "String"}); }

// Settings shared by both grids: kSnmpTrapRows rows, the community name as key column, an Enable
// column, and row faults reported under kMsgSnmpRowError.
GridSpec gridSpec(const char* section, int keyColumn, int enableColumn) {
    GridSpec grid;
    grid.section = section;
    grid.rowCount = kSnmpTrapRows;
    grid.keyColumn = keyColumn;
    grid.trimKey = true;
    grid.enableColumn = enableColumn;
    grid.enableIgnoresCase = true;
    grid.rowFaultEntry = kMsgSnmpRowError;
    return grid;
}

// The firmware version the file's comment names; the variants without the SNMP steps keep the
// oldest one.
std::string_view versionOf(const Variant& variant) {
    return variant.hasSnmpSteps() ? variant.tableFileVersion() : "1.202";
}

// Both ends are included: inRange(1000000000, 1, 1000000000) is true.
bool inRange(std::int32_t value, std::int32_t low, std::int32_t high) { return value >= low && value <= high; }

// Checks one row in a fixed order and returns the first fault, placed at its column. A row that
// gets past the description check adds its description to descriptions for the later duplicate
// test.
std::optional<Fault> checkRow(const Grid& grid, int row, const GridRules& r, bool conversionShown,
                              std::vector<std::string>& descriptions) {
    const auto cell = [&](int column) -> const std::string& { return grid.cell(row, column); };

    if (!isValidName(cell(r.community), false)) return Fault::message(r.faultCommunity).at(r.community);
    const std::string& type = cell(r.type);
    if (type.empty()) return Fault::message(r.faultType).at(r.type);
    // Time matters only when On Timer is checked, and it must then be 1 to 1000000000.
    if (r.onTimer >= 0 && cell(r.onTimer) == kChecked && !inRange(numericCell(cell(r.time)), 1, 1000000000))
        return Fault::message(r.faultTime).at(r.time);
    if (cell(r.position).empty()) return Fault::message(r.faultPosition).at(r.position);
    const std::string& bit = cell(r.bit);
    if (bit.empty()) return Fault::message(r.faultBit).at(r.bit);
    // Type is compared in upper case, so "int" also counts as integer. Any other non-empty type is
    // handled as String.
    const bool integer = upperCase(type) == "INT";
    // A String starts on a byte boundary, so its Bit must be exactly "0".
    if (!integer && bit != "0") return Fault::message(r.faultStringBit).at(r.bit);
    const std::int32_t count = numericCell(cell(r.numBits));
    // Int counts bits, 1 to 64, and String counts bytes, 1 to 16, each with its own fault entry.
    // Example: a String with NumBits 20 fails with faultStringBytes.
    if (integer ? !inRange(count, 1, 64) : !inRange(count, 1, 16))
        return Fault::message(integer ? r.faultIntBits : r.faultStringBytes).at(r.numBits);
    const std::string& description = cell(r.description);
    if (!isValidName(description, true)) return Fault::message(r.faultDescription).at(r.description);
    // This is pushed before the IP and conversion checks. A later fault ends the whole check, so
    // the distinct test only ever sees rows that passed completely.
    descriptions.push_back(description);
    Ipv4Bytes address{};
    if (r.ipAddress >= 0 && !parseDottedAddress(cell(r.ipAddress), address))
        return Fault::message(r.faultIpAddress).at(r.ipAddress);
    if (conversionShown && cell(r.conversion).empty()) return Fault::message(r.faultConversion).at(r.conversion);
    return std::nullopt;
}

} // namespace

bool hasSnmpTrapTable(const Variant& variant) {
    // The PROFIBUS agent (23) has the file without the steps that open it.
    return variant.hasSnmpSteps() || variant.isSnmpAgent();
}

TableFileSpec snmpTrapTableSpec(const Variant& variant) {
    // Choice lists for Position and Bit, shared by both grids and built from the area size in
    // bytes and the eight bits of a byte.
    const ChoiceList positions = ChoiceList::numbers(kSnmpAreaBytes);
    const ChoiceList bits = ChoiceList::numbers(8);

    GridSpec read = gridSpec(kSnmpReadSection, rd::CommunityName, rd::Enable);
    // The list follows snmp_read enum order, because cells are addressed by those enum values. The
    // On Change, On Command and On Timer boxes default to "N".
    read.columns = {
        enableColumn(attributeOf(rd::Enable), 1017),
        community(1018),
        listColumn(attributeOf(rd::Type), 1019, typeChoices(), ""),
        checkBoxColumn(attributeOf(rd::OnChange), 1020, "N"),
        checkBoxColumn(attributeOf(rd::OnCommand), 1021, "N"),
        checkBoxColumn(attributeOf(rd::OnTimer), 1022, "N"),
        textColumn(attributeOf(rd::Time), 1023, ""),
        listColumn(attributeOf(rd::Position), 1024, positions, ""),
        listColumn(attributeOf(rd::Bit), 1025, bits, ""),
        textColumn(attributeOf(rd::NumBits), 1026, ""),
        description(1027),
        textColumn(attributeOf(rd::IpAddress), 1028, ""),
        conversion(1081),
        textColumn(attributeOf(rd::Mnemonic), 1029, ""),
    };

    GridSpec write = gridSpec(kSnmpWriteSection, wr::CommunityName, wr::Enable);
    // Kept in snmp_write enum order. Names still come through attributeOf with Read enum values,
    // because kSnmpTrapAttributes is indexed by Read column.
    write.columns = {
        enableColumn(attributeOf(rd::Enable), 1031),
        community(1032),
        listColumn(attributeOf(rd::Type), 1033, typeChoices(), ""),
        listColumn(attributeOf(rd::Position), 1034, positions, ""),
        listColumn(attributeOf(rd::Bit), 1035, bits, ""),
        textColumn(attributeOf(rd::NumBits), 1036, ""),
        description(1037),
        conversion(1082),
        textColumn(attributeOf(rd::Mnemonic), 1038, ""),
    };
    // Variant 21 has no SNMP write objects: its section is always saved empty and never read.
    write.rowsInFile = !variant.is(Family::MBus);

    // The grids go in Read, Write order so that their indexes match kSnmpReadGrid and
    // kSnmpWriteGrid.
    return TableFileSpec{"SNMP_Trap", std::string(versionOf(variant)), kMsgSnmpDeleteRow, {read, write}};
}

std::int32_t snmpTrapMapType(const Variant& variant, const std::filesystem::path& parGen) {
    // Only variants that choose a map type read ParGen.xml; any status other than Loaded falls
    // back to 1.
    if (!variant.choosesSnmpMapType()) return 1;
    const ParGenReadResult parameters = readParGen(parGen, variant);
    // The reader gives 0 for a missing element and for a text that is not a number.
    return parameters.status == ParGenStatus::Loaded ? parameters.model.snmpMapType : 1;
}

SnmpTrapColumns snmpTrapColumns(const Variant& variant, std::int32_t mapType) {
    SnmpTrapColumns columns;
    const SnmpAgentInfo& agent = variant.snmp();
    // Without the extended table the defaults stand: every column and the Write tab are shown
    // except Conversion, and the mnemonic widths are 230 and 600.
    if (!agent.extendedTable) return columns;
    columns.onCommandShown = agent.onCommandColumn;
    // Conversion shows only for map type 1; any other map type hides it and, with it, its check.
    columns.conversionShown = agent.conversion && mapType == 1;
    // Variant 21 has no SNMP write objects while its map is "Variable".
    columns.writeTabShown = !(columns.conversionShown && variant.is(Family::MBus));
    // Showing Conversion narrows both mnemonic columns by 100, to 180 and 500.
    columns.readMnemonicWidth = columns.conversionShown ? 180 : 280;
    columns.writeMnemonicWidth = columns.conversionShown ? 500 : 600;
    return columns;
}

// Only On Command and Conversion can be hidden. Any other in-range column is shown, and nothing
// outside the two grids is.
bool SnmpTrapColumns::shown(int grid, int column) const {
    if (grid == kSnmpReadGrid) {
        if (column == rd::OnCommand) return onCommandShown;
        if (column == rd::Conversion) return conversionShown;
        return column >= 0 && column < rd::kCount;
    }
    if (grid == kSnmpWriteGrid) {
        if (column == wr::Conversion) return conversionShown;
        return column >= 0 && column < wr::kCount;
    }
    return false;
}

std::vector<int> SnmpTrapColumns::hints(int grid) const {
    std::vector<int> entries;
    // An unknown grid gives zero columns and so an empty list. Example: the Read grid with On
    // Command and Conversion hidden gives 12 of its 14 entries, still in column order.
    const int count = grid == kSnmpReadGrid ? rd::kCount : grid == kSnmpWriteGrid ? wr::kCount : 0;
    for (int column = 0; column < count; ++column)
        if (shown(grid, column)) entries.push_back(snmpTrapHintEntry(grid, column));
    return entries;
}

int snmpTrapHintEntry(int grid, int column) {
    if (grid == kSnmpReadGrid && column >= 0 && column < rd::kCount) return kReadHints[column];
    if (grid == kSnmpWriteGrid && column >= 0 && column < wr::kCount) return kWriteHints[column];
    return -1;
}

std::vector<std::string> enabledRowNumbers(const Grid& grid) {
    // Sized to rowCount with empty texts, so disabled rows keep an empty number. Example: with
    // rows 1 and 3 enabled and row 2 not, the result begins "1", "", "2".
    std::vector<std::string> numbers(static_cast<std::size_t>(grid.rowCount()));
    int rank = 0;
    for (int row = 1; row <= grid.rowCount(); ++row)
        if (grid.rowEnabled(row)) numbers[static_cast<std::size_t>(row - 1)] = std::to_string(++rank);
    return numbers;
}

std::optional<Fault> checkSnmpTrapTable(const GridTable& table, const SnmpTrapColumns& columns) {
    std::vector<std::string> descriptions; // SL_Check_Desc
    const Grid& read = table.grid(kSnmpReadGrid);
    // Read rows are checked first, and a fault there is returned before the Write grid is looked
    // at. Both lambdas append to the same descriptions list, so the duplicate test spans both
    // grids.
    if (auto fault = checkGridRows(
            read, [&](int row) { return checkRow(read, row, kReadRules, columns.conversionShown, descriptions); }))
        return fault;
    const Grid& write = table.grid(kSnmpWriteGrid);
    if (auto fault = checkGridRows(
            write, [&](int row) { return checkRow(write, row, kWriteRules, columns.conversionShown, descriptions); }))
        return fault;
    // Sorting puts equal descriptions side by side, so one adjacent_find finds any duplicate. The
    // comparison is exact, so "Pump" and "pump" differ, and the fault names no cell.
    std::sort(descriptions.begin(), descriptions.end());
    if (std::adjacent_find(descriptions.begin(), descriptions.end()) != descriptions.end())
        return Fault::message(kMsgSnmpDescriptionsNotDistinct);
    return std::nullopt;
}

// mapType_ is declared before columns_, so it already holds its default 1 when snmpTrapColumns
// runs. rowNumbers_ gets one entry per grid here, which rowNumbers and renumber rely on for their
// indexing.
SnmpTrapAccess::SnmpTrapAccess(const Variant& variant)
    : variant_(variant), columns_(snmpTrapColumns(variant, mapType_)), table_(snmpTrapTableSpec(variant)) {
    for (int grid = 0; grid < table_.gridCount(); ++grid) rowNumbers_.push_back(enabledRowNumbers(table_.grid(grid)));
}

TableLoad SnmpTrapAccess::show(const std::filesystem::path& parGen, const std::filesystem::path& file) {
    return show(snmpTrapMapType(variant_, parGen), file);
}

TableLoad SnmpTrapAccess::show(std::int32_t mapType, const std::filesystem::path& file) {
    // Columns are decided before the load so that they follow the new map type. Every grid is
    // renumbered afterwards, because the load replaces the Enable cells.
    mapType_ = mapType;
    columns_ = snmpTrapColumns(variant_, mapType);
    TableLoad loaded = table_.load(file);
    for (int grid = 0; grid < table_.gridCount(); ++grid) renumber(grid);
    return loaded;
}

const std::vector<std::string>& SnmpTrapAccess::rowNumbers(int grid) const {
    // grid must be a valid grid index; this lookup does not check it.
    return rowNumbers_[static_cast<std::size_t>(grid)];
}

void SnmpTrapAccess::renumber(int grid) {
    if (grid >= 0 && grid < table_.gridCount())
        rowNumbers_[static_cast<std::size_t>(grid)] = enabledRowNumbers(table_.grid(grid));
}

// The PROFIBUS agent has the file but no step that opens it; the other agents' steps can be
// switched off by the stored map type or mode.
namespace {

// An Int object takes NumBits bits from its start bit, a String NumBits bytes. The SNMP read
// objects publish what lies in the read area; managers' writes land in the write area.
void snmpTrapAreaUsage(const Variant&, const std::filesystem::path&, const GridTable& table,
                       std::vector<AreaRange>& ranges) {
    // Column indexes of one grid's type, position, bit and NumBits cells, so that both grids go
    // through one loop.
    struct Layout {
        int grid, type, position, bit, numBits;
    };
    const Layout layouts[] = {
        {kSnmpReadGrid, snmp_read::Type, snmp_read::Position, snmp_read::Bit, snmp_read::NumBits},
        {kSnmpWriteGrid, snmp_write::Type, snmp_write::Position, snmp_write::Bit, snmp_write::NumBits},
    };
    for (const Layout& layout : layouts) {
        const Grid& grid = table.grid(layout.grid);
        // A grid whose rows are not stored in the file contributes no ranges.
        if (!grid.spec().rowsInFile) continue;
        const bool read = layout.grid == kSnmpReadGrid;
        for (int row = 1, end = grid.tableEnd(); row <= end; ++row) {
            if (!grid.rowEnabled(row)) continue;
            const std::string& type = grid.cell(row, layout.type);
            const std::int32_t position = numericCell(grid.cell(row, layout.position));
            const std::int32_t count = numericCell(grid.cell(row, layout.numBits));
            // Rows without a type, with a negative position or with no positive count are skipped,
            // not reported.
            if (type.empty() || position < 0 || count <= 0) continue;
            AreaRange range;
            range.area = read ? ExchangeArea::Read : ExchangeArea::Write;
            range.fills = !read;
            range.areaBytes = kSnmpAreaBytes;
            // Bit offset from the start of the area, with a negative Bit taken as 0. Example: an
            // Int at Position 4, Bit 3, NumBits 12 gives firstBit 35 and 12 bits; a String at
            // Position 10, Bit 0, NumBits 5 gives firstBit 80 and 40 bits.
            range.firstBit = std::int64_t{position} * 8 + std::max(0, numericCell(grid.cell(row, layout.bit)));
            range.bits = upperCase(type) == "INT" ? count : std::int64_t{count} * 8;
            range.grid = layout.grid;
            range.row = row;
            ranges.push_back(std::move(range));
        }
    }
}

} // namespace

// The step is enabled only when the variant has the SNMP steps and snmpStepsEnabled agrees for the
// ParGen file. Checks and sessions both go through SnmpTrapAccess.
const TableType kSnmpTrapTableType{
    .file = ProjectFile::SnmpTrap,
    .window = "TFSNMP_Trap_Access",
    .step = StepButton::SnmpTrap,
    .present = hasSnmpTrapTable,
    .check = checkTableAccess<SnmpTrapAccess>,
    .enabled =
        [](const Variant& variant, const std::filesystem::path& parGen) {
            return variant.hasSnmpSteps() && snmpStepsEnabled(variant, parGen);
        },
    .session = makeTableSession<SnmpTrapAccess>,
    .areaUsage = snmpTrapAreaUsage,
};

} // namespace mosaicor
