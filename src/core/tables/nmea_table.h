#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>

#include "core/common/fault.h"
#include "core/tables/grid_table.h"
#include "core/tables/pgn_rows.h"
#include "core/tables/table_types.h"
#include "core/variant/variant.h"

namespace mosaicor {

// Columns of the NMEA 2000 receive grid.
namespace nmea_rec {
enum Column : int {
    Pgn,
    SourceAddress,
    TransportProtocol,
    FastPacket,
    StartByte,
    NumberBytes,
    CancelData,
    Mnemonic,
    kCount
};
}
// Columns of the NMEA 2000 transmit grid.
namespace nmea_send {
enum Column : int {
    Priority,
    Pgn,
    SourceAddress,
    FastPacket,
    NumByte,
    Request,
    DataChange,
    OnTimer,
    SendTimer,
    Mnemonic,
    kCount
};
}

inline constexpr int kNmeaRows = 62;
// NUM_BYTE_IN and NUM_BYTE_OUT: the area bytes all rows of a window may take.
inline constexpr std::int32_t kNmeaByteBudget = 512;

TableFileSpec nmeaReceiveTableSpec(const Variant& variant);
TableFileSpec nmeaTransmitTableSpec(const Variant& variant);

std::optional<Fault> checkNmeaReceive(const Grid& grid, std::int32_t numByteIn);
std::optional<Fault> checkNmeaTransmit(const Grid& grid, std::int32_t numByteOut);

// The model of TFReceiveNMEA: NMEA_Rec_Frames.xml.
class NmeaReceiveAccess : public PgnAccess {
public:
    explicit NmeaReceiveAccess(const Variant& variant);
    std::int32_t NUM_BYTE_IN() const { return budget(); }
};

// The model of TFTransmitNMEA: NMEA_Send_Frames.xml.
class NmeaTransmitAccess : public PgnAccess {
public:
    explicit NmeaTransmitAccess(const Variant& variant);
    std::int32_t NUM_BYTE_OUT() const { return budget(); }
};

extern const TableType kNmeaReceiveTableType;
extern const TableType kNmeaTransmitTableType;

// Language entries of the windows.
inline constexpr int kMsgNmeaRecRowError = 212;
inline constexpr int kMsgNmeaSendRowError = 237;
inline constexpr int kMsgNmeaRecDeleteRow = 220;
inline constexpr int kMsgNmeaSendDeleteRow = 246;

} // namespace mosaicor
