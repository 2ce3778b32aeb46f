#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/common/address.h"
#include "core/image/block_fields.h"
#include "core/image/blocks.h"
#include "core/image/image_input.h"
#include "core/image/image_records.h"
#include "core/variant/variant.h"

namespace mosaicor {

// The address, mask and gateway of one side of the converter, first octet first.
struct AddressBlock {
    Ipv4Bytes address{};
    Ipv4Bytes mask{};
    Ipv4Bytes gateway{};
};

// The defaults of a side whose elements are missing: mask 255.255.255.0 and gateway x.y.z.1.
AddressBlock addressDefaults(const Ipv4Bytes& address);

// The elements prefix + "IP1" to "IP4", "SM1" to "SM4", "GAT1" to "GAT4" and "EN_GAT": each
// octet stored as its low byte, the gateway 255.255.255.255 unless the gateway switch is on.
AddressBlock readAddressBlock(const ParameterTexts& texts, std::string_view prefix, const AddressBlock& defaults);

// The twelve bytes of an address block at `offset`.
template <std::size_t N> void putAddressBlock(ByteRecord<N>& record, std::size_t offset, const AddressBlock& block) {
    putAddress(record, offset, block.address);
    putAddress(record, offset + 4, block.mask);
    putAddress(record, offset + 8, block.gateway);
}
template <std::size_t N>
void putAddressBlock(ByteRecord<N>& record, const AddressFields& fields, const AddressBlock& block) {
    putAddress(record, fields.address, block.address);
    putAddress(record, fields.mask, block.mask);
    putAddress(record, fields.gateway, block.gateway);
}
// The block's copy from the same kind of block of another record.
template <std::size_t N, std::size_t M>
void copyAddressBlock(ByteRecord<N>& record, const AddressFields& fields, const ByteRecord<M>& from,
                      const AddressFields& fromFields) {
    record.copyField(from, fromFields.address, fields.address);
    record.copyField(from, fromFields.mask, fields.mask);
    record.copyField(from, fromFields.gateway, fields.gateway);
}

// The PROFINET side's block with its defaults 192.168.0.5, 255.255.255.0, 192.168.0.1.
AddressBlock readProfinetAddress(const ParameterTexts& texts);

inline constexpr std::string_view kDefaultStationName = "devicename1";
// "PROFINET_NAME_STA", or the default name when the element is missing.
std::string_view stationName(const ParameterTexts& texts);

// "PROFINET_DIAGNOSTIC_ADDRESS" and "PROFINET_MODBUS_POLLS_ADDRESS": the address + 1 when the
// switch is on (an address that is not an integer counts as 0, a missing one gives 0), else 0.
std::uint32_t addressPlusOne(const ParameterTexts& texts, std::string_view enable, std::string_view address);
// The diagnostic address word at Param_Block 300.
std::uint32_t diagnosticWord(const ParameterTexts& texts);

inline std::uint32_t word(std::int32_t value) { return static_cast<std::uint32_t>(value); }

// The PROFINET address block into Param_Block 40 and its copy in Aux_Param_Block.
void readProfinetAddressBlock(const ParameterTexts& texts, ImageRecords& records);

// The port of the PROFINET side: the ports the PROFINET stack and the tunnel use (and a
// missing element) give `substitute`.
std::uint32_t profinetPort(const ParameterTexts& texts, std::uint32_t substitute);

// The bit rate of a "CAN_BAUDRATE" position (1 Mbit/s outside the list).
std::uint32_t canBitRate(std::int32_t index);
// The bit rate of the J1939, NMEA 2000 and CANopen "..._BAUDRATE" positions (250 kbit/s outside).
std::uint32_t fieldbusBitRate(std::int32_t index);

// Whether the variant's plan lays out Aux_Param_Block (the converters with a second processor).
bool writesAuxBlock(const Variant& variant);

} // namespace mosaicor
