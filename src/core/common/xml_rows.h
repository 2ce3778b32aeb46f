#pragma once

#include <array>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <string_view>
#include <type_traits>
#include <utility>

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

namespace xml_rows_detail {

// Calls `found(i, attribute)` and tells whether the pass goes on: a `found` that returns bool
// ends it by returning true. Inlined, as the callbacks are: one call site per name.
template <typename Found>
__attribute__((always_inline)) inline bool goesOn(Found& found, int index, const pugi::xml_attribute& attribute) {
    if constexpr (std::is_same_v<std::invoke_result_t<Found&, int, const pugi::xml_attribute&>, bool>)
        return !found(index, attribute);
    else
        found(index, attribute);
    return true;
}

// The pass of `matchAttributes` from `attribute` on, whose name is `name`; each search starts at
// the name `next`.
template <typename NameAt, typename Found>
void matchFrom(pugi::xml_attribute attribute, const char* name, int next, int count, NameAt nameAt, Found& found) {
    for (;; attribute = attribute.next_attribute(), name = attribute.name()) {
        // pugixml gives the empty name past the last attribute, and a parsed attribute always
        // has a name: the end is told from the name, which saves a library call per attribute.
        // Only an attribute made nameless in memory takes the second look.
        if (*name == '\0') {
            if (!attribute) return;
            continue;
        }
        int index = next;
        for (int step = 0; step < count; ++step, index = index + 1 == count ? 0 : index + 1) {
            if (!sameZeroTerminated(name, nameAt(index))) continue;
            next = index + 1 == count ? 0 : index + 1;
            if (!goesOn(found, index, attribute)) return;
            break;
        }
    }
}

// Whether a zero-terminated text equals the name `Names[I]`, compared with its characters as
// constants one after another. The first character that differs ends the comparison, and the
// zero that ends `stored` differs from every character of the name, so it never reads past it.
template <const auto& Names, std::size_t I> bool hasName(const char* stored) {
    return [stored]<std::size_t... K>(std::index_sequence<K...>) {
        return ((stored[K] == Names[I][K]) && ...) && stored[sizeof...(K)] == '\0';
    }
    (std::make_index_sequence<Names[I].size()>{});
}

template <std::size_t N> constexpr bool allDifferent(const std::string_view (&names)[N]) {
    for (std::size_t i = 0; i < N; ++i)
        for (std::size_t j = i + 1; j < N; ++j)
            if (names[i] == names[j]) return false;
    return true;
}

} // namespace xml_rows_detail

// Matches a row element's attributes to the `count` names `nameAt(i)` in one pass, calling
// `found(i, attribute)` for each attribute that has one of the names (a name given twice is
// found twice; the caller keeps the first). Files the tool wrote hold the attributes in the
// names' order, some of them left out, so each search starts at the name after the last match.
// A `found` that returns bool ends the pass by returning true, once it has all it needs.
template <typename NameAt, typename Found>
void matchAttributes(const pugi::xml_node& row, int count, NameAt nameAt, Found found) {
    const pugi::xml_attribute first = row.first_attribute();
    xml_rows_detail::matchFrom(first, first.name(), 0, count, nameAt, found);
}

// The same for names known when compiled (an array of string views with static storage),
// each compared with the constant characters of the names. The attributes that follow the
// names' order, some of them left out, are matched first, each against the names after the
// last match; from the first attribute out of that order on (an unknown name, one given twice,
// a file written by hand), each is matched against all of them.
template <const auto& Names, typename Found> void matchAttributes(const pugi::xml_node& row, Found found) {
    using namespace xml_rows_detail;
    static_assert(allDifferent(Names), "each name is found at one position");
    constexpr auto positions = std::make_index_sequence<std::size(Names)>{};
    pugi::xml_attribute attribute = row.first_attribute();
    const char* name = attribute.name();
    const bool inOrder = [&]<std::size_t... I>(std::index_sequence<I...>) {
        const auto match = [&]<std::size_t J>(std::integral_constant<std::size_t, J>) {
            if (!hasName<Names, J>(name)) return true;
            if (!goesOn(found, static_cast<int>(J), attribute)) return false;
            attribute = attribute.next_attribute();
            name = attribute.name();
            return true;
        };
        return (match(std::integral_constant<std::size_t, I>{}) && ...);
    }
    (positions);
    if (!inOrder) return;
    for (;; attribute = attribute.next_attribute(), name = attribute.name()) {
        // The end is told from the name, as in `matchFrom`.
        if (*name == '\0') {
            if (!attribute) return;
            continue;
        }
        int index = -1;
        [&]<std::size_t... I>(std::index_sequence<I...>) {
            (void)((hasName<Names, I>(name) && (index = static_cast<int>(I), true)) || ...);
        }
        (positions);
        if (index >= 0 && !goesOn(found, index, attribute)) return;
    }
}

// The list of names, an array of string views with static storage, given when compiled so
// that the rows' attribute names are compared with constant characters.
template <const auto& Names> struct FieldNames {};
template <const auto& Names> inline constexpr FieldNames<Names> fieldNames{};

// The bits of the given positions in a list of names: the fields a reader takes from a row.
constexpr std::uint32_t fieldBits(std::initializer_list<int> positions) {
    std::uint32_t bits = 0;
    for (const int position : positions) bits |= std::uint32_t{1} << position;
    return bits;
}

// The text of each of a row's attributes named in `Names`, found in one pass; of a name given
// twice the first counts, as in the table windows. The pass ends once every name marked in
// `wanted` is found: the attributes after the last of them (a row's mnemonic, say) are not
// read, so only the wanted names may be asked for.
template <std::size_t N> class FoundTexts {
public:
    static_assert(N <= 32, "found_ has a bit per name");

    template <const auto& Names>
    FoundTexts(const pugi::xml_node& row, FieldNames<Names>, std::uint32_t wanted = ~std::uint32_t{0})
        : wanted_(wanted & (~std::uint32_t{0} >> (32 - std::size(Names)))) {
        static_assert(std::size(Names) <= N);
        // Inlined at each of the pass's call sites, one per name: the calls and returns cost
        // more than the code they save.
        matchAttributes<Names>(
            row, [&](int i, const pugi::xml_attribute& attribute) __attribute__((always_inline)) {
                const std::uint32_t bit = std::uint32_t{1} << i;
                if ((found_ & bit) == 0) {
                    found_ |= bit;
                    texts_[static_cast<std::size_t>(i)] = attribute.value();
                }
                return (found_ & wanted_) == wanted_;
            });
    }
    // Not copied: only the entries of found attributes are set.
    FoundTexts(const FoundTexts&) = delete;
    FoundTexts& operator=(const FoundTexts&) = delete;

    // The attribute's text, or nullptr when the row has no such attribute.
    const char* operator[](std::size_t i) const {
        assert(i >= N || (wanted_ >> i & 1u) != 0);
        return i < N && (found_ >> i & 1u) != 0 ? texts_[i] : nullptr;
    }

private:
    // Only the entries marked in `found_` are set: clearing every entry for each row costs
    // more than matching its attributes.
    std::array<const char*, N> texts_;
    std::uint32_t wanted_;
    std::uint32_t found_ = 0;
};

} // namespace mosaicor
