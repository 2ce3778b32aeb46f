#pragma once

#include <cstdint>
#include <span>

#include "core/common/address.h"
#include "core/image/byte_image.h"

namespace mosaicor {

inline constexpr std::size_t kBlockSize = 2048;
inline constexpr std::size_t kBlockSumOffset = 2044;

// The parameter record: bytes 0 to 711 are the block's first 712 bytes, bytes 712 to 843
// land at block offsets 1912 to 2043 (the block keeps 1200 zero bytes between them).
inline constexpr std::size_t kParamRecordSize = 844;
inline constexpr std::size_t kParamRecordSplit = 712;
inline constexpr std::size_t kParamBlockGap = 1200;

using ParamRecord = ByteRecord<kParamRecordSize>;
// Aux_Param_Block, and the PROFIBUS slave and Ethernet blocks: 2048-byte records written as
// they stand with Block_Sum in their last four bytes.
using BlockRecord = ByteRecord<kBlockSize>;

// The unsigned 32-bit sum of bytes 0 to 2043 of a block.
std::uint32_t blockSum(std::span<const std::uint8_t> block);

// Init_Param_Record: every byte 0, then the defaults of the converter's parameter block.
void initParamRecord(ParamRecord& record);
// Init_Aux_Block.
void initAuxBlock(BlockRecord& block);

// Put_Param_Block: the record split around the zero gap, Block_Sum last.
std::size_t putParamBlock(ImageBuffer& buffer, std::size_t position, const ParamRecord& record);
// Put_Aux_Block and the blocks of the same scheme: Block_Sum into the record's last four
// bytes, then all 2048 bytes.
std::size_t putChecksummedBlock(ImageBuffer& buffer, std::size_t position, BlockRecord& block);

// The address octets of a parameter block, first octet first.
template <std::size_t N> void putAddress(ByteRecord<N>& record, std::size_t offset, const Ipv4Bytes& address) {
    for (std::size_t i = 0; i < address.size(); ++i) record.put8(offset + i, address[i]);
}
template <std::size_t N> void putAddress(ByteRecord<N>& record, const BankField& field, const Ipv4Bytes& address) {
    putAddress(record, field.offset, address);
}

} // namespace mosaicor
