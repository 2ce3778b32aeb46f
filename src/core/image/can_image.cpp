/*
 * Builds the CAN family's records. buildCan loads the ParGen parameters and fills Param_Block and
 * Aux_Param_Block through readCanParameters. It then reads the receive frame and info files, then
 * the send ones, into one run of CanRecords slots, and stores the frame count in both blocks. For
 * SNMP agent variants it also reads the trap map. Frames must be read in that order: readCanFrames
 * appends after records.count, so receive frames take the lower slots. putCanFrames later lays out
 * the slots that were filled, in slot order.
 */
#include "core/image/can_image.h"

#include <algorithm>

#include "core/common/text.h"
#include "core/image/can_files.h"
#include "core/image/param_fields.h"
#include "core/image/snmp_sections.h"

namespace mosaicor {
namespace {

namespace pf = paramField;
namespace af = auxField;

constexpr std::size_t kDataPositions = std::size(kCanInfoAttributes);
// The info columns B1 to B8 and the frame's eight position fields are indexed together by k, so
// their counts must match.
static_assert(kDataPositions == std::size(canFrameField::kPositions));

// The words Aux_Param_Block repeats from Param_Block.
void copyToAux(ImageRecords& records) {
    const ParamRecord& param = records.param;
    BlockRecord& aux = records.aux;
    aux.copyField(param, pf::kPort, af::kPort);
    aux.copyField(param, pf::kMode96, af::kMode96);
    aux.copyField(param, pf::kMode97, af::kMode97);
    aux.copyField(param, pf::kMode99, af::kMode99);
    aux.copyField(param, pf::kTcpPort, af::kTcpPort);
    aux.copyField(param, pf::kInputBytes, af::kInputBytes);
    aux.copyField(param, pf::kOutputBytes, af::kOutputBytes);
    // The diagnostic word goes through get and put, so the value is stored at the width of the aux
    // field. copyField instead copies the aux field's byte count raw from the param field's
    // offset.
    aux.put(af::kDiagnosticWord, param.get(pf::kDiagnosticWord));
}

// One frame row and its info row of the same number (nullptr when the info file has none).
std::optional<BuildFailure> fillFrame(bool send, const TableRow& row, int rowNumber, const TableRow* info,
                                      CanFrame& frame) {
    // The file and section names are used only to report failures against the right file.
    const std::string_view file =
        send ? projectFileName(ProjectFile::CanSendFrames) : projectFileName(ProjectFile::CanRecFrames);
    const std::string_view section = send ? kCanSendSection : kCanReceiveSection;
    std::uint32_t cobId = 0;
    bool extended = false;
    std::int32_t dimension = 0;
    std::uint32_t timer = 0;
    std::uint32_t timeOut = 0;
    if (send) {
        RowReader reader(row, fieldNames<kCanSendAttributes>, file, section, rowNumber);
        // Each requiredNumber records its own failure in the reader. Every column is read before
        // the single failure test, and nothing reaches the frame until that test passes.
        cobId = word(reader.requiredNumber(can_send::CobId));
        extended = reader.requiredKeyword(can_send::Type, kCan29BitType);
        dimension = reader.requiredNumber(can_send::Dimension);
        const bool onChange = reader.requiredKeyword(can_send::SendType, kCanOnDataChange);
        const std::int32_t timerSend = reader.requiredNumber(can_send::TimerSend);
        if (reader.failure()) return reader.failure();
        // A send type of "On Data Change" forces the timer to 0. Example: Timer_Send 100 with that
        // send type stores 0, and with any other send type stores 100.
        timer = onChange ? 0 : word(timerSend);
    } else {
        RowReader reader(row, fieldNames<kCanReceiveAttributes>, file, section, rowNumber);
        cobId = word(reader.requiredNumber(can_receive::CobId));
        extended = reader.requiredKeyword(can_receive::Type, kCan29BitType);
        dimension = reader.requiredNumber(can_receive::Dimension);
        timeOut = word(reader.requiredNumber(can_receive::TimeOut));
        if (reader.failure()) return reader.failure();
    }
    // The whole 32 bytes are zeroed first, so any byte the puts below leave out holds 0 and
    // nothing from a slot used by an earlier build remains.
    frame.clear();
    namespace f = canFrameField;
    // The 29-bit type sets bit 31 on top of the COB-ID. Example: 0x18FF0001 becomes 0x98FF0001.
    frame.put(f::kIdentifier, extended ? cobId | 0x80000000u : cobId);
    frame.put(f::kSendTimer, timer);
    frame.put(f::kTimeOut, timeOut);
    frame.put(f::kSend, send ? 1 : 0);
    frame.put(f::kLength, word(dimension));
    // The info file keeps all eight positions; those beyond the frame's length are -1, and
    // all of them without an info row.
    const std::size_t mapped = info ? canMappedBytes(dimension) : 0;
    // Positions from `mapped` to 7 get kCanNoPosition. With no info row, mapped is 0, so all eight
    // positions get it.
    for (std::size_t k = mapped; k < kDataPositions; ++k) frame.put(f::kPositions[k], kCanNoPosition);
    if (!info) return std::nullopt;
    // The section is empty because info rows stand directly under the root.
    RowReader reader(*info, fieldNames<kCanInfoAttributes>,
                     send ? projectFileName(ProjectFile::CanSendInfo) : projectFileName(ProjectFile::CanRecInfo), {},
                     rowNumber);
    // Info column k is data byte k + 1. A bad cell leaves the frame partly filled, but the caller
    // then returns before it counts the slot.
    for (std::size_t k = 0; k < mapped; ++k) frame.put(f::kPositions[k], canDataPosition(reader.requiredNumber(k)));
    return reader.failure();
}

// A file without the section yields the empty static list, which gives zero frames instead of a
// failure.
const std::vector<TableRow>& rowsOf(const TableData& table, std::string_view section) {
    static const std::vector<TableRow> kNone;
    const std::vector<TableRow>* rows = table.section(section);
    return rows ? *rows : kNone;
}

std::optional<BuildFailure> buildCan(const Variant& variant, const ProjectPaths& files, ImageRecords& records) {
    ParameterLoad parGen = loadParameters(files);
    if (parGen.failure) return parGen.failure;
    initParamRecord(records.param);
    initAuxBlock(records.aux);
    const bool snmp = variant.isSnmpAgent();
    // SNMP records are cleared only for agent variants. snmpMapType is reset for every variant.
    if (snmp) records.snmp.clear();
    records.snmpMapType = 0;
    readCanParameters(variant, parGen.texts, records);

    // One direction's two files at a time: the four documents of a full project together
    // outgrow the processor's cache, and rows are read quicker from documents still in it.
    CanRecords& can = records.family<CanRecords>();
    can.count = 0;
    // The loop runs false before true, so receive frames are read first. can.count is set to 0
    // once, before the loop, so the send frames follow on from it.
    for (const bool send : {false, true}) {
        TableLoadResult frames = loadTable(files, send ? ProjectFile::CanSendFrames : ProjectFile::CanRecFrames);
        if (frames.failure) return frames.failure;
        TableLoadResult info = loadTable(files, send ? ProjectFile::CanSendInfo : ProjectFile::CanRecInfo);
        if (info.failure) return info.failure;
        if (auto failure = readCanFrames(send, frames.table, info.table, can)) return failure;
    }
    // The same total, receive plus send, goes into both blocks.
    records.param.put(canField::kFrames, static_cast<std::uint32_t>(can.count));
    records.aux.put(canAuxField::kFrames, static_cast<std::uint32_t>(can.count));

    if (snmp) {
        TableLoadResult trap = loadTable(files, ProjectFile::SnmpTrap);
        if (trap.failure) return trap.failure;
        if (auto failure = readSnmpMap(variant, trap.table, records)) return failure;
    }
    // Where the second processor finds the frames of bank2.bin.
    records.aux.put(canAuxField::kFrameTable, 0x80000);
    return std::nullopt;
}

// Ties the frame section to putCanFrames over this family's records.
constexpr FamilySection kCanSections[] = {
    {Section::CanFrames,
     [](ImageBuffer& b, std::size_t at, ImageRecords& r) { return putCanFrames(b, at, r.family<CanRecords>()); }},
};

} // namespace

// The fixed defaults are written before the test for ParGen.xml, so a project without it still
// gets its ports and modes, and those reach the aux block as well.
void readCanParameters(const Variant& variant, const ParameterTexts& texts, ImageRecords& records) {
    ParamRecord& param = records.param;
    BlockRecord& aux = records.aux;
    const bool snmp = variant.isSnmpAgent();
    // Only variant 0 has a second processor, which also takes the Modbus polls word.
    const bool secondProcessor = writesAuxBlock(variant);

    param.put(pf::kPort, snmp ? 10000 : 5000);
    param.put(pf::kOptionFlags, 0);
    param.put(pf::kMode96, snmp ? 0 : 2);
    param.put(pf::kMode97, 0);
    param.put(pf::kMode98, 0);
    param.put(pf::kMode99, 0);
    if (snmp) {
        param.put(pf::kInputBytes, 1024);
        param.put(pf::kOutputBytes, 1024);
        param.put(pf::kWord356, 0);
    }
    // Without ParGen.xml, the aux block still receives the copies of the defaults above.
    if (!texts.exists()) {
        copyToAux(records);
        return;
    }

    readProfinetAddressBlock(texts, records);
    const std::uint32_t bitRate = canBitRate(texts.number("CAN_BAUDRATE", 9));
    param.put(pf::kFieldbusBitRate, bitRate);
    aux.put(af::kFieldbusBitRate, bitRate);
    aux.put(af::kFieldbusBitRate2, bitRate);
    std::uint32_t mode = 0;
    // Each ticked switch sets one bit of mode 99: bit 0x01 or bit 0x02, so both switches give 3.
    if (texts.switchOn("PROFINET_SEND_BACK_CAN_MESS")) mode |= 0x01;
    if (texts.switchOn("PROFINET_SEND_REPLAY_TUNNEL_PORT")) mode |= 0x02;
    param.put(pf::kMode99, mode);
    param.put(pf::kTcpPort, profinetPort(texts, 2000));

    const std::string_view station = stationName(texts);
    // For SNMP agents the station name goes only into the SNMP name field of Param_Block. For
    // other variants it goes into both blocks, along with the PROFINET sizes and the diagnostic
    // word.
    if (snmp) {
        param.putText(pf::kSnmpStationName, station);
        readSnmpAgentParameters(texts, param, nullptr);
        readSnmpContactLocation(texts, param, nullptr);
    } else {
        param.putText(pf::kStationName, station);
        aux.putText(af::kStationName, station);
        param.put(pf::kInputBytes, word(texts.number("PROFINET_NB_IN", 1440)));
        param.put(pf::kOutputBytes, word(texts.number("PROFINET_NB_OUT", 1440)));
        param.put(pf::kDiagnosticWord,
                  addressPlusOne(texts, "PROFINET_ENABLE_DIAGNOSTIC", "PROFINET_DIAGNOSTIC_ADDRESS"));
    }
    if (secondProcessor) {
        const std::uint32_t polls =
            addressPlusOne(texts, "PROFINET_ENABLE_MODBUS_POLLS", "PROFINET_MODBUS_POLLS_ADDRESS");
        param.put(canField::kPollsWord, polls);
        aux.put(canAuxField::kPollsWord, polls);
    }
    // This copy comes last so that the aux block receives the values read from ParGen, not the
    // defaults.
    copyToAux(records);
}

std::optional<BuildFailure> readCanFrames(bool send, const TableData& frames, const TableData& info,
                                          CanRecords& records) {
    const std::string_view section = send ? kCanSendSection : kCanReceiveSection;
    const std::vector<TableRow>& rows = rowsOf(frames, section);
    // The test uses the running total before any row is read, so an oversized file adds no frames.
    // Example: 1000 frames already read and 30 more give a failure reporting 1030 against 1024.
    const std::size_t total = records.count + rows.size();
    if (total > kCanFrameSlots)
        return tooManyRows(send ? projectFileName(ProjectFile::CanSendFrames)
                                : projectFileName(ProjectFile::CanRecFrames),
                           section, total, kCanFrameSlots);
    const std::vector<TableRow>& infoRows = info.rootRows();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // Info rows pair with frames by index. Frames past the end of the info file get no data
        // positions.
        const TableRow* infoRow = i < infoRows.size() ? &infoRows[i] : nullptr;
        // A failing row returns before ++records.count, so the count keeps only the frames filled
        // whole.
        if (auto failure = fillFrame(send, rows[i], static_cast<int>(i + 1), infoRow, records.frames[records.count]))
            return failure;
        ++records.count;
    }
    return std::nullopt;
}

std::size_t putCanFrames(ImageBuffer& buffer, std::size_t position, const CanRecords& records) {
    ImageWriter writer(buffer, position);
    // The i < size test keeps a count larger than the array from reading past it.
    for (std::size_t i = 0; i < records.count && i < records.frames.size(); ++i)
        writer.putBytes(records.frames[i].bytes());
    return writer.position();
}

// The family's record factory, its builder, and its sections.
const ImageFamily kCanImage{
    [] { return std::unique_ptr<FamilyRecords>(std::make_unique<CanRecords>()); },
    buildCan,
    kCanSections,
};

} // namespace mosaicor
