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

// Columns of the J1939 receive grid.
namespace j1939_rec {
enum Column : int {
    DataPage,
    Pgn,
    SourceAddress,
    TransportProtocol,
    StartByte,
    NumberBytes,
    CancelData,
    OnRequest,
    Time,
    Mnemonic,
    kCount
};
}
// Columns of the J1939 transmit grid.
namespace j1939_send {
enum Column : int {
    Priority,
    DataPage,
    Pgn,
    SourceAddress,
    NumByte,
    Request,
    DataChange,
    OnTimer,
    SendTimer,
    Mnemonic,
    kCount
};
}

inline constexpr int kJ1939Rows = 62;
// NUM_BYTE_IN and NUM_BYTE_OUT: the area bytes all rows of a window may take.
inline constexpr std::int32_t kJ1939ByteBudget = 1438;

TableFileSpec j1939ReceiveTableSpec(const Variant& variant);
TableFileSpec j1939TransmitTableSpec(const Variant& variant);

std::optional<Fault> checkJ1939Receive(const Grid& grid, std::int32_t numByteIn);
std::optional<Fault> checkJ1939Transmit(const Grid& grid, std::int32_t numByteOut);

// The model of TFReceiveJ1939: J1939_Rec_Frames.xml.
class J1939ReceiveAccess : public PgnAccess {
public:
    explicit J1939ReceiveAccess(const Variant& variant);
    std::int32_t NUM_BYTE_IN() const { return budget(); }
};

// The model of TFTransmitJ1939: J1939_Send_Frames.xml. Older files name the trigger in one
// "T_Type" attribute; they load into the three trigger cells and save in the new form.
class J1939TransmitAccess : public PgnAccess {
public:
    explicit J1939TransmitAccess(const Variant& variant);
    std::int32_t NUM_BYTE_OUT() const { return budget(); }
};

extern const TableType kJ1939ReceiveTableType;
extern const TableType kJ1939TransmitTableType;

// Language entries of the windows.
inline constexpr int kMsgJ1939RecRowError = 598;
inline constexpr int kMsgJ1939SendRowError = 622;
inline constexpr int kMsgJ1939RecDeleteRow = 605;
inline constexpr int kMsgJ1939SendDeleteRow = 631;

} // namespace mosaicor
