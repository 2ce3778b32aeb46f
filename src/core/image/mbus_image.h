#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/image/blocks.h"
#include "core/image/build_failure.h"
#include "core/image/image_family.h"
#include "core/image/image_input.h"
#include "core/variant/variant.h"

namespace pugi {
class xml_document;
}

namespace mosaicor {

// A meter of the node table, as the converter polls it.
struct MBusNodeEntry {
    std::uint8_t addressing = 0; // 0 primary, 1 secondary
    std::uint32_t address = 0;
    std::uint8_t sendNke = 0;
    std::uint8_t resetApp = 0;
    std::uint8_t nodeState = 0;
    std::uint32_t nodeStateAddress = 0;
    std::uint8_t identNum = 0;
    std::uint32_t identAddress = 0;
    std::uint8_t bcdToInt = 0;
    std::uint8_t swap = 0;
    std::uint8_t listType = 0;
    std::uint8_t frames = 250;
    std::size_t firstVariable = 0; // index into the variable list
    std::size_t variableCount = 0;
};

// A value the converter picks from a meter's answer.
struct MBusVariableEntry {
    std::uint8_t type = 0;
    std::uint8_t function = 0;
    std::uint8_t dataField = 2;
    std::uint32_t valueAddress = 0;
    std::uint8_t scale = 0;
    std::uint32_t scaleAddress = 0;
    std::uint8_t unit = 0;
    std::uint32_t storage = 0;
    std::uint32_t tariff = 0;
    std::uint8_t vife = 0;
    std::uint8_t flags = 0;
    std::uint8_t length = 0;
    std::string unitText; // as the telegram holds it: last character first
    std::uint8_t position = 1;
    std::uint8_t postOperation = 0;
};

inline constexpr std::size_t kMBusNodeEntrySize = 23;
inline constexpr std::size_t kMBusSnmpEntrySize = 48;
inline constexpr std::size_t kMBusSnmpSlots = 2048;
inline constexpr std::size_t kMBusParameterAreaSize = 26;
using MBusSnmpEntry = ByteRecord<kMBusSnmpEntrySize>;

struct MBusRecords : FamilyRecords {
    BlockRecord param; // MBus_Param_Block
    BlockRecord aux;   // MBus_Aux_Block
    bool snmpAgent = false;
    std::int32_t mapType = 0;
    std::vector<MBusNodeEntry> nodes;
    std::vector<MBusVariableEntry> variables;
    std::optional<ByteRecord<kMBusParameterAreaSize>> parameterArea; // none without ParGen.xml
    std::array<MBusSnmpEntry, kMBusSnmpSlots> snmpEntries;
    std::size_t snmpCount = 0;
};

extern const ImageFamily kMBusImage;

// The M-Bus records from ParGen.xml and M_Bus.xml (either may be absent); the SNMP tables of
// `records.snmp` are filled for variant 21 with map type 1.
std::optional<BuildFailure> buildMBusRecords(const Variant& variant, const ParameterTexts& parGen,
                                             const pugi::xml_document* meters, const TableData& snmpTrap,
                                             ImageRecords& records);

// The bit rate of a "Meter_Baud" position.
std::uint32_t mbusBitRate(std::int32_t index);

} // namespace mosaicor
