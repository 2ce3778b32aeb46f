#pragma once

#include <filesystem>
#include <optional>

#include "core/common/fault.h"
#include "core/params/meter_bytes.h"
#include "core/params/pargen.h"

namespace mosaicor {

// Poll counts taken from the table files when the window is shown (countPolls); the checks
// bound the polls addresses with them.
struct PollCounts {
    int modbus = 0; // variants 4, 25 and 2004
    int can = 0;    // variant 0
};

// Variant 10 with "Auto Calculation of Bytes Used" set: bytes OUT become the count of M_Bus.xml.
void fillAutoByteCount(ParGen& model, Variant variant, const std::filesystem::path& mbusFile);

// M-Bus: "Auto Calculation of Bytes Used" works only in normal mode.
inline constexpr int kMsgSingleSlaveNeedsNoAutoCalc = 858;
inline constexpr int kMsgAutoCalcNeedsNormalMode = 859;

// The checks run on OK, in order; the first fault found, or none when the values may be saved.
std::optional<Fault> Controllo_Dati(const ParGen& model, Variant variant, const PollCounts& polls);

} // namespace mosaicor
