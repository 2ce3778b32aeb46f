#include "core/image/gateway_images.h"

#include "core/image/param_fields.h"
#include "core/image/snmp_sections.h"

namespace mosaicor {
namespace {

// The PROFIBUS slave and Ethernet converters load a 2048-byte block of their own.
struct OwnBlockRecords : FamilyRecords {
    BlockRecord block;
};

std::unique_ptr<FamilyRecords> makeOwnBlock() { return std::make_unique<OwnBlockRecords>(); }

std::size_t putOwnBlock(ImageBuffer& buffer, std::size_t at, ImageRecords& records) {
    return putChecksummedBlock(buffer, at, records.family<OwnBlockRecords>().block);
}

// The files every builder here reads: ParGen.xml, and SNMP_Trap.xml where the variant has it.
struct Inputs {
    ParameterTexts texts = ParameterTexts::absent();
    TableData trap = TableData::absent();
};

std::optional<BuildFailure> loadInputs(const Variant& variant, const ProjectPaths& files, Inputs& inputs) {
    ParameterLoad parGen = loadParameters(files);
    if (parGen.failure) return parGen.failure;
    inputs.texts = std::move(parGen.texts);
    if (!variant.hasSnmpSteps()) return std::nullopt;
    TableLoadResult trap = loadTable(files, ProjectFile::SnmpTrap);
    if (trap.failure) return trap.failure;
    inputs.trap = std::move(trap.table);
    return std::nullopt;
}

// The PROFINET side's address block and name of station, with their copies in the
// Aux_Param_Block of the converters that load one.
void readProfinetSide(const ParameterTexts& texts, ImageRecords& records, bool withAux) {
    putAddressBlock(records.param, 40, readProfinetAddress(texts));
    records.param.putText(680, 32, stationName(texts));
    if (!withAux) return;
    records.aux.copyFrom(records.param, 40, 40, 12);
    records.aux.putText(1012, 32, stationName(texts));
}

// The address block of the converter's second Ethernet side at Param_Block 304, copied to
// Aux_Param_Block 388 where the converter loads one.
void readSecondAddress(const ParameterTexts& texts, std::string_view prefix, ImageRecords& records, bool withAux) {
    putAddressBlock(records.param, 304, readAddressBlock(texts, prefix, addressDefaults({192, 168, 0, 5})));
    if (withAux) records.aux.copyFrom(records.param, 304, 388, 12);
}

void setModeBytes(ParamRecord& param, std::uint32_t b96, std::uint32_t b97, std::uint32_t b98, std::uint32_t b99) {
    param.put8(96, b96);
    param.put8(97, b97);
    param.put8(98, b98);
    param.put8(99, b99);
}

// ---- DeviceNet slave (2) ----

std::optional<BuildFailure> buildDeviceNetSlave(const Variant& variant, const ProjectPaths& files,
                                                ImageRecords& records) {
    Inputs in;
    if (auto failure = loadInputs(variant, files, in)) return failure;
    ParamRecord& param = records.param;
    initParamRecord(param);
    param.put16(52, 5000);
    param.put16(58, 0);
    setModeBytes(param, 0xC0, 0, 0, 4);
    if (!in.texts.exists()) return std::nullopt;
    readProfinetSide(in.texts, records, false);
    param.put32(0, deviceNetBitRate(in.texts.number("DNETS_BAUDRATE", 2)));
    param.put32(28, word(in.texts.number("DNETS_ID_DEV", 10)));
    param.put32(116, word(in.texts.number("DNETS_NB_IN", 455)));
    param.put32(120, word(in.texts.number("DNETS_NB_OUT", 455)));
    return std::nullopt;
}

// ---- PROFIBUS slave (3 with PROFINET, 23 with the SNMP agent) ----

void initProfibusBlock(BlockRecord& block) {
    block.clear();
    block.put32(0, 125000);
    block.put32(4, 125000);
    block.put32(8, 9600);
    block.put32(60, 9600);
    block.put16(52, 10000);
    block.put16(54, 10001);
    block.put16(56, 10001);
    block.put8(59, 0xC0);
    block.put16(64, 2);
    block.put32(80, 0x20);
}

std::optional<BuildFailure> buildProfibusSlave(const Variant& variant, const ProjectPaths& files,
                                               ImageRecords& records) {
    Inputs in;
    if (auto failure = loadInputs(variant, files, in)) return failure;
    const ParameterTexts& texts = in.texts;
    if (variant.isSnmpAgent()) {
        ParamRecord& param = records.param;
        initParamRecord(param);
        param.put16(52, 10000);
        param.put16(104, 0);
        if (!texts.exists()) return std::nullopt;
        putAddressBlock(param, 40, readProfinetAddress(texts));
        param.putText(80, 16, stationName(texts));
        param.put8(129, word(texts.number("PROFIBUS_SLAVE_ID_DEV", 10)));
        param.put32(120, word(texts.number("PROFIBUS_SLAVE_NB_IN", 244)));
        param.put32(116, word(texts.number("PROFIBUS_SLAVE_NB_OUT", 244)));
        return std::nullopt;
    }
    BlockRecord& block = records.family<OwnBlockRecords>().block;
    initProfibusBlock(block);
    if (!texts.exists()) return std::nullopt;
    putAddressBlock(block, 40, readProfinetAddress(texts));
    block.putText(976, 32, stationName(texts));
    block.put8(58, word(texts.number("PROFIBUS_SLAVE_ID_DEV", 0)));
    block.put32(368, word(texts.number("PROFIBUS_SLAVE_NB_IN", 0)));
    block.put32(372, word(texts.number("PROFIBUS_SLAVE_NB_OUT", 0)));
    if (texts.switchOn("PROFIBUS_SLAVE_RESET_DATA")) block.put32(80, block.get32(80) | 0x40);
    return std::nullopt;
}

// ---- Modbus RTU slave (5, 26 with PROFINET; 16 with the SNMP agent) ----

std::optional<BuildFailure> buildModbusSlave(const Variant& variant, const ProjectPaths& files, ImageRecords& records) {
    Inputs in;
    if (auto failure = loadInputs(variant, files, in)) return failure;
    const ParameterTexts& texts = in.texts;
    const bool snmp = variant.isSnmpAgent();
    ParamRecord& param = records.param;
    initParamRecord(param);
    if (snmp) records.snmp.clear();
    records.snmpMapType = 0;

    param.put16(52, snmp ? 10000 : 5000);
    param.put16(58, 0);
    param.put8(96, snmp ? 0 : 2);
    param.put8(97, 0x40);
    if (snmp) {
        param.put32(116, 1024);
        param.put32(120, 1024);
        param.put32(300, 0);
        param.put32(356, 0);
    }
    if (texts.exists()) {
        putAddressBlock(param, 40, readProfinetAddress(texts));
        param.putText(snmp ? 440 : 680, snmp ? 16 : 32, stationName(texts));
        const std::uint32_t bitRate = modbusSlaveBitRate(texts.number("MODBUS_SLAVE_BAUDRATE", 7));
        param.put32(12, bitRate);
        param.put32(60, bitRate);
        const std::uint32_t parity = word(texts.number("MODBUS_SLAVE_PARITY", 0));
        param.put16(18, parity);
        param.put16(66, parity);
        if (!snmp) {
            std::uint32_t stopBits = word(texts.number("MODBUS_SLAVE_STOPBITS", 0));
            if (stopBits == 1) stopBits = 2;
            param.put32(20, stopBits);
            param.put32(68, stopBits);
        }
        param.put32(24, word(texts.number("MODBUS_SLAVE_IDDEVICE", 1)));
        if (!snmp && texts.switchOn("MODBUS_SLAVE_READ_INPUT_REG")) param.put16(58, 0x0001);
        std::uint32_t mode = 0x40;
        if (texts.text("MODBUS_SLAVE_SERIAL") == "0") mode |= 0x01;
        if (snmp && texts.switchOn("MODBUS_SLAVE_SWAPBYTES")) mode |= 0x08;
        param.put8(97, mode);
        if (!snmp) {
            param.put32(116, word(texts.number("MODBUS_SLAVE_NB_IN", 512)));
            param.put32(120, word(texts.number("MODBUS_SLAVE_NB_OUT", 512)));
        }
    }
    if (!snmp) return std::nullopt;
    readSnmpAgentSide(texts, records, nullptr, true);
    return readSnmpMapByType(variant, in.trap, records);
}

// ---- Serial gateway (9) ----

std::optional<BuildFailure> buildSerialGateway(const Variant& variant, const ProjectPaths& files,
                                               ImageRecords& records) {
    Inputs in;
    if (auto failure = loadInputs(variant, files, in)) return failure;
    const ParameterTexts& texts = in.texts;
    ParamRecord& param = records.param;
    BlockRecord& aux = records.aux;
    initParamRecord(param);
    initAuxBlock(aux);
    param.put16(58, 0);
    setModeBytes(param, 2, 8, 0, 0);
    aux.put8(97, 8);
    for (std::size_t offset : {430, 433, 434}) aux.put8(offset, 1);
    if (!texts.exists()) return std::nullopt;

    readProfinetSide(texts, records, true);
    const std::uint32_t bitRate = serialBitRate(texts.number("SERIAL_BAUDRATE", 7));
    param.put32(12, bitRate);
    param.put32(60, bitRate);
    for (std::size_t offset : {400, 412, 416}) aux.put32(offset, bitRate);
    // The list offers 7 and 8 data bits.
    const std::uint32_t dataBits = texts.text("SERIAL_DATABITS") == "1" ? 7 : 8;
    param.put16(16, dataBits);
    param.put16(64, dataBits);
    for (std::size_t offset : {436, 439, 440}) aux.put8(offset, dataBits);
    const std::uint32_t parity = word(texts.number("SERIAL_PARITY", 0));
    param.put16(18, parity);
    param.put16(66, parity);
    for (std::size_t offset : {424, 427, 428}) aux.put8(offset, parity);
    const std::uint32_t mode = texts.text("SERIAL_SERIAL") == "0" ? 9 : 8;
    param.put8(97, mode);
    aux.put8(97, mode);
    param.put32(116, word(texts.number("PROFINET_NB_IN", 500)));
    param.put32(120, word(texts.number("PROFINET_NB_OUT", 500)));
    return std::nullopt;
}

// ---- Modbus TCP slave (12 with PROFINET; 17 with the SNMP agent) ----

std::optional<BuildFailure> buildModbusTcpSlave(const Variant& variant, const ProjectPaths& files,
                                                ImageRecords& records) {
    Inputs in;
    if (auto failure = loadInputs(variant, files, in)) return failure;
    const ParameterTexts& texts = in.texts;
    const bool snmp = variant.isSnmpAgent();
    ParamRecord& param = records.param;
    BlockRecord& aux = records.aux;
    initParamRecord(param);
    initAuxBlock(aux);
    if (snmp) records.snmp.clear();
    records.snmpMapType = 0;

    param.put16(52, snmp ? 10000 : 5000);
    param.put16(58, 0);
    param.put8(96, snmp ? 0 : 0x42);
    param.put8(97, 0);
    param.put16(104, 0);
    aux.put8(97, 0x40);
    if (snmp) {
        param.put32(116, 1024);
        param.put32(120, 1024);
        param.put32(300, 0);
        param.put32(356, 2);
    }
    if (texts.exists()) {
        putAddressBlock(param, 40, readProfinetAddress(texts));
        aux.copyFrom(param, 40, 40, 12);
        if (snmp) {
            param.putText(440, 16, stationName(texts));
            aux.putText(80, 16, stationName(texts));
        } else {
            param.putText(680, 32, stationName(texts));
            aux.putText(1012, 32, stationName(texts));
        }
        param.put16(54, word(texts.number("Modbus_TCP_Slave_Port", 502)));
        aux.copyFrom(param, 54, 54, 2);
        const bool inputRegisters = texts.switchOn("Modbus_TCP_Slave_READ_INPUT_REG");
        const bool swap = texts.switchOn("Modbus_TCP_Slave_SWAPBYTES");
        if (inputRegisters) param.put16(58, 0x0001);
        if (snmp && swap) param.put8(97, 0x08);
        aux.put8(97, (inputRegisters ? 0 : 0x40) | (swap ? 0x08 : 0));
        if (!snmp) {
            param.put32(116, word(texts.number("MODBUS_TCP_Slave_NB_IN", 512)));
            param.put32(120, word(texts.number("MODBUS_TCP_Slave_NB_OUT", 512)));
        }
        readSecondAddress(texts, "Modbus_TCP_Slave_", records, true);
    }
    if (!snmp) return std::nullopt;
    readSnmpAgentSide(texts, records, &aux, true);
    return readSnmpMapByType(variant, in.trap, records);
}

// ---- EtherNet/IP (13 with PROFINET; 35 with the SNMP agent) ----

std::optional<BuildFailure> buildEtherNetIp(const Variant& variant, const ProjectPaths& files, ImageRecords& records) {
    Inputs in;
    if (auto failure = loadInputs(variant, files, in)) return failure;
    const ParameterTexts& texts = in.texts;
    const bool snmp = variant.isSnmpAgent();
    ParamRecord& param = records.param;
    initParamRecord(param);
    initAuxBlock(records.aux);
    if (snmp) records.snmp.clear();
    param.put16(52, snmp ? 10000 : 5000);
    param.put16(54, 0);
    param.put16(56, 0);
    param.put16(58, 0);
    param.put16(104, 0);
    if (texts.exists()) {
        readProfinetSide(texts, records, true);
        // The PROFINET side's input area is the EtherNet/IP side's output area.
        const char* in = snmp ? "EtherNetIP_Num_Byte_In" : "PROFINET_NB_IN";
        const char* out = snmp ? "EtherNetIP_Num_Byte_Out" : "PROFINET_NB_OUT";
        param.put32(120, word(texts.number(in, 496)));
        param.put32(116, word(texts.number(out, 496)));
        readSecondAddress(texts, "EtherNetIP_", records, true);
    }
    if (!snmp) return std::nullopt;
    records.snmpMapType = 1;
    readSnmpAgentSide(texts, records, &records.aux, false);
    return readSnmpMap(variant, in.trap, records);
}

// ---- PROFINET slave with the SNMP agent (20) ----

std::optional<BuildFailure> buildSnmpSlave(const Variant& variant, const ProjectPaths& files, ImageRecords& records) {
    Inputs in;
    if (auto failure = loadInputs(variant, files, in)) return failure;
    const ParameterTexts& texts = in.texts;
    ParamRecord& param = records.param;
    initParamRecord(param);
    records.snmp.clear();
    records.snmpMapType = 1;
    param.put16(52, 5000);
    param.put16(54, 44818);
    param.put16(56, 44818);
    param.put16(58, 0);
    setModeBytes(param, 0, 0, 0, 0);
    param.put16(104, 0);
    param.put32(116, 1024);
    param.put32(120, 1024);
    if (texts.exists()) {
        readProfinetSide(texts, records, false);
        readSecondAddress(texts, "SNMP_", records, false);
        param.putText(440, 16, texts.text("SNMP_Name_of_Station").value_or("snmpname1"));
    }
    readSnmpAgentSide(texts, records, nullptr, false);
    return readSnmpMap(variant, in.trap, records);
}

// ---- Ethernet (31) ----

void initEthernetBlock(BlockRecord& block) {
    block.clear();
    block.put32(0, 250000);
    block.put32(12, 9600);
    block.put32(60, 9600);
    putAddress(block, 40, {192, 168, 2, 205});
    putAddress(block, 44, {255, 255, 255, 0});
    putAddress(block, 48, {255, 255, 255, 255});
    block.put16(52, 5000);
    block.put16(54, 10001);
    block.put16(56, 10001);
}

std::optional<BuildFailure> buildEthernet(const Variant& variant, const ProjectPaths& files, ImageRecords& records) {
    Inputs in;
    if (auto failure = loadInputs(variant, files, in)) return failure;
    const ParameterTexts& texts = in.texts;
    BlockRecord& block = records.family<OwnBlockRecords>().block;
    initEthernetBlock(block);
    if (!texts.exists()) return std::nullopt;
    putAddressBlock(block, 40, readProfinetAddress(texts));
    block.putText(80, 16, stationName(texts));
    block.put32(120, word(texts.number("PROFINET_NB_IN", 1438)));
    block.put32(116, word(texts.number("PROFINET_NB_OUT", 1438)));
    putAddressBlock(block, 304, readAddressBlock(texts, "Ethernet_", addressDefaults({192, 168, 0, 10})));
    block.put16(54, word(texts.number("Ethernet_TCP_Port", 10001)));
    block.put16(104, word(texts.number("Ethernet_UDP_Port", 10001)));
    return std::nullopt;
}

constexpr FamilySection kProfibusSections[] = {{Section::ProfibusSlaveBlock, putOwnBlock}};
constexpr FamilySection kEthernetSections[] = {{Section::EthernetBlock, putOwnBlock}};

} // namespace

std::uint32_t deviceNetBitRate(std::int32_t index) {
    if (index == 0) return 125000;
    return index == 1 ? 250000 : 500000;
}

std::uint32_t modbusSlaveBitRate(std::int32_t index) {
    constexpr std::uint32_t kRates[] = {1200, 2400, 4800, 9600, 19200, 38400, 57600, 115200, 230400, 460800};
    if (index < 0 || static_cast<std::size_t>(index) >= std::size(kRates)) return 9600;
    return kRates[index];
}

std::uint32_t serialBitRate(std::int32_t index) {
    constexpr std::uint32_t kRates[] = {1200, 2400, 4800, 9600, 19200, 38400, 57600, 115200};
    if (index < 0 || static_cast<std::size_t>(index) >= std::size(kRates)) return 9600;
    return kRates[index];
}

void readSnmpAgentSide(const ParameterTexts& texts, ImageRecords& records, BlockRecord* aux, bool mapFromFile) {
    if (mapFromFile) records.snmpMapType = texts.exists() ? texts.number("SNMP_MapType", 0) : 1;
    if (!texts.exists()) return;
    readSnmpAgentParameters(texts, records.param, aux);
    readSnmpContactLocation(texts, records.param, aux);
}

std::optional<BuildFailure> readSnmpMapByType(const Variant& variant, const TableData& trap, ImageRecords& records) {
    if (records.snmpMapType == 1) return readSnmpMap(variant, trap, records);
    records.param.put32(416, 0);
    records.param.put32(420, 0);
    return std::nullopt;
}

const ImageFamily kDeviceNetSlaveImage{
    [](const Variant& v) { return v.is(Family::DeviceNetSlave); }, nullptr, buildDeviceNetSlave, {}};
const ImageFamily kProfibusSlaveImage{[](const Variant& v) { return v.is(Family::ProfibusSlave); }, makeOwnBlock,
                                      buildProfibusSlave, kProfibusSections};
const ImageFamily kModbusSlaveImage{
    [](const Variant& v) { return v.is(Family::ModbusSlave); }, nullptr, buildModbusSlave, {}};
const ImageFamily kSerialGatewayImage{
    [](const Variant& v) { return v.is(Family::Serial); }, nullptr, buildSerialGateway, {}};
const ImageFamily kModbusTcpSlaveImage{
    [](const Variant& v) { return v.is(Family::ModbusTcpSlave); }, nullptr, buildModbusTcpSlave, {}};
const ImageFamily kEtherNetIpImage{
    [](const Variant& v) { return v.is(Family::EtherNetIp); }, nullptr, buildEtherNetIp, {}};
const ImageFamily kSnmpSlaveImage{[](const Variant& v) { return v.is(Family::Snmp); }, nullptr, buildSnmpSlave, {}};
const ImageFamily kEthernetImage{[](const Variant& v) { return v.is(Family::Ethernet); }, makeOwnBlock, buildEthernet,
                                 kEthernetSections};

} // namespace mosaicor
