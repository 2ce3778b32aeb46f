/*
 * Keeps every table type in one static array and filters it for a variant. Presence comes from the
 * type's own test, or else from the variant's table file list. The project's enabled test then
 * narrows the list further, and a case-ignoring name lookup can pick out one type. Each filter
 * walks the full list in turn, so every result keeps the array's order, which is the window
 * creation order.
 */
#include "core/tables/table_types.h"

#include <algorithm>

#include "core/common/text.h"
#include "core/tables/area_map.h"
#include "core/tables/can_frames_table.h"
#include "core/tables/can_info_table.h"
#include "core/tables/devicenet_tables.h"
#include "core/tables/dmx_table.h"
#include "core/tables/j1939_table.h"
#include "core/tables/meter_table.h"
#include "core/tables/modbus_master_table.h"
#include "core/tables/modbus_tcp_master_table.h"
#include "core/tables/nmea_table.h"
#include "core/tables/node_guard_table.h"
#include "core/tables/pdo_table.h"
#include "core/tables/restart_table.h"
#include "core/tables/sdo_tables.h"
#include "core/tables/snmp_trap_table.h"

namespace mosaicor {

// Returns a span over a function-local static array, so the pointers stay valid for the program's
// life and the array is built once, on the first call.
std::span<const TableType* const> tableTypes() {
    // One per line, in the order the tool creates the windows.
    static const TableType* const kTypes[] = {
        &kCanRecInfoTableType,      //
        &kCanSendInfoTableType,     //
        &kCanRecFramesTableType,    //
        &kCanSendFramesTableType,   //
        &kDeviceNetOffsetTableType, //
        &kDeviceNetNetTableType,    //
        &kModbusMasterTableType,    //
        &kNmeaReceiveTableType,     //
        &kNmeaTransmitTableType,    //
        &kJ1939ReceiveTableType,    //
        &kJ1939TransmitTableType,   //
        &kPdoTableType,             //
        &kSdoClientTableType,       //
        &kSdoServerTableType,       //
        &kMeterTableType,           //
        &kModbusTcpMasterTableType, //
        &kDmxTableType,             //
        &kSnmpTrapTableType,        //
        &kRestartTableType,         //
        &kNodeGuardTableType,
    };
    return kTypes;
}

bool hasTableType(const Variant& variant, const TableType& type) {
    // A type's own presence test replaces the file list entirely: with one set, the variant's
    // table files are never consulted for that type.
    if (type.present) return type.present(variant);
    const std::vector<ProjectFile> files = variant.tableFiles();
    return std::ranges::find(files, type.file) != files.end();
}

std::vector<const TableType*> tableTypesOf(const Variant& variant) {
    std::vector<const TableType*> types;
    for (const TableType* type : tableTypes())
        if (hasTableType(variant, *type)) types.push_back(type);
    return types;
}

std::vector<const TableType*> enabledTableTypes(const Variant& variant, const std::filesystem::path& parGen) {
    std::vector<const TableType*> types;
    for (const TableType* type : tableTypesOf(variant))
        if (!type->enabled || type->enabled(variant, parGen)) types.push_back(type);
    return types;
}

const TableType* tableTypeNamed(const Variant& variant, std::string_view name) {
    for (const TableType* type : tableTypesOf(variant))
        if (sameIgnoringCase(tableName(*type), name)) return type;
    return nullptr;
}

} // namespace mosaicor
