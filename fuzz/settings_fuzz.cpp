#include <cstdint>
#include <string_view>

#include "core/shell/settings.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const mosaicor::Settings settings =
        mosaicor::parseSettings(std::string_view(reinterpret_cast<const char*>(data), size));
    // A flag is only ever on or off, whatever the file held.
    volatile bool flags = settings.enableInternet || settings.enableUpdate;
    (void)flags;
    return 0;
}
