#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <pugixml.hpp>

#include "core/common/numbers.h"
#include "core/common/table_data.h"
#include "core/common/xml_rows.h"
#include "core/image/build_failure.h"
#include "core/params/parameter_texts.h"

namespace mosaicor {

// The compiler reads project files by its own rules, which keep apart what the windows'
// models merge: an element or attribute that is missing, one whose text is not a number,
// and every row of a file in document order. These are the values it reads them into.

// The attributes a section writer reads from each row of a section, by name; it asks for
// them by their position in this list.
using RowFields = std::span<const std::string_view>;

// Reads the attributes of one row for a section writer, keeping the first failure with its
// file, section, row and attribute. An attribute given twice counts the first time, as in the
// table windows.
class RowReader {
public:
    static constexpr std::size_t kMaxFields = 16;

    // `wanted`: the bits (fieldBits) of the only fields read; the row's other attributes are
    // not looked at once those are found.
    template <const auto& Names>
    RowReader(const TableRow& row, FieldNames<Names> names, std::string_view file, std::string_view section,
              int rowNumber, std::uint32_t wanted = ~std::uint32_t{0})
        : fields_(Names), texts_(row.node(), names, wanted), file_(file), section_(section), rowNumber_(rowNumber) {}

    std::optional<std::string_view> text(std::size_t field) const {
        const char* value = valueOf(field);
        if (!value) return std::nullopt;
        return std::string_view(value);
    }
    // The text, or "" after recording the failure when it is missing.
    std::string_view requiredText(std::size_t field) {
        const char* value = valueOf(field);
        if (value) return value;
        failRequired(field, nullptr);
        return {};
    }
    // The number, or 0 after recording the failure when it is missing or not an integer.
    // Inline: the image builders read most of their cells this way.
    std::int32_t requiredNumber(std::size_t field) {
        const char* value = valueOf(field);
        std::int32_t number = 0;
        if (value && parseInt32(value, number)) return number;
        failRequired(field, value);
        return 0;
    }
    // Whether the text, blanks around it left out, is `keyword` in either case; false after
    // recording the failure when it is missing. Inline, as `requiredNumber`.
    bool requiredKeyword(std::size_t field, std::string_view keyword) {
        const char* value = valueOf(field);
        if (value) return sameKeywordIgnoringCase(value, keyword);
        failRequired(field, nullptr);
        return false;
    }
    // Whether the text, blanks around it left out, is `keyword` in either case; a missing
    // attribute is not.
    bool isKeyword(std::size_t field, std::string_view keyword) const {
        const char* value = valueOf(field);
        return value && sameKeywordIgnoringCase(value, keyword);
    }
    // Whether the text is `text` with letters in either case; a missing attribute is not.
    bool equalsIgnoringCase(std::size_t field, std::string_view text) const {
        const char* value = valueOf(field);
        return value && sameZeroTerminatedIgnoringCase(value, text);
    }
    // The number, or `fallback` when it is missing or not an integer.
    std::int32_t number(std::size_t field, std::int32_t fallback) const {
        const char* value = valueOf(field);
        std::int32_t number = fallback;
        return value && parseInt32(value, number) ? number : fallback;
    }
    // Whether the attribute's text equals `value` exactly; a missing attribute is not.
    bool equals(std::size_t field, std::string_view value) const {
        const char* stored = valueOf(field);
        return stored && sameZeroTerminated(stored, value);
    }

    const std::optional<BuildFailure>& failure() const { return failure_; }

private:
    void fail(BuildFailure::Kind kind, std::size_t field, std::string_view detail);
    // Records a required attribute that is missing (`value` null) or not a number.
    void failRequired(std::size_t field, const char* value);

    RowFields fields_;
    const char* valueOf(std::size_t field) const { return field < fields_.size() ? texts_[field] : nullptr; }

    FoundTexts<kMaxFields> texts_;
    std::string_view file_;
    std::string_view section_;
    int rowNumber_;
    std::optional<BuildFailure> failure_;
};

} // namespace mosaicor
