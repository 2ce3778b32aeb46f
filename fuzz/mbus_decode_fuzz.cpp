#include <cstdint>
#include <span>
#include <vector>

#include "core/mbus/mbus_decoder.h"
#include "core/mbus/mbus_frame.h"

namespace {

// The decoder as a first and as a further telegram of the same meter: the same records each
// time, every text inside the slave's store.
void decodeTwice(std::span<const std::uint8_t> telegram) {
    mosaicor::TSlave_MBus slave;
    const auto first = mosaicor::decodeTelegram(telegram, slave, true);
    const auto second = mosaicor::decodeTelegram(telegram, slave, false);
    if (first.records != second.records || slave.List_Var.size() != first.records + second.records) __builtin_trap();
    if (first.endOffset > telegram.size()) __builtin_trap();
    if (first.end == mosaicor::MBusDecodeEnd::UnknownCi && first.records != 0) __builtin_trap();
    for (const mosaicor::TVariable_MBus& v : slave.List_Var) {
        if (v.ValueStr.offset + v.ValueStr.length > slave.texts.size()) __builtin_trap();
        if (v.Desc_Type_Data.offset + v.Desc_Type_Data.length > slave.texts.size()) __builtin_trap();
        if (v.unit.offset + v.unit.length > slave.texts.size()) __builtin_trap();
    }
}

} // namespace

// Bytes from any device on the bus: the frame check, then the decoder whether or not the frame
// passed, as it came and under every CI field in turn, so that each structure the decoder reads
// (and the refusal of the others) sees every input.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> telegram(data, size);
    (void)mosaicor::isDataTelegram(telegram);
    decodeTwice(telegram);
    if (size <= mosaicor::kCiOffset) return 0;
    std::vector<std::uint8_t> copy(data, data + size);
    for (int ci = 0; ci < 256; ++ci) {
        copy[mosaicor::kCiOffset] = static_cast<std::uint8_t>(ci);
        decodeTwice(copy);
    }
    return 0;
}
