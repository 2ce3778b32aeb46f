#include "core/image/image_input.h"

#include <pugixml.hpp>

#include "core/common/numbers.h"
#include "core/common/xml_file.h"
#include "core/common/xml_rows.h"

namespace mosaicor {

RowReader::RowReader(const TableRow& row, RowFields fields, std::string_view file, std::string_view section,
                     int rowNumber)
    : fields_(fields), file_(file), section_(section), rowNumber_(rowNumber) {
    matchAttributes(
        row.node(), static_cast<int>(fields_.size()), [&](int i) { return fields_[static_cast<std::size_t>(i)]; },
        [&](int i, const pugi::xml_attribute& attribute) {
            const char*& value = values_[static_cast<std::size_t>(i)];
            if (!value) value = attribute.value();
        });
}

std::optional<std::string_view> RowReader::text(std::size_t field) const {
    if (field >= fields_.size() || !values_[field]) return std::nullopt;
    return std::string_view(values_[field]);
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

std::string_view RowReader::requiredText(std::size_t field) {
    const auto value = text(field);
    if (!value) fail(BuildFailure::Kind::MissingAttribute, field, {});
    return value.value_or(std::string_view{});
}

std::int32_t RowReader::requiredNumber(std::size_t field) {
    const char* value = field < fields_.size() ? values_[field] : nullptr;
    if (!value) {
        fail(BuildFailure::Kind::MissingAttribute, field, {});
        return 0;
    }
    std::int32_t number = 0;
    if (!parseInt32(value, number)) fail(BuildFailure::Kind::NotANumber, field, value);
    return number;
}

std::int32_t RowReader::number(std::size_t field, std::int32_t fallback) const {
    const char* value = field < fields_.size() ? values_[field] : nullptr;
    std::int32_t number = fallback;
    return value && parseInt32(value, number) ? number : fallback;
}

bool RowReader::equals(std::size_t field, std::string_view value) const {
    return field < fields_.size() && values_[field] && sameZeroTerminated(values_[field], value);
}

} // namespace mosaicor
