#pragma once

#include <string>

#include "core/mbus/meter_config.h"
#include "core/tables/snmp_trap_mbus_table.h"

namespace mosaicor {

// "ID Sec : 12345678 - heat" or "ID Pri : 5 - heat".
std::string snmpNodeLabel(const TNodo& node);

// Populate_SNMP_Table: one row per value the enabled nodes publish, in list order (the node
// state and the identification number where the node maps them, then each enabled variable).
// A network without such a value leaves one empty row.
void Populate_SNMP_Table(const MeterConfig& config, SnmpTrapMBusAccess& table);

// Copy_SNMP_Values: the edited cells of every row whose node and variable indexes name a value
// of the configuration go back into its settings; other rows are ignored.
void Copy_SNMP_Values(const SnmpTrapMBusAccess& table, MeterConfig& config);

} // namespace mosaicor
