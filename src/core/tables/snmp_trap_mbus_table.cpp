/*
 * Describes and checks the SNMP trap grid of the M-Bus variant. Its row count is set from outside
 * through setRowCount, and its header and hint entries are numbered by column from fixed bases.
 * check validates the rows one by one, collecting descriptions on the way, then refuses the table
 * if any two descriptions are equal.
 */
#include "core/tables/snmp_trap_mbus_table.h"

#include <algorithm>
#include <string>
#include <vector>

#include "core/common/address.h"
#include "core/common/name_check.h"
#include "core/common/numbers.h"
#include "core/tables/grid_table.h"

namespace mosaicor {
namespace {

namespace mb = snmp_mbus;

// The header of column c is entry 1907 + c.
constexpr int kFirstHeader = 1907;
constexpr int kFirstHint = 1920;
constexpr int kFaultCommunity = 1934;
constexpr int kFaultTime = 1935;
constexpr int kFaultDescription = 1936;
constexpr int kFaultIpAddress = 1937;

GridSpec gridSpec() {
    GridSpec grid;
    grid.rowFaultEntry = kMsgSnmpMBusRowError; // no key and no Enable column: every row is checked
    for (int column = 0; column < mb::kCount; ++column) {
        ColumnSpec spec;
        spec.headerEntry = kFirstHeader + column;
        spec.stored = false;
        if (column == mb::OnChange || column == mb::OnTimer) spec.editor = EditorKind::CheckBox;
        // The community cell offers Public and Private, but checkRow accepts any text that passes
        // the name check.
        if (column == mb::CommunityName) spec.choices = ChoiceList::texts({"Public", "Private"});
        grid.columns.push_back(std::move(spec));
    }
    return grid;
}

std::optional<Fault> checkRow(const Grid& grid, int row, std::vector<std::string>& descriptions) {
    if (!isValidName(grid.cell(row, mb::CommunityName), false))
        return Fault::message(kFaultCommunity).at(mb::CommunityName);
    // Time is checked only when On Timer holds exactly the checked text; a row with the timer off
    // may hold any time.
    if (grid.cell(row, mb::OnTimer) == kChecked) {
        const std::int32_t time = numericCell(grid.cell(row, mb::Time));
        if (time < 1 || time > 1000000000) return Fault::message(kFaultTime).at(mb::Time);
    }
    const std::string& description = grid.cell(row, mb::Description);
    if (!isValidName(description, true)) return Fault::message(kFaultDescription).at(mb::Description);
    descriptions.push_back(description);
    // The parsed bytes are not used; parsing only decides whether the cell holds a dotted address.
    Ipv4Bytes address{};
    if (!parseDottedAddress(grid.cell(row, mb::IpAddress), address))
        return Fault::message(kFaultIpAddress).at(mb::IpAddress);
    return std::nullopt;
}

} // namespace

bool snmpMBusColumnReadOnly(int column) {
    return column == mb::NodeId || column == mb::VariableId || column == mb::Node || column == mb::Variable ||
           column == mb::Type || column == mb::NumBits;
}

// On Change is hidden but is still a check box in the spec; out-of-range columns are never shown.
bool snmpMBusColumnShown(int column) {
    return column >= 0 && column < mb::kCount && column != mb::NodeId && column != mb::VariableId &&
           column != mb::OnChange;
}

// Example: column 2 gives hint 1922; a column outside the grid gives -1.
int snmpMBusHintEntry(int column) { return column >= 0 && column < mb::kCount ? kFirstHint + column : -1; }

SnmpTrapMBusAccess::SnmpTrapMBusAccess() : grid_(gridSpec()) {}

void SnmpTrapMBusAccess::setRowCount(int rows) { grid_.setRowCount(rows); }

std::optional<Fault> SnmpTrapMBusAccess::check() const {
    std::vector<std::string> descriptions;
    if (auto fault = checkGridRows(grid_, [&](int row) { return checkRow(grid_, row, descriptions); })) return fault;
    // Sorting puts equal texts next to each other, so Pump, Tank, Pump becomes Pump, Pump, Tank
    // and fails. The match is exact, and the fault names no row.
    std::sort(descriptions.begin(), descriptions.end());
    if (std::adjacent_find(descriptions.begin(), descriptions.end()) != descriptions.end())
        return Fault::message(kMsgSnmpMBusDescriptionsNotDistinct);
    return std::nullopt;
}

} // namespace mosaicor
