#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <pugixml.hpp>

#include "core/common/fault.h"

namespace mosaicor {

// A project's table file as the image compiler reads it, which keeps apart what the windows'
// models merge: an attribute that is missing, one whose text is not a number, and every row
// of a file in document order.

// One row element of a table file; its attributes are read where the document holds them.
class TableRow {
public:
    explicit TableRow(pugi::xml_node node) : node_(node) {}
    pugi::xml_node node() const { return node_; }

private:
    pugi::xml_node node_;
};

// A row built in memory: attribute names and texts in document order.
using RowAttributes = std::vector<std::pair<std::string, std::string>>;
struct SectionRows {
    std::string name;
    std::vector<RowAttributes> rows;
};

// A table file: sections (direct children of the root) by name, rows in document order.
// The rows refer into the parsed document, which the table keeps.
class TableData {
public:
    static TableData absent() { return TableData(nullptr); }
    static TableData fromDocument(std::shared_ptr<const pugi::xml_document> document);
    // A document made of these sections, as a file holding them would read.
    static TableData fromSections(const std::vector<SectionRows>& sections);

    bool exists() const { return document_ != nullptr; }
    // The root element; empty when the file does not exist.
    pugi::xml_node root() const { return document_ ? document_->document_element() : pugi::xml_node(); }
    // The first section of that name; nullptr when there is none.
    const std::vector<TableRow>* section(std::string_view name) const;
    // The root's child elements, for files that keep their rows directly in the root.
    const std::vector<TableRow>& rootRows() const { return rootRows_; }

private:
    explicit TableData(std::shared_ptr<const pugi::xml_document> document) : document_(std::move(document)) {}
    std::shared_ptr<const pugi::xml_document> document_;
    std::map<std::string, std::vector<TableRow>, std::less<>> sections_;
    std::vector<TableRow> rootRows_;
};

// A missing file gives the absent value; a file that cannot be parsed or is not a regular
// file stops the build.
struct TableLoadResult {
    TableData table = TableData::absent();
    std::optional<BuildFailure> failure;
};
TableLoadResult loadTableData(const std::filesystem::path& file);

} // namespace mosaicor
