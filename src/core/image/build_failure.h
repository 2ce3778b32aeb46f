#pragma once

#include <string_view>

#include "core/common/fault.h"

namespace mosaicor {

inline Fault toFault(const BuildFailure& failure) { return Fault::ofBuild(failure); }

// More rows in a file's section (or under its root) than the image has slots for.
inline BuildFailure tooManyRows(std::string_view file, std::string_view section, std::size_t count, std::size_t limit) {
    BuildFailure failure;
    failure.kind = BuildFailure::Kind::TooManyRows;
    failure.file = file;
    failure.section = section;
    failure.count = count;
    failure.limit = limit;
    return failure;
}

} // namespace mosaicor
