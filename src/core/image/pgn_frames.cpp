/*
 * Builds the image records of the J1939 and NMEA 2000 variants. buildPgn loads ParGen, the receive
 * and send frame tables and, for the SNMP agent, the trap table. buildPgnRecords resets
 * Param_Block, Aux_Param_Block and every frame slot, reads the family's parameters (which leave
 * peer-to-peer and time-out in PgnFrameRecords for fillReceive), then fills one 32-byte slot per
 * table row and, for the SNMP agent, reads the trap map. readJ1939Parameters and readPgnFrames
 * both end with copyToAux, so the Aux words end up holding the final totals and counts. The
 * family's only section, putPgnFrames, writes all 1024 slots, receive first.
 */
#include "core/image/pgn_frames.h"

#include <algorithm>

#include "core/common/numbers.h"
#include "core/common/text.h"
#include "core/image/j1939_files.h"
#include "core/image/nmea_files.h"
#include "core/image/param_fields.h"
#include "core/image/snmp_sections.h"

namespace mosaicor {
namespace {

// A column the family's rows do not have: RowReader finds no attribute for it.
constexpr std::size_t kNone = RowReader::kMaxFields;

// Column indexes of a receive row for each family. J1939 has no FP column; NMEA has no data page,
// OnRequest or OnReqTime column. fillReceive reads those columns only for the family that has
// them.
struct ReceiveColumns {
    std::size_t dataPage, pgn, sourceAddress, tp, fp, start, nByte, cancel, onRequest, onRequestTime;
};
constexpr ReceiveColumns kJ1939Receive{j1939_receive::DataPage,
                                       j1939_receive::Pgn,
                                       j1939_receive::SourceAddress,
                                       j1939_receive::Tp,
                                       kNone,
                                       j1939_receive::TpStart,
                                       j1939_receive::TpNByte,
                                       j1939_receive::Delete,
                                       j1939_receive::OnRequest,
                                       j1939_receive::OnReqTime};
constexpr ReceiveColumns kNmeaReceive{kNone,
                                      nmea_receive::Pgn,
                                      nmea_receive::SourceAddress,
                                      nmea_receive::Tp,
                                      nmea_receive::Fp,
                                      nmea_receive::TpStart,
                                      nmea_receive::TpNByte,
                                      nmea_receive::Delete,
                                      kNone,
                                      kNone};

// Column indexes of a send row. J1939 has no FP column; NMEA has no data page and no TType column.
// An NMEA row therefore never has a type text, so its separate OnRequest, OnDataChange and OnTimer
// switches decide its flags.
struct SendColumns {
    std::size_t priority, dataPage, pgn, sourceAddress, fp, nByte, onRequest, onDataChange, onTimer, sendTimer, tType;
};
constexpr SendColumns kJ1939Send{j1939_send::Priority,
                                 j1939_send::DataPage,
                                 j1939_send::Pgn,
                                 j1939_send::SourceAddress,
                                 kNone,
                                 j1939_send::TpNByte,
                                 j1939_send::OnRequest,
                                 j1939_send::OnDataChange,
                                 j1939_send::OnTimer,
                                 j1939_send::SendTimer,
                                 j1939_send::TType};
constexpr SendColumns kNmeaSend{nmea_send::Priority,
                                kNone,
                                nmea_send::Pgn,
                                nmea_send::SourceAddress,
                                nmea_send::Fp,
                                nmea_send::TpNByte,
                                nmea_send::OnRequest,
                                nmea_send::OnDataChange,
                                nmea_send::OnTimer,
                                nmea_send::SendTimer,
                                kNone};

// A check-box cell (TP, FP, Delete, OnRequest) is ticked when it reads exactly "Y", as the
// table checks read it; the send switches of older files are read in either case.
bool ticked(const RowReader& row, std::size_t column) { return row.equals(column, "Y"); }
// Case-insensitive match of "Y"; a missing cell reads as "" and counts as off.
bool switchedOn(const RowReader& row, std::size_t column) {
    return sameIgnoringCase(row.text(column).value_or(""), "Y");
}

// A receive row at `offset` of the input area; returns the frame's byte count.
std::uint32_t fillReceive(bool nmea, const RowReader& row, const ReceiveColumns& c, const PgnFrameRecords& settings,
                          std::uint32_t offset, PgnFrame& frame) {
    // TP alone is enough for J1939; NMEA rows may also use FP. Either one makes the row a
    // transport (multi-packet) frame.
    const bool tp = ticked(row, c.tp);
    const bool fp = nmea && ticked(row, c.fp);
    const bool transport = tp || fp;
    const std::uint32_t pgn = word(row.number(c.pgn, 0));
    // With peer-to-peer on, the low byte of the identifier is 0 whatever source address the row
    // gives.
    const std::uint32_t source = settings.peerToPeer ? 0 : word(row.number(c.sourceAddress, 0));
    // NMEA gives PGN * 256 + source, so PGN 127250 with source 5 gives 32576005. J1939 also puts
    // the data page above the PGN: page 0, PGN 61444, source 3 gives 15729667.
    const std::uint32_t id = nmea ? pgn * 256 + source : (word(row.number(c.dataPage, 0)) * 65536 + pgn) * 256 + source;
    // pgnReceiveBytes reads the Start and NByte texts; it is told whether the row uses transport.
    const PgnReceiveBytes bytes = pgnReceiveBytes(transport, row.text(c.start), row.text(c.nByte));
    std::uint32_t flags = 0;
    // 0x80 marks J1939 on-request rows, 0x02 marks NMEA TP rows and 0x04 marks fast-packet rows. A
    // J1939 TP row sets no flag bit; it is marked only by the multi-packet word.
    if (!nmea && ticked(row, c.onRequest)) flags |= 0x80;
    if (nmea && tp) flags |= 0x02;
    if (fp) flags |= 0x04;

    // Clearing first removes the unused-slot pattern of all-ones words, so fields this row leaves
    // unset, such as the send timer, do not keep it.
    frame.clear();
    namespace f = pgnSlotField;
    frame.put(f::kIdentifier, id);
    // The time-out is written only for rows with Delete ticked: the parameter's seconds times
    // 1000, so 5 becomes 5000. Other rows get 0.
    frame.put(f::kTimeOut, ticked(row, c.cancel) ? word(settings.timeOut) * 1000u : 0);
    frame.put(f::kAreaOffset, offset);
    frame.put(f::kStartByte, word(bytes.first));
    frame.put(f::kBytes, word(bytes.count));
    frame.put(f::kRequestTime, nmea ? 0 : word(row.number(c.onRequestTime, 0)));
    frame.put(f::kMultiPacket, transport ? 1 : 0);
    frame.put(f::kFlags, flags);
    // The count is read back from the slot, and readTable adds it to the running offset.
    return frame.get(f::kBytes);
}

// A send row at `offset` of the output area; returns the frame's byte count.
std::uint32_t fillSend(bool nmea, const RowReader& row, const SendColumns& c, std::uint32_t offset, PgnFrame& frame) {
    // Priority, PGN and source default to 0 when their cells are missing or not numbers.
    const std::uint32_t priority = word(row.number(c.priority, 0));
    const std::uint32_t pgn = word(row.number(c.pgn, 0));
    const std::uint32_t source = word(row.number(c.sourceAddress, 0));
    // NMEA puts the priority 18 bits above the PGN. Priority 6, PGN 127250, source 1 gives
    // (1572864 + 127250) * 256 + 1 = 435229185. J1939 puts priority * 4 + data page above a 16-bit
    // PGN: priority 6, page 0, PGN 61444, source 0 gives 418382848.
    const std::uint32_t id = nmea ? (priority * 262144 + pgn) * 256 + source
                                  : ((priority * 4 + word(row.number(c.dataPage, 0))) * 65536 + pgn) * 256 + source;
    const std::int32_t count = pgnSendBytes(row.text(c.nByte));
    const bool fp = nmea && ticked(row, c.fp);
    // Bit 0x01 is always set on a used send slot; clearPgnFrame sets the same bit on unused send
    // slots.
    std::uint32_t flags = 0x01;
    bool timed = false;
    // When a TType text is present it alone decides: only "ON DATA CHANGE" (in any case) gives
    // 0x20. Any other text gives 0x10 and a timed frame. The on-request bit 0x40 is never set in
    // this branch.
    if (const auto type = row.text(c.tType)) {
        const bool onChange = sameIgnoringCase(*type, "ON DATA CHANGE");
        flags |= onChange ? 0x20 : 0x10;
        timed = !onChange;
    } else {
        // Rows without TType, including every NMEA row, combine their three switches, so one row
        // can carry 0x40, 0x20 and 0x10 together.
        if (switchedOn(row, c.onRequest)) flags |= 0x40;
        if (switchedOn(row, c.onDataChange)) flags |= 0x20;
        timed = switchedOn(row, c.onTimer);
        if (timed) flags |= 0x10;
    }
    if (fp) flags |= 0x04;
    // Fast-packet rows above 233 bytes and other rows above 8 bytes go by transport protocol.
    if (nmea && (fp ? count > 233 : count >= 9)) flags |= 0x02;

    frame.clear();
    namespace f = pgnSlotField;
    frame.put(f::kIdentifier, id);
    // Untimed frames store 0 as the send timer even if the row gives a SendTimer value.
    frame.put(f::kSendTimer, timed ? word(row.number(c.sendTimer, 0)) : 0);
    frame.put(f::kAreaOffset, offset);
    frame.put(f::kBytes, word(count));
    // The multi-packet word is set for both families when the count is 9 or more, or when the row
    // is fast-packet. A J1939 row of 20 bytes therefore gets multi-packet 1 but no 0x02 flag. An
    // NMEA fast-packet row of 100 bytes gets 0x04 but not 0x02.
    frame.put(f::kMultiPacket, count >= 9 || fp ? 1 : 0);
    frame.put(f::kFlags, flags);
    return frame.get(f::kBytes);
}

// Fills slot i from row i and refuses a table of more than kPgnFrameSlots rows before any slot is
// touched. `total` is both the offset handed to fill and the running sum, so rows of 8 and 20
// bytes get offsets 0 and 8 and leave total at 28. The caller must zero `count` and `total` first.
// Row numbers in messages start at 1.
template <const auto& Fields, class Fill>
std::optional<BuildFailure> readTable(const TableData& table, std::string_view file, FieldNames<Fields> fields,
                                      std::array<PgnFrame, kPgnFrameSlots>& slots, std::size_t& count,
                                      std::uint32_t& total, Fill fill) {
    const std::vector<TableRow>& rows = table.rootRows();
    if (rows.size() > kPgnFrameSlots) return tooManyRows(file, {}, rows.size(), kPgnFrameSlots);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const RowReader row(rows[i], fields, file, {}, static_cast<int>(i + 1));
        total += fill(row, total, slots[i]);
        ++count;
    }
    return std::nullopt;
}

// The words Aux_Param_Block repeats from Param_Block.
void copyToAux(ImageRecords& records) {
    const ParamRecord& param = records.param;
    BlockRecord& aux = records.aux;
    namespace pf = paramField;
    namespace af = auxField;
    aux.copyField(param, pgnField::kAddress, pgnAuxField::kAddress);
    aux.copyField(param, pf::kInputBytes, af::kInputBytes);
    aux.copyField(param, pf::kOutputBytes, af::kOutputBytes);
    aux.copyField(param, pgnField::kReceiveFrames, pgnAuxField::kReceiveFrames);
    aux.copyField(param, pgnField::kSendFrames, pgnAuxField::kSendFrames);
    aux.copyField(param, pgnField::kPeerToPeer, pgnAuxField::kPeerToPeer);
    aux.copyField(param, pf::kPort, af::kPort);
    aux.copyField(param, pf::kMode96, af::kMode96);
    aux.copyField(param, pf::kMode97, af::kMode97);
    aux.copyField(param, pf::kMode99, af::kMode99);
    aux.copyField(param, pf::kTcpPort, af::kTcpPort);
    aux.put(af::kDiagnosticWord, param.get(pf::kDiagnosticWord));
    // Param_Block byte 131 (the J1939 cancel-data value) goes to a separately named Aux field,
    // through get and put rather than copyField.
    aux.put(pgnAuxField::kCancelData, param.get(pf::kByte131));
}

// What the J1939 and NMEA 2000 readers share.
void readCommonParameters(const ParameterTexts& texts, std::string_view bitRate, std::string_view peerToPeer,
                          std::string_view timeOut, ImageRecords& records) {
    // Called only when ParGen exists. Without ParGen, peer-to-peer and time-out keep the false and
    // 0 set by PgnFrameRecords::clear.
    PgnFrameRecords& frames = records.family<PgnFrameRecords>();
    readProfinetAddressBlock(texts, records);
    // A missing bit rate uses list position 5, which fieldbusBitRate maps to 250000. The same rate
    // goes to one Param_Block word and two Aux words.
    const std::uint32_t rate = fieldbusBitRate(texts.number(bitRate, 5));
    records.param.put(paramField::kFieldbusBitRate, rate);
    records.aux.put(auxField::kFieldbusBitRate, rate);
    records.aux.put(auxField::kFieldbusBitRate2, rate);
    frames.peerToPeer = texts.switchOn(peerToPeer);
    records.param.put(pgnField::kPeerToPeer, frames.peerToPeer ? 1 : 0);
    frames.timeOut = texts.number(timeOut, 0);
}

// The SNMP agent keeps the station name in its own Param_Block field and writes none to
// Aux_Param_Block; other variants write it to both blocks.
void putStationName(const ParameterTexts& texts, bool snmp, ImageRecords& records) {
    const std::string_view station = stationName(texts);
    if (snmp) {
        records.param.putText(paramField::kSnmpStationName, station);
    } else {
        records.param.putText(paramField::kStationName, station);
        records.aux.putText(auxField::kStationName, station);
    }
}

// Loads the inputs in order and returns the first load failure. The trap table stays
// default-constructed unless the variant is the SNMP agent, and only then is it read by
// buildPgnRecords.
std::optional<BuildFailure> buildPgn(const Variant& variant, const ProjectPaths& files, ImageRecords& records) {
    const bool nmea = variant.is(Family::Nmea2000);
    ParameterLoad parGen = loadParameters(files);
    if (parGen.failure) return parGen.failure;
    TableLoadResult receive = loadTable(files, nmea ? ProjectFile::NmeaRecFrames : ProjectFile::J1939RecFrames);
    if (receive.failure) return receive.failure;
    TableLoadResult send = loadTable(files, nmea ? ProjectFile::NmeaSendFrames : ProjectFile::J1939SendFrames);
    if (send.failure) return send.failure;
    TableLoadResult trap;
    if (variant.isSnmpAgent()) {
        trap = loadTable(files, ProjectFile::SnmpTrap);
        if (trap.failure) return trap.failure;
    }
    return buildPgnRecords(variant, parGen.texts, receive.table, send.table, trap.table, records);
}

std::unique_ptr<FamilyRecords> makePgnRecords() { return std::make_unique<PgnFrameRecords>(); }

// Both families write one section with the same writer; they differ only in the section they name.
constexpr FamilySection kJ1939Sections[] = {
    {Section::J1939Frames,
     [](ImageBuffer& b, std::size_t at, ImageRecords& r) { return putPgnFrames(b, at, r.family<PgnFrameRecords>()); }},
};
constexpr FamilySection kNmeaSections[] = {
    {Section::NmeaFrames,
     [](ImageBuffer& b, std::size_t at, ImageRecords& r) { return putPgnFrames(b, at, r.family<PgnFrameRecords>()); }},
};

} // namespace

void clearPgnFrame(PgnFrame& frame, bool send) {
    namespace f = pgnSlotField;
    frame.clear();
    for (const BankField& field : {f::kIdentifier, f::kSendTimer, f::kTimeOut}) frame.put(field, 0xFFFFFFFFu);
    if (send) frame.put(f::kFlags, 1);
}

// The same `unused` frame is reused for the send slots. This works because clearPgnFrame starts
// with frame.clear(), so the receive pattern does not carry over.
void PgnFrameRecords::clear() {
    // Every slot is the same unused frame, made once and copied.
    PgnFrame unused;
    clearPgnFrame(unused, false);
    receive.fill(unused);
    clearPgnFrame(unused, true);
    send.fill(unused);
    receiveCount = 0;
    sendCount = 0;
    // Reset so that a build whose ParGen is missing starts from no peer-to-peer and no time-out.
    timeOut = 0;
    peerToPeer = false;
}

// The defaults are written before ParGen is checked, so a missing ParGen still leaves the port and
// mode words set. The SNMP agent also gets its diagnostic word and word 356 here.
void readJ1939Parameters(const Variant& variant, const ParameterTexts& texts, ImageRecords& records) {
    namespace pf = paramField;
    ParamRecord& param = records.param;
    const bool snmp = variant.isSnmpAgent();
    param.put(pf::kPort, snmp ? 10000 : 5000);
    param.put(pf::kOptionFlags, 0);
    param.put(pf::kMode96, snmp ? 0 : 2);
    param.put(pf::kMode97, 0);
    param.put(pf::kMode98, 0);
    param.put(pf::kMode99, snmp ? 0 : 0x10);
    param.put(pf::kTcpPort, 0);
    if (snmp) {
        param.put(pf::kDiagnosticWord, 0);
        param.put(pf::kWord356, 2);
    }
    if (texts.exists()) {
        readCommonParameters(texts, "J1939_BAUDRATE", "J1939_PEER_TO_PEER", "J1939_TIMEOUT", records);
        param.put(pgnField::kAddress, word(texts.number("J1939_ID", 0)));
        // Byte 131 is written only when the non-standard switch is on; a missing value then gives
        // 255. Otherwise it keeps what initParamRecord put there.
        if (texts.switchOn("J1939_EN_NOT_STANDARD_CANCEL_DATA"))
            param.put(pf::kByte131, word(texts.number("J1939_NOT_STANDARD_CANCEL_DATA_VALUE", 255)));
        putStationName(texts, snmp, records);
        if (snmp) {
            // A null Aux record means the SNMP agent and contact texts go to Param_Block only.
            readSnmpAgentParameters(texts, param, nullptr);
            readSnmpContactLocation(texts, param, nullptr);
        }
    }
    copyToAux(records);
}

// Unlike readJ1939Parameters, this reader does not call copyToAux; the copy is made later by
// readPgnFrames.
void readNmea2000Parameters(const Variant& variant, const ParameterTexts& texts, ImageRecords& records) {
    namespace pf = paramField;
    ParamRecord& param = records.param;
    param.put(pf::kPort, 5000);
    param.put(pf::kOptionFlags, 0);
    param.put(pf::kMode96, 2);
    param.put(pf::kMode97, 0);
    param.put(pf::kMode98, 0);
    param.put(pf::kMode99, 0x30);
    param.put(pf::kTcpPort, 0);
    if (!texts.exists()) return;
    readCommonParameters(texts, "NMEA2000_BAUDRATE", "NMEA2000_PEER_TO_PEER", "NMEA2000_TIMEOUT", records);
    putStationName(texts, variant.isSnmpAgent(), records);
}

// Both counts are zeroed here because readTable only increments them. If the receive table fails,
// the send table is not read and no totals are written.
std::optional<BuildFailure> readPgnFrames(const Variant& variant, const TableData& receive, const TableData& send,
                                          ImageRecords& records) {
    PgnFrameRecords& frames = records.family<PgnFrameRecords>();
    const bool nmea = variant.is(Family::Nmea2000);
    frames.receiveCount = 0;
    frames.sendCount = 0;
    std::uint32_t inputBytes = 0;
    std::uint32_t outputBytes = 0;
    const auto fillReceiveRow = [&](const RowReader& row, std::uint32_t offset, PgnFrame& frame) {
        return fillReceive(nmea, row, nmea ? kNmeaReceive : kJ1939Receive, frames, offset, frame);
    };
    const auto fillSendRow = [&](const RowReader& row, std::uint32_t offset, PgnFrame& frame) {
        return fillSend(nmea, row, nmea ? kNmeaSend : kJ1939Send, offset, frame);
    };
    // The branch is written out for each family because the attribute list is a template argument
    // fixed at compile time. The receive offsets count from 0 in the input area and the send
    // offsets from 0 in the output area.
    std::optional<BuildFailure> failure =
        nmea ? readTable(receive, projectFileName(ProjectFile::NmeaRecFrames), fieldNames<kNmeaReceiveAttributes>,
                         frames.receive, frames.receiveCount, inputBytes, fillReceiveRow)
             : readTable(receive, projectFileName(ProjectFile::J1939RecFrames), fieldNames<kJ1939ReceiveAttributes>,
                         frames.receive, frames.receiveCount, inputBytes, fillReceiveRow);
    if (failure) return failure;
    failure = nmea ? readTable(send, projectFileName(ProjectFile::NmeaSendFrames), fieldNames<kNmeaSendAttributes>,
                               frames.send, frames.sendCount, outputBytes, fillSendRow)
                   : readTable(send, projectFileName(ProjectFile::J1939SendFrames), fieldNames<kJ1939SendAttributes>,
                               frames.send, frames.sendCount, outputBytes, fillSendRow);
    if (failure) return failure;
    // The PROFINET side needs areas of at least one byte.
    const std::uint32_t least = variant.isSnmpAgent() ? 0 : 1;
    records.param.put(paramField::kInputBytes, std::max(inputBytes, least));
    records.param.put(paramField::kOutputBytes, std::max(outputBytes, least));
    records.param.put(pgnField::kReceiveFrames, static_cast<std::uint32_t>(frames.receiveCount));
    records.param.put(pgnField::kSendFrames, static_cast<std::uint32_t>(frames.sendCount));
    copyToAux(records);
    return std::nullopt;
}

// The order matters: the frame slots and settings are cleared, then the parameters set
// peer-to-peer and time-out, and only then are the receive frames built from them. In the SNMP
// branch, the table addresses are written only after the trap map reads without failure.
std::optional<BuildFailure> buildPgnRecords(const Variant& variant, const ParameterTexts& parGen,
                                            const TableData& receive, const TableData& send, const TableData& snmpTrap,
                                            ImageRecords& records) {
    initParamRecord(records.param);
    initAuxBlock(records.aux);
    records.family<PgnFrameRecords>().clear();
    const bool snmp = variant.isSnmpAgent();
    // The SNMP tables are cleared only for the agent variant; snmpMapType is reset for every
    // variant.
    if (snmp) records.snmp.clear();
    records.snmpMapType = 0;
    if (variant.is(Family::Nmea2000))
        readNmea2000Parameters(variant, parGen, records);
    else
        readJ1939Parameters(variant, parGen, records);
    if (auto failure = readPgnFrames(variant, receive, send, records)) return failure;
    if (snmp) {
        if (auto failure = readSnmpMap(variant, snmpTrap, records)) return failure;
        // Where the converter finds the receive and send frames of bank2.bin.
        records.param.put(pgnField::kReceiveTable, 0x58000);
        records.param.put(pgnField::kSendTable, 0x5C000);
    }
    if (writesAuxBlock(variant)) {
        // The same frames as the second processor loads them.
        records.aux.put(pgnAuxField::kReceiveTable, 0x80000);
        records.aux.put(pgnAuxField::kSendTable, 0x84000);
    }
    return std::nullopt;
}

// Writes every slot whatever the counts are, so unused slots go out with the pattern from
// clearPgnFrame. The returned position follows the 1024 slots of kPgnFrameSize bytes each.
std::size_t putPgnFrames(ImageBuffer& buffer, std::size_t position, const PgnFrameRecords& records) {
    ImageWriter writer(buffer, position);
    for (const PgnFrame& frame : records.receive) writer.putBytes(frame.bytes());
    for (const PgnFrame& frame : records.send) writer.putBytes(frame.bytes());
    return writer.position();
}

// Both families share the records factory and buildPgn, which chooses the receive and send files
// from the variant.
const ImageFamily kJ1939Image{
    makePgnRecords,
    buildPgn,
    kJ1939Sections,
};

const ImageFamily kNmea2000Image{
    makePgnRecords,
    buildPgn,
    kNmeaSections,
};

} // namespace mosaicor
