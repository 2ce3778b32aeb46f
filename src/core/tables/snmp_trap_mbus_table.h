#pragma once

#include <optional>

#include "core/common/fault.h"
#include "core/tables/grid.h"

namespace mosaicor {

// Columns of the SNMP grid of the M-Bus meters (the window's column 0, the row number, is
// not one).
namespace snmp_mbus {
enum Column : int {
    NodeId,
    VariableId,
    Node,
    Variable,
    CommunityName,
    Type,
    OnChange,
    OnTimer,
    Time,
    NumBits,
    Description,
    IpAddress,
    Mnemonic,
    kCount
};
}

// Cells the meter window fills and the user may not edit.
bool snmpMBusColumnReadOnly(int column);
// The node and variable indexes and On Change stay hidden.
bool snmpMBusColumnShown(int column);
// Language entry of a column's hint; -1 outside the grid.
int snmpMBusHintEntry(int column);

// The model of the SNMP window of the M-Bus meters: one row per published M-Bus value,
// filled by the meter window, which takes the edited cells back on OK. No file of its own.
class SnmpTrapMBusAccess {
public:
    SnmpTrapMBusAccess();

    // Every row reset and emptied; the caller then fills them.
    void setRowCount(int rows);
    Grid& grid() { return grid_; }
    const Grid& grid() const { return grid_; }

    // Every row, then the descriptions of all rows must differ.
    std::optional<Fault> check() const;

private:
    Grid grid_;
};

// Language entries of the window.
inline constexpr int kMsgSnmpMBusRowError = 1933;
inline constexpr int kMsgSnmpMBusDescriptionsNotDistinct = 1938;
inline constexpr int kSnmpMBusNumberHeader = 1906;

} // namespace mosaicor
