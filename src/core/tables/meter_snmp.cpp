/*
 * Builds the SNMP trap grid from an M-Bus meter configuration and writes the edited cells back
 * into it. Populate_SNMP_Table first gathers one SnmpRow per published value, each pointing at the
 * settings inside the configuration, then fills grid rows from 1. Every row carries its node and
 * variable list indexes in the NodeId and VariableId cells, so Copy_SNMP_Values can find the same
 * settings again. Negative variable indexes mark the node state and the identification number.
 * Empty descriptions get generated names that are kept unique within one populate.
 */
#include "core/tables/meter_snmp.h"

#include <algorithm>
#include <vector>

#include "core/common/numbers.h"
#include "core/tables/snmp_trap_table.h"

namespace mosaicor {
namespace {

namespace mb = snmp_mbus;

// The two per-node values outside Var_List take negative indexes, so they can never clash with a
// variable index of 0 or more.
constexpr std::int32_t kNodeStateIndex = -1;
constexpr std::int32_t kIdentNumIndex = -2;

// settings points into the MeterConfig given to Populate_SNMP_Table, so a row must not outlive it;
// bits is the text written to the NumBits cell.
struct SnmpRow {
    int node;
    std::int32_t variable;
    std::string item;
    const SnmpValueSettings* settings;
    const char* bits;
    std::string defaultDescription;
};

std::string yesNo(bool on) { return std::string(on ? kChecked : kUnchecked); }

bool isAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// A description filled in for the user must pass the rule it is checked by (letters and
// digits, a lower-case letter first), fit its column and differ from the others filled in,
// while node and value names may hold anything: a scanned node is named "ABC" and its
// values "Energy (U0S0T0)".
std::string filledDescription(const std::string& from, std::vector<std::string>& filled) {
    // Keeps only ASCII letters and digits: "ABC" plus "Energy (U0S0T0)" becomes "ABCEnergyU0S0T0",
    // and lowering the first letter below gives "aBCEnergyU0S0T0".
    std::string text;
    for (char c : from)
        if (isAsciiLetter(c) || (c >= '0' && c <= '9')) text += c;
    // An empty result or one that starts with a digit gets a "v" prefix, so "1st" becomes "v1st".
    if (text.empty() || !isAsciiLetter(text.front())) text.insert(0, "v");
    if (text.front() >= 'A' && text.front() <= 'Z') text.front() = static_cast<char>(text.front() - 'A' + 'a');
    const std::size_t limit = kSnmpNameMaxLength;
    std::string candidate = text.substr(0, limit);
    // Each duplicate is cut from the untruncated text and then numbered, so the result stays
    // within the limit: a second "abc" becomes "abc2" and a third "abc3", not "abc23".
    for (int copy = 2; std::find(filled.begin(), filled.end(), candidate) != filled.end(); ++copy) {
        const std::string number = std::to_string(copy);
        candidate = text.substr(0, limit - number.size()) + number;
    }
    // Only generated names are recorded here, so later rows avoid them but not descriptions the
    // user typed.
    filled.push_back(candidate);
    return candidate;
}

} // namespace

std::string snmpNodeLabel(const TNodo& node) {
    return (node.Node_ID_Type == 1 ? "ID Sec : " + std::to_string(node.Node_ID_Secondary)
                                   : "ID Pri : " + std::to_string(node.Node_ID_Primary)) +
           " - " + node.Description;
}

void Populate_SNMP_Table(const MeterConfig& config, SnmpTrapMBusAccess& table) {
    std::vector<SnmpRow> rows;
    for (std::size_t n = 0; n < config.Nodi_List.size(); ++n) {
        const TNodo& node = config.Nodi_List[n];
        if (!node.Enable) continue;
        const int index = static_cast<int>(n);
        if (node.Node_State == 1)
            rows.push_back(
                {index, kNodeStateIndex, "Node State", &node.nodeState, "3", node.Description + "NodeState"});
        if (node.Ident_Num == 1)
            rows.push_back(
                {index, kIdentNumIndex, "Identification Number", &node.identNum, "8", node.Description + "IdentNum"});
        for (std::size_t v = 0; v < node.Var_List.size(); ++v) {
            const TVariabile& variable = node.Var_List[v];
            if (!variable.Enable) continue;
            rows.push_back({index, static_cast<std::int32_t>(v), variable.Description, &variable.snmp, "20",
                            node.Description + variable.Description});
        }
    }
    // An empty network still gets one row; with no values that row stays blank.
    table.setRowCount(std::max<int>(1, static_cast<int>(rows.size())));
    Grid& grid = table.grid();
    std::vector<std::string> filled;
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const SnmpRow& row = rows[r];
        // Grid rows are 1-based, so rows[0] goes to row 1.
        const int at = static_cast<int>(r) + 1;
        const SnmpValueSettings& s = *row.settings;
        grid.setCell(at, mb::NodeId, std::to_string(row.node));
        grid.setCell(at, mb::VariableId, std::to_string(row.variable));
        // The label is rebuilt from the node the stored index names.
        grid.setCell(at, mb::Node, snmpNodeLabel(config.Nodi_List[static_cast<std::size_t>(row.node)]));
        grid.setCell(at, mb::Variable, row.item);
        grid.setCell(at, mb::CommunityName, s.communityName);
        grid.setCell(at, mb::Type, "String");
        grid.setCell(at, mb::OnChange, yesNo(s.onChange));
        grid.setCell(at, mb::OnTimer, yesNo(s.onTimer));
        grid.setCell(at, mb::Time, std::to_string(s.timer));
        grid.setCell(at, mb::NumBits, row.bits);
        // A stored description is kept as it is; only an empty one is generated.
        grid.setCell(at, mb::Description,
                     s.description.empty() ? filledDescription(row.defaultDescription, filled) : s.description);
        grid.setCell(at, mb::IpAddress, s.ipAddress);
        grid.setCell(at, mb::Mnemonic, s.mnemonic);
    }
}

void Copy_SNMP_Values(const SnmpTrapMBusAccess& table, MeterConfig& config) {
    const Grid& grid = table.grid();
    // The blank placeholder row has no parsable indexes and is skipped, as is any row whose node
    // index is out of range.
    for (int row = 1; row <= grid.rowCount(); ++row) {
        const std::optional<std::int32_t> node = parseInt32(grid.cell(row, mb::NodeId));
        const std::optional<std::int32_t> variable = parseInt32(grid.cell(row, mb::VariableId));
        if (!node || !variable || *node < 0 || static_cast<std::size_t>(*node) >= config.Nodi_List.size()) continue;
        TNodo& n = config.Nodi_List[static_cast<std::size_t>(*node)];
        SnmpValueSettings* s = nullptr;
        if (*variable == kNodeStateIndex)
            s = &n.nodeState;
        else if (*variable == kIdentNumIndex)
            s = &n.identNum;
        else if (*variable >= 0 && static_cast<std::size_t>(*variable) < n.Var_List.size())
            s = &n.Var_List[static_cast<std::size_t>(*variable)].snmp;
        // A variable index below -2 or past Var_List leaves s null, and the row is skipped.
        if (!s) continue;
        s->communityName = grid.cell(row, mb::CommunityName);
        // Only the exact kChecked text turns a flag on.
        s->onChange = grid.cell(row, mb::OnChange) == kChecked;
        s->onTimer = grid.cell(row, mb::OnTimer) == kChecked;
        // A Time cell that is not a number stores 0.
        s->timer = parseInt32(grid.cell(row, mb::Time)).value_or(0);
        s->description = grid.cell(row, mb::Description);
        s->ipAddress = grid.cell(row, mb::IpAddress);
        s->mnemonic = grid.cell(row, mb::Mnemonic);
    }
}

} // namespace mosaicor
