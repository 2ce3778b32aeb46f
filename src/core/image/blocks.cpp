/*
 * Lays out and checksums the 2048-byte parameter blocks of an image: the init functions clear a
 * record and then put its defaults, and the put functions fill Block_Sum and write the record
 * through an ImageWriter, returning the position after it.
 */
#include "core/image/blocks.h"

#include <numeric>

#include "core/image/block_fields.h"

namespace mosaicor {

std::uint32_t blockSum(std::span<const std::uint8_t> block) {
    // Bytes from offset 2044 on never count, so a sum already held there does not change the
    // result; shorter spans are summed whole.
    const auto summed = block.first(std::min(block.size(), kBlockSumOffset));
    return std::accumulate(summed.begin(), summed.end(), std::uint32_t{0});
}

void initParamRecord(ParamRecord& record) {
    namespace f = paramField;
    record.clear();
    record.put(f::kFieldbusBitRate, 125000);
    record.put(f::kSerialBitRate, 9600);
    record.put(f::kDataBits, 8);
    record.put(f::kPort, 10000);
    record.put(f::kPort2, 10001);
    record.put(f::kPort3, 10001);
    record.put(f::kSecondSerialBitRate, 9600);
    record.put(f::kSecondDataBits, 8);
    record.put(f::kByte131, 255);
}

void initAuxBlock(BlockRecord& block) {
    namespace f = auxField;
    block.clear();
    block.put(f::kFieldbusBitRate, 250000);
    block.put(f::kFieldbusBitRate2, 250000);
    block.put(f::kBitRate12, 9600);
    putAddress(block, f::kAddress.address, {192, 168, 2, 205});
    putAddress(block, f::kAddress.mask, {255, 255, 255, 0});
    putAddress(block, f::kAddress.gateway, {255, 255, 255, 255});
    block.put(f::kPort, 10000);
    block.put(f::kPort2, 10001);
    block.put(f::kPort3, 10001);
    block.put(f::kDataBits, 8);
    for (std::size_t i = 0; i < f::kDataBitsOfLines.width; ++i) block.put8(f::kDataBitsOfLines.offset + i, 8);
}

std::size_t putParamBlock(ImageBuffer& buffer, std::size_t position, const ParamRecord& record) {
    const auto bytes = record.bytes();
    const auto head = bytes.first(kParamRecordSplit);
    const auto tail = bytes.subspan(kParamRecordSplit);
    // The 1200 zero gap bytes add nothing, so head plus tail equals the sum over block offsets 0
    // to 2043: 712 + 1200 + 132 = 2044, which puts the sum in the block's last four bytes.
    const std::uint32_t sum = blockSum(head) + blockSum(tail);
    ImageWriter writer(buffer, position);
    writer.putBytes(head);
    writer.putZeros(kParamBlockGap);
    writer.putBytes(tail);
    writer.put32(sum); // Block_Sum
    return writer.position();
}

std::size_t putChecksummedBlock(ImageBuffer& buffer, std::size_t position, BlockRecord& block) {
    // This changes the caller's record before it is written.
    block.put(blockField::kBlockSum, blockSum(block.bytes()));
    ImageWriter writer(buffer, position);
    writer.putBytes(block.bytes());
    return writer.position();
}

} // namespace mosaicor
