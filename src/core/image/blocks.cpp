#include "core/image/blocks.h"

#include <numeric>

namespace mosaicor {

std::uint32_t blockSum(std::span<const std::uint8_t> block) {
    const auto summed = block.first(std::min(block.size(), kBlockSumOffset));
    return std::accumulate(summed.begin(), summed.end(), std::uint32_t{0});
}

void initParamRecord(ParamRecord& record) {
    record.clear();
    record.put32(0, 125000);
    record.put32(12, 9600);
    record.put16(16, 8);
    record.put16(52, 10000);
    record.put16(54, 10001);
    record.put16(56, 10001);
    record.put32(60, 9600);
    record.put16(64, 8);
    record.put8(131, 255);
}

void initAuxBlock(BlockRecord& block) {
    block.clear();
    block.put32(0, 250000);
    block.put32(4, 250000);
    block.put32(12, 9600);
    putAddress(block, 40, {192, 168, 2, 205});
    putAddress(block, 44, {255, 255, 255, 0});
    putAddress(block, 48, {255, 255, 255, 255});
    block.put16(52, 10000);
    block.put16(54, 10001);
    block.put16(56, 10001);
    for (std::size_t offset = 436; offset < 444; ++offset) block.put8(offset, 8);
}

std::size_t putParamBlock(ImageBuffer& buffer, std::size_t position, const ParamRecord& record) {
    const auto bytes = record.bytes();
    const auto head = bytes.first(kParamRecordSplit);
    const auto tail = bytes.subspan(kParamRecordSplit);
    const std::uint32_t sum = blockSum(head) + blockSum(tail);
    ImageWriter writer(buffer, position);
    writer.putBytes(head);
    writer.putZeros(kParamBlockGap);
    writer.putBytes(tail);
    writer.put32(sum);
    return writer.position();
}

std::size_t putChecksummedBlock(ImageBuffer& buffer, std::size_t position, BlockRecord& block) {
    block.put32(kBlockSumOffset, blockSum(block.bytes()));
    ImageWriter writer(buffer, position);
    writer.putBytes(block.bytes());
    return writer.position();
}

} // namespace mosaicor
