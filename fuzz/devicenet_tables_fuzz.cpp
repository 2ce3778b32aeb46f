#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string_view>

#include "core/tables/area_map.h"
#include "core/tables/devicenet_tables.h"
#include "scratch_files.h"

using mosaicor::fuzz::scratch;
using mosaicor::fuzz::write;

// DNETM_Net.xml, DNETM_DefOff.xml and ParGen.xml separated by "\n@@\n": the network window's
// load and check, then the offset window's show, check and save text, and the area map.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view rest(reinterpret_cast<const char*>(data), size);
    const std::filesystem::path files[] = {scratch() / "DNETM_Net.xml", scratch() / "DNETM_DefOff.xml",
                                           scratch() / "ParGen.xml"};
    for (const std::filesystem::path& file : files) {
        const auto separator = rest.find("\n@@\n");
        write(file, rest.substr(0, separator));
        rest = separator == std::string_view::npos ? std::string_view() : rest.substr(separator + 4);
    }
    const mosaicor::Variant variant = *mosaicor::Variant::fromCode(1);
    mosaicor::DeviceNetNetwork network(variant);
    network.show(files[2], files[0]);
    (void)network.check();
    mosaicor::DeviceNetOffsets offsets(variant);
    offsets.show(files[2], files[0], files[1]);
    (void)offsets.check();
    // Writing every byte row of slaves of up to 65535 bytes is the save's job, not the
    // fuzzer's: the text is made only for small networks.
    std::size_t bytes = 0;
    for (const mosaicor::DeviceNetSlave& slave : offsets.slaves())
        bytes += static_cast<std::size_t>(slave.in.count() + slave.out.count());
    if (bytes < 20000) (void)offsets.serialize();
    // The area map of the saved files, and of the offsets as the window holds them.
    const auto fileOf = [](const mosaicor::TableType& type) {
        return scratch() / std::string(mosaicor::projectFileName(type.file));
    };
    (void)mosaicor::projectAreaMap(variant, files[2], fileOf);
    (void)mosaicor::projectAreaMap(
        variant, files[2], fileOf, mosaicor::kDeviceNetNetTableType,
        [&offsets](std::vector<mosaicor::AreaRange>& ranges) { mosaicor::deviceNetOffsetsAreaUsage(offsets, ranges); });
    return 0;
}
