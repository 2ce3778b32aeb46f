// Build of a maximal variant-0 image (1024 CAN frames with the data positions of both info
// files) in process, next to the bare pugixml parse of its five input files as the yardstick.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <pugixml.hpp>
#include <string>

#include "build_to_parse.h"
#include "core/image/image_compiler.h"

namespace mosaicor {
namespace {

namespace fs = std::filesystem;

// Writes the five input files of one full CAN project into a fresh temporary directory when
// constructed, and deletes that directory when destroyed; the benchmarks only read the files and
// the paths held here.
class MaximalCanProject {
public:
    MaximalCanProject() : directory_(temporaryDirectory()) {
        // This stream is a temporary, so it is flushed and closed at the end of the statement; the
        // named streams below close when the constructor returns, which is still before any
        // benchmark opens the files.
        std::ofstream(directory_ / "ParGen.xml")
            << "<Par_Gen><PROFINET_IP1>192</PROFINET_IP1><PROFINET_IP2>168</PROFINET_IP2><PROFINET_IP3>0"
               "</PROFINET_IP3><PROFINET_IP4>5</PROFINET_IP4><PROFINET_SM1>255</PROFINET_SM1><PROFINET_SM2>255"
               "</PROFINET_SM2><PROFINET_SM3>255</PROFINET_SM3><PROFINET_SM4>0</PROFINET_SM4><PROFINET_GAT1>192"
               "</PROFINET_GAT1><PROFINET_GAT2>168</PROFINET_GAT2><PROFINET_GAT3>0</PROFINET_GAT3><PROFINET_GAT4>1"
               "</PROFINET_GAT4><PROFINET_EN_GAT>1</PROFINET_EN_GAT><PROFINET_PORT>2000</PROFINET_PORT>"
               "<PROFINET_NAME_STA>devicename1</PROFINET_NAME_STA><PROFINET_NB_IN>1440</PROFINET_NB_IN>"
               "<PROFINET_NB_OUT>1440</PROFINET_NB_OUT><CAN_BAUDRATE>7</CAN_BAUDRATE>"
               "<PROFINET_SEND_BACK_CAN_MESS>1</PROFINET_SEND_BACK_CAN_MESS></Par_Gen>";
        std::ofstream receive(directory_ / "CAN_Rec_Frames.xml");
        receive << "<PROFINET_to_Receive_CAN><!--SW_VERSION = 1.114--><Receive_Frames>";
        // std::hex writes Cob_Id in hex after the 0x prefix, and std::dec switches back for
        // TimeOut and the mnemonic: row 3 gives Cob_Id 0x103, TimeOut 30 and Frame 3. Odd rows
        // take the 11-bit type and even rows the 29-bit one.
        for (int row = 0; row < 512; ++row)
            receive << "<row Cob_Id=\"0x" << std::hex << 0x100 + row << std::dec << "\" Type=\""
                    << (row % 2 ? "2.0A (11 bits)" : "2.0B (29 bits)") << "\" Dimension=\"8\" TimeOut=\"" << row * 10
                    << "\" Mnemonic=\"Frame " << row << "\"/>";
        receive << "</Receive_Frames></PROFINET_to_Receive_CAN>";
        std::ofstream send(directory_ / "CAN_Send_Frames.xml");
        send << "<PROFINET_to_Send_CAN><!--SW_VERSION = 1.114--><Send_Frames>";
        // Here Cob_Id is written in decimal with no prefix, so row 0 gives 1024 and row 511 gives
        // 1535.
        for (int row = 0; row < 512; ++row)
            send << "<row Cob_Id=\"" << 0x400 + row << "\" Type=\"2.0A (11 bits)\" Dimension=\"8\" Send_Type=\""
                 << (row % 2 ? "On Data Change" : "On Timer") << "\" Timer_Send=\"100\" Mnemonic=\"Frame " << row
                 << "\"/>";
        send << "</Send_Frames></PROFINET_to_Send_CAN>";
        // Both info files get the same 512 rows. Each position is (row * 8 + k) % 1440, so row 179
        // ends at 1439 and row 180 starts again at 0.
        for (const char* name : {"CAN_Rec_Info.xml", "CAN_Send_Info.xml"}) {
            std::ofstream info(directory_ / name);
            info << "<Frames_Info><!--SW_VERSION = 1.114-->";
            for (int row = 0; row < 512; ++row) {
                info << "<row";
                for (int k = 0; k < 8; ++k) info << " B" << k + 1 << "=\"" << (row * 8 + k) % 1440 << "\"";
                info << "/>";
            }
            info << "</Frames_Info>";
        }
    }
    ~MaximalCanProject() { fs::remove_all(directory_); }

    // Made once, so that neither side is charged for building the paths.
    const std::array<fs::path, 5>& inputs() const { return inputs_; }
    const ProjectPaths& paths() const { return paths_; }

private:
    // mkdtemp replaces the trailing XXXXXX inside pattern's buffer and creates that directory; the
    // pointer it returns into the buffer becomes a path while pattern still lives.
    static fs::path temporaryDirectory() {
        std::string pattern = (fs::temp_directory_path() / "mosaicor-can-bench-XXXXXX").string();
        return ::mkdtemp(pattern.data());
    }

    // Declared before inputs_ and paths_ because members are initialised in declaration order, and
    // both of those are built from directory_.
    fs::path directory_;
    std::array<fs::path, 5> inputs_{directory_ / "ParGen.xml", directory_ / "CAN_Rec_Frames.xml",
                                    directory_ / "CAN_Send_Frames.xml", directory_ / "CAN_Rec_Info.xml",
                                    directory_ / "CAN_Send_Info.xml"};
    // Maps each file role to its path, and buildImage looks the files up through this map;
    // parseInputs walks inputs_ instead.
    ProjectPaths paths_{{ProjectFile::ParGen, inputs_[0]},
                        {ProjectFile::CanRecFrames, inputs_[1]},
                        {ProjectFile::CanSendFrames, inputs_[2]},
                        {ProjectFile::CanRecInfo, inputs_[3]},
                        {ProjectFile::CanSendInfo, inputs_[4]}};
};

// Built on the first call, inside whichever benchmark runs first, and destroyed at program exit.
const MaximalCanProject& project() {
    static const MaximalCanProject instance;
    return instance;
}

// Each file gets its own document, which is destroyed at the end of its turn, so freeing the parse
// tree counts as part of the parse.
void parseInputs() {
    for (const fs::path& file : project().inputs()) {
        pugi::xml_document document;
        benchmark::DoNotOptimize(document.load_file(file.c_str()));
    }
}

void BM_CanParseInputs(benchmark::State& state) {
    for (auto _ : state) parseInputs();
}
BENCHMARK(BM_CanParseInputs);

void BM_CanBuildImage(benchmark::State& state) {
    ImageCompiler compiler;
    const Variant variant = *Variant::fromCode(0);
    for (auto _ : state) {
        // A result that tests true means the build failed; aborting keeps a failed build from
        // being timed as a fast one.
        if (compiler.buildImage(variant, project().paths())) std::abort();
        benchmark::DoNotOptimize(compiler.buffer(BufferId::B).length());
    }
    // Checked once after the loop, so a build that produced an image of any other length ends the
    // run instead of reporting figures.
    if (compiler.buffer(BufferId::B).length() != 1024 * 32) std::abort();
}
BENCHMARK(BM_CanBuildImage);

void BM_CanBuildToParseRatio(benchmark::State& state) {
    // Made before measureBuildToParse, so neither construction is charged to the build side.
    ImageCompiler compiler;
    const Variant variant = *Variant::fromCode(0);
    measureBuildToParse(state, parseInputs, [&] {
        if (compiler.buildImage(variant, project().paths())) std::abort();
    });
}
BENCHMARK(BM_CanBuildToParseRatio)->MinTime(2);

} // namespace
} // namespace mosaicor
