#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <span>
#include <string>

namespace mosaicor {

// How a field's bytes read. NumberAddress: an address stored as a little-endian number whose
// most significant byte is the first octet (Modbus TCP and SNMP entries).
enum class BankFieldKind : std::uint8_t { U8, U16, U32, Hex8, Hex16, Hex32, Address, NumberAddress, Text, HexBytes };

// One field of a bank section: the section writers store through it and `image explain`
// reads it back, so each byte is described in one place.
struct BankField {
    std::size_t offset; // in its section or record
    BankFieldKind kind;
    std::size_t width; // bytes of Text and HexBytes fields; the other kinds give their own
    const char* name;

    constexpr std::size_t size() const {
        switch (kind) {
        case BankFieldKind::U8:
        case BankFieldKind::Hex8:
            return 1;
        case BankFieldKind::U16:
        case BankFieldKind::Hex16:
            return 2;
        case BankFieldKind::Text:
        case BankFieldKind::HexBytes:
            return width;
        default:
            return 4;
        }
    }
};

// Whether every field of a table lies within a section of `size` bytes.
constexpr bool fieldsFit(std::span<const BankField> fields, std::size_t size) {
    for (const BankField& field : fields)
        if (field.offset + field.size() > size) return false;
    return true;
}

// Field tables one after another, as one table.
template <std::size_t... N> constexpr auto joinFields(const BankField (&... tables)[N]) {
    std::array<BankField, (N + ...)> joined{};
    std::size_t next = 0;
    ((std::copy(std::begin(tables), std::end(tables), joined.begin() + next), next += N), ...);
    return joined;
}

// The field's value as `image explain` prints it; `bytes` starts where the field's offsets count from.
std::string renderField(std::span<const std::uint8_t> bytes, const BankField& field);

} // namespace mosaicor
