/*
 * Builds the parameter records of eight converter families, each with its own builder. Every
 * builder first calls loadInputs, which returns the first load failure before any record is
 * touched. It then resets the records it uses, writes fixed defaults, and reads project values
 * only when the parameter texts exist, so a project without ParGen.xml still yields a
 * defaults-only image. The PROFIBUS slave without the SNMP agent and the Ethernet converter fill
 * an OwnBlockRecords block, which their single section writes with a checksum. The other builders
 * fill Param_Block, and some also fill Aux_Param_Block. Builders for SNMP-agent variants end with
 * the agent parameters and the SNMP map.
 */
#include "core/image/gateway_images.h"

#include "core/image/param_fields.h"
#include "core/image/snmp_sections.h"

namespace mosaicor {
namespace {

namespace pf = paramField;
namespace af = auxField;

// The PROFIBUS slave and Ethernet converters load a 2048-byte block of their own.
struct OwnBlockRecords : FamilyRecords {
    // Filled by buildEthernet, and by buildProfibusSlave when the variant has no SNMP agent.
    // putOwnBlock writes it.
    BlockRecord block;
};

// Serves as makeRecords, so the compiler creates one block per family at that family's first
// build.
std::unique_ptr<FamilyRecords> makeOwnBlock() { return std::make_unique<OwnBlockRecords>(); }

// Returns the position after the checksummed block.
std::size_t putOwnBlock(ImageBuffer& buffer, std::size_t at, ImageRecords& records) {
    return putChecksummedBlock(buffer, at, records.family<OwnBlockRecords>().block);
}

// The files every builder here reads: ParGen.xml, and SNMP_Trap.xml where the variant has it.
struct Inputs {
    // Both members start absent, so a variant without SNMP steps hands an absent trap table to the
    // map readers.
    ParameterTexts texts = ParameterTexts::absent();
    TableData trap = TableData::absent();
};

// ParGen.xml is loaded first. SNMP_Trap.xml is loaded only when the variant has SNMP steps. On a
// failure, the members not yet loaded stay absent.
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
    putAddressBlock(records.param, pf::kAddress, readProfinetAddress(texts));
    records.param.putText(pf::kStationName, stationName(texts));
    if (!withAux) return;
    copyAddressBlock(records.aux, af::kAddress, records.param, pf::kAddress);
    records.aux.putText(af::kStationName, stationName(texts));
}

// The address block of the converter's second Ethernet side at Param_Block 304, copied to
// Aux_Param_Block 388 where the converter loads one.
void readSecondAddress(const ParameterTexts& texts, std::string_view prefix, ImageRecords& records, bool withAux) {
    // Whatever readAddressBlock returns lands at Param_Block's second address. When withAux is
    // set, that result is also copied into Aux_Param_Block.
    putAddressBlock(records.param, pf::kSecondAddress,
                    readAddressBlock(texts, prefix, addressDefaults({192, 168, 0, 5})));
    if (withAux) copyAddressBlock(records.aux, af::kSecondAddress, records.param, pf::kSecondAddress);
}

void setModeBytes(ParamRecord& param, std::uint32_t b96, std::uint32_t b97, std::uint32_t b98, std::uint32_t b99) {
    param.put(pf::kMode96, b96);
    param.put(pf::kMode97, b97);
    param.put(pf::kMode98, b98);
    param.put(pf::kMode99, b99);
}

// ---- DeviceNet slave (2) ----

std::optional<BuildFailure> buildDeviceNetSlave(const Variant& variant, const ProjectPaths& files,
                                                ImageRecords& records) {
    Inputs in;
    if (auto failure = loadInputs(variant, files, in)) return failure;
    ParamRecord& param = records.param;
    initParamRecord(param);
    param.put(pf::kPort, 5000);
    param.put(pf::kOptionFlags, 0);
    setModeBytes(param, 0xC0, 0, 0, 4);
    // Without parameter texts, the image keeps the defaults above. For example, mode bytes 0xC0,
    // 0, 0, 4 and port 5000.
    if (!in.texts.exists()) return std::nullopt;
    readProfinetSide(in.texts, records, false);
    // The default list position 2 gives 500000 through deviceNetBitRate.
    param.put(pf::kFieldbusBitRate, deviceNetBitRate(in.texts.number("DNETS_BAUDRATE", 2)));
    param.put(pf::kDeviceNetSlaveId, word(in.texts.number("DNETS_ID_DEV", 10)));
    param.put(pf::kInputBytes, word(in.texts.number("DNETS_NB_IN", 455)));
    param.put(pf::kOutputBytes, word(in.texts.number("DNETS_NB_OUT", 455)));
    return std::nullopt;
}

// ---- PROFIBUS slave (3 with PROFINET, 23 with the SNMP agent) ----

void initProfibusBlock(BlockRecord& block) {
    namespace f = profibusField;
    block.clear();
    block.put(f::kBitRate, 125000);
    block.put(f::kBitRate2, 125000);
    block.put(f::kSerialBitRate, 9600);
    block.put(f::kSecondSerialBitRate, 9600);
    block.put(f::kPort, 10000);
    block.put(f::kPort2, 10001);
    block.put(f::kPort3, 10001);
    block.put(f::kMode59, 0xC0);
    block.put(f::kWord64, 2);
    block.put(f::kFlags, 0x20);
}

std::optional<BuildFailure> buildProfibusSlave(const Variant& variant, const ProjectPaths& files,
                                               ImageRecords& records) {
    Inputs in;
    if (auto failure = loadInputs(variant, files, in)) return failure;
    const ParameterTexts& texts = in.texts;
    // The agent variant fills Param_Block and leaves the own block untouched. Here
    // PROFIBUS_SLAVE_NB_IN goes to the output-byte field and NB_OUT goes to the input-byte field,
    // while the own-block path below maps each to its namesake.
    if (variant.isSnmpAgent()) {
        ParamRecord& param = records.param;
        initParamRecord(param);
        param.put(pf::kPort, 10000);
        param.put(pf::kTcpPort, 0);
        if (!texts.exists()) return std::nullopt;
        putAddressBlock(param, pf::kAddress, readProfinetAddress(texts));
        param.putText(pf::kShortStationName, stationName(texts));
        param.put(pf::kProfibusStation, word(texts.number("PROFIBUS_SLAVE_ID_DEV", 10)));
        param.put(pf::kOutputBytes, word(texts.number("PROFIBUS_SLAVE_NB_IN", 244)));
        param.put(pf::kInputBytes, word(texts.number("PROFIBUS_SLAVE_NB_OUT", 244)));
        return std::nullopt;
    }
    BlockRecord& block = records.family<OwnBlockRecords>().block;
    initProfibusBlock(block);
    if (!texts.exists()) return std::nullopt;
    namespace f = profibusField;
    putAddressBlock(block, f::kAddress, readProfinetAddress(texts));
    block.putText(f::kStationName, stationName(texts));
    // These defaults are 0, unlike the 10 and 244 used by the agent path.
    block.put(f::kStation, word(texts.number("PROFIBUS_SLAVE_ID_DEV", 0)));
    block.put(f::kInputBytes, word(texts.number("PROFIBUS_SLAVE_NB_IN", 0)));
    block.put(f::kOutputBytes, word(texts.number("PROFIBUS_SLAVE_NB_OUT", 0)));
    // ORs bit 0x40 onto the 0x20 set by initProfibusBlock, which gives 0x60.
    if (texts.switchOn("PROFIBUS_SLAVE_RESET_DATA")) block.put(f::kFlags, block.get(f::kFlags) | 0x40);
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
    // The SNMP tables are cleared only for the agent. snmpMapType is reset on every build so that
    // a value from an earlier build cannot carry over.
    if (snmp) records.snmp.clear();
    records.snmpMapType = 0;

    param.put(pf::kPort, snmp ? 10000 : 5000);
    param.put(pf::kOptionFlags, 0);
    param.put(pf::kMode96, snmp ? 0 : 2);
    param.put(pf::kMode97, 0x40);
    if (snmp) {
        param.put(pf::kInputBytes, 1024);
        param.put(pf::kOutputBytes, 1024);
        param.put(pf::kDiagnosticWord, 0);
        param.put(pf::kWord356, 0);
    }
    if (texts.exists()) {
        putAddressBlock(param, pf::kAddress, readProfinetAddress(texts));
        param.putText(snmp ? pf::kSnmpStationName : pf::kStationName, stationName(texts));
        // List position 7, the default, maps to 115200.
        const std::uint32_t bitRate = modbusSlaveBitRate(texts.number("MODBUS_SLAVE_BAUDRATE", 7));
        param.put(pf::kSerialBitRate, bitRate);
        param.put(pf::kSecondSerialBitRate, bitRate);
        const std::uint32_t parity = word(texts.number("MODBUS_SLAVE_PARITY", 0));
        param.put(pf::kParity, parity);
        param.put(pf::kSecondParity, parity);
        if (!snmp) {
            std::uint32_t stopBits = word(texts.number("MODBUS_SLAVE_STOPBITS", 0));
            // A stored 1 is written as 2. Every other value is written as read.
            if (stopBits == 1) stopBits = 2;
            param.put(pf::kStopBits, stopBits);
            param.put(pf::kSecondStopBits, stopBits);
        }
        param.put(pf::kModbusSlaveId, word(texts.number("MODBUS_SLAVE_IDDEVICE", 1)));
        // The input-register option is read only without the agent. Otherwise kOptionFlags stays
        // 0.
        if (!snmp && texts.switchOn("MODBUS_SLAVE_READ_INPUT_REG")) param.put(pf::kOptionFlags, 0x0001);
        // Example: MODBUS_SLAVE_SERIAL "0" with the agent and byte swapping on gives 0x40 | 0x01 |
        // 0x08 = 0x49.
        std::uint32_t mode = 0x40;
        if (texts.text("MODBUS_SLAVE_SERIAL") == "0") mode |= 0x01;
        if (snmp && texts.switchOn("MODBUS_SLAVE_SWAPBYTES")) mode |= 0x08;
        param.put(pf::kMode97, mode);
        if (!snmp) {
            param.put(pf::kInputBytes, word(texts.number("MODBUS_SLAVE_NB_IN", 512)));
            param.put(pf::kOutputBytes, word(texts.number("MODBUS_SLAVE_NB_OUT", 512)));
        }
    }
    if (!snmp) return std::nullopt;
    // This runs even without texts. In that case readSnmpAgentSide sets the map type to 1, and
    // readSnmpMapByType then reads the map from the trap table.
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
    param.put(pf::kOptionFlags, 0);
    setModeBytes(param, 2, 8, 0, 0);
    aux.put(af::kMode97, 8);
    for (const BankField& field : {af::kStopBits, af::kStopBits3, af::kStopBits4}) aux.put(field, 1);
    if (!texts.exists()) return std::nullopt;

    readProfinetSide(texts, records, true);
    // Uses serialBitRate's shorter table. The default 7 gives 115200, and the same rate goes to
    // all five serial fields.
    const std::uint32_t bitRate = serialBitRate(texts.number("SERIAL_BAUDRATE", 7));
    param.put(pf::kSerialBitRate, bitRate);
    param.put(pf::kSecondSerialBitRate, bitRate);
    for (const BankField& field : {af::kSerialBitRate, af::kSerialBitRate3, af::kSerialBitRate4})
        aux.put(field, bitRate);
    // The list offers 7 and 8 data bits. Line k's data bits lie k bytes after line 0's.
    const std::uint32_t dataBits = texts.text("SERIAL_DATABITS") == "1" ? 7 : 8;
    param.put(pf::kDataBits, dataBits);
    param.put(pf::kSecondDataBits, dataBits);
    aux.put(af::kDataBits, dataBits);
    for (std::size_t line : {3, 4}) aux.put8(af::kDataBits.offset + line, dataBits);
    const std::uint32_t parity = word(texts.number("SERIAL_PARITY", 0));
    param.put(pf::kParity, parity);
    param.put(pf::kSecondParity, parity);
    for (const BankField& field : {af::kParity, af::kParity3, af::kParity4}) aux.put(field, parity);
    // Mirrors the Modbus slave rule: SERIAL_SERIAL "0" sets bit 0x01 on the base value 8.
    const std::uint32_t mode = texts.text("SERIAL_SERIAL") == "0" ? 9 : 8;
    param.put(pf::kMode97, mode);
    aux.put(af::kMode97, mode);
    param.put(pf::kInputBytes, word(texts.number("PROFINET_NB_IN", 500)));
    param.put(pf::kOutputBytes, word(texts.number("PROFINET_NB_OUT", 500)));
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

    param.put(pf::kPort, snmp ? 10000 : 5000);
    param.put(pf::kOptionFlags, 0);
    // The agent variant clears this byte, while PROFINET variants get 0x42.
    param.put(pf::kMode96, snmp ? 0 : 0x42);
    param.put(pf::kMode97, 0);
    param.put(pf::kTcpPort, 0);
    aux.put(af::kMode97, 0x40);
    if (snmp) {
        param.put(pf::kInputBytes, 1024);
        param.put(pf::kOutputBytes, 1024);
        param.put(pf::kDiagnosticWord, 0);
        param.put(pf::kWord356, 2);
    }
    if (texts.exists()) {
        putAddressBlock(param, pf::kAddress, readProfinetAddress(texts));
        // Copied only after Param_Block has its address, for the same reason as in
        // readProfinetSide.
        copyAddressBlock(aux, af::kAddress, param, pf::kAddress);
        // The agent variant stores the station name in different fields of both blocks.
        if (snmp) {
            param.putText(pf::kSnmpStationName, stationName(texts));
            aux.putText(af::kShortStationName, stationName(texts));
        } else {
            param.putText(pf::kStationName, stationName(texts));
            aux.putText(af::kStationName, stationName(texts));
        }
        param.put(pf::kSecondSidePort, word(texts.number("Modbus_TCP_Slave_Port", 502)));
        aux.copyField(param, pf::kSecondSidePort, af::kSecondSidePort);
        const bool inputRegisters = texts.switchOn("Modbus_TCP_Slave_READ_INPUT_REG");
        const bool swap = texts.switchOn("Modbus_TCP_Slave_SWAPBYTES");
        if (inputRegisters) param.put(pf::kOptionFlags, 0x0001);
        if (snmp && swap) param.put(pf::kMode97, 0x08);
        // Example: input registers off and swap on gives 0x40 | 0x08 = 0x48. Both on gives 0x08.
        aux.put(af::kMode97, (inputRegisters ? 0 : 0x40) | (swap ? 0x08 : 0));
        if (!snmp) {
            param.put(pf::kInputBytes, word(texts.number("MODBUS_TCP_Slave_NB_IN", 512)));
            param.put(pf::kOutputBytes, word(texts.number("MODBUS_TCP_Slave_NB_OUT", 512)));
        }
        // The default second address comes from readSecondAddress. It is also copied to
        // Aux_Param_Block.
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
    param.put(pf::kPort, snmp ? 10000 : 5000);
    param.put(pf::kPort2, 0);
    param.put(pf::kPort3, 0);
    param.put(pf::kOptionFlags, 0);
    param.put(pf::kTcpPort, 0);
    if (texts.exists()) {
        readProfinetSide(texts, records, true);
        // The PROFINET side's input area is the EtherNet/IP side's output area.
        const char* in = snmp ? "EtherNetIP_Num_Byte_In" : "PROFINET_NB_IN";
        const char* out = snmp ? "EtherNetIP_Num_Byte_Out" : "PROFINET_NB_OUT";
        param.put(pf::kOutputBytes, word(texts.number(in, 496)));
        param.put(pf::kInputBytes, word(texts.number(out, 496)));
        readSecondAddress(texts, "EtherNetIP_", records, true);
    }
    if (!snmp) return std::nullopt;
    // The map type is fixed at 1, and mapFromFile is false, so SNMP_MapType is never read.
    // readSnmpMap runs directly.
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
    // Map type 1 is set before the texts are read. The false mapFromFile below keeps it.
    records.snmpMapType = 1;
    param.put(pf::kPort, 5000);
    param.put(pf::kPort2, 44818);
    param.put(pf::kPort3, 44818);
    param.put(pf::kOptionFlags, 0);
    setModeBytes(param, 0, 0, 0, 0);
    param.put(pf::kTcpPort, 0);
    param.put(pf::kInputBytes, 1024);
    param.put(pf::kOutputBytes, 1024);
    if (texts.exists()) {
        readProfinetSide(texts, records, false);
        readSecondAddress(texts, "SNMP_", records, false);
        // Falls back to "snmpname1" when the key is missing.
        param.putText(pf::kSnmpStationName, texts.text("SNMP_Name_of_Station").value_or("snmpname1"));
    }
    // Runs even without texts. In that case it only returns, and the map is still read.
    readSnmpAgentSide(texts, records, nullptr, false);
    return readSnmpMap(variant, in.trap, records);
}

// ---- Ethernet (31) ----

void initEthernetBlock(BlockRecord& block) {
    namespace f = ethernetField;
    block.clear();
    block.put(f::kBitRate, 250000);
    block.put(f::kSerialBitRate, 9600);
    block.put(f::kSecondSerialBitRate, 9600);
    putAddress(block, f::kAddress.address, {192, 168, 2, 205});
    putAddress(block, f::kAddress.mask, {255, 255, 255, 0});
    putAddress(block, f::kAddress.gateway, {255, 255, 255, 255});
    block.put(f::kPort, 5000);
    block.put(f::kTcpPort, 10001);
    block.put(f::kPort3, 10001);
}

std::optional<BuildFailure> buildEthernet(const Variant& variant, const ProjectPaths& files, ImageRecords& records) {
    Inputs in;
    if (auto failure = loadInputs(variant, files, in)) return failure;
    const ParameterTexts& texts = in.texts;
    BlockRecord& block = records.family<OwnBlockRecords>().block;
    initEthernetBlock(block);
    if (!texts.exists()) return std::nullopt;
    namespace f = ethernetField;
    putAddressBlock(block, f::kAddress, readProfinetAddress(texts));
    block.putText(f::kStationName, stationName(texts));
    block.put(f::kInputBytes, word(texts.number("PROFINET_NB_IN", 1438)));
    block.put(f::kOutputBytes, word(texts.number("PROFINET_NB_OUT", 1438)));
    putAddressBlock(block, f::kSecondAddress, readAddressBlock(texts, "Ethernet_", addressDefaults({192, 168, 0, 10})));
    // Replaces the 10001 that initEthernetBlock put in this field.
    block.put(f::kTcpPort, word(texts.number("Ethernet_TCP_Port", 10001)));
    block.put(f::kUdpPort, word(texts.number("Ethernet_UDP_Port", 10001)));
    return std::nullopt;
}

// Both sections use putOwnBlock. The block written is the one of whichever family is being built.
constexpr FamilySection kProfibusSections[] = {{Section::ProfibusSlaveBlock, putOwnBlock}};
constexpr FamilySection kEthernetSections[] = {{Section::EthernetBlock, putOwnBlock}};

} // namespace

// Position 0 gives 125000 and 1 gives 250000. Any other value, negative ones included, gives
// 500000.
std::uint32_t deviceNetBitRate(std::int32_t index) {
    if (index == 0) return 125000;
    return index == 1 ? 250000 : 500000;
}

// Out-of-range positions, negative or from 10 on, fall back to 9600. Position 8 gives 230400 here
// but 9600 in serialBitRate.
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
    // When mapFromFile is set, SNMP_MapType is read with a default of 0 when the texts exist, and
    // 1 is used when they do not. When it is not set, the caller's map type stays.
    if (mapFromFile) records.snmpMapType = texts.exists() ? texts.number("SNMP_MapType", 0) : 1;
    if (!texts.exists()) return;
    readSnmpAgentParameters(texts, records.param, aux);
    readSnmpContactLocation(texts, records.param, aux);
}

std::optional<BuildFailure> readSnmpMapByType(const Variant& variant, const TableData& trap, ImageRecords& records) {
    // Any type other than 1 writes zero into both entry counts instead of reading the map.
    if (records.snmpMapType == 1) return readSnmpMap(variant, trap, records);
    records.param.put(pf::kSnmpReadEntries, 0);
    records.param.put(pf::kSnmpWriteEntries, 0);
    return std::nullopt;
}

// Families with nullptr makeRecords get no family records. An empty section list leaves them with
// the shared writers only.
const ImageFamily kDeviceNetSlaveImage{nullptr, buildDeviceNetSlave, {}};
const ImageFamily kProfibusSlaveImage{makeOwnBlock, buildProfibusSlave, kProfibusSections};
const ImageFamily kModbusSlaveImage{nullptr, buildModbusSlave, {}};
const ImageFamily kSerialGatewayImage{nullptr, buildSerialGateway, {}};
const ImageFamily kModbusTcpSlaveImage{nullptr, buildModbusTcpSlave, {}};
const ImageFamily kEtherNetIpImage{nullptr, buildEtherNetIp, {}};
const ImageFamily kSnmpSlaveImage{nullptr, buildSnmpSlave, {}};
const ImageFamily kEthernetImage{makeOwnBlock, buildEthernet, kEthernetSections};

} // namespace mosaicor
