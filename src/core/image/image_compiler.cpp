/*
 * Runs a build in two stages. First, the variant's family fills the shared ImageRecords and its
 * own FamilyRecords. Then layOut writes each buffer of the variant's plan section by section. A
 * family's own section writer is chosen before the shared one for the same section. built_ is
 * cleared at the start of each build and set only once both stages succeed, so bankFiles and
 * writeBankFiles return nothing after a failed build. The records, the family records and the
 * buffers are created once and reused by later builds.
 */
#include "core/image/image_compiler.h"

#include <system_error>

#include "core/common/atomic_file.h"
#include "core/common/file_set.h"
#include "core/image/snmp_sections.h"

namespace mosaicor {
namespace {

// The sections every family shares.
SectionWriter commonWriter(Section section) {
    // Sections without a shared writer yield nullptr, and layOut reports those as NotAvailable.
    switch (section) {
    case Section::ParamBlock:
        return [](ImageBuffer& b, std::size_t at, ImageRecords& r) { return putParamBlock(b, at, r.param); };
    case Section::AuxParamBlock:
        return [](ImageBuffer& b, std::size_t at, ImageRecords& r) { return putChecksummedBlock(b, at, r.aux); };
    case Section::SnmpTables:
        return [](ImageBuffer& b, std::size_t at, ImageRecords& r) { return putSnmpTables(b, at, r.snmp); };
    default:
        return nullptr;
    }
}

SectionWriter sectionWriter(const ImageFamily& family, Section section) {
    // Checking the family's own list first lets a family replace a shared writer.
    for (const FamilySection& own : family.sections)
        if (own.section == section) return own.write;
    return commonWriter(section);
}

BuildFailure notAvailable(const Variant& variant, std::string_view what) {
    BuildFailure failure;
    failure.kind = BuildFailure::Kind::NotAvailable;
    failure.detail = "This version does not build the " + std::string(what) + " of device variant " +
                     std::to_string(variant.code()) + " yet";
    return failure;
}

} // namespace

bool imageBuildAvailable(const Variant& variant) { return imagePlan(variant) != nullptr; }

ImageCompiler::ImageCompiler() : records_(std::make_unique<ImageRecords>()) {
    buffers_.reserve(kBufferCount);
    // One buffer is created per BufferId, in enum order, so a BufferId value indexes buffers_
    // directly.
    for (std::size_t i = 0; i < kBufferCount; ++i) buffers_.emplace_back(bufferCapacity(static_cast<BufferId>(i)));
}

ImageCompiler::~ImageCompiler() = default;

std::optional<BuildFailure> ImageCompiler::buildImage(const Variant& variant, const ProjectPaths& files) {
    built_ = nullptr;
    const ImagePlan* plan = imagePlan(variant);
    if (!plan) return notAvailable(variant, "configuration image");
    const ImageFamily& family = imageFamily(variant);
    // Each family's records are made at its first build and reused by the next ones.
    std::unique_ptr<FamilyRecords>& own = familyRecords_[&family];
    if (!own && family.makeRecords) own = family.makeRecords();
    // This is null for families without makeRecords.
    records_->own = own.get();
    if (auto failure = family.build(variant, files, *records_)) return failure;
    if (auto failure = layOut(family, *plan)) return failure;
    built_ = plan;
    return std::nullopt;
}

std::optional<BuildFailure> ImageCompiler::layOut(const ImageFamily& family, const ImagePlan& plan) {
    for (const BufferLayout& layout : plan.buffers) {
        ImageBuffer& buffer = buffers_[static_cast<std::size_t>(layout.buffer)];
        // Each buffer is restarted, and its sections are written from position 0. Every writer
        // returns the position where the next section begins.
        buffer.start();
        std::size_t position = 0;
        for (Section section : layout.sections) {
            const SectionWriter writer = sectionWriter(family, section);
            if (!writer) {
                BuildFailure failure;
                failure.kind = BuildFailure::Kind::NotAvailable;
                failure.detail = "This version does not lay out the " + std::string(sectionName(section)) + " yet";
                return failure;
            }
            position = writer(buffer, position, *records_);
        }
        // Overflow is checked once, after all sections. The report gives the final position
        // against the buffer's capacity.
        if (buffer.overflowed()) {
            BuildFailure failure;
            failure.kind = BuildFailure::Kind::LayoutTooLarge;
            failure.file = bufferName(layout.buffer);
            failure.count = position;
            failure.limit = buffer.capacity();
            return failure;
        }
        buffer.setLength(position);
    }
    return std::nullopt;
}

std::vector<BankContent> ImageCompiler::bankFiles() const {
    std::vector<BankContent> contents;
    if (!built_) return contents;
    for (const BankFile& file : built_->files) {
        const ImageBuffer& source = buffer(file.buffer);
        // A nonzero fixedLength takes that many leading bytes. Otherwise the filled part is taken.
        // The spans point into the compiler's buffers.
        contents.push_back({file.name, file.fixedLength ? source.head(file.fixedLength) : source.filled()});
    }
    return contents;
}

BankWrite ImageCompiler::writeBankFiles(const std::filesystem::path& binDirectory, const RenameFile& rename) const {
    BankWrite result;
    if (!built_) {
        result.failure = BuildFailure{};
        result.failure->kind = BuildFailure::Kind::NotBuilt;
        return result;
    }
    std::error_code error;
    // A project whose bin directory went missing gets it back rather than no files.
    std::filesystem::create_directories(binDirectory, error);
    if (error) {
        BuildFailure failure;
        failure.kind = BuildFailure::Kind::WriteFailed;
        failure.file = binDirectory.string();
        failure.detail = error.message();
        result.failure = std::move(failure);
        return result;
    }
    std::vector<FileSetEntry> files;
    for (const BankContent& content : bankFiles()) files.push_back({std::string(content.name), content.bytes});
    if (auto failure = writeFileSet(binDirectory, files, rename)) {
        result.failure = std::move(failure);
        return result;
    }
    // Written files are listed only after writeFileSet has succeeded for the whole set.
    for (const FileSetEntry& file : files) result.written.push_back({file.name, file.bytes.size()});
    return result;
}

} // namespace mosaicor
