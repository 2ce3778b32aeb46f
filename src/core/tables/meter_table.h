#pragma once

#include "core/tables/table_types.h"

namespace mosaicor {

// M_Bus.xml of the M-Bus variants, checked as the meter window's OK checks it.
extern const TableType kMeterTableType;

} // namespace mosaicor
