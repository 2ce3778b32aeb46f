#pragma once

#include <cstdint>

#include "core/image/image_family.h"

namespace mosaicor {

// The converters whose image is a parameter block with, for some, the SNMP tables and
// Aux_Param_Block: DeviceNet slave, PROFIBUS slave, Modbus RTU slave, serial gateway,
// Modbus TCP slave, EtherNet/IP, PROFINET slave with an SNMP agent and Ethernet.
extern const ImageFamily kDeviceNetSlaveImage;
extern const ImageFamily kProfibusSlaveImage;
extern const ImageFamily kModbusSlaveImage;
extern const ImageFamily kSerialGatewayImage;
extern const ImageFamily kModbusTcpSlaveImage;
extern const ImageFamily kEtherNetIpImage;
extern const ImageFamily kSnmpSlaveImage;
extern const ImageFamily kEthernetImage;

// The bit rate of a "DNETM_BAUDRATE" or "DNETS_BAUDRATE" list position.
std::uint32_t deviceNetBitRate(std::int32_t index);
// The bit rates of the "MODBUS_SLAVE_BAUDRATE" and "SERIAL_BAUDRATE" list positions.
std::uint32_t modbusSlaveBitRate(std::int32_t index);
std::uint32_t serialBitRate(std::int32_t index);

// The converters that carry the SNMP tables share these steps: the agent parameters (with
// their copies in Aux_Param_Block when `aux` is given), then the map type read from
// "SNMP_MapType" (1 without ParGen.xml) when `mapFromFile`, else the dynamic map.
void readSnmpAgentSide(const ParameterTexts& texts, ImageRecords& records, BlockRecord* aux, bool mapFromFile);
// Read_SNMP_Map when the map type is 1; otherwise the count words 416 and 420 := 0.
std::optional<BuildFailure> readSnmpMapByType(const Variant& variant, const TableData& trap, ImageRecords& records);

} // namespace mosaicor
