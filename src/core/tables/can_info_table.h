#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/common/atomic_file.h"
#include "core/common/fault.h"
#include "core/tables/can_frames_table.h"
#include "core/tables/grid_table.h"
#include "core/tables/table_types.h"
#include "core/variant/variant.h"

namespace mosaicor {

inline constexpr int kCanFrameBytes = 8;
inline constexpr std::int32_t kCanByteNone = 0xFFFF;

// One frame of the info windows: its data length and, per data byte, the byte of the other
// side it maps to (kCanByteNone: none).
struct TRecInfo {
    std::uint8_t Dim = 0;
    std::array<std::int32_t, kCanFrameBytes> PosB{kCanByteNone, kCanByteNone, kCanByteNone, kCanByteNone,
                                                  kCanByteNone, kCanByteNone, kCanByteNone, kCanByteNone};
    friend bool operator==(const TRecInfo&, const TRecInfo&) = default;
};

// Where a check fault lies, so the window can select the frame and its byte.
struct CanInfoFault {
    Fault fault;
    int frame = 0; // 0-based position in the frame list
    int byte = 1;  // 1 .. 8
};

// The bytes of the other side that frame bytes may map to: 1024 for the SNMP agents, else
// the area size read from ParGen.xml (PROFINET_NB_OUT for received frames, PROFINET_NB_IN for
// sent ones), 1439 when the file or a number is missing.
std::int32_t canNumByteMax(const Variant& variant, CanDirection direction, const std::filesystem::path& parGen);

// The model of an info window: CAN_Rec_Info.xml or CAN_Send_Info.xml, tied by position to
// the frames of the matching frame file.
class CanInfoAccess {
public:
    CanInfoAccess(const Variant& variant, CanDirection direction);

    // Show with the frame file beside the info file in the project directory.
    TableLoad show(const std::filesystem::path& parGen, const std::filesystem::path& infoFile);
    // Show: Num_Byte_Max, the frame list, then the info rows of the listed frames. A frame
    // file that cannot be read is reported as the load's failure: saving then would drop
    // every mapping.
    TableLoad show(const std::filesystem::path& parGen, const std::filesystem::path& frameFile,
                   const std::filesystem::path& infoFile);
    TableLoad show(std::int32_t numByteMax, const std::filesystem::path& frameFile,
                   const std::filesystem::path& infoFile);

    CanDirection direction() const { return direction_; }
    std::int32_t numByteMax() const { return numByteMax_; }
    int frameCount() const { return static_cast<int>(Data_arr.size()); }
    const std::vector<std::string>& cobIds() const { return cobIds_; }
    const TRecInfo& frame(int index) const { return Data_arr[static_cast<std::size_t>(index)]; }

    // Panel k (1 .. 8) of the frame is in use.
    bool byteInUse(int frame, int byte) const;
    // The editor's text: the mapped byte in decimal, or "none".
    std::string byteText(int frame, int byte) const;
    // Leaving an editor: an empty text or "none" sets none, a number 0 .. Num_Byte_Max - 1 the
    // byte; anything else keeps the previous value and gives the byte's error.
    std::optional<Fault> setByte(int frame, int byte, std::string_view text);

    // Every frame's length and mapped bytes, and putting them back (a list of another length,
    // taken before the frames were read again, is not put back).
    const std::vector<TRecInfo>& frames() const { return Data_arr; }
    void restoreFrames(const std::vector<TRecInfo>& frames);

    // OK: every mapped byte inside the area; on the receive side also no target byte claimed
    // twice.
    std::optional<CanInfoFault> checkPlaced() const;
    std::optional<Fault> check() const;

    std::string serialize() const;
    SaveResult save(const std::filesystem::path& file) const;

private:
    Fault byteFault(int byte) const;

    Variant variant_;
    CanDirection direction_;
    std::int32_t numByteMax_ = 1439;
    std::vector<TRecInfo> Data_arr;
    std::vector<std::string> cobIds_;
};

class CanRecInfoAccess : public CanInfoAccess {
public:
    explicit CanRecInfoAccess(const Variant& variant) : CanInfoAccess(variant, CanDirection::Receive) {}
};
class CanSendInfoAccess : public CanInfoAccess {
public:
    explicit CanSendInfoAccess(const Variant& variant) : CanInfoAccess(variant, CanDirection::Send) {}
};

// The area bytes of the frames as an info window holds them, as rows of its frame table (frame
// n is row n): what the frame table's area usage gives once the info file is saved.
void canInfoAreaUsage(const CanInfoAccess& info, std::vector<AreaRange>& ranges);
// The frame table whose rows an info window maps.
const TableType& canFramesTableType(CanDirection direction);

extern const TableType kCanRecInfoTableType;
extern const TableType kCanSendInfoTableType;

} // namespace mosaicor
