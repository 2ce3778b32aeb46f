#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/descr/eds.h"

// Any bytes as the PDO_CANopen.xml or SDO_Server_CANopen.xml (first byte) that the EDS step
// gathers from; the EDS text is built from what was read.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    static const std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("mosaicor-eds-fuzz-" + std::to_string(::getpid()) + ".xml");
    static const std::filesystem::path missing = file.string() + ".missing";
    std::ofstream(file, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data + 1), static_cast<std::streamsize>(size - 1));
    const bool pdo = (data[0] & 1) != 0;
    const mosaicor::EdsContentRead read =
        pdo ? mosaicor::loadEdsContent(file, missing) : mosaicor::loadEdsContent(missing, file);
    if (!read.fault) (void)mosaicor::edsText(*mosaicor::Variant::fromCode(8), read.content, {});
    return 0;
}
