#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include <pugixml.hpp>

#include "core/common/fault.h"

namespace mosaicor {

// ParGen.xml read by the image compiler's rules, which keep apart what the parameters model
// merges: an element that is missing and one whose text is not a number.
// The root's child elements of ParGen.xml by name, with their texts. `exists` is false when
// the project has no ParGen.xml.
class ParameterTexts {
public:
    static ParameterTexts absent() { return ParameterTexts(false); }
    static ParameterTexts empty() { return ParameterTexts(true); }
    static ParameterTexts fromDocument(const pugi::xml_document& document);

    bool exists() const { return exists_; }
    // The first child of that name; a later one of the same name is not seen.
    void set(std::string name, std::string text);

    std::optional<std::string_view> text(std::string_view name) const;
    // A number in the numeric-cell notation; `fallback` when the element is missing or its
    // text is not an integer.
    std::int32_t number(std::string_view name, std::int32_t fallback) const;
    // A switch is on when its text is exactly "1".
    bool switchOn(std::string_view name) const;

private:
    explicit ParameterTexts(bool exists) : exists_(exists) {}
    bool exists_;
    std::map<std::string, std::string, std::less<>> texts_;
};

// A missing file gives the absent value; a file that cannot be parsed or is not a regular
// file stops the build.
struct ParameterLoad {
    ParameterTexts texts = ParameterTexts::absent();
    std::optional<BuildFailure> failure;
};
ParameterLoad loadParameterTexts(const std::filesystem::path& file);

} // namespace mosaicor
