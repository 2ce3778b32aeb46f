/*
 * Adds up the polled rows of every table type of the variant and rounds them up to polls of eight
 * rows, for example 17 rows give 3 polls.
 */
#include "core/tables/poll_counts.h"

#include "core/tables/table_types.h"

namespace mosaicor {

PollCounts countPolls(const Project& project) {
    const Variant v = project.variant;
    PollCounts counts;
    if (!v.hasPollsArea()) return counts;
    int rows = 0;
    for (const TableType* type : tableTypesOf(v))
        if (type->polledRows) rows += type->polledRows(project.file(type->file));
    (v.is(Family::Can) ? counts.can : counts.modbus) = (rows + 7) / 8;
    return counts;
}

} // namespace mosaicor
