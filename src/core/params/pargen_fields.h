#pragma once

#include "core/params/pargen_elements.h"
#include "core/params/pargen_layout.h"

namespace mosaicor {

// Whether the arrangement shows a field of the group.
bool fieldShown(FieldShow show, ParGroup group, const ParGenArrangement& arrangement);

// The group's title entry.
int groupTitleEntry(ParGroup group, const ParGenArrangement& arrangement);

} // namespace mosaicor
