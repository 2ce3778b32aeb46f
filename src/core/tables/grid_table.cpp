#include "core/tables/grid_table.h"

#include <pugixml.hpp>

#include "core/common/xml_file.h"

namespace mosaicor {
namespace {

constexpr std::string_view kVersionPrefix = "SW_VERSION = ";

struct StringWriter : pugi::xml_writer {
    std::string text;
    void write(const void* data, std::size_t size) override { text.append(static_cast<const char*>(data), size); }
};

void loadGrid(Grid& grid, const pugi::xml_node& container, int& rowsLeftOut) {
    int row = 0;
    for (pugi::xml_node element = container.first_child(); element; element = element.next_sibling()) {
        if (element.type() != pugi::node_element) continue;
        if (++row > grid.rowCount()) {
            ++rowsLeftOut;
            continue;
        }
        pugi::xml_attribute hint = element.first_attribute();
        for (int column = 0; column < grid.columnCount(); ++column) {
            const ColumnSpec& spec = grid.column(column);
            if (!spec.stored) continue;
            if (const pugi::xml_attribute attribute = element.attribute(spec.attribute.c_str(), hint))
                grid.setCell(row, column, attribute.value());
            else
                grid.setCell(row, column, spec.absentValue.value_or(std::string()));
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
    if (loaded.missing()) return {TableLoad::Status::Missing, {}, std::vector<int>(grids_.size(), 0)};
    if (!loaded.ok()) return {TableLoad::Status::Failed, loaded.message, std::vector<int>(grids_.size(), 0)};
    return loadDocument(document);
}

TableLoad GridTable::loadDocument(const pugi::xml_document& document) {
    reset();
    TableLoad result{TableLoad::Status::Loaded, {}, std::vector<int>(grids_.size(), 0)};
    const pugi::xml_node root = document.document_element();
    for (std::size_t i = 0; i < grids_.size(); ++i) {
        Grid& grid = grids_[i];
        const pugi::xml_node container = grid.spec().section.empty() ? root : root.child(grid.spec().section.c_str());
        if (container) loadGrid(grid, container, result.rowsLeftOut[i]);
    }
    return result;
}

void GridTable::buildDocument(pugi::xml_document& document) const {
    document.reset();
    pugi::xml_node root = document.append_child(spec_.root.c_str());
    if (!spec_.version.empty())
        document.append_child(pugi::node_comment).set_value((std::string(kVersionPrefix) + spec_.version).c_str());
    for (const Grid& grid : grids_) {
        pugi::xml_node container = grid.spec().section.empty() ? root : root.append_child(grid.spec().section.c_str());
        const int end = grid.tableEnd();
        for (int row = 1; row <= end; ++row) {
            pugi::xml_node element = container.append_child(grid.spec().rowElement.c_str());
            for (int column = 0; column < grid.columnCount(); ++column)
                if (grid.column(column).stored)
                    element.append_attribute(grid.column(column).attribute.c_str())
                        .set_value(grid.cell(row, column).c_str());
        }
    }
}

std::string GridTable::serialize() const {
    pugi::xml_document document;
    buildDocument(document);
    StringWriter writer;
    // The same form saveXmlAtomically writes: no declaration, no indentation.
    document.save(writer, "", pugi::format_raw | pugi::format_no_declaration, pugi::encoding_utf8);
    return std::move(writer.text);
}

SaveResult GridTable::save(const std::filesystem::path& file) const {
    pugi::xml_document document;
    buildDocument(document);
    return saveXmlAtomically(file, document);
}

void GridTable::copyRow(int grid, int row, RowClipboard& clipboard) {
    if (grid < 0 || grid >= gridCount()) return;
    clipboard.set(grids_[static_cast<std::size_t>(grid)].rowTexts(row));
    for (std::size_t i = 0; i < copySource_.size(); ++i) copySource_[i] = static_cast<int>(i) == grid;
}

bool GridTable::isCopySource(int grid) const {
    return grid >= 0 && grid < gridCount() && copySource_[static_cast<std::size_t>(grid)];
}

PasteCheck GridTable::checkPaste(int grid, int row, const RowClipboard& clipboard) const {
    if (!isCopySource(grid)) return {Fault::message(kMsgCopyBeforePaste), false};
    const Grid& target = grids_[static_cast<std::size_t>(grid)];
    if (static_cast<int>(clipboard.texts().size()) != target.columnCount())
        return {Fault::message(kMsgCopyValuesInvalid), false};
    return {std::nullopt, target.rowUsed(row)};
}

void GridTable::pasteRow(int grid, int row, const RowClipboard& clipboard) {
    if (grid < 0 || grid >= gridCount()) return;
    Grid& target = grids_[static_cast<std::size_t>(grid)];
    if (static_cast<int>(clipboard.texts().size()) != target.columnCount()) return;
    target.setRowTexts(row, clipboard.texts());
}

Fault GridTable::deleteQuestion(int row) const { return Fault::message(spec_.deleteConfirmEntry, std::to_string(row)); }

Fault boundFault(int entry, long long bound) { return Fault::message(entry, std::to_string(bound)); }

} // namespace mosaicor
