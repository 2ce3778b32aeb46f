#pragma once

#include <filesystem>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "core/common/fault.h"
#include "core/tables/grid_table.h"
#include "core/variant/variant.h"

namespace mosaicor {

// What checking one table file found, as its window's OK would.
struct TableCheck {
    TableLoad load;
    std::optional<Fault> fault;
};

// One table type, described once: its project file, the window that edits it, the step that
// opens it, the variants that have it and its check. The check command and the window wiring
// read these descriptions; a new table is one description, its check and its window.
struct TableType {
    ProjectFile file;
    std::string_view window; // class name of the window that shows it
    StepButton step;
    bool (*present)(const Variant&);
    // Loads the file as its window shows it (limits from ParGen.xml), then runs its OK check.
    TableCheck (*check)(const Variant&, const std::filesystem::path& parGen, const std::filesystem::path& file);
    // Whether the project has the step on (SNMP steps follow the stored map); null: always.
    bool (*enabled)(const Variant&, const std::filesystem::path& parGen) = nullptr;
};

// A check for a table model with show(parGen, file) and check(), as every table window's
// model has.
template <class Access>
TableCheck checkTableAccess(const Variant& variant, const std::filesystem::path& parGen,
                            const std::filesystem::path& file) {
    Access access(variant);
    TableCheck result;
    result.load = access.show(parGen, file);
    if (!result.load.failed()) result.fault = access.check();
    return result;
}

// Every table type, in the order the tool creates their windows.
std::span<const TableType* const> tableTypes();
// The table types the variant has.
std::vector<const TableType*> tableTypesOf(const Variant& variant);

} // namespace mosaicor
