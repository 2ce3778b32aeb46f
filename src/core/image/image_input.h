#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <pugixml.hpp>

#include "core/common/numbers.h"
#include "core/image/build_failure.h"

namespace mosaicor {

// The compiler reads project files by its own rules, which keep apart what the windows'
// models merge: an element or attribute that is missing, one whose text is not a number,
// and every row of a file in document order. These are the values it reads them into.

// The root's child elements of ParGen.xml by name, with their texts. `exists` is false when
// the project has no ParGen.xml.
class ParameterTexts {
public:
    static ParameterTexts absent() { return ParameterTexts(false); }
    static ParameterTexts empty() { return ParameterTexts(true); }
    static ParameterTexts fromDocument(const pugi::xml_document& document);

    bool exists() const { return exists_; }
    // The first child of that name; a later one of the same name is not seen.
    void set(std::string name, std::string text);

    std::optional<std::string_view> text(std::string_view name) const;
    // A number in the numeric-cell notation; `fallback` when the element is missing or its
    // text is not an integer.
    std::int32_t number(std::string_view name, std::int32_t fallback) const;
    // A switch is on when its text is exactly "1".
    bool switchOn(std::string_view name) const;

private:
    explicit ParameterTexts(bool exists) : exists_(exists) {}
    bool exists_;
    std::map<std::string, std::string, std::less<>> texts_;
};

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

// Loading: a missing file gives the absent value; a file that cannot be parsed or is not a
// regular file stops the build.
struct ParameterLoad {
    ParameterTexts texts = ParameterTexts::absent();
    std::optional<BuildFailure> failure;
};
ParameterLoad loadParameterTexts(const std::filesystem::path& file);

struct TableLoadResult {
    TableData table = TableData::absent();
    std::optional<BuildFailure> failure;
};
TableLoadResult loadTableData(const std::filesystem::path& file);

// The attributes a section writer reads from each row of a section, by name; it asks for
// them by their position in this list.
using RowFields = std::span<const std::string_view>;

// Reads the attributes of one row for a section writer, keeping the first failure with its
// file, section, row and attribute. An attribute given twice counts the first time, as in the
// table windows.
class RowReader {
public:
    static constexpr std::size_t kMaxFields = 16;
    static_assert(kMaxFields <= 32, "found_ has a bit per field");

    template <std::size_t N>
    RowReader(const TableRow& row, const std::string_view (&fields)[N], std::string_view file, std::string_view section,
              int rowNumber)
        : RowReader(row, RowFields(fields), file, section, rowNumber) {
        static_assert(N <= kMaxFields);
    }
    // Not copied: only the entries of found attributes are set.
    RowReader(const RowReader&) = delete;
    RowReader& operator=(const RowReader&) = delete;

    std::optional<std::string_view> text(std::size_t field) const {
        const char* value = valueOf(field);
        if (!value) return std::nullopt;
        return std::string_view(value);
    }
    // The text, or "" after recording the failure when it is missing.
    std::string_view requiredText(std::size_t field) {
        const char* value = valueOf(field);
        if (value) return value;
        failRequired(field, nullptr);
        return {};
    }
    // The number, or 0 after recording the failure when it is missing or not an integer.
    // Inline: the image builders read most of their cells this way.
    std::int32_t requiredNumber(std::size_t field) {
        const char* value = valueOf(field);
        std::int32_t number = 0;
        if (value && parseInt32(value, number)) return number;
        failRequired(field, value);
        return 0;
    }
    // The number, or `fallback` when it is missing or not an integer.
    std::int32_t number(std::size_t field, std::int32_t fallback) const;
    // Whether the attribute's text equals `value` exactly; a missing attribute is not.
    bool equals(std::size_t field, std::string_view value) const;

    const std::optional<BuildFailure>& failure() const { return failure_; }

private:
    RowReader(const TableRow& row, RowFields fields, std::string_view file, std::string_view section, int rowNumber);
    void fail(BuildFailure::Kind kind, std::size_t field, std::string_view detail);
    // Records a required attribute that is missing (`value` null) or not a number.
    void failRequired(std::size_t field, const char* value);

    RowFields fields_;
    // The attribute's text, or nullptr when the row has no such attribute.
    const char* valueOf(std::size_t field) const {
        return field < fields_.size() && (found_ >> field & 1u) != 0 ? values_[field] : nullptr;
    }

    // Only the entries marked in `found_` are set: clearing every entry for each row costs
    // more than matching its attributes.
    std::array<const char*, kMaxFields> values_;
    std::uint32_t found_ = 0;
    std::string_view file_;
    std::string_view section_;
    int rowNumber_;
    std::optional<BuildFailure> failure_;
};

} // namespace mosaicor
