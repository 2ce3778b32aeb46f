#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "core/common/fault.h"
#include "core/tables/grid_table.h"
#include "core/variant/variant.h"

namespace mosaicor {

// What checking one table file found, as its window's OK would: the fault that refuses it,
// and the warnings the window shows without refusing.
struct TableCheck {
    TableLoad load;
    std::optional<Fault> fault;
    std::vector<Fault> warnings;
};

struct AreaRange;

// A table window's model behind one interface: what the CSV import and export, the area map
// and the check command need of every grid table.
class TableSession {
public:
    virtual ~TableSession() = default;
    // Limits from ParGen.xml, grids reset, then the file loaded as the window shows it.
    virtual TableLoad show(const std::filesystem::path& parGen, const std::filesystem::path& file) = 0;
    virtual GridTable& table() = 0;
    virtual std::optional<Fault> check() const = 0;
};

template <class Access> class AccessSession final : public TableSession {
public:
    explicit AccessSession(const Variant& variant) : access_(variant) {}
    TableLoad show(const std::filesystem::path& parGen, const std::filesystem::path& file) override {
        return access_.show(parGen, file);
    }
    GridTable& table() override { return access_.table(); }
    std::optional<Fault> check() const override { return access_.check(); }

private:
    Access access_;
};

template <class Access> std::unique_ptr<TableSession> makeTableSession(const Variant& variant) {
    return std::make_unique<AccessSession<Access>>(variant);
}

// Adds the area bits that every enabled row of the table occupies, with the sizes the image
// compiler gives them; rows the check would refuse for an unreadable number add nothing.
using AreaUsage = void (*)(const Variant&, const std::filesystem::path& parGen, const GridTable&,
                           std::vector<AreaRange>&);

// One table type, described once: its project file, the window that edits it, the step that
// opens it and its check. The variants that have it are those whose file list holds its file.
// The check command and the window wiring read these descriptions; a new table is one
// description, its check and its window.
struct TableType {
    ProjectFile file;
    std::string_view window; // class name of the window that shows it
    StepButton step;
    // For a file outside the variants' table files (SNMP_Trap.xml, whose path every variant
    // derives): the variants that have the table. Null: the variant's file list decides.
    bool (*present)(const Variant&) = nullptr;
    // Loads the file as its window shows it (limits from ParGen.xml), then runs its OK check.
    TableCheck (*check)(const Variant&, const std::filesystem::path& parGen, const std::filesystem::path& file);
    // Whether the project has the step on (SNMP steps follow the stored map); null: always.
    bool (*enabled)(const Variant&, const std::filesystem::path& parGen) = nullptr;
    // The window's model, for a table kept in a GridTable (CSV import and export); null: none.
    std::unique_ptr<TableSession> (*session)(const Variant&) = nullptr;
    // Where its rows lie in the exchange areas; null: the table places no data there.
    AreaUsage areaUsage = nullptr;
    // The rows of the file the converter polls, for variants with a polls area; null: none.
    int (*polledRows)(const std::filesystem::path& file) = nullptr;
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
// Whether the variant has the table type. A variant may have a table without the step that
// opens it (23 keeps SNMP_Trap.xml, 24 the node guarding and restart files, 2004 its access
// table): the check, the CSV export and import and the area map still cover it.
bool hasTableType(const Variant& variant, const TableType& type);
// The table types the variant has.
std::vector<const TableType*> tableTypesOf(const Variant& variant);
// The variant's table types that the project has switched on.
std::vector<const TableType*> enabledTableTypes(const Variant& variant, const std::filesystem::path& parGen);
// The table type whose file name without extension is `name` (case ignored), among the
// variant's; null when none.
const TableType* tableTypeNamed(const Variant& variant, std::string_view name);

} // namespace mosaicor
