#include "core/image/image_input.h"

#include <pugixml.hpp>

#include "core/common/numbers.h"
#include "core/common/xml_file.h"
#include "core/common/xml_rows.h"

namespace mosaicor {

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

void RowReader::failRequired(std::size_t field, const char* value) {
    if (value)
        fail(BuildFailure::Kind::NotANumber, field, value);
    else
        fail(BuildFailure::Kind::MissingAttribute, field, {});
}

std::int32_t RowReader::number(std::size_t field, std::int32_t fallback) const {
    const char* value = valueOf(field);
    std::int32_t number = fallback;
    return value && parseInt32(value, number) ? number : fallback;
}

bool RowReader::equals(std::size_t field, std::string_view value) const {
    const char* stored = valueOf(field);
    return stored && sameZeroTerminated(stored, value);
}

} // namespace mosaicor
