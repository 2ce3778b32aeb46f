#include "core/image/image_family.h"
#include "core/image/mbus_image.h"
#include "core/image/modbus_master.h"

namespace mosaicor {
namespace {

std::filesystem::path pathOf(const ProjectPaths& files, ProjectFile file) {
    const auto found = files.find(file);
    return found == files.end() ? std::filesystem::path{} : found->second;
}

} // namespace

ParameterLoad loadParameters(const ProjectPaths& files) {
    const auto path = pathOf(files, ProjectFile::ParGen);
    return path.empty() ? ParameterLoad{} : loadParameterTexts(path);
}

TableLoadResult loadTable(const ProjectPaths& files, ProjectFile file) {
    const auto path = pathOf(files, file);
    return path.empty() ? TableLoadResult{} : loadTableData(path);
}

std::span<const ImageFamily* const> imageFamilies() {
    static const ImageFamily* const kFamilies[] = {&kModbusMasterImage, &kMBusImage};
    return kFamilies;
}

const ImageFamily* imageFamily(const Variant& variant) {
    for (const ImageFamily* family : imageFamilies())
        if (family->builds(variant)) return family;
    return nullptr;
}

} // namespace mosaicor
