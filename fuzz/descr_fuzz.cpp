#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/descr/gsd.h"
#include "core/descr/mib.h"

// Any bytes as the project file a description step reads (ParGen.xml for the GSD, SNMP_Trap.xml
// for the MIB) of the variant the first byte picks; the texts are built from what was read.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    static const std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("mosaicor-descr-fuzz-" + std::to_string(::getpid()) + ".xml");
    static const int kCodes[] = {3, 23, 15, 21, 33};
    const mosaicor::Variant variant = *mosaicor::Variant::fromCode(kCodes[data[0] % std::size(kCodes)]);
    std::ofstream(file, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data + 1), static_cast<std::streamsize>(size - 1));
    if (mosaicor::hasGsdStep(variant)) {
        const mosaicor::GsdLengthRead read = mosaicor::readGsdLengths(variant, file);
        if (!read.fault) (void)mosaicor::gsdText(variant, read.lengths);
    } else {
        const mosaicor::MibObjectRead read = mosaicor::loadMibObjects(variant, file);
        (void)mosaicor::mibText(read.objects);
    }
    return 0;
}
