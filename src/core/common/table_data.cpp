/*
 * Indexes a parsed XML table file for the image compiler. fromDocument walks the root's children
 * once, keeping every child as a root row and, per section name, the row elements of the first
 * section with that name. fromSections builds such a document in memory and indexes it the same
 * way. loadTableData loads a file and keeps a missing file apart from a failure.
 */
#include "core/common/table_data.h"

#include "core/common/xml_file.h"
#include "core/common/xml_rows.h"

namespace mosaicor {

TableData TableData::fromDocument(std::shared_ptr<const pugi::xml_document> document) {
    TableData table(std::move(document));
    // The section taken last: files that keep their rows in the root repeat its name row by row.
    const std::string* lastName = nullptr;
    forEachElement(table.document_->document_element(), [&](const pugi::xml_node& section, const char* name) {
        table.rootRows_.emplace_back(section);
        // Repeated names in a row skip the map lookup; lastName points at a map key, which stays
        // valid because map nodes do not move.
        if (lastName && sameZeroTerminated(name, *lastName)) return;
        const auto [slot, added] = table.sections_.try_emplace(std::string(name));
        lastName = &slot->first;
        // A later section with a name already seen adds no rows, so section() gives the first one.
        if (!added) return;
        std::vector<TableRow>& rows = slot->second;
        forEachElement(section, [&](const pugi::xml_node& row, const char*) { rows.emplace_back(row); });
    });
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
    // The transparent std::less<> lets a string_view be looked up without building a string.
    return found == sections_.end() ? nullptr : &found->second;
}

TableLoadResult loadTableData(const std::filesystem::path& file) {
    auto document = std::make_shared<pugi::xml_document>();
    const XmlLoad load = loadXmlFile(file, *document);
    if (auto failure = xmlLoadFailure(file, load)) return {TableData::absent(), std::move(failure)};
    // A missing file gives the default result: an absent table and no failure.
    if (load.missing()) return {};
    return {TableData::fromDocument(std::move(document)), std::nullopt};
}

} // namespace mosaicor
