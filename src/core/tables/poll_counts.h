#pragma once

#include "core/params/pargen_check.h"
#include "core/project/project.h"

namespace mosaicor {

// The polls the converter makes from the project's table files, eight rows to a poll, for
// the variants with a polls area; a missing or unreadable file counts no rows.
PollCounts countPolls(const Project& project);

} // namespace mosaicor
