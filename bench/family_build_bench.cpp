// The image build of every family with table files, each on a project whose tables are full,
// next to the bare pugixml parse of every file that build reads. BM_FamilyBuildToParse/<code>
// times both in turns and gives their ratio; ratios.sh reads it.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <pugixml.hpp>
#include <string>
#include <vector>

#include "build_to_parse.h"
#include "core/common/fault.h"
#include "core/common/xml_file.h"
#include "core/image/image_compiler.h"
#include "core/image/image_input.h"
#include "maximal_projects.h"

namespace mosaicor {
namespace {

namespace fs = std::filesystem;
using namespace bench;

// The projects' files on disk, each project in its own directory, made once.
class FamilyProjects {
public:
    struct OnDisk {
        const char* family;
        Variant variant;
        std::vector<fs::path> inputs;
        ProjectPaths paths;
    };

    FamilyProjects() {
        std::string pattern = (fs::temp_directory_path() / "mosaicor-family-bench-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) std::abort();
        root_ = pattern;
        for (const FamilyProject& project : familyProjects()) {
            const fs::path directory = root_ / std::to_string(project.code);
            fs::create_directory(directory);
            OnDisk disk{project.family, *Variant::fromCode(project.code), {}, {}};
            for (const InputFile& input : project.inputs) {
                const fs::path path = directory / std::string(projectFileName(input.file));
                std::ofstream(path, std::ios::binary) << input.text;
                disk.inputs.push_back(path);
                disk.paths[input.file] = path;
            }
            projects_.push_back(std::move(disk));
        }
    }
    ~FamilyProjects() {
        std::error_code ignored;
        fs::remove_all(root_, ignored);
    }

    const std::vector<OnDisk>& all() const { return projects_; }

private:
    fs::path root_;
    std::vector<OnDisk> projects_;
};

const FamilyProjects& projects() {
    static const FamilyProjects instance;
    return instance;
}

void parseInputs(const FamilyProjects::OnDisk& project) {
    for (const fs::path& file : project.inputs) {
        pugi::xml_document document;
        benchmark::DoNotOptimize(document.load_file(file.c_str()));
    }
}

void BM_FamilyBuildToParse(benchmark::State& state) {
    const FamilyProjects::OnDisk& project = projects().all().at(static_cast<std::size_t>(state.range(0)));
    state.SetLabel(project.family);
    ImageCompiler compiler;
    if (const auto failure = compiler.buildImage(project.variant, project.paths)) {
        state.SkipWithError(("build refused: " + describe(*failure)).c_str());
        return;
    }
    measureBuildToParse(
        state, [&] { parseInputs(project); },
        [&] {
            if (compiler.buildImage(project.variant, project.paths)) std::abort();
        });
}
BENCHMARK(BM_FamilyBuildToParse)->MinTime(1)->Apply([](benchmark::internal::Benchmark* bench) {
    for (std::size_t i = 0; i < familyProjects().size(); ++i) bench->Arg(static_cast<std::int64_t>(i));
});

// The parts of the Modbus master build: the shared loader, then the rows taken out of the document.
const FamilyProjects::OnDisk& modbusMaster() { return projects().all().front(); }

void BM_ModbusLoadAccessFile(benchmark::State& state) {
    const fs::path& file = modbusMaster().inputs.at(1);
    for (auto _ : state) {
        pugi::xml_document access;
        benchmark::DoNotOptimize(loadXmlFile(file, access));
    }
}
BENCHMARK(BM_ModbusLoadAccessFile);

void BM_ModbusAccessRows(benchmark::State& state) {
    auto access = std::make_shared<pugi::xml_document>();
    if (!loadXmlFile(modbusMaster().inputs.at(1), *access).ok()) std::abort();
    for (auto _ : state) benchmark::DoNotOptimize(TableData::fromDocument(access));
}
BENCHMARK(BM_ModbusAccessRows);

} // namespace
} // namespace mosaicor
