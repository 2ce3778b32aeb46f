#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "core/project/settings.h"

// Any settings text: what was read, saved and read again gives the same settings.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const mosaicor::Settings settings =
        mosaicor::parseSettings(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!(mosaicor::parseSettings(mosaicor::settingsXml(settings)) == settings)) std::abort();
    return 0;
}
