#include "core/tables/poll_counts.h"

#include "core/tables/table_types.h"

namespace mosaicor {

PollCounts countPolls(const Project& project) {
    const Variant v = project.variant;
    // Variant 25 counts its polls like 4 and 2004, so its polls address stays inside the area.
    const bool modbus = v.is(Family::ModbusMaster) && !v.isSnmpAgent();
    const bool can = v.code() == 0; // the only CAN variant with the polls area
    PollCounts counts;
    if (!modbus && !can) return counts;
    int rows = 0;
    for (const TableType* type : tableTypesOf(v))
        if (type->polledRows) rows += type->polledRows(project.file(type->file));
    (modbus ? counts.modbus : counts.can) = (rows + 7) / 8;
    return counts;
}

} // namespace mosaicor
