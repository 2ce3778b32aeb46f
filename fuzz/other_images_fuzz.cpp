#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string_view>
#include <vector>

#include "core/image/image_compiler.h"
#include "scratch_files.h"

using mosaicor::fuzz::scratch;
using mosaicor::fuzz::write;

// The first byte picks one of the DeviceNet, PROFIBUS, Modbus slave, serial, Modbus TCP,
// EtherNet/IP, SNMP, DMX and Ethernet variants; the rest is ParGen.xml, ModbusTCPM_SetAccess.xml,
// DNETM_Net.xml, DNETM_DefOff.xml, DMX_Default_Values.xml and SNMP_Trap.xml separated by
// "\n@@\n". Building must end with an image or a build failure.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static mosaicor::ImageCompiler compiler;
    if (size == 0) return 0;
    static const int kCodes[] = {1, 2, 3, 5, 9, 11, 12, 13, 16, 17, 19, 20, 22, 23, 26, 29, 31, 35};
    const mosaicor::Variant variant = *mosaicor::Variant::fromCode(kCodes[data[0] % std::size(kCodes)]);
    std::string_view rest(reinterpret_cast<const char*>(data + 1), size - 1);

    using mosaicor::ProjectFile;
    mosaicor::ProjectPaths paths;
    for (ProjectFile file : {ProjectFile::ParGen, ProjectFile::ModbusTcpMSetAccess, ProjectFile::DNetMNet,
                             ProjectFile::DNetMDefOff, ProjectFile::DmxDefaultValues, ProjectFile::SnmpTrap}) {
        const auto separator = rest.find("\n@@\n");
        const std::filesystem::path path = scratch() / mosaicor::projectFileName(file);
        write(path, rest.substr(0, separator));
        rest = separator == std::string_view::npos ? std::string_view() : rest.substr(separator + 4);
        paths[file] = path;
    }
    (void)compiler.buildImage(variant, paths);
    for (const mosaicor::BankContent& file : compiler.bankFiles()) (void)file.bytes.size();
    return 0;
}
