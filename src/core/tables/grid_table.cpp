/*
 * Holds a table file in memory as one Grid per GridSpec of its TableFileSpec, loads it from an XML
 * document with pugixml, and writes it back as text built by hand. load() and loadDocument() both
 * reset first. Rows the file lacks therefore keep their reset values, and file rows beyond a
 * grid's row count are only counted in TableLoad. serialize() writes each grid only up to its
 * table end. Copy and paste share one copy-source flag per grid: copyRow sets it for a single
 * grid, reset clears them all, and checkPaste refuses any grid that is not flagged.
 */
#include "core/tables/grid_table.h"

#include <algorithm>
#include <pugixml.hpp>

#include "core/common/xml_file.h"
#include "core/common/xml_rows.h"

namespace mosaicor {
namespace {

constexpr std::string_view kVersionPrefix = "SW_VERSION = ";

// Attribute text escaped exactly as pugixml writes it, so a table file reads back unchanged
// and its bytes do not depend on which writer made them.
void appendAttributeText(std::string& out, std::string_view text) {
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '&')
            out += "&amp;";
        else if (c == '<')
            out += "&lt;";
        else if (c == '"')
            out += "&quot;";
        else if (byte < 32) {
            // Control characters below 32 become a two-digit decimal character reference: a tab
            // (9) gives "&#09;" and a newline gives "&#10;". '>' and single quotes are passed
            // through unchanged.
            const char code[] = {'&', '#', static_cast<char>('0' + byte / 10), static_cast<char>('0' + byte % 10), ';'};
            out.append(code, sizeof code);
        } else
            out += c;
    }
}

// Fills the grid from the row elements by position, each row's attributes matched to the
// columns by name. An attribute given twice counts once, the first time.
void loadGrid(Grid& grid, const pugi::xml_node& container, int& rowsLeftOut) {
    const int columns = grid.columnCount();
    // One flag per column, cleared for each row. It records which stored columns got an attribute,
    // so the others can take their absent value.
    std::vector<char> filled(static_cast<std::size_t>(columns));
    int row = 0;
    for (pugi::xml_node element = container.first_child(); element; element = element.next_sibling()) {
        // Only element nodes count, so comments or text between rows do not shift the row
        // positions.
        if (element.type() != pugi::node_element) continue;
        // Every element is numbered, and those past the grid's row count are tallied in
        // rowsLeftOut instead of being loaded.
        if (++row > grid.rowCount()) {
            ++rowsLeftOut;
            continue;
        }
        std::fill(filled.begin(), filled.end(), 0);
        matchAttributes(
            element, columns, [&](int c) -> std::string_view { return grid.column(c).attribute; },
            [&](int column, const pugi::xml_attribute& attribute) {
                // Columns that are not stored are never taken from the file. A second attribute
                // with the same name finds its column already flagged and is ignored.
                if (!grid.column(column).stored || filled[static_cast<std::size_t>(column)]) return;
                filled[static_cast<std::size_t>(column)] = 1;
                grid.assignCell(row, column, attribute.value());
            });
        for (int column = 0; column < columns; ++column) {
            const ColumnSpec& spec = grid.column(column);
            // A stored column without an attribute takes its absent value, or becomes empty when
            // it has none. This overwrites the reset value, so a required column is left empty for
            // the check to refuse.
            if (spec.stored && !filled[static_cast<std::size_t>(column)])
                grid.assignCell(row, column,
                                spec.absentValue ? std::string_view(*spec.absentValue) : std::string_view());
        }
    }
}

} // namespace

int TableLoad::totalRowsLeftOut() const {
    int total = 0;
    for (int rows : rowsLeftOut) total += rows;
    return total;
}

GridTable::GridTable(TableFileSpec spec) : spec_(std::move(spec)) {
    for (const GridSpec& grid : spec_.grids) grids_.emplace_back(grid);
    copySource_.assign(grids_.size(), false);
}

void GridTable::reset() {
    for (Grid& grid : grids_) grid.reset();
    copySource_.assign(grids_.size(), false);
}

TableLoad GridTable::load(const std::filesystem::path& file) {
    reset();
    pugi::xml_document document;
    const XmlLoad loaded = loadXmlFile(file, document);
    // Both early returns keep the reset from the start of load(), and each still sizes rowsLeftOut
    // to one zero per grid.
    if (loaded.missing()) return {TableLoad::Status::Missing, {}, std::vector<int>(grids_.size(), 0)};
    if (!loaded.ok()) return {TableLoad::Status::Failed, loaded.fault, std::vector<int>(grids_.size(), 0)};
    return loadDocument(document);
}

TableLoad GridTable::loadDocument(const pugi::xml_document& document) {
    // Resets again so that a direct call also starts from reset values.
    reset();
    TableLoad result{TableLoad::Status::Loaded, {}, std::vector<int>(grids_.size(), 0)};
    const pugi::xml_node root = document.document_element();
    for (std::size_t i = 0; i < grids_.size(); ++i) {
        Grid& grid = grids_[i];
        // An empty section means the rows sit directly under the root. A named section that the
        // file lacks leaves its grid reset.
        const pugi::xml_node container = grid.spec().section.empty() ? root : root.child(grid.spec().section.c_str());
        if (container && grid.spec().rowsInFile) loadGrid(grid, container, result.rowsLeftOut[i]);
    }
    return result;
}

std::string GridTable::serialize() const {
    std::string out;
    std::size_t cells = 0;
    for (const Grid& grid : grids_) cells += static_cast<std::size_t>(grid.tableEnd() * grid.columnCount());
    // The reserve is only an estimate, 256 bytes plus 24 per written cell, made to cut down
    // reallocations while appending.
    out.reserve(256 + cells * 24);

    const auto open = [&out](const std::string& name) { (out += '<') += name; };
    const auto close = [&out](const std::string& name) { ((out += "</") += name) += '>'; };
    open(spec_.root);
    bool rootHasChildren = false;
    for (const Grid& grid : grids_) {
        const bool sectioned = !grid.spec().section.empty();
        // A grid kept out of the file writes no rows, but a named section of that grid is still
        // written, as an empty element.
        const int end = grid.spec().rowsInFile ? grid.tableEnd() : 0;
        // The root's start tag is closed with '>' only once something will go inside it. Otherwise
        // it is finished as an empty element after the loop.
        if (sectioned || end > 0) {
            if (!rootHasChildren) out += '>';
            rootHasChildren = true;
        }
        if (sectioned) {
            open(grid.spec().section);
            // A section without rows becomes a self-closed element, and no closing tag is written
            // for it later.
            out += end > 0 ? ">" : "/>";
        }
        for (int row = 1; row <= end; ++row) {
            open(grid.spec().rowElement);
            for (int column = 0; column < grid.columnCount(); ++column) {
                const ColumnSpec& spec = grid.column(column);
                if (!spec.stored) continue;
                ((out += ' ') += spec.attribute) += "=\"";
                // A box never ticked nor cleared (a reset or inserted row) shows cleared, and the
                // file holds what it shows.
                const std::string_view text = grid.cell(row, column);
                appendAttributeText(out, spec.editor == EditorKind::CheckBox && text.empty() ? kUnchecked : text);
                out += '"';
            }
            out += "/>";
        }
        if (sectioned && end > 0) close(grid.spec().section);
    }
    if (rootHasChildren)
        close(spec_.root);
    else
        out += "/>";
    // The version comment follows the root's end, outside the root element.
    if (!spec_.version.empty()) ((out += "<!--") += kVersionPrefix) += spec_.version + "-->";
    return out;
}

SaveResult GridTable::save(const std::filesystem::path& file) const { return writeXmlAtomically(file, serialize()); }

void GridTable::copyRow(int grid, int row, RowClipboard& clipboard) {
    if (grid < 0 || grid >= gridCount()) return;
    clipboard.set(grids_[static_cast<std::size_t>(grid)].rowTexts(row));
    // Only the copied grid stays flagged. A later paste into any other grid of this table is
    // refused, even when its width matches.
    for (std::size_t i = 0; i < copySource_.size(); ++i) copySource_[i] = static_cast<int>(i) == grid;
}

bool GridTable::isCopySource(int grid) const {
    return grid >= 0 && grid < gridCount() && copySource_[static_cast<std::size_t>(grid)];
}

PasteCheck GridTable::checkPaste(int grid, int row, const RowClipboard& clipboard) const {
    // Checks run in this order: copy source first (which also rejects a grid index out of range),
    // then one clipboard text per column. Only after both does row use decide whether to ask
    // before overwriting.
    if (!isCopySource(grid)) return {Fault::message(kMsgCopyBeforePaste), false};
    const Grid& target = grids_[static_cast<std::size_t>(grid)];
    if (static_cast<int>(clipboard.texts().size()) != target.columnCount())
        return {Fault::message(kMsgCopyValuesInvalid), false};
    return {std::nullopt, target.rowUsed(row)};
}

void GridTable::pasteRow(int grid, int row, const RowClipboard& clipboard) {
    if (grid < 0 || grid >= gridCount()) return;
    Grid& target = grids_[static_cast<std::size_t>(grid)];
    // The width check is repeated so that a mismatched clipboard writes nothing, rather than only
    // part of a row.
    if (static_cast<int>(clipboard.texts().size()) != target.columnCount()) return;
    target.setRowTexts(row, clipboard.texts());
}

// The row number is passed as its decimal text for the message to append.
Fault GridTable::deleteQuestion(int row) const { return Fault::message(spec_.deleteConfirmEntry, std::to_string(row)); }

// The bound is appended as decimal text, so a bound of 64 gives a message ending in "64".
Fault boundFault(int entry, long long bound) { return Fault::message(entry, std::to_string(bound)); }

} // namespace mosaicor
