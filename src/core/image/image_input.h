#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/image/build_failure.h"

namespace pugi {
class xml_document;
}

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

// One row element: its attributes in document order.
struct TableRow {
    std::vector<std::pair<std::string, std::string>> attributes;
    std::optional<std::string_view> attribute(std::string_view name) const;
};

// A table file: sections (direct children of the root) by name, rows in document order.
class TableData {
public:
    static TableData absent() { return TableData(false); }
    static TableData empty() { return TableData(true); }
    static TableData fromDocument(const pugi::xml_document& document);

    bool exists() const { return exists_; }
    // The first section of that name; nullptr when there is none.
    const std::vector<TableRow>* section(std::string_view name) const;
    std::vector<TableRow>& addSection(std::string name);

private:
    explicit TableData(bool exists) : exists_(exists) {}
    bool exists_;
    std::map<std::string, std::vector<TableRow>, std::less<>> sections_;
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

// Reads the attributes of one row for a section writer, keeping the first failure with its
// file, section, row and attribute.
class RowReader {
public:
    RowReader(const TableRow& row, std::string_view file, std::string_view section, int rowNumber)
        : row_(row), file_(file), section_(section), rowNumber_(rowNumber) {}

    std::optional<std::string_view> text(std::string_view name) const { return row_.attribute(name); }
    // The text, or "" after recording the failure when it is missing.
    std::string_view requiredText(std::string_view name);
    // The number, or 0 after recording the failure when it is missing or not an integer.
    std::int32_t requiredNumber(std::string_view name);
    // The number, or `fallback` when it is missing or not an integer.
    std::int32_t number(std::string_view name, std::int32_t fallback) const;
    // Whether the attribute's text equals `value` exactly; a missing attribute is not.
    bool equals(std::string_view name, std::string_view value) const;

    const std::optional<BuildFailure>& failure() const { return failure_; }

private:
    void fail(BuildFailure::Kind kind, std::string_view name, std::string_view detail);

    const TableRow& row_;
    std::string_view file_;
    std::string_view section_;
    int rowNumber_;
    std::optional<BuildFailure> failure_;
};

} // namespace mosaicor
