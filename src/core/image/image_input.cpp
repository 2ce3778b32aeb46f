/*
 * Records a RowReader failure with its file, section, row number and attribute name, keeping only
 * the first failure of a row.
 */
#include "core/image/image_input.h"

namespace mosaicor {

void RowReader::fail(BuildFailure::Kind kind, std::size_t field, std::string_view detail) {
    // Later failures are dropped, so the report names the first bad attribute of the row.
    if (failure_) return;
    BuildFailure failure;
    failure.kind = kind;
    failure.file = file_;
    failure.section = section_;
    failure.row = rowNumber_;
    // A field index outside the row's name list leaves the attribute name empty instead of reading
    // past the span.
    failure.attribute = field < fields_.size() ? fields_[field] : std::string_view{};
    failure.detail = detail;
    failure_ = std::move(failure);
}

void RowReader::failRequired(std::size_t field, const char* value) {
    // A text that is present but did not parse is reported as NotANumber and carries the text as
    // its detail.
    if (value)
        fail(BuildFailure::Kind::NotANumber, field, value);
    else
        fail(BuildFailure::Kind::MissingAttribute, field, {});
}

} // namespace mosaicor
