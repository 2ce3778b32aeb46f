#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/image/build_failure.h"
#include "core/variant/variant.h"

namespace mosaicor {

// One field of a bank file as a field engineer reads it: where it is, what it is, its value.
struct ExplainedField {
    std::size_t offset = 0; // in the file
    std::string name;
    std::string value;
    std::size_t size = 0; // bytes
};

// A section of the file with its fields; blocks carry their checksum verdict.
struct ExplainedSection {
    std::string name;
    std::size_t offset = 0;
    std::size_t size = 0;
    std::optional<bool> sumMatches; // parameter blocks only
    std::vector<ExplainedField> fields;
};

struct BankExplanation {
    std::vector<ExplainedSection> sections;
    std::optional<BuildFailure> failure; // the file does not fit the variant's plan, or is not explained yet
};

// Splits a bank file of the variant into its sections and names their fields. A file named
// as the plan names it is read as that file; under another name it is recognised by its size
// and layout (block sums included), and a file that fits none names the sizes expected.
// Unused slots of the tables written in full are left out.
BankExplanation explainBankFile(const Variant& variant, std::string_view fileName, std::span<const std::uint8_t> bytes);

} // namespace mosaicor
