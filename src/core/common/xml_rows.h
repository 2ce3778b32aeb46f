#pragma once

#include <cassert>
#include <cstddef>
#include <string_view>
#include <type_traits>

#include <pugixml.hpp>

#include "core/common/text.h"

namespace mosaicor {

// Whether a zero-terminated text (an attribute's name or value) equals `text`, which holds no
// zero byte (names and keywords of the code). Compared in place: attribute names are a few
// characters long, quicker to compare than a call to strncmp. The zero that ends `stored`
// differs from every byte of `text`, so the loop never reads past it.
inline bool sameZeroTerminated(const char* stored, std::string_view text) {
    assert(text.find('\0') == std::string_view::npos);
    for (std::size_t i = 0; i < text.size(); ++i)
        if (stored[i] != text[i]) return false;
    return stored[text.size()] == '\0';
}

// The same with ASCII letters in either case.
inline bool sameZeroTerminatedIgnoringCase(const char* stored, std::string_view text) {
    assert(text.find('\0') == std::string_view::npos);
    for (std::size_t i = 0; i < text.size(); ++i)
        if (!sameLetterIgnoringCase(stored[i], text[i])) return false;
    return stored[text.size()] == '\0';
}

// Whether a zero-terminated text, blanks around it left out, is `keyword` with ASCII letters
// in either case, as list cells are compared. `keyword` holds no zero byte and no blanks at
// its ends. Compared in place, without measuring the text first: a zero in `stored` matches
// no byte of `keyword`, so the loop stops there.
inline bool sameKeywordIgnoringCase(const char* stored, std::string_view keyword) {
    assert(keyword.find('\0') == std::string_view::npos);
    while (*stored != '\0' && isBlank(*stored)) ++stored;
    for (std::size_t i = 0; i < keyword.size(); ++i)
        if (!sameLetterIgnoringCase(stored[i], keyword[i])) return false;
    for (const char* rest = stored + keyword.size(); *rest != '\0'; ++rest)
        if (!isBlank(*rest)) return false;
    return true;
}

// Calls `visit(child, name)` for each element among the children of `parent`, in document
// order. Sibling links rather than range iterators, and the name read first: with the options
// project files are parsed with, only elements have names (declarations and processing
// instructions are not kept), so only a nameless node costs the library call for its type.
template <typename Visit> void forEachElement(const pugi::xml_node& parent, Visit visit) {
    for (pugi::xml_node child = parent.first_child();; child = child.next_sibling()) {
        const char* name = child.name();
        if (*name == '\0') {
            if (!child) return;
            if (child.type() != pugi::node_element) continue;
        }
        visit(child, name);
    }
}

// Matches a row element's attributes to the `count` names `nameAt(i)` in one pass, calling
// `found(i, attribute)` for each attribute that has one of the names (a name given twice is
// found twice; the caller keeps the first). Files the tool wrote hold the attributes in the
// names' order, some of them left out, so each search starts at the name after the last match.
// A `found` that returns bool ends the pass by returning true, once it has all it needs.
template <typename NameAt, typename Found>
void matchAttributes(const pugi::xml_node& row, int count, NameAt nameAt, Found found) {
    constexpr bool canStop = std::is_same_v<std::invoke_result_t<Found&, int, const pugi::xml_attribute&>, bool>;
    int next = 0;
    for (pugi::xml_attribute attribute = row.first_attribute();; attribute = attribute.next_attribute()) {
        // pugixml gives the empty name past the last attribute, and a parsed attribute always
        // has a name: the end is told from the name, which saves a library call per attribute.
        // Only an attribute made nameless in memory takes the second look.
        const char* name = attribute.name();
        if (*name == '\0') {
            if (!attribute) break;
            continue;
        }
        int index = next;
        for (int step = 0; step < count; ++step, index = index + 1 == count ? 0 : index + 1) {
            if (!sameZeroTerminated(name, nameAt(index))) continue;
            next = index + 1 == count ? 0 : index + 1;
            if constexpr (canStop) {
                if (found(index, attribute)) return;
            } else {
                found(index, attribute);
            }
            break;
        }
    }
}

} // namespace mosaicor
