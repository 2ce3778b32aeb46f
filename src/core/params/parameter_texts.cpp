/*
 * Keeps the texts of ParGen.xml's top-level elements by name, so readers can tell a missing
 * element from one whose text is not a number. fromDocument collects the texts, and the accessors
 * read them. loadParameterTexts separates three outcomes: a load failure gives absent texts plus
 * the failure, a missing file gives absent texts alone, and a readable file gives its texts.
 */
#include "core/params/parameter_texts.h"

#include "core/common/numbers.h"
#include "core/common/xml_file.h"

namespace mosaicor {

ParameterTexts ParameterTexts::fromDocument(const pugi::xml_document& document) {
    ParameterTexts texts(true);
    // Comments and other non-element children of the root are skipped.
    for (pugi::xml_node child : document.document_element().children())
        if (child.type() == pugi::node_element) texts.set(child.name(), child.text().get());
    return texts;
}

// emplace leaves an existing key untouched, so the first of several equally named elements is
// kept.
void ParameterTexts::set(std::string name, std::string text) { texts_.emplace(std::move(name), std::move(text)); }

std::optional<std::string_view> ParameterTexts::text(std::string_view name) const {
    // The transparent std::less<> lets find take a string_view without building a string.
    const auto found = texts_.find(name);
    if (found == texts_.end()) return std::nullopt;
    return std::string_view(found->second);
}

std::int32_t ParameterTexts::number(std::string_view name, std::int32_t fallback) const {
    const auto value = text(name);
    if (!value) return fallback;
    return parseInt32(*value).value_or(fallback);
}

// A missing element gives nullopt, which never equals "1", so the switch is off.
bool ParameterTexts::switchOn(std::string_view name) const { return text(name) == "1"; }

ParameterLoad loadParameterTexts(const std::filesystem::path& file) {
    pugi::xml_document document;
    const XmlLoad load = loadXmlFile(file, document);
    // The failure is checked before the missing case, so a file that exists but cannot be loaded
    // stops the build.
    if (auto failure = xmlLoadFailure(file, load)) return {ParameterTexts::absent(), std::move(failure)};
    if (load.missing()) return {};
    return {ParameterTexts::fromDocument(document), std::nullopt};
}

} // namespace mosaicor
