#pragma once

#include <filesystem>
#include <optional>

#include "core/common/fault.h"
#include "core/mbus/meter_bytes.h"
#include "core/params/pargen.h"

namespace mosaicor {

struct Project;

// Poll counts taken from the table files when the window is shown; the checks bound the
// polls addresses with them.
struct PollCounts {
    int modbus = 0; // variants 4, 25 and 2004
    int can = 0;    // variant 0
};

// (rows of Modbus_Read + rows of Modbus_Write + 7) / 8; 0 when the file does not exist.
int modbusPollCount(const std::filesystem::path& setAccessFile);
// (rows of Receive_Frames + rows of Send_Frames + 7) / 8, each file counted only if it exists.
int canPollCount(const std::filesystem::path& recFramesFile, const std::filesystem::path& sendFramesFile);
// The counts the variant uses, from the active project's files.
PollCounts countPolls(const Project& project);

// Variant 10 with "Auto Calculation of Bytes Used" set: bytes OUT become the count of M_Bus.xml.
void fillAutoByteCount(ParGen& model, Variant variant, const std::filesystem::path& mbusFile);

// M-Bus: "Auto Calculation of Bytes Used" works only in normal mode.
inline constexpr int kMsgSingleSlaveNeedsNoAutoCalc = 858;
inline constexpr int kMsgAutoCalcNeedsNormalMode = 859;

// The checks run on OK, in order; the first fault found, or none when the values may be saved.
std::optional<Fault> Controllo_Dati(const ParGen& model, Variant variant, const PollCounts& polls);

} // namespace mosaicor
