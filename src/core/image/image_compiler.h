#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/common/file_set.h"
#include "core/image/build_failure.h"
#include "core/image/byte_image.h"
#include "core/image/image_family.h"
#include "core/image/image_plan.h"
#include "core/image/image_records.h"
#include "core/variant/variant.h"

namespace mosaicor {

// The project files a build reads, as Set_Files derived them.
using ProjectPaths = std::map<ProjectFile, std::filesystem::path>;

struct WrittenFile {
    std::string name;
    std::size_t size = 0;
    friend bool operator==(const WrittenFile&, const WrittenFile&) = default;
};

struct BankWrite {
    std::vector<WrittenFile> written; // in writing order
    std::optional<BuildFailure> failure;
};

// One bank file's content, ready to be written.
struct BankContent {
    std::string_view name;
    std::span<const std::uint8_t> bytes;
};

// Whether this version builds the variant's image.
bool imageBuildAvailable(const Variant& variant);

// The image compiler: its records and buffers are allocated once and reused by every build.
class ImageCompiler {
public:
    ImageCompiler();
    ~ImageCompiler();
    ImageCompiler(const ImageCompiler&) = delete;
    ImageCompiler& operator=(const ImageCompiler&) = delete;

    // Build_Image: the records from their initialisers and the project files, then the
    // sections of the variant's plan. Nothing of a failed build can be written.
    std::optional<BuildFailure> buildImage(const Variant& variant, const ProjectPaths& files);

    // The files of the last successful build, in writing order; empty when there is none.
    std::vector<BankContent> bankFiles() const;

    // Write_Bank_Files: every file of the plan into the bin directory, the files replaced
    // as one set (see file_set.h). Stops at the first file that cannot be written and says which.
    BankWrite writeBankFiles(const std::filesystem::path& binDirectory, const RenameFile& rename = renameFile) const;

    const ImageBuffer& buffer(BufferId id) const { return buffers_[static_cast<std::size_t>(id)]; }
    const ImageRecords& records() const { return *records_; }

private:
    std::optional<BuildFailure> layOut(const ImageFamily& family, const ImagePlan& plan);

    std::unique_ptr<ImageRecords> records_;
    std::vector<ImageBuffer> buffers_;
    std::map<const ImageFamily*, std::unique_ptr<FamilyRecords>> familyRecords_;
    const ImagePlan* built_ = nullptr;
};

} // namespace mosaicor
