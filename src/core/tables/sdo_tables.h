#pragma once

#include <filesystem>
#include <optional>

#include "core/common/fault.h"
#include "core/tables/canopen_area.h"
#include "core/tables/grid_table.h"
#include "core/tables/table_types.h"
#include "core/variant/variant.h"

namespace mosaicor {

// Columns of both SDO server grids (the objects CANopen devices read and write in the
// converter's own dictionary).
namespace sdo_server {
enum Column : int { Index, SubIndex, NByte, AddressB1, AddressB2, AddressB3, AddressB4, Mnemonic, kCount };
}
// Columns of the SDO client grids (objects of other devices); the write grid has On Change.
namespace sdo_client_read {
enum Column : int {
    DeviceId,
    Index,
    SubIndex,
    NByte,
    PollTime,
    AddressB1,
    AddressB2,
    AddressB3,
    AddressB4,
    Mnemonic,
    kCount
};
}
namespace sdo_client_write {
enum Column : int {
    DeviceId,
    Index,
    SubIndex,
    NByte,
    PollTime,
    OnChange,
    AddressB1,
    AddressB2,
    AddressB3,
    AddressB4,
    Mnemonic,
    kCount
};
}

inline constexpr const char* kSdoRoot = "EtherNetIP_to_SDO_CANopen";
inline constexpr const char* kSdoReadSection = "SDO_Read";
inline constexpr const char* kSdoWriteSection = "SDO_Write";
inline constexpr int kSdoReadGrid = 0;
inline constexpr int kSdoWriteGrid = 1;
inline constexpr int kSdoServerRows = 500;
inline constexpr int kSdoClientRows = 256;

// Area limits of the two grids: the read grid's addresses lie below `read`, the write
// grid's below `write`.
struct SdoLimits {
    std::int32_t read = CanOpenAreas::kDefaultBytes;
    std::int32_t write = CanOpenAreas::kDefaultBytes;
    friend bool operator==(const SdoLimits&, const SdoLimits&) = default;
};

TableFileSpec sdoServerTableSpec(const Variant& variant);
TableFileSpec sdoClientTableSpec(const Variant& variant);

// The server reads what the devices see: its read grid lies in the NB_IN area. The client
// reads other devices into the NB_OUT area.
SdoLimits sdoServerLimits(const CanOpenAreas& areas);
SdoLimits sdoClientLimits(const CanOpenAreas& areas);

// Read grid first, then the write grid, stopping at the first fault.
std::optional<Fault> checkSdoServerTable(const GridTable& table, const SdoLimits& limits);
std::optional<Fault> checkSdoClientTable(const GridTable& table, const SdoLimits& limits);

// The model of one SDO window: its file with the area sizes of the project.
class SdoAccess {
public:
    enum class Kind { Server, Client };
    SdoAccess(const Variant& variant, Kind kind);

    // Show: limits from ParGen.xml, grids reset, the file loaded if it exists.
    TableLoad show(const std::filesystem::path& parGen, const std::filesystem::path& file);
    TableLoad show(const SdoLimits& limits, const std::filesystem::path& file);

    Kind kind() const { return kind_; }
    const SdoLimits& limits() const { return limits_; }
    GridTable& table() { return table_; }
    const GridTable& table() const { return table_; }

    std::optional<Fault> check() const;
    SaveResult save(const std::filesystem::path& file) const { return table_.save(file); }

private:
    Variant variant_;
    Kind kind_;
    SdoLimits limits_;
    GridTable table_;
};

class SdoServerAccess : public SdoAccess {
public:
    explicit SdoServerAccess(const Variant& variant) : SdoAccess(variant, Kind::Server) {}
};
class SdoClientAccess : public SdoAccess {
public:
    explicit SdoClientAccess(const Variant& variant) : SdoAccess(variant, Kind::Client) {}
};

extern const TableType kSdoServerTableType;
extern const TableType kSdoClientTableType;

// Message entries of the windows.
inline constexpr int kMsgSdoServerRowError = 528;
inline constexpr int kMsgSdoServerDeleteRow = 545;
inline constexpr int kMsgSdoClientRowError = 482;
inline constexpr int kMsgSdoClientDeleteRow = 501;

} // namespace mosaicor
