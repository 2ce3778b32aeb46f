#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/common/atomic_file.h"
#include "core/common/fault.h"
#include "core/tables/grid.h"
#include "core/tables/row_clipboard.h"

namespace pugi {
class xml_document;
}

namespace mosaicor {

// One table file and the grids of its window, in tab order.
struct TableFileSpec {
    std::string root;
    std::string version;         // firmware version of the "SW_VERSION = " comment; empty: no comment
    int deleteConfirmEntry = -1; // "Are you sure to delete the Row number " of the window
    std::vector<GridSpec> grids;
};

struct TableLoad {
    enum class Status { Loaded, Missing, Failed };
    Status status = Status::Missing;
    // Why the file was not applied (malformed XML, not a regular file); the table then
    // stays reset.
    std::optional<Fault> fault;
    // Per grid: rows of the file beyond the grid's row count. They are not loaded and the
    // next save drops them, so the window warns about them.
    std::vector<int> rowsLeftOut;

    bool failed() const { return status == Status::Failed; }
    int totalRowsLeftOut() const;
};

// What Paste Row may do with the row.
struct PasteCheck {
    std::optional<Fault> refusal; // 1102 or 1101: nothing is pasted
    bool askOverwrite = false;    // 1100 Yes/No first: the row is in use
};

// The in-memory form of a table file: its grids, the copy flag of each grid, loading,
// saving and the row operations every table window offers.
class GridTable {
public:
    explicit GridTable(TableFileSpec spec);

    const TableFileSpec& spec() const { return spec_; }
    int gridCount() const { return static_cast<int>(grids_.size()); }
    Grid& grid(int index) { return grids_[static_cast<std::size_t>(index)]; }
    const Grid& grid(int index) const { return grids_[static_cast<std::size_t>(index)]; }

    // Reset on show: every grid back to its reset values, no grid marked as copy source.
    void reset();

    // Resets, then fills the grids from the file: sections by name, rows by position.
    // A missing file leaves the reset table; a file that cannot be parsed is not applied.
    TableLoad load(const std::filesystem::path& file);
    TableLoad loadDocument(const pugi::xml_document& document);

    // A fresh document: root, version comment, sections, one row element per row up to the
    // table end, stored columns in column order, cell texts as they stand; no declaration,
    // no indentation. Written as text directly: building a DOM first doubles the cost.
    std::string serialize() const;
    SaveResult save(const std::filesystem::path& file) const;

    // Row operations on one grid. Copy marks the grid as the clipboard's source and every
    // other grid of the table as not.
    void copyRow(int grid, int row, RowClipboard& clipboard);
    bool isCopySource(int grid) const;
    PasteCheck checkPaste(int grid, int row, const RowClipboard& clipboard) const;
    // Replaces the row with the clipboard; call only after checkPaste found no refusal.
    void pasteRow(int grid, int row, const RowClipboard& clipboard);
    // The Yes/No question before Delete Row: the window's text followed by the row number.
    Fault deleteQuestion(int row) const;

private:
    TableFileSpec spec_;
    std::vector<Grid> grids_;
    std::vector<bool> copySource_;
};

// A check fault whose text ends in an open bound: the bound in force is appended.
Fault boundFault(int entry, long long bound);

// Walks the grid's rows from 1 to the table end, skipping rows the Enable column switches
// off, and returns the first fault `check(row)` reports, stamped with the row, the grid's
// section and its "Error row " text.
template <class RowCheck> std::optional<Fault> checkGridRows(const Grid& grid, RowCheck&& check) {
    const int end = grid.tableEnd();
    for (int row = 1; row <= end; ++row) {
        if (!grid.rowEnabled(row)) continue;
        if (std::optional<Fault> fault = check(row)) {
            fault->row = row;
            fault->rowEntry = grid.spec().rowFaultEntry;
            fault->section = grid.spec().section;
            return fault;
        }
    }
    return std::nullopt;
}

} // namespace mosaicor
