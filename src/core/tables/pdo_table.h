#pragma once

#include <filesystem>
#include <optional>

#include "core/common/fault.h"
#include "core/tables/canopen_area.h"
#include "core/tables/grid_table.h"
#include "core/tables/table_types.h"
#include "core/variant/variant.h"

namespace mosaicor {

// Columns of the Receive PDO grid.
namespace pdo_receive {
enum Column : int { CobId, AddId, Dimension, AddressB1, AddressB8 = AddressB1 + 7, TimeOut, Mnemonic, kCount };
}
// Columns of the Transmit PDO grid.
namespace pdo_transmit {
enum Column : int {
    CobId,
    AddId,
    Dimension,
    AddressB1,
    AddressB8 = AddressB1 + 7,
    SendTime,
    OnChange,
    Mnemonic,
    kCount
};
}

inline constexpr const char* kPdoReceiveSection = "Receive_PDO";
inline constexpr const char* kPdoTransmitSection = "Transmit_PDO";
inline constexpr int kPdoReceiveGrid = 0;
inline constexpr int kPdoTransmitGrid = 1;
inline constexpr int kPdoRows = 30;
// A PDO carries at most this many data bytes.
inline constexpr int kPdoMaxDimension = 8;

// Area limits: received PDO data goes into the NB_OUT area, transmitted data comes from NB_IN.
struct PdoLimits {
    std::int32_t receive = CanOpenAreas::kDefaultBytes;
    std::int32_t transmit = CanOpenAreas::kDefaultBytes;
    friend bool operator==(const PdoLimits&, const PdoLimits&) = default;
};
PdoLimits pdoLimits(const CanOpenAreas& areas);

TableFileSpec pdoTableSpec(const Variant& variant);

// Receive grid first, then the transmit grid, stopping at the first fault.
std::optional<Fault> checkPdoTable(const GridTable& table, const PdoLimits& limits);

// The model of the Set PDO Access window: PDO_CANopen.xml with the project's area sizes.
class PdoAccess {
public:
    explicit PdoAccess(const Variant& variant);

    TableLoad show(const std::filesystem::path& parGen, const std::filesystem::path& file);
    TableLoad show(const PdoLimits& limits, const std::filesystem::path& file);

    const PdoLimits& limits() const { return limits_; }
    GridTable& table() { return table_; }
    const GridTable& table() const { return table_; }

    std::optional<Fault> check() const { return checkPdoTable(table_, limits_); }
    SaveResult save(const std::filesystem::path& file) const { return table_.save(file); }

private:
    Variant variant_;
    PdoLimits limits_;
    GridTable table_;
};

extern const TableType kPdoTableType;

// Message entries of the window.
inline constexpr int kMsgPdoRowError = 427;
inline constexpr int kMsgPdoDeleteRow = 450;

} // namespace mosaicor
