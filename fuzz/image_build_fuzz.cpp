#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string_view>
#include <vector>

#include "core/image/image_compiler.h"

namespace {

// The project files of the fuzzed input live in one scratch directory for the whole run.
const std::filesystem::path& scratch() {
    static const std::filesystem::path directory = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "mosaicor-fuzz-XXXXXX").string();
        return std::filesystem::path(::mkdtemp(pattern.data()));
    }();
    return directory;
}

void write(const std::filesystem::path& file, std::string_view content) {
    std::ofstream(file, std::ios::binary | std::ios::trunc)
        .write(content.data(), static_cast<std::streamsize>(content.size()));
}

} // namespace

// The first byte picks a variant with an image; the rest is ParGen.xml, the variant's table
// files and SNMP_Trap.xml separated by "\n@@\n". Building must end with an image or a build
// failure.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static mosaicor::ImageCompiler compiler;
    if (size == 0) return 0;
    static const std::vector<mosaicor::Variant> variants = [] {
        std::vector<mosaicor::Variant> built;
        for (int code : mosaicor::Variant::allCodes())
            if (const auto v = mosaicor::Variant::fromCode(code); mosaicor::imageBuildAvailable(*v))
                built.push_back(*v);
        return built;
    }();
    const mosaicor::Variant variant = variants[data[0] % variants.size()];
    std::string_view rest(reinterpret_cast<const char*>(data + 1), size - 1);

    using mosaicor::ProjectFile;
    mosaicor::ProjectPaths paths;
    std::vector<ProjectFile> files = {ProjectFile::ParGen};
    for (ProjectFile table : variant.tableFiles()) files.push_back(table);
    files.push_back(ProjectFile::SnmpTrap);
    for (ProjectFile file : files) {
        const auto separator = rest.find("\n@@\n");
        const std::filesystem::path path = scratch() / mosaicor::projectFileName(file);
        write(path, rest.substr(0, separator));
        rest = separator == std::string_view::npos ? std::string_view() : rest.substr(separator + 4);
        paths[file] = path;
    }
    (void)compiler.buildImage(variant, paths);
    return 0;
}
