/*
 * Builds the CANopen family's records. buildCanOpen loads ParGen and the five table files, plus
 * the SNMP trap file for agent variants, all before building anything. buildCanOpenRecords then
 * resets the records and reads the parameters. It reads the six SDO and PDO tables into one shared
 * slot array, reads the node list for node-guarding variants, and reads the restart bitmap into
 * Param_Block. It then sets the table addresses for agent variants and copies counts and addresses
 * into Aux_Param_Block for the second processor. The table and node-list sections write every
 * slot, filled or not, so their sizes never depend on the row counts.
 */
#include "core/image/canopen_image.h"

#include "core/image/canopen_files.h"
#include "core/image/param_fields.h"
#include "core/image/snmp_sections.h"

namespace mosaicor {
namespace {

// Table t starts at slot kFirstSlot[t] of the shared array. The starts lie 512, 512, 256, 256 and
// 128 slots apart. The static_assert checks that the last table ends exactly at the total.
constexpr std::size_t kFirstSlot[kCanOpenTableCount] = {0, 512, 1024, 1280, 1536, 1664};
static_assert(kFirstSlot[5] + kCanOpenSlots[5] == kCanOpenSlotTotal);

// Where the converter finds the six tables: in bank2.bin of the agent variant, and in bank4.bin
// for the second processor of variant 8.
constexpr std::uint32_t kAgentTableAddresses[kCanOpenTableCount] = {0x56000, 0x5A000, 0x5E000,
                                                                    0x60000, 0x62000, 0x63000};
constexpr std::uint32_t kSecondProcessorTableAddresses[kCanOpenTableCount] = {0x80000, 0x84000, 0x88000,
                                                                              0x8A000, 0x8C000, 0x8D000};

// A check-box cell is ticked when it reads exactly "Y", as the table checks read it.
bool yes(const RowReader& row, std::size_t column) { return row.equals(column, "Y"); }

// A missing section reads as the empty static list, which gives zero rows instead of a failure.
const std::vector<TableRow>& rowsOf(const TableData& table, std::string_view section) {
    static const std::vector<TableRow> kNone;
    const std::vector<TableRow>* rows = table.section(section);
    return rows ? *rows : kNone;
}

// An SDO object: its value's bytes 1 to NByte lie at the address bytes (at most four).
void putSdoAddresses(RowReader& row, std::size_t firstAddress, std::int32_t nByte, CanOpenRecord& record) {
    // B1 is always written, B2 only when NByte is at least 2, and B3 and B4 only when it is at
    // least 4. Example: NByte 3 writes B1 and B2; NByte 1 writes only B1.
    for (std::size_t k = 0; k < 4; ++k) {
        const bool used = k == 0 || (k == 1 && nByte >= 2) || (k >= 2 && nByte >= 4);
        if (used) record.put(sdoField::kAddresses[k], word(row.requiredNumber(firstAddress + k)));
    }
}

// All three numbers and the addresses are read before one failure test, so a bad row stores only
// what was written after clear. Flags are 1 for the write section and 0 for the read section.
std::optional<BuildFailure> fillServer(RowReader& row, bool write, CanOpenRecord& record) {
    const std::int32_t index = row.requiredNumber(sdo_server::Index);
    const std::int32_t subIndex = row.requiredNumber(sdo_server::SubIndex);
    const std::int32_t nByte = row.requiredNumber(sdo_server::NByte);
    record.clear();
    putSdoAddresses(row, sdo_server::AddressB1, nByte, record);
    if (row.failure()) return row.failure();
    record.put(sdoField::kIndex, word(index));
    record.put(sdoField::kSubIndex, word(subIndex));
    record.put(sdoField::kBytes, word(nByte));
    record.put(sdoField::kFlags, write ? 1 : 0);
    return std::nullopt;
}

// The write flag is 1, or 3 when On_Change is ticked. The read section takes 0 and never looks at
// On_Change, which its rows do not have.
std::optional<BuildFailure> fillClient(RowReader& row, bool write, CanOpenRecord& record) {
    const std::int32_t device = row.requiredNumber(sdo_client_write::DeviceId);
    const std::int32_t index = row.requiredNumber(sdo_client_write::Index);
    const std::int32_t subIndex = row.requiredNumber(sdo_client_write::SubIndex);
    const std::int32_t nByte = row.requiredNumber(sdo_client_write::NByte);
    const std::int32_t pollTime = row.requiredNumber(sdo_client_write::PollTime);
    record.clear();
    putSdoAddresses(row, sdo_client_write::AddressB1, nByte, record);
    if (row.failure()) return row.failure();
    record.put(sdoField::kIndex, word(index));
    record.put(sdoField::kSubIndex, word(subIndex));
    record.put(sdoField::kDevice, word(device));
    record.put(sdoField::kPollTime, word(pollTime));
    record.put(sdoField::kBytes, word(nByte));
    record.put(sdoField::kFlags, write ? (yes(row, sdo_client_write::OnChange) ? 3 : 1) : 0);
    return std::nullopt;
}

std::optional<BuildFailure> fillPdo(RowReader& row, bool transmit, CanOpenRecord& record) {
    const std::int32_t cobId = row.requiredNumber(pdo_row::CobId);
    const std::int32_t dimension = row.requiredNumber(pdo_row::Dimension);
    record.clear();
    // Addresses are read for the first min(8, Dimension) bytes; a Dimension of 0 or less reads
    // none.
    for (std::size_t k = 0; k < 8 && static_cast<std::int64_t>(k) < dimension; ++k)
        record.put(pdoField::kAddresses[k], word(row.requiredNumber(pdo_row::AddressB1 + k)));
    // Each kind reads only its own time column: Send_Time for transmit, TimeOut for receive.
    const std::int32_t time = row.requiredNumber(transmit ? pdo_row::SendTime : pdo_row::TimeOut);
    if (row.failure()) return row.failure();
    record.put(pdoField::kCobId, word(cobId));
    record.put(pdoField::kTime, word(time));
    record.put(pdoField::kLength, word(dimension));
    std::uint32_t flags = transmit ? (yes(row, pdo_row::OnChange) ? 3 : 1) : 0;
    // ADD_ID adds 0x04 to the flags. Example: a transmit row with On_Change and ADD_ID gives 0x07;
    // a receive row with ADD_ID gives 0x04.
    if (yes(row, pdo_row::AddId)) flags |= 0x04;
    record.put(pdoField::kFlags, flags);
    return std::nullopt;
}

// The restart map holds exactly one bit for each row that readReStartMap accepts.
static_assert(canOpenField::kRestartMap.width * 8 == kReStartBits);
// Both arrays are indexed by table number, so each needs exactly one entry per table.
static_assert(std::size(canOpenField::kEntries) == kCanOpenTableCount &&
              std::size(canOpenField::kTables) == kCanOpenTableCount);

// `data` picks which loaded document holds the table. Both SDO server sections come from one file,
// as do both SDO client sections and both PDO sections.
struct TableSource {
    CanOpenTable table;
    const TableData CanOpenInputs::*data;
    ProjectFile file;
    std::string_view section;
};
constexpr TableSource kSources[kCanOpenTableCount] = {
    {CanOpenTable::ServerRead, &CanOpenInputs::sdoServer, ProjectFile::SdoServerCanOpen, kSdoReadSection},
    {CanOpenTable::ServerWrite, &CanOpenInputs::sdoServer, ProjectFile::SdoServerCanOpen, kSdoWriteSection},
    {CanOpenTable::ClientRead, &CanOpenInputs::sdoClient, ProjectFile::SdoClientCanOpen, kSdoReadSection},
    {CanOpenTable::ClientWrite, &CanOpenInputs::sdoClient, ProjectFile::SdoClientCanOpen, kSdoWriteSection},
    {CanOpenTable::ReceivePdo, &CanOpenInputs::pdo, ProjectFile::PdoCanOpen, kPdoReceiveSection},
    {CanOpenTable::TransmitPdo, &CanOpenInputs::pdo, ProjectFile::PdoCanOpen, kPdoTransmitSection},
};

using Filler = std::optional<BuildFailure> (*)(RowReader& row, bool second, CanOpenRecord& record);

// The rows of one table into its slots, each read by the columns `Names` and filled by `fill`
// with `second` telling the table's second kind (write, transmit) from its first.
template <const auto& Names, Filler fill>
std::optional<BuildFailure> readRows(const std::vector<TableRow>& rows, std::string_view file, std::string_view section,
                                     bool second, CanOpenRecord* slots, std::size_t& count) {
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // Row numbers in failure reports start at 1.
        RowReader row(rows[i], fieldNames<Names>, file, section, static_cast<int>(i + 1));
        // The failure is tested where it is returned: a local optional assigned from the
        // filler's result costs a clearing of its storage for every row.
        if (auto failure = fill(row, second, slots[i])) return failure;
        // The count is raised after each row is filled whole, so on failure it holds only the rows
        // completed before the bad one.
        count = i + 1;
    }
    return std::nullopt;
}

std::optional<BuildFailure> readTable(const TableSource& source, const TableData& data, CanOpenRecords& tables) {
    const auto t = static_cast<std::size_t>(source.table);
    const std::vector<TableRow>& rows = rowsOf(data, source.section);
    const std::string_view file = projectFileName(source.file);
    // An oversized table fails before any of its rows are read.
    if (rows.size() > kCanOpenSlots[t]) return tooManyRows(file, source.section, rows.size(), kCanOpenSlots[t]);
    CanOpenRecord* slots = tables.table(source.table);
    std::size_t& count = tables.counts[t];
    const std::string_view section = source.section;
    // The table's second kind: write, transmit.
    const bool second = source.table == CanOpenTable::ServerWrite || source.table == CanOpenTable::ClientWrite ||
                        source.table == CanOpenTable::TransmitPdo;
    // Each pair of tables shares a column list and a filler, and only `second` tells the two
    // apart.
    switch (source.table) {
    case CanOpenTable::ServerRead:
    case CanOpenTable::ServerWrite:
        return readRows<kSdoServerAttributes, fillServer>(rows, file, section, second, slots, count);
    case CanOpenTable::ClientRead:
    case CanOpenTable::ClientWrite:
        return readRows<kSdoClientAttributes, fillClient>(rows, file, section, second, slots, count);
    case CanOpenTable::ReceivePdo:
    case CanOpenTable::TransmitPdo:
        return readRows<kPdoAttributes, fillPdo>(rows, file, section, second, slots, count);
    }
    return std::nullopt;
}

std::optional<BuildFailure> readNodeList(const TableData& nodeGuard, CanOpenRecords& tables) {
    // Node records are not cleared here; CanOpenRecords::clear resets them to NodeRecord{} before
    // this runs.
    const std::vector<TableRow>& rows = nodeGuard.rootRows();
    if (rows.size() > kNodeSlots)
        return tooManyRows(projectFileName(ProjectFile::NodeGuard), {}, rows.size(), kNodeSlots);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        RowReader row(rows[i], fieldNames<kNodeGuardAttributes>, projectFileName(ProjectFile::NodeGuard), {},
                      static_cast<int>(i + 1));
        const std::int32_t node = row.requiredNumber(node_guard::NodeId);
        const std::int32_t guardTime = row.requiredNumber(node_guard::GuardTime);
        const std::int32_t lifeTimeFactor = row.requiredNumber(node_guard::LifeTimeFactor);
        // The record is written only after all three cells are read, so a bad row leaves its slot
        // as it was and nodeCount stays at the rows filled so far.
        if (row.failure()) return row.failure();
        tables.nodes[i].put(nodeField::kGuardTime, word(guardTime));
        tables.nodes[i].put(nodeField::kNode, word(node));
        tables.nodes[i].put(nodeField::kLifeTimeFactor, word(lifeTimeFactor));
        tables.nodeCount = i + 1;
    }
    return std::nullopt;
}

std::optional<BuildFailure> readReStartMap(const TableData& reStart, ParamRecord& param) {
    const std::vector<TableRow>& rows = reStart.rootRows();
    if (rows.size() > kReStartBits)
        return tooManyRows(projectFileName(ProjectFile::ReStartCanOpen), {}, rows.size(), kReStartBits);
    for (std::size_t n = 0; n < rows.size(); ++n) {
        const RowReader row(rows[n], fieldNames<kReStartAttributes>, projectFileName(ProjectFile::ReStartCanOpen), {},
                            static_cast<int>(n + 1));
        if (yes(row, restart_devices::EnableReStart)) {
            // Row index n sets bit n % 8 of byte n / 8 of the map. Example: index 10 sets 0x04 in
            // the map's second byte. The OR keeps bits set by earlier rows, and unticked rows
            // leave their bits as they were.
            const std::size_t at = canOpenField::kRestartMap.offset + n / 8;
            param.put8(at, param.get8(at) | 1u << (n % 8));
        }
    }
    return std::nullopt;
}

// The words Aux_Param_Block repeats from Param_Block.
void copyParametersToAux(ImageRecords& records) {
    const ParamRecord& param = records.param;
    BlockRecord& aux = records.aux;
    namespace pf = paramField;
    namespace af = auxField;
    namespace cf = canOpenField;
    namespace caf = canOpenAuxField;
    aux.copyField(param, pf::kPort, af::kPort);
    aux.copyField(param, pf::kMode96, af::kMode96);
    aux.copyField(param, pf::kMode97, af::kMode97);
    aux.copyField(param, pf::kMode99, af::kMode99);
    aux.copyField(param, pf::kTcpPort, af::kTcpPort);
    aux.copyField(param, pf::kInputBytes, af::kInputBytes);
    aux.copyField(param, pf::kOutputBytes, af::kOutputBytes);
    // These four fields are copied to the same offsets in the aux block.
    for (const BankField& field : {cf::kNodeId, cf::kFlags, cf::kDelay, cf::kSdoTimeOut})
        aux.copyField(param, field, field);
    // These words go through get and put, so each value is stored at the width and offset of its
    // aux field.
    aux.put(af::kDiagnosticWord, param.get(pf::kDiagnosticWord));
    aux.put(caf::kCommandWord, param.get(cf::kCommandWord));
    aux.put(caf::kSyncTime, param.get(cf::kSyncTime));
    aux.put(caf::kTriggeredInput, param.get(cf::kTriggeredInput));
    aux.put(caf::kTriggeredOutput, param.get(cf::kTriggeredOutput));
    aux.put(caf::kIdBaudWord, param.get(cf::kIdBaudWord));
    aux.put(caf::kHeartbeat, param.get(cf::kHeartbeat));
}

std::optional<BuildFailure> buildCanOpen(const Variant& variant, const ProjectPaths& files, ImageRecords& records) {
    CanOpenInputs inputs;
    ParameterLoad parGen = loadParameters(files);
    if (parGen.failure) return parGen.failure;
    inputs.parGen = std::move(parGen.texts);
    for (const auto& [file, table] :
         {std::pair{ProjectFile::SdoServerCanOpen, &inputs.sdoServer},
          std::pair{ProjectFile::SdoClientCanOpen, &inputs.sdoClient}, std::pair{ProjectFile::PdoCanOpen, &inputs.pdo},
          std::pair{ProjectFile::NodeGuard, &inputs.nodeGuard},
          std::pair{ProjectFile::ReStartCanOpen, &inputs.reStart}}) {
        TableLoadResult load = loadTable(files, file);
        if (load.failure) return load.failure;
        *table = std::move(load.table);
    }
    // Non-agent variants pass a default-constructed table. buildCanOpenRecords reads it only when
    // the variant is an SNMP agent.
    TableLoadResult trap;
    if (variant.isSnmpAgent()) {
        trap = loadTable(files, ProjectFile::SnmpTrap);
        if (trap.failure) return trap.failure;
    }
    return buildCanOpenRecords(variant, inputs, trap.table, records);
}

// The tables section comes first, then the node list, each drawn from this family's records.
constexpr FamilySection kCanOpenSections[] = {
    {Section::CanOpenTables, [](ImageBuffer& b, std::size_t at,
                                ImageRecords& r) { return putCanOpenTables(b, at, r.family<CanOpenRecords>()); }},
    {Section::CanOpenNodeList,
     [](ImageBuffer& b, std::size_t at, ImageRecords& r) { return putNodeList(b, at, r.family<CanOpenRecords>()); }},
};

} // namespace

// Zeroes the whole record, then sets all eight PDO address fields to 0xFFFF.
void clearCanOpenRecord(CanOpenRecord& record) {
    record.clear();
    for (const BankField& field : pdoField::kAddresses) record.put(field, 0xFFFF);
}

void CanOpenRecords::clear() {
    // Every slot is the same unused record, made once and copied.
    CanOpenRecord unused;
    // The cleared record is built once and copied into every slot, instead of clearing each slot
    // in place.
    clearCanOpenRecord(unused);
    records.fill(unused);
    counts.fill(0);
    nodes.fill(NodeRecord{});
    nodeCount = 0;
}

CanOpenRecord* CanOpenRecords::table(CanOpenTable t) {
    // Returns a pointer into the shared array. Callers bound their writes by kCanOpenSlots of the
    // same table.
    return records.data() + kFirstSlot[static_cast<std::size_t>(t)];
}

void readCanOpenParameters(const Variant& variant, const ParameterTexts& texts, ImageRecords& records) {
    ParamRecord& param = records.param;
    BlockRecord& aux = records.aux;
    const bool snmp = variant.isSnmpAgent();
    // Variant 8 alone has a second processor; some of its words exist only there.
    const bool secondProcessor = writesAuxBlock(variant);

    namespace pf = paramField;
    namespace cf = canOpenField;
    // Fixed defaults are written before the test for ParGen.xml, so they reach the aux block even
    // without it.
    param.put(pf::kOptionFlags, 0);
    param.put(pf::kMode96, 2);
    param.put(pf::kMode97, 0);
    param.put(pf::kMode98, 0);
    param.put(pf::kMode99, 2);
    // The node list follows the 2048-byte block loaded at 0x68000.
    if (variant.has(kNodeGuarding)) param.put(cf::kNodeList, 0x68800);
    if (!texts.exists()) {
        copyParametersToAux(records);
        return;
    }

    readProfinetAddressBlock(texts, records);
    const std::uint32_t bitRate = fieldbusBitRate(texts.number("CANopen_BAUDRATE", 5));
    param.put(pf::kFieldbusBitRate, bitRate);
    aux.put(auxField::kFieldbusBitRate, bitRate);
    aux.put(auxField::kFieldbusBitRate2, bitRate);
    // Non-SNMP variants only: the option flags become 0x0400, and 0x20 is ORed into the aux
    // clear-data word, which keeps that word's other bits.
    if (!snmp && texts.switchOn("CANopen_Reset_Data_PROFINET_Fault")) {
        param.put(pf::kOptionFlags, 0x0400);
        aux.put(canOpenAuxField::kClearData, aux.get(canOpenAuxField::kClearData) | 0x20);
    }
    param.put(pf::kTcpPort, profinetPort(texts, 10002));
    param.put(pf::kInputBytes, word(texts.number("PROFINET_NB_IN", 1440)));
    param.put(pf::kOutputBytes, word(texts.number("PROFINET_NB_OUT", 1440)));
    param.put(cf::kNodeId, word(texts.number("CANopen_IDDev", 1)));
    std::uint32_t flags = 0;
    if (texts.switchOn("CANopen_Set_Operational")) flags |= 0x01;
    if (texts.switchOn("CANopen_Network_Start")) flags |= 0x02;
    if (texts.switchOn("CANopen_Sync_Enable")) flags |= 0x04;
    // Bits 0x08 and 0x10 can be set only for the variant with the second processor, whatever
    // ParGen says.
    if (secondProcessor && texts.switchOn("CANopen_Enable_Restart")) flags |= 0x08;
    if (secondProcessor && texts.switchOn("CANopen_Enable_Reset_Data")) flags |= 0x10;
    if (texts.switchOn("CANopen_Triggered_SDO_Enable")) flags |= 0x20;
    param.put(cf::kFlags, flags);
    // The delay and the sync time are stored multiplied by 1000. Example: CANopen_Delay 5 stores
    // 5000, and the default sync time of 1000 stores 1000000.
    param.put(cf::kDelay, word(texts.number("CANopen_Delay", 0)) * 1000u);
    param.put(cf::kSdoTimeOut, word(texts.number("CANopen_SDO_TimeOut", 10000)));
    param.put(cf::kSyncTime, word(texts.number("CANopen_Sync_Time", 1000)) * 1000u);
    param.put(cf::kTriggeredInput, word(texts.number("CANopen_Triggered_SDO_Address_Input", 0)));
    param.put(cf::kTriggeredOutput, word(texts.number("CANopen_Triggered_SDO_Address_Output", 0)));
    param.put(cf::kIdBaudWord, addressPlusOne(texts, "CANopen_Enable_ID_Baud_ProfiNet", "CANopen_ID_Baud_ProfiNet"));
    if (secondProcessor) {
        param.put(pf::kDiagnosticWord,
                  addressPlusOne(texts, "PROFINET_ENABLE_DIAGNOSTIC", "PROFINET_DIAGNOSTIC_ADDRESS"));
        param.put(cf::kCommandWord, addressPlusOne(texts, "PROFINET_ENABLE_CANOPEN_CMD", "PROFINET_CANOPEN_CMD_INDEX"));
        param.put(cf::kHeartbeat, word(texts.number("CANopen_HeartBeat_Time", 1000)));
    }
    const std::string_view station = stationName(texts);
    // SNMP agents put the name in the agent field and in the short aux field. Other variants use
    // the standard field in both blocks.
    if (snmp) {
        param.putText(cf::kAgentStationName, station);
        aux.putText(auxField::kShortStationName, station);
    } else {
        param.putText(pf::kStationName, station);
        aux.putText(auxField::kStationName, station);
    }
    // This copy comes last so that the aux block receives the values read from ParGen.
    copyParametersToAux(records);
}

std::optional<BuildFailure> readCanOpenTables(const Variant& variant, const CanOpenInputs& inputs,
                                              ImageRecords& records) {
    CanOpenRecords& tables = records.family<CanOpenRecords>();
    // The tables are read in kSources order, and the first failing table stops the rest.
    for (const TableSource& source : kSources)
        if (auto failure = readTable(source, inputs.*source.data, tables)) return failure;
    // The six entry counts are written only after every table has been read without failure.
    for (std::size_t t = 0; t < kCanOpenTableCount; ++t)
        records.param.put(canOpenField::kEntries[t], static_cast<std::uint32_t>(tables.counts[t]));
    if (variant.has(kNodeGuarding)) {
        if (auto failure = readNodeList(inputs.nodeGuard, tables)) return failure;
        records.param.put(canOpenField::kNodeGuardingEntries, static_cast<std::uint32_t>(tables.nodeCount));
    }
    // Every CANopen converter restarts the devices of its map; only 8 and 33 guard nodes.
    return readReStartMap(inputs.reStart, records.param);
}

std::optional<BuildFailure> buildCanOpenRecords(const Variant& variant, const CanOpenInputs& inputs,
                                                const TableData& snmpTrap, ImageRecords& records) {
    initParamRecord(records.param);
    initAuxBlock(records.aux);
    // Resetting every slot here means a table with fewer rows than the last build leaves no old
    // records behind.
    records.family<CanOpenRecords>().clear();
    const bool snmp = variant.isSnmpAgent();
    if (snmp) records.snmp.clear();
    records.snmpMapType = 0;
    readCanOpenParameters(variant, inputs.parGen, records);
    if (auto failure = readCanOpenTables(variant, inputs, records)) return failure;
    if (snmp) {
        if (auto failure = readSnmpMap(variant, snmpTrap, records)) return failure;
        // Only agent variants get the table addresses in Param_Block; other variants leave those
        // fields as initParamRecord set them.
        for (std::size_t t = 0; t < kCanOpenTableCount; ++t)
            records.param.put(canOpenField::kTables[t], kAgentTableAddresses[t]);
    }
    if (writesAuxBlock(variant)) {
        BlockRecord& aux = records.aux;
        // This must run after readCanOpenTables has written the counts, the node guarding entries
        // and the restart map into Param_Block.
        for (const BankField& entries : canOpenField::kEntries) aux.copyField(records.param, entries, entries);
        aux.put(canOpenAuxField::kNodeGuardingEntries, records.param.get(canOpenField::kNodeGuardingEntries));
        aux.copyField(records.param, canOpenField::kRestartMap, canOpenAuxField::kRestartMap);
        // bank4.bin, loaded at 0x80000: the six tables, then the node list.
        for (std::size_t t = 0; t < kCanOpenTableCount; ++t)
            aux.put(canOpenField::kTables[t], kSecondProcessorTableAddresses[t]);
        aux.put(canOpenAuxField::kNodeList, 0x8E000);
    }
    return std::nullopt;
}

std::size_t putCanOpenTables(ImageBuffer& buffer, std::size_t position, const CanOpenRecords& records) {
    ImageWriter writer(buffer, position);
    // Every slot is written, including unused ones, which hold the cleared record, so table t
    // always lies at kFirstSlot[t] records from the start.
    for (const CanOpenRecord& record : records.records) writer.putBytes(record.bytes());
    return writer.position();
}

std::size_t putNodeList(ImageBuffer& buffer, std::size_t position, const CanOpenRecords& records) {
    ImageWriter writer(buffer, position);
    // All node slots are written, whatever nodeCount is, which keeps the section at a fixed size.
    for (const NodeRecord& node : records.nodes) writer.putBytes(node.bytes());
    return writer.position();
}

// The family's record factory, its builder, and its two sections.
const ImageFamily kCanOpenImage{
    [] { return std::unique_ptr<FamilyRecords>(std::make_unique<CanOpenRecords>()); },
    buildCanOpen,
    kCanOpenSections,
};

} // namespace mosaicor
