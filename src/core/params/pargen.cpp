/*
 * Reads, writes and edits the ParGen model through the variant's element table from
 * parGenElements, whose entries load, store and apply single fields. Loading runs every element
 * over the file's nodes, or with fresh set to give new-project defaults. Building stores every
 * element's text under a Par_Gen root followed by a version comment. applyParGenValues changes a
 * copy, checks text lengths once all values are in, and commits only when nothing was refused.
 */
#include "core/params/pargen.h"

#include <algorithm>
#include <sstream>

#include <pugixml.hpp>

#include "core/common/text.h"
#include "core/common/xml_file.h"
#include "core/params/pargen_elements.h"
#include "core/params/pargen_layout.h"

namespace mosaicor {
namespace {

// Raw format without a declaration makes parGenXml return the document on one line without an XML
// declaration.
constexpr unsigned kSaveFlags = pugi::format_raw | pugi::format_no_declaration;

void load(ParGen& model, Variant variant, pugi::xml_node root, bool fresh) {
    for (const ParGenElement& element : parGenElements(variant)) {
        // With fresh set, every element gets a null text and takes its new-project default; an
        // element missing from the file also gets a null text.
        const pugi::xml_node node = fresh ? pugi::xml_node() : root.child(element.name.c_str());
        element.load(model, {node ? node.text().get() : nullptr, fresh, root});
    }
    // These variants work with the dynamic map only, whether or not the file stores it.
    if (variant.snmp().mapType == SnmpMapType::Dynamic) model.snmpMapType = 1;
}

void build(pugi::xml_document& document, const ParGen& model, Variant variant) {
    pugi::xml_node root = document.append_child("Par_Gen");
    // The comment is appended at document level after the root, so it follows the Par_Gen element.
    document.append_child(pugi::node_comment)
        .set_value(("SW_VERSION = " + std::string(variant.info().version)).c_str());
    for (const ParGenElement& element : parGenElements(variant)) {
        pugi::xml_node node = root.append_child(element.name.c_str());
        const std::string value = element.store(model);
        // An empty stored value leaves the element without text.
        if (!value.empty()) node.text().set(value.c_str());
    }
}

ParGenReadResult readDocument(const pugi::xml_document& document, Variant variant) {
    // The model starts from the new-project defaults, and the load that follows overwrites
    // whatever the file holds; the stored texts come from the same document.
    ParGenReadResult read{newParGen(variant), ParGenStatus::Loaded, {}, ParameterTexts::fromDocument(document)};
    load(read.model, variant, document.document_element(), false);
    return read;
}

} // namespace

ParGen newParGen(Variant variant) {
    ParGen model;
    // A null root is enough here because fresh keeps load from reading it.
    load(model, variant, {}, true);
    return model;
}

ParGenReadResult parseParGen(std::string_view xml, Variant variant) {
    pugi::xml_document document;
    const XmlLoad parsed = parseXmlText(projectFileName(ProjectFile::ParGen), xml, document);
    // An unparsable text keeps the defaults and the parse fault; stored stays absent.
    if (!parsed.ok()) return {newParGen(variant), ParGenStatus::Unreadable, parsed.fault};
    return readDocument(document, variant);
}

ParGenReadResult readParGen(const std::filesystem::path& file, Variant variant) {
    pugi::xml_document document;
    const XmlLoad loaded = loadXmlFile(file, document);
    // Missing is tested before ok, so a missing file counts as a new project and not as
    // unreadable.
    if (loaded.missing()) return {newParGen(variant), ParGenStatus::NewProject, {}};
    if (!loaded.ok()) return {newParGen(variant), ParGenStatus::Unreadable, loaded.fault};
    return readDocument(document, variant);
}

std::string parGenXml(const ParGen& model, Variant variant) {
    pugi::xml_document document;
    build(document, model, variant);
    std::ostringstream out;
    document.save(out, "", kSaveFlags, pugi::encoding_utf8);
    return out.str();
}

SaveResult writeParGen(const std::filesystem::path& file, const ParGen& model, Variant variant) {
    pugi::xml_document document;
    build(document, model, variant);
    return saveXmlAtomically(file, document);
}

std::vector<ParGenValue> parGenValues(const ParGen& model, Variant variant) {
    std::vector<ParGenValue> values;
    // Values come in the table's order, the same order the file uses.
    for (const ParGenElement& element : parGenElements(variant)) values.push_back({element.name, element.store(model)});
    return values;
}

std::optional<ParGenRefusal> applyParGenValues(ParGen& model, Variant variant, const std::vector<ParGenValue>& typed) {
    // All changes go to a copy, so a refusal at any point leaves the model as it was.
    ParGen trial = model;
    std::vector<const ParGenElement*> texts;
    for (const ParGenValue& value : typed) {
        const ParGenElement* element = findParGenElement(variant, value.element);
        // The first unknown name ends the run and discards the values applied before it.
        if (!element) return ParGenRefusal{ParGenRefusal::Reason::NoSuchElement, value.element, {}, 0, {}};
        if (auto refused = element->apply(trial, value.value)) return refused;
        // Only text and octet fields are gathered, for the length check after every value is in.
        if (element->field.kind == FieldKind::Text || element->field.kind == FieldKind::Octet) texts.push_back(element);
    }
    // The limits of some fields follow other fields (the "Hex" box), so they apply to the values
    // as they stand after all the changes.
    const ParGenArrangement arrangement = arrangeParGen(variant, trial);
    for (const ParGenElement* element : texts) {
        int limit = element->field.maxLength;
        // Station-captioned fields take the station-name limit instead of their own maximum.
        if (element->field.captionFrom == CaptionFrom::Station) limit = arrangement.stationNameLimit;
        if (element->field.show == FieldShow::Privacy)
            limit = (element->group == ParGroup::Snmp ? arrangement.snmpGroup : arrangement.snmp).privacyLimit;
        // A limit of 0 or below means no check; with a limit of 8, a stored text that counts 9
        // characters is refused as TooLong with limit 8.
        if (limit > 0 && characterCount(element->store(trial)) > static_cast<std::size_t>(limit))
            return ParGenRefusal{ParGenRefusal::Reason::TooLong, element->name, {}, limit, {}};
    }
    // Only once every value and length has passed does the copy replace the model.
    model = std::move(trial);
    return std::nullopt;
}

} // namespace mosaicor
