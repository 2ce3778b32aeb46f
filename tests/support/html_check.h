#pragma once

#include <string>
#include <string_view>

#include <pugixml.hpp>

namespace mosaicor::testing {

// Parses an HTML document in the strict form the tool writes: every element closed, every
// "&" the start of a character reference. An unbalanced tag or an unescaped "<" or "&" from
// a project's text fails here, where a lenient HTML parser would repair it silently.
struct StrictHtml {
    pugi::xml_document document;
    std::string error; // empty when the document is well formed

    explicit StrictHtml(std::string_view html) {
        for (std::size_t at = html.find('&'); at != std::string_view::npos; at = html.find('&', at + 1)) {
            const std::string_view rest = html.substr(at);
            bool known = false;
            for (std::string_view entity : {"&amp;", "&lt;", "&gt;", "&quot;", "&#"})
                known = known || rest.starts_with(entity);
            if (!known) {
                error = "a bare & at byte " + std::to_string(at);
                return;
            }
        }
        const pugi::xml_parse_result parsed =
            document.load_buffer(html.data(), html.size(), pugi::parse_default | pugi::parse_doctype);
        if (!parsed)
            error = std::string(parsed.description()) + " at byte " + std::to_string(parsed.offset);
        else if (!document.child("html").child("head") || !document.child("html").child("body"))
            error = "no html element with head and body";
    }
};

// The text of an element and its descendants.
inline std::string textOf(const pugi::xml_node& node) {
    std::string text;
    for (const pugi::xml_node& child : node.children())
        text += child.type() == pugi::node_pcdata ? std::string(child.value()) : textOf(child);
    return text;
}

} // namespace mosaicor::testing
