#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string_view>
#include <vector>

#include "core/image/image_compiler.h"
#include "core/image/image_family.h"
#include "scratch_files.h"

namespace {

using mosaicor::fuzz::scratch;
using mosaicor::fuzz::write;

// The variant a first byte names: its own code when that variant has an image, else one of
// those that have, by position.
mosaicor::Variant pickVariant(std::uint8_t first) {
    static const std::vector<mosaicor::Variant> variants = [] {
        std::vector<mosaicor::Variant> built;
        for (int code : mosaicor::Variant::allCodes())
            if (const auto v = mosaicor::Variant::fromCode(code); mosaicor::imageBuildAvailable(*v))
                built.push_back(*v);
        return built;
    }();
    if (const auto named = mosaicor::Variant::fromCode(first); named && mosaicor::imageBuildAvailable(*named))
        return *named;
    return variants[first % variants.size()];
}

} // namespace

// The first byte picks a variant with an image; the rest is its project files separated by
// "\n@@\n": ParGen.xml, its table files in their usual order, then SNMP_Trap.xml. A file
// without its part is missing. Building must end with an image or a build failure.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static mosaicor::ImageCompiler compiler;
    if (size == 0) return 0;
    const mosaicor::Variant variant = pickVariant(data[0]);
    std::string_view rest(reinterpret_cast<const char*>(data + 1), size - 1);

    using mosaicor::ProjectFile;
    std::vector<ProjectFile> order = {ProjectFile::ParGen};
    for (ProjectFile file : variant.tableFiles()) order.push_back(file);
    order.push_back(ProjectFile::SnmpTrap);
    mosaicor::ProjectPaths paths;
    bool more = true;
    for (ProjectFile file : order) {
        const std::filesystem::path path = scratch() / mosaicor::projectFileName(file);
        paths[file] = path;
        if (!more) {
            std::filesystem::remove(path);
            continue;
        }
        const auto separator = rest.find("\n@@\n");
        write(path, rest.substr(0, separator));
        more = separator != std::string_view::npos;
        rest = more ? rest.substr(separator + 4) : std::string_view();
    }
    (void)compiler.buildImage(variant, paths);
    return 0;
}
