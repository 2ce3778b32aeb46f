#include <cstdint>
#include <span>

#include "core/net/advanced_codec.h"

// Any datagram from the converter's address, read against every reply a sender can expect.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using mosaicor::ExpectedReply;
    const mosaicor::Ipv4Bytes converter{192, 168, 2, 205};
    for (ExpectedReply expected : {ExpectedReply::None, ExpectedReply::Status, ExpectedReply::Errors,
                                   ExpectedReply::Transparent, ExpectedReply::SlavePolls, ExpectedReply::SinglePoll})
        (void)mosaicor::interpretReply(expected, converter, converter, std::span<const std::uint8_t>(data, size));
    return 0;
}
