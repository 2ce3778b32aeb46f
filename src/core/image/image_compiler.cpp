#include "core/image/image_compiler.h"

#include <system_error>

#include "core/common/atomic_file.h"
#include "core/common/file_set.h"
#include "core/image/image_input.h"
#include "core/image/modbus_master.h"
#include "core/image/snmp_sections.h"
#include "core/shell/shell.h"

namespace mosaicor {
namespace {

std::filesystem::path pathOf(const ProjectPaths& files, ProjectFile file) {
    const auto found = files.find(file);
    return found == files.end() ? std::filesystem::path{} : found->second;
}

// A project file the variant does not have reads as missing.
ParameterLoad parameters(const ProjectPaths& files) {
    const auto path = pathOf(files, ProjectFile::ParGen);
    return path.empty() ? ParameterLoad{} : loadParameterTexts(path);
}

TableLoadResult table(const ProjectPaths& files, ProjectFile file) {
    const auto path = pathOf(files, file);
    return path.empty() ? TableLoadResult{} : loadTableData(path);
}

std::optional<BuildFailure> buildModbusMaster(const Variant& variant, const ProjectPaths& files,
                                              ImageRecords& records) {
    ParameterLoad parGen = parameters(files);
    if (parGen.failure) return parGen.failure;
    TableLoadResult access = table(files, ProjectFile::ModbusMSetAccess);
    if (access.failure) return access.failure;
    TableLoadResult trap = table(files, ProjectFile::SnmpTrap);
    if (trap.failure) return trap.failure;
    return buildModbusMasterRecords(variant, parGen.texts, access.table, trap.table, records);
}

using Builder = std::optional<BuildFailure> (*)(const Variant&, const ProjectPaths&, ImageRecords&);

// The builder of each variant family; the families without one are not built yet.
Builder builderFor(const Variant& variant) {
    if (buildsModbusMasterImage(variant)) return buildModbusMaster;
    return nullptr;
}

using SectionWriter = std::size_t (*)(ImageBuffer&, std::size_t, ImageRecords&);

SectionWriter sectionWriter(Section section) {
    switch (section) {
    case Section::ParamBlock:
        return [](ImageBuffer& b, std::size_t at, ImageRecords& r) { return putParamBlock(b, at, r.param); };
    case Section::AuxParamBlock:
        return [](ImageBuffer& b, std::size_t at, ImageRecords& r) { return putChecksummedBlock(b, at, r.aux); };
    case Section::ModbusEntries:
        return [](ImageBuffer& b, std::size_t at, ImageRecords& r) { return putModbusEntries(b, at, r.modbus); };
    case Section::SnmpTables:
        return [](ImageBuffer& b, std::size_t at, ImageRecords& r) { return putSnmpTables(b, at, r.snmp); };
    default:
        return nullptr;
    }
}

BuildFailure notAvailable(const Variant& variant, std::string_view what) {
    BuildFailure failure;
    failure.kind = BuildFailure::Kind::NotAvailable;
    failure.detail = "This version does not build the " + std::string(what) + " of device variant " +
                     std::to_string(variant.code()) + " yet";
    return failure;
}

} // namespace

ProjectPaths projectPaths(const Shell& shell) {
    ProjectPaths paths;
    for (ProjectFile file : shell.variant().projectFiles())
        if (auto path = shell.projectFile(file); !path.empty()) paths.emplace(file, std::move(path));
    return paths;
}

bool imageBuildAvailable(const Variant& variant) { return builderFor(variant) != nullptr; }

ImageCompiler::ImageCompiler() : records_(std::make_unique<ImageRecords>()) {
    buffers_.reserve(kBufferCount);
    for (std::size_t i = 0; i < kBufferCount; ++i) buffers_.emplace_back(bufferCapacity(static_cast<BufferId>(i)));
}

ImageCompiler::~ImageCompiler() = default;

std::optional<BuildFailure> ImageCompiler::buildImage(const Variant& variant, const ProjectPaths& files) {
    built_ = nullptr;
    const ImagePlan* plan = imagePlan(variant);
    const Builder builder = builderFor(variant);
    if (!plan || !builder) return notAvailable(variant, "configuration image");
    if (auto failure = builder(variant, files, *records_)) return failure;
    if (auto failure = layOut(*plan)) return failure;
    built_ = plan;
    return std::nullopt;
}

std::optional<BuildFailure> ImageCompiler::layOut(const ImagePlan& plan) {
    for (const BufferLayout& layout : plan.buffers) {
        ImageBuffer& buffer = buffers_[static_cast<std::size_t>(layout.buffer)];
        buffer.start();
        std::size_t position = 0;
        for (Section section : layout.sections) {
            const SectionWriter writer = sectionWriter(section);
            if (!writer) {
                BuildFailure failure;
                failure.kind = BuildFailure::Kind::NotAvailable;
                failure.detail = "This version does not lay out the " + std::string(sectionName(section)) + " yet";
                return failure;
            }
            position = writer(buffer, position, *records_);
        }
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
    for (const FileSetEntry& file : files) result.written.push_back({file.name, file.bytes.size()});
    return result;
}

} // namespace mosaicor
