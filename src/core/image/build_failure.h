#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "core/common/fault.h"

namespace mosaicor {

// Why a build stopped or its files were not written, with the place it concerns.
struct BuildFailure {
    enum class Kind {
        Unreadable,       // a project file that is not XML or not a regular file
        MissingSection,   // a table file without one of its sections
        MissingAttribute, // a row without a required attribute
        NotANumber,       // a required number that cannot be converted
        TooManyRows,      // more rows than the image has slots for
        LayoutTooLarge,   // the sections do not fit their buffer
        NotAvailable,     // this version does not build the variant's image yet
        NotBuilt,         // bank files asked for without a successful build
        WriteFailed,      // a bank file could not be written
    };
    Kind kind = Kind::NotAvailable;
    std::string file;      // file name, or the buffer name for LayoutTooLarge
    std::string section;   // table section
    int row = 0;           // 1-based row in its section, document order
    std::string attribute; // attribute name
    std::string detail;    // the text that is not a number, or the reason given by the system
    std::size_t count = 0; // rows or bytes asked for
    std::size_t limit = 0; // what the image holds

    friend bool operator==(const BuildFailure&, const BuildFailure&) = default;
};

// More rows in a file's section (or under its root) than the image has slots for.
BuildFailure tooManyRows(std::string_view file, std::string_view section, std::size_t count, std::size_t limit);

// The English message shown for a failure.
std::string describe(const BuildFailure& failure);
inline Fault toFault(const BuildFailure& failure) { return Fault::fixed(describe(failure)); }

} // namespace mosaicor
