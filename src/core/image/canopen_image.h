#pragma once

#include <array>
#include <cstddef>
#include <optional>

#include "core/image/build_failure.h"
#include "core/image/image_family.h"
#include "core/image/image_input.h"
#include "core/image/image_records.h"
#include "core/variant/variant.h"

namespace mosaicor {

// The six CANopen tables: 32-byte records in slots written in full, one table after another.
inline constexpr std::size_t kCanOpenRecordSize = 32;
inline constexpr std::size_t kCanOpenTableCount = 6;
inline constexpr std::array<std::size_t, kCanOpenTableCount> kCanOpenSlots = {512, 512, 256, 256, 128, 128};
inline constexpr std::size_t kCanOpenSlotTotal = 1792;
inline constexpr std::size_t kCanOpenTablesSize = kCanOpenSlotTotal * kCanOpenRecordSize; // 57,344
// The guarded nodes: 128 records of 4 bytes.
inline constexpr std::size_t kNodeRecordSize = 4;
inline constexpr std::size_t kNodeSlots = 128;
inline constexpr std::size_t kNodeListSize = kNodeSlots * kNodeRecordSize; // 512
inline constexpr std::size_t kReStartBits = 128;

using CanOpenRecord = ByteRecord<kCanOpenRecordSize>;
using NodeRecord = ByteRecord<kNodeRecordSize>;

// Tables by their order in the section: SDO server read and write, SDO client read and write,
// receive and transmit PDOs.
enum class CanOpenTable { ServerRead, ServerWrite, ClientRead, ClientWrite, ReceivePdo, TransmitPdo };

struct CanOpenRecords : FamilyRecords {
    // All six tables one after another; table t starts at the sum of the slots before it.
    std::array<CanOpenRecord, kCanOpenSlotTotal> records;
    std::array<std::size_t, kCanOpenTableCount> counts{};
    std::array<NodeRecord, kNodeSlots> nodes;
    std::size_t nodeCount = 0;

    // Unused table slots: 12 zero bytes, eight 16-bit -1, four zero bytes; node records zero.
    void clear();
    CanOpenRecord* table(CanOpenTable t);
};

// The project files the CANopen builder reads.
struct CanOpenInputs {
    ParameterTexts parGen = ParameterTexts::absent();
    TableData sdoServer = TableData::absent();
    TableData sdoClient = TableData::absent();
    TableData pdo = TableData::absent();
    TableData nodeGuard = TableData::absent();
    TableData reStart = TableData::absent();
};

// The CANopen variants: PROFINET on the other side (8, 24) or an SNMP agent (33).
extern const ImageFamily kCanOpenImage;

// ParGen.xml into Param_Block and, for the variant with a second processor, Aux_Param_Block.
void readCanOpenParameters(const Variant& variant, const ParameterTexts& texts, ImageRecords& records);

// The six tables, with their counts at Param_Block 172 to 192; for the variants that guard
// nodes also the node list (count at 556) and the restart map at 540.
std::optional<BuildFailure> readCanOpenTables(const Variant& variant, const CanOpenInputs& inputs,
                                              ImageRecords& records);

// The builder's records from its inputs, ready for the sections; `records.own` holds
// CanOpenRecords.
std::optional<BuildFailure> buildCanOpenRecords(const Variant& variant, const CanOpenInputs& inputs,
                                                const TableData& snmpTrap, ImageRecords& records);

// All six tables in full.
std::size_t putCanOpenTables(ImageBuffer& buffer, std::size_t position, const CanOpenRecords& records);
// All 128 node records.
std::size_t putNodeList(ImageBuffer& buffer, std::size_t position, const CanOpenRecords& records);

} // namespace mosaicor
