#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/common/fault.h"
#include "core/tables/grid_table.h"
#include "core/tables/table_types.h"
#include "core/variant/variant.h"

namespace mosaicor {

// Which way the frames go: received by the converter or sent by it.
enum class CanDirection { Receive, Send };

// Columns of the receive frames grid.
namespace can_rec {
enum Column : int { CobId, Type, Dimension, TimeOut, Mnemonic, kCount };
}
// Columns of the send frames grid.
namespace can_send {
enum Column : int { CobId, Type, Dimension, SendType, TimerSend, Mnemonic, kCount };
}

inline constexpr int kCanFrameRows = 500;
inline constexpr std::string_view kCanType11Bits = "2.0A (11 bits)";
inline constexpr std::string_view kCanType29Bits = "2.0B (29 bits)";

TableFileSpec canFramesTableSpec(const Variant& variant, CanDirection direction);

// Every row up to the table end, stopping at the first fault.
std::optional<Fault> checkCanFrames(const GridTable& table, CanDirection direction);

// The model of a CAN frames window: CAN_Rec_Frames.xml or CAN_Send_Frames.xml.
class CanFramesAccess {
public:
    CanFramesAccess(const Variant& variant, CanDirection direction);

    // Show: the grid reset (row numbers only), then the file loaded if it exists. The frames
    // depend on no communication parameter.
    TableLoad show(const std::filesystem::path& parGen, const std::filesystem::path& file);

    CanDirection direction() const { return direction_; }
    GridTable& table() { return table_; }
    const GridTable& table() const { return table_; }

    std::optional<Fault> check() const { return checkCanFrames(table_, direction_); }
    SaveResult save(const std::filesystem::path& file) const { return table_.save(file); }

private:
    CanDirection direction_;
    GridTable table_;
};

class CanRecFramesAccess : public CanFramesAccess {
public:
    explicit CanRecFramesAccess(const Variant& variant) : CanFramesAccess(variant, CanDirection::Receive) {}
};
class CanSendFramesAccess : public CanFramesAccess {
public:
    explicit CanSendFramesAccess(const Variant& variant) : CanFramesAccess(variant, CanDirection::Send) {}
};

// One frame of a frame file as the info windows list it: the texts as stored.
struct CanFrameEntry {
    std::string cobId;
    std::string dimension;
};

// The frames of a frame file in file order, every row of its section (the converter takes
// them all, whatever the window's table end), up to the frame grid's rows.
struct CanFrameList {
    TableLoad load;
    std::vector<CanFrameEntry> frames;
    int rowsLeftOut = 0; // rows beyond the grid's rows
};
CanFrameList readCanFrameList(const std::filesystem::path& file, CanDirection direction);

// The frame list's text of a stored Cob-ID: the text as stored, with the number in the other
// notation behind it (hexadecimal for a decimal text, decimal for a hexadecimal one).
std::string canFrameListText(std::string_view cobId);

extern const TableType kCanRecFramesTableType;
extern const TableType kCanSendFramesTableType;

// Language entries of the windows.
inline constexpr int kMsgCanRecRowError = 308;
inline constexpr int kMsgCanSendRowError = 328;
inline constexpr int kMsgCanRecDeleteRow = 314;
inline constexpr int kMsgCanSendDeleteRow = 334;

} // namespace mosaicor
