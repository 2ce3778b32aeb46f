#include "core/image/image_input.h"

#include <pugixml.hpp>

#include "core/common/numbers.h"
#include "core/common/xml_file.h"
#include "core/common/xml_rows.h"

namespace mosaicor {

ParameterTexts ParameterTexts::fromDocument(const pugi::xml_document& document) {
    ParameterTexts texts(true);
    for (pugi::xml_node child : document.document_element().children())
        if (child.type() == pugi::node_element) texts.set(child.name(), child.text().get());
    return texts;
}

void ParameterTexts::set(std::string name, std::string text) { texts_.emplace(std::move(name), std::move(text)); }

std::optional<std::string_view> ParameterTexts::text(std::string_view name) const {
    const auto found = texts_.find(name);
    if (found == texts_.end()) return std::nullopt;
    return std::string_view(found->second);
}

std::int32_t ParameterTexts::number(std::string_view name, std::int32_t fallback) const {
    const auto value = text(name);
    if (!value) return fallback;
    return parseInt32(*value).value_or(fallback);
}

bool ParameterTexts::switchOn(std::string_view name) const { return text(name) == "1"; }

TableData TableData::fromDocument(std::shared_ptr<const pugi::xml_document> document) {
    TableData table(std::move(document));
    for (pugi::xml_node section : table.document_->document_element().children()) {
        if (section.type() != pugi::node_element) continue;
        table.rootRows_.emplace_back(section);
        // Looked up by view first: files that keep their rows in the root repeat one name.
        const char* name = section.name();
        if (table.sections_.find(std::string_view(name)) != table.sections_.end()) continue;
        std::vector<TableRow>& rows = table.sections_.emplace(name, std::vector<TableRow>()).first->second;
        for (pugi::xml_node row : section.children())
            if (row.type() == pugi::node_element) rows.emplace_back(row);
    }
    return table;
}

TableData TableData::fromSections(const std::vector<SectionRows>& sections) {
    auto document = std::make_shared<pugi::xml_document>();
    pugi::xml_node root = document->append_child("table");
    for (const SectionRows& section : sections) {
        pugi::xml_node element = root.append_child(section.name.c_str());
        for (const RowAttributes& attributes : section.rows) {
            pugi::xml_node row = element.append_child("row");
            for (const auto& [name, value] : attributes) row.append_attribute(name.c_str()) = value.c_str();
        }
    }
    return fromDocument(std::move(document));
}

const std::vector<TableRow>* TableData::section(std::string_view name) const {
    const auto found = sections_.find(name);
    return found == sections_.end() ? nullptr : &found->second;
}

namespace {

std::optional<BuildFailure> loadFailure(const std::filesystem::path& file, const XmlLoad& load) {
    if (load.ok() || load.missing()) return std::nullopt;
    BuildFailure failure;
    failure.kind = BuildFailure::Kind::Unreadable;
    failure.file = file.filename().string();
    failure.cause = load.fault->file;
    return failure;
}

} // namespace

ParameterLoad loadParameterTexts(const std::filesystem::path& file) {
    pugi::xml_document document;
    const XmlLoad load = loadXmlFile(file, document);
    if (auto failure = loadFailure(file, load)) return {ParameterTexts::absent(), std::move(failure)};
    if (load.missing()) return {};
    return {ParameterTexts::fromDocument(document), std::nullopt};
}

TableLoadResult loadTableData(const std::filesystem::path& file) {
    auto document = std::make_shared<pugi::xml_document>();
    const XmlLoad load = loadXmlFile(file, *document);
    if (auto failure = loadFailure(file, load)) return {TableData::absent(), std::move(failure)};
    if (load.missing()) return {};
    return {TableData::fromDocument(std::move(document)), std::nullopt};
}

RowReader::RowReader(const TableRow& row, RowFields fields, std::string_view file, std::string_view section,
                     int rowNumber)
    : fields_(fields), file_(file), section_(section), rowNumber_(rowNumber) {
    matchAttributes(
        row.node(), static_cast<int>(fields_.size()), [&](int i) { return fields_[static_cast<std::size_t>(i)]; },
        [&](int i, const pugi::xml_attribute& attribute) {
            const char*& value = values_[static_cast<std::size_t>(i)];
            if (!value) value = attribute.value();
        });
}

std::optional<std::string_view> RowReader::text(std::size_t field) const {
    if (field >= fields_.size() || !values_[field]) return std::nullopt;
    return std::string_view(values_[field]);
}

void RowReader::fail(BuildFailure::Kind kind, std::size_t field, std::string_view detail) {
    if (failure_) return;
    BuildFailure failure;
    failure.kind = kind;
    failure.file = file_;
    failure.section = section_;
    failure.row = rowNumber_;
    failure.attribute = field < fields_.size() ? fields_[field] : std::string_view{};
    failure.detail = detail;
    failure_ = std::move(failure);
}

std::string_view RowReader::requiredText(std::size_t field) {
    const auto value = text(field);
    if (!value) fail(BuildFailure::Kind::MissingAttribute, field, {});
    return value.value_or(std::string_view{});
}

void RowReader::failNumber(std::size_t field, const char* value) {
    if (value)
        fail(BuildFailure::Kind::NotANumber, field, value);
    else
        fail(BuildFailure::Kind::MissingAttribute, field, {});
}

std::int32_t RowReader::number(std::size_t field, std::int32_t fallback) const {
    const char* value = field < fields_.size() ? values_[field] : nullptr;
    std::int32_t number = fallback;
    return value && parseInt32(value, number) ? number : fallback;
}

bool RowReader::equals(std::size_t field, std::string_view value) const {
    return field < fields_.size() && values_[field] && sameZeroTerminated(values_[field], value);
}

} // namespace mosaicor
