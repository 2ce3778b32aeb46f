#pragma once

#include <cstdint>
#include <string_view>

#include "core/image/image_input.h"
#include "core/image/image_records.h"
#include "core/variant/variant.h"

namespace mosaicor {

// Parameters of ParGen.xml that several image families read alike.

inline constexpr std::string_view kDefaultStationName = "devicename1";

inline std::uint32_t unsignedWord(std::int32_t value) { return static_cast<std::uint32_t>(value); }

// "PROFINET_IP1" to "PROFINET_GAT4" and "PROFINET_EN_GAT" into Param_Block 40 to 51, copied to
// Aux_Param_Block 40 to 51.
void readProfinetAddressBlock(const ParameterTexts& texts, ImageRecords& records);

// "PROFINET_PORT", or `substitute` when it is missing, not a number, or one of the ports the
// PROFINET stack and the tunnel use (34962, 34963, 34964, 10000).
std::uint32_t profinetPort(const ParameterTexts& texts, std::uint32_t substitute);

// An address word that a switch enables: the address + 1 when the switch is on (an address
// that is not an integer counts as 0, a missing one gives 0), else 0.
std::uint32_t switchedAddressPlusOne(const ParameterTexts& texts, std::string_view enable, std::string_view address);

// The bit rate of a "CAN_BAUDRATE" list position.
std::uint32_t canBitRate(std::int32_t index);
// The bit rate of a "J1939_BAUDRATE", "NMEA2000_BAUDRATE" or "CANopen_BAUDRATE" list position.
std::uint32_t fieldbusBitRate(std::int32_t index);

// Whether the variant's plan lays out Aux_Param_Block, the block of its second processor.
bool writesAuxBlock(const Variant& variant);

} // namespace mosaicor
