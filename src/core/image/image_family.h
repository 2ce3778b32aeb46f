#pragma once

#include <cstddef>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <span>

#include "core/image/build_failure.h"
#include "core/image/byte_image.h"
#include "core/image/image_input.h"
#include "core/image/image_plan.h"
#include "core/image/image_records.h"
#include "core/variant/variant.h"

namespace mosaicor {

// The project files a build reads, as Set_Files derived them.
using ProjectPaths = std::map<ProjectFile, std::filesystem::path>;

// Lays out one section at the position and returns the position after its bytes.
using SectionWriter = std::size_t (*)(ImageBuffer&, std::size_t, ImageRecords&);

struct FamilySection {
    Section section;
    SectionWriter write;
};

// How the variants of a family build their image: the records it needs beyond the common blocks,
// how it fills them from the project files, and the writers of its own sections. The compiler
// knows the families only through imageFamily().
struct ImageFamily {
    std::unique_ptr<FamilyRecords> (*makeRecords)(); // null: the common records suffice
    std::optional<BuildFailure> (*build)(const Variant&, const ProjectPaths&, ImageRecords&);
    std::span<const FamilySection> sections;
};

// A project file the variant does not have reads as missing.
ParameterLoad loadParameters(const ProjectPaths& files);
TableLoadResult loadTable(const ProjectPaths& files, ProjectFile file);

// The image family of the variant's family.
const ImageFamily& imageFamily(const Variant& variant);

} // namespace mosaicor
