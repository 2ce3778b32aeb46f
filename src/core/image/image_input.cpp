#include "core/image/image_input.h"

#include <pugixml.hpp>

#include "core/common/numbers.h"
#include "core/common/xml_file.h"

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

std::optional<std::string_view> TableRow::attribute(std::string_view name) const {
    for (const auto& [attributeName, value] : attributes)
        if (attributeName == name) return std::string_view(value);
    return std::nullopt;
}

TableData TableData::fromDocument(const pugi::xml_document& document) {
    TableData table(true);
    for (pugi::xml_node section : document.document_element().children()) {
        if (section.type() != pugi::node_element || table.section(section.name())) continue;
        std::vector<TableRow>& rows = table.addSection(section.name());
        for (pugi::xml_node row : section.children()) {
            if (row.type() != pugi::node_element) continue;
            TableRow& added = rows.emplace_back();
            for (pugi::xml_attribute attribute : row.attributes())
                added.attributes.emplace_back(attribute.name(), attribute.value());
        }
    }
    return table;
}

const std::vector<TableRow>* TableData::section(std::string_view name) const {
    const auto found = sections_.find(name);
    return found == sections_.end() ? nullptr : &found->second;
}

std::vector<TableRow>& TableData::addSection(std::string name) {
    return sections_.try_emplace(std::move(name)).first->second;
}

namespace {

std::optional<BuildFailure> loadFailure(const std::filesystem::path& file, const XmlLoad& load) {
    if (load.ok() || load.missing()) return std::nullopt;
    BuildFailure failure;
    failure.kind = BuildFailure::Kind::Unreadable;
    failure.file = file.filename().string();
    failure.detail = load.message;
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
    pugi::xml_document document;
    const XmlLoad load = loadXmlFile(file, document);
    if (auto failure = loadFailure(file, load)) return {TableData::absent(), std::move(failure)};
    if (load.missing()) return {};
    return {TableData::fromDocument(document), std::nullopt};
}

void RowReader::fail(BuildFailure::Kind kind, std::string_view name, std::string_view detail) {
    if (failure_) return;
    BuildFailure failure;
    failure.kind = kind;
    failure.file = file_;
    failure.section = section_;
    failure.row = rowNumber_;
    failure.attribute = name;
    failure.detail = detail;
    failure_ = std::move(failure);
}

std::string_view RowReader::requiredText(std::string_view name) {
    const auto value = text(name);
    if (!value) fail(BuildFailure::Kind::MissingAttribute, name, {});
    return value.value_or(std::string_view{});
}

std::int32_t RowReader::requiredNumber(std::string_view name) {
    const auto value = text(name);
    if (!value) {
        fail(BuildFailure::Kind::MissingAttribute, name, {});
        return 0;
    }
    const auto parsed = parseInt32(*value);
    if (!parsed) fail(BuildFailure::Kind::NotANumber, name, *value);
    return parsed.value_or(0);
}

std::int32_t RowReader::number(std::string_view name, std::int32_t fallback) const {
    const auto value = text(name);
    return value ? parseInt32(*value).value_or(fallback) : fallback;
}

bool RowReader::equals(std::string_view name, std::string_view value) const { return text(name) == value; }

} // namespace mosaicor
