#include "core/image/image_input.h"

#include <pugixml.hpp>

#include "core/common/numbers.h"
#include "core/common/xml_file.h"
#include "core/common/xml_rows.h"

namespace mosaicor {

RowReader::RowReader(const TableRow& row, RowFields fields, std::string_view file, std::string_view section,
                     int rowNumber)
    : fields_(fields), file_(file), section_(section), rowNumber_(rowNumber) {
    const std::uint32_t all = (1u << fields_.size()) - 1;
    matchAttributes(
        row.node(), static_cast<int>(fields_.size()), [&](int i) { return fields_[static_cast<std::size_t>(i)]; },
        [&](int i, const pugi::xml_attribute& attribute) {
            const std::uint32_t bit = 1u << i;
            if ((found_ & bit) == 0) {
                found_ |= bit;
                values_[static_cast<std::size_t>(i)] = attribute.value();
            }
            // The attributes after the last field's (a row's mnemonic, say) are not read.
            return found_ == all;
        });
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
