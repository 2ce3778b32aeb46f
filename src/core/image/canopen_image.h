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

// An SDO record of the server and client tables; the value's bytes 1 to 4 lie at B1 to B4.
namespace sdoField {
using K = BankFieldKind;
inline constexpr BankField kIndex{4, K::Hex16, 0, "index"};
inline constexpr BankField kSubIndex{6, K::U8, 0, "subindex"};
inline constexpr BankField kDevice{7, K::U8, 0, "device"};
inline constexpr BankField kPollTime{8, K::U32, 0, "poll time"};
inline constexpr BankField kAddresses[] = {
    {20, K::U16, 0, "B1"}, {22, K::U16, 0, "B2"}, {24, K::U16, 0, "B3"}, {26, K::U16, 0, "B4"}};
inline constexpr BankField kBytes{28, K::U8, 0, "bytes"};
inline constexpr BankField kFlags{29, K::Hex8, 0, "flags"};
} // namespace sdoField

inline constexpr BankField kSdoFields[] = {
    sdoField::kIndex,        sdoField::kSubIndex,     sdoField::kDevice,       sdoField::kPollTime,
    sdoField::kAddresses[0], sdoField::kAddresses[1], sdoField::kAddresses[2], sdoField::kAddresses[3],
    sdoField::kBytes,        sdoField::kFlags,
};

// A PDO record: the data bytes 1 to 8 lie at B1 to B8.
namespace pdoField {
using K = BankFieldKind;
inline constexpr BankField kCobId{0, K::Hex32, 0, "COB-ID"};
inline constexpr BankField kTime{8, K::U32, 0, "time"};
inline constexpr BankField kAddresses[] = {{12, K::U16, 0, "B1"}, {14, K::U16, 0, "B2"}, {16, K::U16, 0, "B3"},
                                           {18, K::U16, 0, "B4"}, {20, K::U16, 0, "B5"}, {22, K::U16, 0, "B6"},
                                           {24, K::U16, 0, "B7"}, {26, K::U16, 0, "B8"}};
inline constexpr BankField kLength{28, K::U8, 0, "length"};
inline constexpr BankField kFlags{29, K::Hex8, 0, "flags"};
} // namespace pdoField

inline constexpr BankField kPdoFields[] = {
    pdoField::kCobId,        pdoField::kTime,         pdoField::kAddresses[0], pdoField::kAddresses[1],
    pdoField::kAddresses[2], pdoField::kAddresses[3], pdoField::kAddresses[4], pdoField::kAddresses[5],
    pdoField::kAddresses[6], pdoField::kAddresses[7], pdoField::kLength,       pdoField::kFlags,
};

namespace nodeField {
using K = BankFieldKind;
inline constexpr BankField kGuardTime{0, K::U16, 0, "guard time"};
inline constexpr BankField kNode{2, K::U8, 0, "node"};
inline constexpr BankField kLifeTimeFactor{3, K::U8, 0, "life time factor"};
} // namespace nodeField

inline constexpr BankField kNodeFields[] = {nodeField::kGuardTime, nodeField::kNode, nodeField::kLifeTimeFactor};

static_assert(fieldsFit(kSdoFields, kCanOpenRecordSize) && fieldsFit(kPdoFields, kCanOpenRecordSize) &&
              fieldsFit(kNodeFields, kNodeRecordSize));

// An unused table slot: zero, but every address -1.
void clearCanOpenRecord(CanOpenRecord& record);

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
