/*
 * Maps each variant family to the static ImageFamily that builds its image, and gives the families
 * one way to read ParGen.xml and table files from the project paths. pathOf turns a file absent
 * from the map into an empty path, so loadParameters and loadTable return a default-constructed
 * result instead of trying to read that path. imageFamily picks a family by using the family's
 * enum value as an index into kFamilyImages, so the array's entries must follow the enum's order.
 */
#include <array>

#include "core/image/can_image.h"
#include "core/image/canopen_image.h"
#include "core/image/devicenet_image.h"
#include "core/image/dmx_image.h"
#include "core/image/gateway_images.h"
#include "core/image/image_family.h"
#include "core/image/mbus_image.h"
#include "core/image/modbus_master.h"
#include "core/image/modbus_tcp_master.h"
#include "core/image/pgn_frames.h"

namespace mosaicor {
namespace {

// An empty path stands for a project file this variant does not have; callers test it with
// empty().
std::filesystem::path pathOf(const ProjectPaths& files, ProjectFile file) {
    const auto found = files.find(file);
    return found == files.end() ? std::filesystem::path{} : found->second;
}

} // namespace

ParameterLoad loadParameters(const ProjectPaths& files) {
    const auto path = pathOf(files, ProjectFile::ParGen);
    // Only a path that was found is read; a variant without ParGen.xml gets a default
    // ParameterLoad, not an attempt to open an empty path.
    return path.empty() ? ParameterLoad{} : loadParameterTexts(path);
}

TableLoadResult loadTable(const ProjectPaths& files, ProjectFile file) {
    const auto path = pathOf(files, file);
    return path.empty() ? TableLoadResult{} : loadTableData(path);
}

namespace {

// One entry of the lookup table: the family and the image description its variants build with.
struct FamilyImage {
    Family family;
    const ImageFamily* image;
};

// imageFamily reads this array by position, so entry i must hold the enumerator whose value is i.
constexpr std::array kFamilyImages = {
    FamilyImage{Family::Can, &kCanImage},
    FamilyImage{Family::DeviceNetMaster, &kDeviceNetMasterImage},
    FamilyImage{Family::DeviceNetSlave, &kDeviceNetSlaveImage},
    FamilyImage{Family::ProfibusSlave, &kProfibusSlaveImage},
    FamilyImage{Family::ModbusMaster, &kModbusMasterImage},
    FamilyImage{Family::ModbusSlave, &kModbusSlaveImage},
    FamilyImage{Family::J1939, &kJ1939Image},
    FamilyImage{Family::Nmea2000, &kNmea2000Image},
    FamilyImage{Family::CanOpen, &kCanOpenImage},
    FamilyImage{Family::Serial, &kSerialGatewayImage},
    FamilyImage{Family::MBus, &kMBusImage},
    FamilyImage{Family::ModbusTcpMaster, &kModbusTcpMasterImage},
    FamilyImage{Family::ModbusTcpSlave, &kModbusTcpSlaveImage},
    FamilyImage{Family::EtherNetIp, &kEtherNetIpImage},
    FamilyImage{Family::Snmp, &kSnmpSlaveImage},
    FamilyImage{Family::Dmx, &kDmxImage},
    FamilyImage{Family::Ethernet, &kEthernetImage},
};
// The build does not compile when coversEveryFamily rejects the table, so a family added to the
// enum must also be added here.
static_assert(coversEveryFamily(kFamilyImages));

} // namespace

const ImageFamily& imageFamily(const Variant& variant) {
    // The enum value is used directly as the index, with no search. For example, the enumerator
    // whose value is 0 takes kFamilyImages[0].
    return *kFamilyImages[static_cast<std::size_t>(variant.family())].image;
}

} // namespace mosaicor
