/*
 * Little-endian number stores and loads, the one-byte-per-character text form, and the bookkeeping
 * of ImageBuffer and ImageWriter. Every store and load is clipped to the span it works on. Each
 * writer call first asks the buffer to reserve its range. A refused range writes nothing, but the
 * writer's position still advances, so a later position() still shows where the layout wanted to
 * end.
 */
#include "core/image/byte_image.h"

#include <algorithm>
#include <cstring>

namespace mosaicor {

void byte_image_detail::storeLittleEndianByBytes(std::span<std::uint8_t> bytes, std::size_t offset, std::uint64_t value,
                                                 std::size_t width) {
    // The test offset < bytes.size() comes before the subtraction, so bytes.size() - offset can
    // never wrap around. Example: over 6 bytes, offset 4 and width 4 write bytes 4 and 5 only,
    // which hold the two low bytes of value.
    for (std::size_t i = 0; i < width && offset < bytes.size() && i < bytes.size() - offset; ++i)
        bytes[offset + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

std::uint64_t loadLittleEndian(std::span<const std::uint8_t> bytes, std::size_t offset, std::size_t width) {
    std::uint64_t value = 0;
    // This is clipped the same way as the store, and bytes past the end read as zero: over 6
    // bytes, offset 4 and width 4 give just the two bytes at 4 and 5.
    for (std::size_t i = 0; i < width && offset < bytes.size() && i < bytes.size() - offset; ++i)
        value |= std::uint64_t{bytes[offset + i]} << (8 * i);
    return value;
}

namespace {

// The code point starting at text[at] and the number of bytes it takes; a byte that does not
// start a well-formed sequence is one character of its own value.
std::pair<std::uint32_t, std::size_t> nextCharacter(std::string_view text, std::size_t at) {
    const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(text[i]); };
    const std::uint8_t lead = byte(at);
    std::size_t length = 1;
    std::uint32_t code = lead;
    // A lead byte outside the three ranges keeps length 1, so it passes through as one character
    // of its own value.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        code = lead & 0x1Fu;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        code = lead & 0x0Fu;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        code = lead & 0x07u;
    }
    // A sequence cut off by the end of the text gives back only its lead byte, and decoding goes
    // on at the byte after it.
    if (length == 1 || at + length > text.size()) return {lead, 1};
    for (std::size_t i = 1; i < length; ++i) {
        // Each following byte must have the form 10xxxxxx. Example: "\xC3\xA9" gives (0x03 << 6) |
        // 0x29 = 0xE9, with length 2.
        if ((byte(at + i) & 0xC0u) != 0x80u) return {lead, 1};
        code = (code << 6) | (byte(at + i) & 0x3Fu);
    }
    return {code, length};
}

} // namespace

void storeText(std::span<std::uint8_t> bytes, std::size_t offset, std::size_t width, std::string_view text) {
    if (offset >= bytes.size()) return;
    // The field end is clipped to the buffer. The text is then cut by characters, not by bytes, so
    // a two-byte character fills one field byte.
    const std::size_t end = offset + std::min(width, bytes.size() - offset);
    std::size_t at = 0;
    for (std::size_t out = offset; out < end && at < text.size(); ++out) {
        const auto [code, length] = nextCharacter(text, at);
        // Only the low byte of a code point is kept: U+20AC is stored as 0xAC.
        bytes[out] = static_cast<std::uint8_t>(code);
        at += length;
    }
}

std::string imageText(std::string_view text) {
    std::string bytes;
    for (std::size_t at = 0; at < text.size();) {
        const auto [code, length] = nextCharacter(text, at);
        bytes.push_back(static_cast<char>(code & 0xFF));
        at += length;
    }
    return bytes;
}

void ImageBuffer::start() {
    // Only the prefix up to used_ is zeroed, so the cost follows the size of the last build, not
    // the capacity. used_ can never pass the size, because reserve raises it only after its bounds
    // test passes.
    std::fill(bytes_.begin(), bytes_.begin() + static_cast<std::ptrdiff_t>(used_), std::uint8_t{0});
    used_ = 0;
    length_ = 0;
    // overflowed() tests overflowEnd_ > 0, so this reset is what clears a refusal left by the
    // previous build.
    overflowEnd_ = 0;
}

void ImageBuffer::setLength(std::size_t length) { length_ = std::min(length, bytes_.size()); }

std::span<const std::uint8_t> ImageBuffer::head(std::size_t count) const {
    return std::span<const std::uint8_t>(bytes_).first(std::min(count, bytes_.size()));
}

void ImageWriter::putNumber(std::uint64_t value, std::size_t width) {
    // The position advances even when the reservation is refused, so later writes go on being
    // refused and put() keeps counting the size the layout wanted.
    if (buffer_.reserve(position_, width)) storeLittleEndian(buffer_.bytes_, position_, value, width);
    position_ += width;
}

void ImageWriter::putZeros(std::size_t count) {
    if (buffer_.reserve(position_, count))
        std::fill_n(buffer_.bytes_.begin() + static_cast<std::ptrdiff_t>(position_), count, std::uint8_t{0});
    position_ += count;
}

} // namespace mosaicor
