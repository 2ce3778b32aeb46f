#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "core/tables/area_map.h"
#include "core/tables/can_frames_table.h"
#include "core/tables/can_info_table.h"

namespace {

void writeFile(const std::filesystem::path& file, std::string_view content) {
    std::ofstream(file, std::ios::binary | std::ios::trunc)
        .write(content.data(), static_cast<std::streamsize>(content.size()));
}

} // namespace

// A CAN frame file and its info file, split at the first zero byte; the first byte picks the
// direction. The frames window loads, checks and saves the frame file; the info window lists
// its frames, maps the info rows, edits a byte, checks and serializes; both go on the area map.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace mosaicor;
    if (size == 0) return 0;
    const CanDirection direction = (data[0] & 1) ? CanDirection::Send : CanDirection::Receive;
    const std::string_view input(reinterpret_cast<const char*>(data + 1), size - 1);
    const std::size_t split = input.find('\0');
    static const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("can_tables_fuzz." + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const auto frames = dir / "frames.xml";
    const auto info = dir / "info.xml";
    writeFile(frames, input.substr(0, split));
    writeFile(info, split == std::string_view::npos ? std::string_view() : input.substr(split + 1));

    const Variant variant = *Variant::fromCode(0);
    CanFramesAccess table(variant, direction);
    table.show(dir / "ParGen.xml", frames);
    (void)table.check();
    (void)table.table().serialize();

    CanInfoAccess access(variant, direction);
    access.show(static_cast<std::int32_t>(size % 2000) - 10, frames, info);
    for (int frame = 0; frame < access.frameCount(); ++frame)
        (void)canFrameListText(access.cobIds()[static_cast<std::size_t>(frame)]);
    if (access.frameCount() > 0) (void)access.setByte(0, 1 + static_cast<int>(size % 8), input.substr(0, 12));
    (void)access.check();
    (void)access.serialize();

    // The area map of the frames with the info file beside ParGen.xml, and with the info
    // window's bytes.
    const bool receive = direction == CanDirection::Receive;
    writeFile(dir / std::string(projectFileName(receive ? ProjectFile::CanRecInfo : ProjectFile::CanSendInfo)),
              split == std::string_view::npos ? std::string_view() : input.substr(split + 1));
    std::vector<AreaRange> ranges;
    collectAreaUsage(canFramesTableType(direction), variant, dir / "ParGen.xml", table.table(), ranges);
    canInfoAreaUsage(access, ranges);
    (void)buildAreaMap(std::move(ranges));
    return 0;
}
