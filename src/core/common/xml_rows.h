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

// Matches a row element's attributes to the `count` names `nameAt(i)` in one pass, calling
// `found(i, attribute)` for each attribute that has one of the names (a name given twice is
// found twice; the caller keeps the first). Files the tool wrote hold the attributes in the
// names' order, some of them left out, so each search starts at the name after the last match.
// A `found` that returns bool ends the pass by returning true, once it has all it needs.
template <typename NameAt, typename Found>
void matchAttributes(const pugi::xml_node& row, int count, NameAt nameAt, Found found) {
    constexpr bool canStop = std::is_same_v<std::invoke_result_t<Found&, int, const pugi::xml_attribute&>, bool>;
    int next = 0;
    for (pugi::xml_attribute attribute = row.first_attribute(); attribute; attribute = attribute.next_attribute()) {
        const char* name = attribute.name();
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
