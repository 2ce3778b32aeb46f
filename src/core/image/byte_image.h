#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/image/bank_field.h"

namespace mosaicor {

namespace byte_image_detail {
// The stores that are not one of a whole field inside the record: widths other than 1, 2 and 4,
// and fields that reach past the end of `bytes`, whose bytes outside are not written.
void storeLittleEndianByBytes(std::span<std::uint8_t> bytes, std::size_t offset, std::uint64_t value,
                              std::size_t width);
} // namespace byte_image_detail

// Stores the low `width` bytes of value at offset, least significant byte first. Bytes that
// would fall outside `bytes` are not written. Inline: a build stores some ten thousand fields,
// most of them whole inside their record, each in one store of its width.
inline void storeLittleEndian(std::span<std::uint8_t> bytes, std::size_t offset, std::uint64_t value,
                              std::size_t width) {
    if (std::endian::native == std::endian::little && offset <= bytes.size() && width <= bytes.size() - offset) {
        std::uint8_t* const at = bytes.data() + offset;
        switch (width) {
        case 1:
            *at = static_cast<std::uint8_t>(value);
            return;
        case 2: {
            const auto low = static_cast<std::uint16_t>(value);
            std::memcpy(at, &low, 2);
            return;
        }
        case 4: {
            const auto low = static_cast<std::uint32_t>(value);
            std::memcpy(at, &low, 4);
            return;
        }
        default:
            break;
        }
    }
    byte_image_detail::storeLittleEndianByBytes(bytes, offset, value, width);
}

// A number field of the record held in `bytes`, at the width of its kind.
inline void putField(std::span<std::uint8_t> bytes, const BankField& field, std::uint32_t value) {
    storeLittleEndian(bytes, field.offset, value, field.size());
}

std::uint64_t loadLittleEndian(std::span<const std::uint8_t> bytes, std::size_t offset, std::size_t width);

// A text as the image holds it: one byte per character (the low eight bits of its code
// point), from the start of the field, clipped to the field width. The rest of the field is
// left as it is. UTF-8 that does not decode counts one character per byte.
void storeText(std::span<std::uint8_t> bytes, std::size_t offset, std::size_t width, std::string_view text);
// The whole text in that form, one byte per character.
std::string imageText(std::string_view text);

// A fixed-size record addressed by byte offset: parameter blocks, table entries.
template <std::size_t N> class ByteRecord {
public:
    static constexpr std::size_t kSize = N;

    void clear() { bytes_.fill(0); }
    void put8(std::size_t offset, std::uint32_t value) { storeLittleEndian(bytes_, offset, value, 1); }
    void put16(std::size_t offset, std::uint32_t value) { storeLittleEndian(bytes_, offset, value, 2); }
    void put32(std::size_t offset, std::uint32_t value) { storeLittleEndian(bytes_, offset, value, 4); }
    void putText(std::size_t offset, std::size_t width, std::string_view text) {
        storeText(bytes_, offset, width, text);
    }
    // A number field at the width of its kind; a text field clipped to its width.
    void put(const BankField& field, std::uint32_t value) { putField(bytes_, field, value); }
    void putText(const BankField& field, std::string_view text) { storeText(bytes_, field.offset, field.width, text); }
    std::uint32_t get(const BankField& field) const {
        return static_cast<std::uint32_t>(loadLittleEndian(bytes_, field.offset, field.size()));
    }
    // The field's bytes copied from the same field of another record.
    template <std::size_t M>
    void copyField(const ByteRecord<M>& from, const BankField& fromField, const BankField& field) {
        copyFrom(from, fromField.offset, field.offset, field.size());
    }
    // Copies `count` bytes of `from` at the same offset (copies between blocks).
    template <std::size_t M>
    void copyFrom(const ByteRecord<M>& from, std::size_t fromOffset, std::size_t offset, std::size_t count) {
        for (std::size_t i = 0; i < count && fromOffset + i < M && offset + i < N; ++i)
            bytes_[offset + i] = from.bytes()[fromOffset + i];
    }
    std::uint32_t get8(std::size_t offset) const {
        return static_cast<std::uint32_t>(loadLittleEndian(bytes_, offset, 1));
    }
    std::uint32_t get16(std::size_t offset) const {
        return static_cast<std::uint32_t>(loadLittleEndian(bytes_, offset, 2));
    }
    std::uint32_t get32(std::size_t offset) const {
        return static_cast<std::uint32_t>(loadLittleEndian(bytes_, offset, 4));
    }

    std::span<const std::uint8_t, N> bytes() const { return bytes_; }
    std::span<std::uint8_t, N> bytes() { return bytes_; }

private:
    std::array<std::uint8_t, N> bytes_{};
};

// One image buffer: a fixed capacity and a fill length. Section writers write through an
// ImageWriter; a write that would pass the end writes nothing and marks the buffer
// overflowed, so a layout that does not fit is a build failure, never a stray write.
class ImageBuffer {
public:
    explicit ImageBuffer(std::size_t capacity) : bytes_(capacity, 0) {}

    std::size_t capacity() const { return bytes_.size(); }
    std::size_t length() const { return length_; }
    // Before the first section of a build: fill length 0, and the bytes an earlier build laid
    // out are zeroed so that nothing of it can reach a file.
    void start();
    void setLength(std::size_t length);

    bool overflowed() const { return overflowEnd_ > 0; }
    // The end position the refused write asked for.
    std::size_t overflowEnd() const { return overflowEnd_; }

    // The first `count` bytes (at most the capacity).
    std::span<const std::uint8_t> head(std::size_t count) const;
    std::span<const std::uint8_t> filled() const { return head(length_); }

private:
    friend class ImageWriter;
    // Inline with `putBytes`: the tables' records are written one call each.
    bool reserve(std::size_t position, std::size_t count) {
        if (position > bytes_.size() || count > bytes_.size() - position) {
            if (!overflowed()) overflowEnd_ = position + count;
            return false;
        }
        used_ = std::max(used_, position + count);
        return true;
    }

    std::vector<std::uint8_t> bytes_;
    std::size_t length_ = 0;
    std::size_t used_ = 0; // highest end written since the last start
    std::size_t overflowEnd_ = 0;
};

// The little-endian writer of the section writers: it moves on from a start position and
// cannot write past the end of its buffer.
class ImageWriter {
public:
    ImageWriter(ImageBuffer& buffer, std::size_t position) : buffer_(buffer), position_(position) {}

    void put8(std::uint32_t value) { putNumber(value, 1); }
    void put16(std::uint32_t value) { putNumber(value, 2); }
    void put32(std::uint32_t value) { putNumber(value, 4); }
    void putBytes(std::span<const std::uint8_t> bytes) {
        if (buffer_.reserve(position_, bytes.size()) && !bytes.empty())
            std::memcpy(buffer_.bytes_.data() + position_, bytes.data(), bytes.size());
        position_ += bytes.size();
    }
    void putZeros(std::size_t count);
    // The next `count` bytes, for a record whose fields are put there in place (see putField),
    // and the writer moved past them; empty when they would pass the end, which marks the
    // buffer overflowed as the other writes do. A record built elsewhere and copied in costs
    // a stall: the copy's wide loads wait for the narrow stores of its fields.
    std::span<std::uint8_t> take(std::size_t count) {
        std::span<std::uint8_t> bytes;
        if (buffer_.reserve(position_, count)) bytes = std::span(buffer_.bytes_).subspan(position_, count);
        position_ += count;
        return bytes;
    }

    std::size_t position() const { return position_; }

private:
    void putNumber(std::uint64_t value, std::size_t width);

    ImageBuffer& buffer_;
    std::size_t position_;
};

} // namespace mosaicor
