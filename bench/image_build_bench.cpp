// Build of a maximal variant-25 image (512 read and 512 write rows) in process, next to the
// bare pugixml parse of its two input files as the yardstick.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <pugixml.hpp>
#include <string>

#include "build_to_parse.h"
#include "core/common/xml_file.h"
#include "core/image/image_compiler.h"
#include "core/image/image_input.h"

namespace mosaicor {
namespace {

namespace fs = std::filesystem;

// Writes the ParGen and Modbus master access files of one full project into a fresh temporary
// directory, and deletes that directory on destruction. The accessors join the paths afresh on
// each call, so that cost falls inside whatever is being timed.
class MaximalProject {
public:
    MaximalProject() {
        std::string pattern = (fs::temp_directory_path() / "mosaicor-image-bench-XXXXXX").string();
        // mkdtemp fills in the XXXXXX in pattern's buffer and creates the directory; its result
        // becomes a path while pattern still lives.
        directory_ = ::mkdtemp(pattern.data());
        std::ofstream(directory_ / "ParGen.xml")
            << "<Par_Gen><PROFINET_IP1>192</PROFINET_IP1><PROFINET_IP2>168</PROFINET_IP2><PROFINET_IP3>0"
               "</PROFINET_IP3><PROFINET_IP4>5</PROFINET_IP4><PROFINET_SM1>255</PROFINET_SM1><PROFINET_SM2>255"
               "</PROFINET_SM2><PROFINET_SM3>255</PROFINET_SM3><PROFINET_SM4>0</PROFINET_SM4><PROFINET_GAT1>192"
               "</PROFINET_GAT1><PROFINET_GAT2>168</PROFINET_GAT2><PROFINET_GAT3>0</PROFINET_GAT3><PROFINET_GAT4>1"
               "</PROFINET_GAT4><PROFINET_EN_GAT>1</PROFINET_EN_GAT><PROFINET_PORT>10001</PROFINET_PORT>"
               "<PROFINET_NAME_STA>devicename1</PROFINET_NAME_STA><MODBUS_MASTER_NB_IN>1024</MODBUS_MASTER_NB_IN>"
               "<MODBUS_MASTER_NB_OUT>1024</MODBUS_MASTER_NB_OUT><MODBUS_MASTER_SERIAL>1</MODBUS_MASTER_SERIAL>"
               "<MODBUS_MASTER_BAUDRATE>7</MODBUS_MASTER_BAUDRATE><MODBUS_MASTER_PARITY>0</MODBUS_MASTER_PARITY>"
               "<MODBUS_MASTER_STOPBITS>0</MODBUS_MASTER_STOPBITS><MODBUS_MASTER_TIMEOUT>1000"
               "</MODBUS_MASTER_TIMEOUT><MODBUS_MASTER_CYCLICDELAY>100</MODBUS_MASTER_CYCLICDELAY></Par_Gen>";
        std::ofstream access(directory_ / "ModbusM_SetAccess.xml");
        access << "<ModbusM_SetAccess><!--SW_VERSION = 1.003--><Modbus_Read>";
        // Rows count from 1 to 512. Slave_ID 1 + row % 247 stays within 1 to 247 (row 247 gives
        // 1), Address runs from 7 to 3584, and Position row % 500 repeats 0 to 12 for rows 500 to
        // 512.
        for (int row = 1; row <= 512; ++row)
            access << "<row Enable=\"Y\" Slave_ID=\"" << 1 + row % 247 << "\" Type=\""
                   << (row % 2 ? "Holding Register" : "Coil Status") << "\" Address=\"" << row * 7
                   << "\" NPoint=\"4\" PollTime=\"100\" MaxError=\"3\" Position=\"" << row % 500 << "\" Bit=\""
                   << row % 8 << "\" Swap=\"N\" Swap_Word=\"N\" Mnemonic=\"Poll " << row << "\"/>";
        access << "</Modbus_Read><Modbus_Write>";
        // The write rows carry the same values as the read rows, plus OnChange and Force_F16.
        for (int row = 1; row <= 512; ++row)
            access << "<row Enable=\"Y\" Slave_ID=\"" << 1 + row % 247 << "\" Type=\""
                   << (row % 2 ? "Holding Register" : "Coil Status") << "\" Address=\"" << row * 7
                   << "\" NPoint=\"4\" PollTime=\"100\" OnChange=\"N\" MaxError=\"3\" Position=\"" << row % 500
                   << "\" Bit=\"" << row % 8 << "\" Swap=\"N\" Swap_Word=\"N\" Force_F16=\"N\" Mnemonic=\"Poll " << row
                   << "\"/>";
        access << "</Modbus_Write></ModbusM_SetAccess>";
    }
    // Runs at program exit, since the only instance is the function-local static in project().
    ~MaximalProject() { fs::remove_all(directory_); }

    fs::path parGen() const { return directory_ / "ParGen.xml"; }
    fs::path access() const { return directory_ / "ModbusM_SetAccess.xml"; }
    // Returns a new map on each call, pairing each file role with its path for buildImage.
    ProjectPaths paths() const { return {{ProjectFile::ParGen, parGen()}, {ProjectFile::ModbusMSetAccess, access()}}; }

private:
    fs::path directory_;
};

const MaximalProject& project() {
    static const MaximalProject instance;
    return instance;
}

// Both documents are fresh in each iteration and destroyed at its end, so freeing them counts in
// the parse time.
void BM_ParseInputs(benchmark::State& state) {
    for (auto _ : state) {
        pugi::xml_document parGen;
        pugi::xml_document access;
        benchmark::DoNotOptimize(parGen.load_file(project().parGen().c_str()));
        benchmark::DoNotOptimize(access.load_file(project().access().c_str()));
    }
}
BENCHMARK(BM_ParseInputs);

// The parts of the build: the shared loader, then the rows taken out of the document.
void BM_LoadAccessFile(benchmark::State& state) {
    for (auto _ : state) {
        pugi::xml_document access;
        benchmark::DoNotOptimize(loadXmlFile(project().access(), access));
    }
}
BENCHMARK(BM_LoadAccessFile);

// The file is loaded once, outside the loop, so only TableData::fromDocument is timed; the
// document is held in a shared_ptr because fromDocument takes it in that form.
void BM_AccessRows(benchmark::State& state) {
    auto access = std::make_shared<pugi::xml_document>();
    if (!loadXmlFile(project().access(), *access).ok()) std::abort();
    for (auto _ : state) benchmark::DoNotOptimize(TableData::fromDocument(access));
}
BENCHMARK(BM_AccessRows);

void BM_BuildImage(benchmark::State& state) {
    ImageCompiler compiler;
    const Variant variant = *Variant::fromCode(25);
    for (auto _ : state) {
        // A result that tests true means the build failed, and the run aborts rather than timing
        // it.
        if (compiler.buildImage(variant, project().paths())) std::abort();
        benchmark::DoNotOptimize(compiler.buffer(BufferId::A).length());
    }
    // After the loop, buffer A must have a length of 34816; any other length ends the program
    // before figures are reported.
    if (compiler.buffer(BufferId::A).length() != 34816) std::abort();
}
BENCHMARK(BM_BuildImage);

void BM_BuildToParseRatio(benchmark::State& state) {
    // Made outside measureBuildToParse, so that neither construction is charged to the build.
    ImageCompiler compiler;
    const Variant variant = *Variant::fromCode(25);
    measureBuildToParse(
        state,
        [] {
            // Does the same work as BM_ParseInputs, so the ratio's parse side matches that figure.
            pugi::xml_document parGen;
            pugi::xml_document access;
            benchmark::DoNotOptimize(parGen.load_file(project().parGen().c_str()));
            benchmark::DoNotOptimize(access.load_file(project().access().c_str()));
        },
        [&] {
            if (compiler.buildImage(variant, project().paths())) std::abort();
        });
}
// MinTime(2) asks the library to keep running this case for at least two seconds.
BENCHMARK(BM_BuildToParseRatio)->MinTime(2);

} // namespace
} // namespace mosaicor
