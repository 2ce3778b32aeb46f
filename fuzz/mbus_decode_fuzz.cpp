#include <cstdint>
#include <span>

#include "../tests/support/json_check.h"
#include "core/mbus/decode_json.h"
#include "core/mbus/mbus_decoder.h"
#include "core/mbus/mbus_frame.h"

// Bytes from any device on the bus: the frame check, then the decoder as a first and as a
// further telegram of the same meter, whether or not the frame passed; the decode as JSON
// always parses.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> telegram(data, size);
    (void)mosaicor::isDataTelegram(telegram);
    mosaicor::TSlave_MBus slave;
    const auto first = mosaicor::decodeTelegram(telegram, slave, true);
    const auto second = mosaicor::decodeTelegram(telegram, slave, false);
    if (first.records != second.records || slave.List_Var.size() != first.records + second.records) __builtin_trap();
    for (const mosaicor::TVariable_MBus& v : slave.List_Var) {
        if (v.ValueStr.offset + v.ValueStr.length > slave.texts.size()) __builtin_trap();
        if (v.Desc_Type_Data.offset + v.Desc_Type_Data.length > slave.texts.size()) __builtin_trap();
    }
    if (!mosaicor::testing::JsonCheck::valid(mosaicor::decodeJson(slave, {first, second}))) __builtin_trap();
    return 0;
}
