#pragma once

#include "core/common/fault.h"

namespace mosaicor {

inline Fault toFault(const BuildFailure& failure) { return Fault::ofBuild(failure); }

} // namespace mosaicor
