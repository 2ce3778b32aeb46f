#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "core/tables/table_types.h"

namespace mosaicor {

// A registered table type and a variant that has it, picked by two input bytes: the first
// the type among all registered ones, the second one of the variants with that type. A new
// table type is fuzzed as soon as it is registered.
struct PickedTable {
    const TableType* type;
    Variant variant;
};

inline std::optional<PickedTable> pickTable(std::uint8_t typeByte, std::uint8_t variantByte) {
    const auto types = tableTypes();
    const TableType* type = types[typeByte % types.size()];
    std::vector<Variant> variants;
    for (const int code : Variant::allCodes())
        if (const Variant variant = *Variant::fromCode(code); hasTableType(variant, *type)) variants.push_back(variant);
    if (variants.empty()) return std::nullopt;
    return PickedTable{type, variants[variantByte % variants.size()]};
}

} // namespace mosaicor
