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
    // The section taken last: files that keep their rows in the root repeat its name row by row.
    const std::string* lastName = nullptr;
    // Sibling links rather than range iterators: a call per node instead of three.
    for (pugi::xml_node section = table.document_->document_element().first_child(); section;
         section = section.next_sibling()) {
        if (section.type() != pugi::node_element) continue;
        table.rootRows_.emplace_back(section);
        const char* name = section.name();
        if (lastName && sameZeroTerminated(name, *lastName)) continue;
        const auto [slot, added] = table.sections_.try_emplace(std::string(name));
        lastName = &slot->first;
        if (!added) continue;
        for (pugi::xml_node row = section.first_child(); row; row = row.next_sibling())
            if (row.type() == pugi::node_element) slot->second.emplace_back(row);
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
            const std::uint32_t bit = 1u << i;
            if ((found_ & bit) != 0) return;
            found_ |= bit;
            values_[static_cast<std::size_t>(i)] = attribute.value();
        });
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

void RowReader::failRequired(std::size_t field, const char* value) {
    if (value)
        fail(BuildFailure::Kind::NotANumber, field, value);
    else
        fail(BuildFailure::Kind::MissingAttribute, field, {});
}

std::int32_t RowReader::number(std::size_t field, std::int32_t fallback) const {
    const char* value = valueOf(field);
    std::int32_t number = fallback;
    return value && parseInt32(value, number) ? number : fallback;
}

bool RowReader::equals(std::size_t field, std::string_view value) const {
    const char* stored = valueOf(field);
    return stored && sameZeroTerminated(stored, value);
}

} // namespace mosaicor
