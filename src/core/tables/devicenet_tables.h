#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/common/atomic_file.h"
#include "core/common/fault.h"
#include "core/tables/grid_table.h"
#include "core/tables/table_types.h"
#include "core/variant/variant.h"

namespace mosaicor {

// ---- DeviceNet network (DNETM_Net.xml) ----

namespace dnet_column {
enum Column : int { Id, NbIn, NbOut, ResetDeviceNet, ResetProfinet, Mnemonic, kCount };
}
inline constexpr std::string_view kDeviceNetNetAttributes[dnet_column::kCount] = {
    "ID", "NB_IN", "NB_OUT", "Reset_DeviceNet", "Reset_PROFINET", "Mnemonic"};
inline constexpr int kDeviceNetSlaves = 64;

bool hasDeviceNetTables(const Variant& variant);
TableFileSpec deviceNetNetSpec(const Variant& variant);
std::optional<Fault> checkDeviceNetNet(const GridTable& table);

// The model of the DeviceNet Network window.
class DeviceNetNetwork {
public:
    explicit DeviceNetNetwork(const Variant& variant);
    TableLoad show(const std::filesystem::path& parGen, const std::filesystem::path& file);

    GridTable& table() { return table_; }
    const GridTable& table() const { return table_; }
    std::optional<Fault> check() const { return checkDeviceNetNet(table_); }
    SaveResult save(const std::filesystem::path& file) const { return table_.save(file); }

private:
    GridTable table_;
};

extern const TableType kDeviceNetNetTableType;

// ---- DeviceNet offsets (DNETM_DefOff.xml) ----

inline constexpr std::string_view kNoOffset = "None";

// The offset and mnemonic of each byte of one direction of a slave. Only bytes that differ
// from "None" with an empty mnemonic are held, so a slave of 65535 bytes costs nothing.
class SlaveBytes {
public:
    friend bool operator==(const SlaveBytes&, const SlaveBytes&) = default;
    struct Byte {
        std::string offset{kNoOffset};
        std::string mnemonic;
        friend bool operator==(const Byte&, const Byte&) = default;
    };

    void resize(int count); // drops the bytes from `count` on
    int count() const { return count_; }
    Byte at(int index) const;
    void set(int index, Byte byte);
    // The bytes that are not at "None" with an empty mnemonic, by index.
    const std::map<int, Byte>& changed() const { return changed_; }

private:
    int count_ = 0;
    std::map<int, Byte> changed_;
};

// TSlave_DN: one slave of the network file.
struct DeviceNetSlave {
    std::string idText, nbInText, nbOutText, mnemonic; // as the network file holds them
    std::uint8_t id = 0;
    SlaveBytes in;
    SlaveBytes out;
};

struct DeviceNetOffsetLoad {
    TableLoad network; // DNETM_Net.xml
    TableLoad offsets; // DNETM_DefOff.xml
};

// The model of the Define Offset window: the slaves of the saved network file with the
// PROFINET byte of each of their bytes.
class DeviceNetOffsets {
public:
    explicit DeviceNetOffsets(const Variant& variant) : variant_(variant) {}

    DeviceNetOffsetLoad show(const std::filesystem::path& parGen, const std::filesystem::path& networkFile,
                             const std::filesystem::path& offsetFile);

    std::int32_t maxByteIn() const { return maxByteIn_; }
    std::int32_t maxByteOut() const { return maxByteOut_; }
    std::vector<DeviceNetSlave>& slaves() { return slaves_; }
    const std::vector<DeviceNetSlave>& slaves() const { return slaves_; }

    // Two output bytes on one PROFINET byte: the first pair found, slaves in list order.
    std::optional<Fault> check() const;
    std::string serialize() const;
    SaveResult save(const std::filesystem::path& file) const;

private:
    Variant variant_;
    std::int32_t maxByteIn_ = 1438;
    std::int32_t maxByteOut_ = 1438;
    std::vector<DeviceNetSlave> slaves_;
};

// The area bytes of the slaves as the Define Offset window holds them, as rows of the network
// table (slave n is row n): what the network table's area usage gives once the offsets are saved.
void deviceNetOffsetsAreaUsage(const DeviceNetOffsets& offsets, std::vector<AreaRange>& ranges);

// The check of both DeviceNet files as their windows' OK would run it, for the check command.
extern const TableType kDeviceNetOffsetTableType;

inline constexpr int kDnetNetLangCaption = 546;
inline constexpr int kDnetOffsetLangCaption = 562;
inline constexpr int kMsgDnetRowError = 557;
inline constexpr int kMsgDnetDeleteRow = 561;
inline constexpr int kMsgDnetSameOutputByte = 582;

} // namespace mosaicor
