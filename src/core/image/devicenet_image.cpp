/*
 * Builds the DeviceNet master image records from three project files and writes them as one
 * section. buildDeviceNetMaster loads the parameter, network and offset files, then fills
 * DeviceNetRecords in a fixed order. readNodes sets the node records and nodeCount. readOffsets
 * pairs offset-file nodes with those records to fill the input and output entries.
 * readDeviceNetParameters copies the counts and parameter texts into the parameter record, and
 * putDeviceNetSection writes everything in full, padding unused offset slots with all ones.
 */
#include "core/image/devicenet_image.h"

#include "core/common/numbers.h"
#include "core/common/text.h"
#include "core/image/gateway_images.h"
#include "core/image/param_fields.h"
#include "core/tables/devicenet_tables.h"

namespace mosaicor {
namespace {

namespace col = dnet_column;

// Count is the number found and limit the slots available.
BuildFailure tooMany(std::string_view file, std::string_view section, std::size_t count, std::size_t limit) {
    BuildFailure failure;
    failure.kind = BuildFailure::Kind::TooManyRows;
    failure.file = file;
    failure.section = section;
    failure.count = count;
    failure.limit = limit;
    return failure;
}

// The node records, one per row of the network file in document order.
std::optional<BuildFailure> readNodes(const TableData& table, DeviceNetRecords& own) {
    const std::vector<TableRow>& rows = table.rootRows();
    // More than 64 rows fail before any node record is written.
    if (rows.size() > kDeviceNetNodes)
        return tooMany(projectFileName(ProjectFile::DNetMNet), {}, rows.size(), kDeviceNetNodes);
    std::uint32_t inputsBefore = 0;
    std::uint32_t outputsBefore = 0;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // The row number passed on is 1-based, so the first row is 1.
        RowReader row(rows[i], fieldNames<kDeviceNetNetAttributes>, projectFileName(ProjectFile::DNetMNet), {},
                      static_cast<int>(i + 1));
        const std::int32_t id = row.requiredNumber(col::Id);
        const std::int32_t in = row.requiredNumber(col::NbIn);
        const std::int32_t out = row.requiredNumber(col::NbOut);
        // Any failure RowReader reports for ID, NbIn or NbOut stops the read at that row; earlier
        // nodes stay written but nodeCount stays at zero from clear.
        if (row.failure()) return row.failure();
        DeviceNetNode& node = own.nodes[i];
        namespace f = deviceNetNodeField;
        node.put(f::kId, word(id));
        node.put(f::kInputBytes, deviceNetByteCount(in));
        node.put(f::kOutputBytes, deviceNetByteCount(out));
        std::uint32_t flags = 0;
        // A reset column counts only when it reads Y after trimming, in either case; bit 0 comes
        // from ResetDeviceNet and bit 1 from ResetProfinet.
        if (sameIgnoringCase(trimBlanks(row.text(col::ResetDeviceNet).value_or("")), "Y")) flags |= 0x0001;
        if (sameIgnoringCase(trimBlanks(row.text(col::ResetProfinet).value_or("")), "Y")) flags |= 0x0002;
        node.put(f::kFlags, flags);
        node.put(f::kInputsBefore, inputsBefore);
        node.put(f::kOutputsBefore, outputsBefore);
        // Running totals of the raw NbIn and NbOut words, so each node holds the bytes of all
        // nodes before it: with inputs 10 then 6, the second node's inputs before is 10.
        inputsBefore += word(in);
        outputsBefore += word(out);
    }
    own.nodeCount = rows.size();
    return std::nullopt;
}

// The entries of one direction of one node; `wanted` counts them all, also beyond the slots.
void readDirection(const pugi::xml_node& direction, std::uint32_t nodeId, std::uint32_t byteCount,
                   std::array<DeviceNetEntry, kDeviceNetOffsetSlots>& entries, std::size_t& count,
                   std::size_t& wanted) {
    for (const DeviceNetOffset& offset : deviceNetOffsets(direction, byteCount)) {
        // Once the slots are full, further offsets are only counted and not stored, so count never
        // exceeds the slots.
        if (count < entries.size()) {
            DeviceNetEntry& entry = entries[count++];
            // The node byte packs ID and byte index: node 3, byte 5 gives 3 x 1024 + 5 = 3077.
            entry.put(deviceNetEntryField::kNodeByte, nodeId * 1024 + offset.index);
            entry.put(deviceNetEntryField::kProfinetByte, offset.profinetByte);
        }
        ++wanted;
    }
}

std::optional<BuildFailure> readOffsets(const TableData& table, DeviceNetRecords& own) {
    std::size_t wantedIn = 0;
    std::size_t wantedOut = 0;
    const std::vector<TableRow>& nodes = table.rootRows();
    std::size_t j = 0;
    for (const TableRow& node : nodes) {
        // Only Nodo_DNET elements count. The jth of them goes with the jth node record by
        // position, not by ID, and elements past nodeCount are ignored.
        if (std::string_view(node.node().name()) != "Nodo_DNET") continue;
        if (j >= own.nodeCount) break;
        const DeviceNetNode& record = own.nodes[j++];
        namespace f = deviceNetNodeField;
        // Uses the stored ID and byte counts of the paired record, so readNodes must have run
        // first.
        readDirection(node.node().child("ByteIN"), record.get(f::kId), record.get(f::kInputBytes), own.inputs,
                      own.inputCount, wantedIn);
        readDirection(node.node().child("ByteOUT"), record.get(f::kId), record.get(f::kOutputBytes), own.outputs,
                      own.outputCount, wantedOut);
    }
    // Checked only after every node, so the failure gives the full number wanted; inputs are
    // checked before outputs, and the entries already stored stay in place.
    if (wantedIn > kDeviceNetOffsetSlots)
        return tooMany(projectFileName(ProjectFile::DNetMDefOff), "ByteIN", wantedIn, kDeviceNetOffsetSlots);
    if (wantedOut > kDeviceNetOffsetSlots)
        return tooMany(projectFileName(ProjectFile::DNetMDefOff), "ByteOUT", wantedOut, kDeviceNetOffsetSlots);
    return std::nullopt;
}

void readDeviceNetParameters(const ParameterTexts& texts, const DeviceNetRecords& own, ParamRecord& param) {
    namespace f = paramField;
    // The fixed values and the three counts are written before the check below, so a project
    // without parameter texts still has them.
    param.put(f::kPort, 5000);
    param.put(f::kOptionFlags, 0);
    for (const BankField& field : {f::kMode96, f::kMode97, f::kMode98, f::kMode99}) param.put(field, 0);
    param.put(f::kDeviceNetNodes, static_cast<std::uint32_t>(own.nodeCount));
    param.put(f::kDeviceNetInputOffsets, static_cast<std::uint32_t>(own.inputCount));
    param.put(f::kDeviceNetOutputOffsets, static_cast<std::uint32_t>(own.outputCount));
    // Where the converter finds the parts of the DeviceNet section.
    param.put(f::kDeviceNetAddress212, 0x65000);
    param.put(f::kDeviceNetAddress216, 0x66800);
    param.put(f::kDeviceNetAddress220, 0x64800);
    // Without parameter texts, the address, station name, bit rate, sizes, master ID and
    // diagnostic word keep what initParamRecord set.
    if (!texts.exists()) return;
    putAddressBlock(param, f::kAddress, readProfinetAddress(texts));
    param.putText(f::kStationName, stationName(texts));
    // Missing numbers fall back to the second argument: bit rate code 2, 1438 input and output
    // bytes, master ID 0.
    param.put(f::kFieldbusBitRate, deviceNetBitRate(texts.number("DNETM_BAUDRATE", 2)));
    param.put(f::kInputBytes, word(texts.number("PROFINET_NB_IN", 1438)));
    param.put(f::kOutputBytes, word(texts.number("PROFINET_NB_OUT", 1438)));
    param.put(f::kDeviceNetMasterId, word(texts.number("DNETM_ID_DEV", 0)));
    param.put(f::kDiagnosticWord, diagnosticWord(texts));
}

std::optional<BuildFailure> buildDeviceNetMaster(const Variant&, const ProjectPaths& files, ImageRecords& records) {
    // All three files are loaded before any record is touched, so a load failure leaves the
    // records as they were.
    ParameterLoad parGen = loadParameters(files);
    if (parGen.failure) return parGen.failure;
    TableLoadResult network = loadTable(files, ProjectFile::DNetMNet);
    if (network.failure) return network.failure;
    TableLoadResult offsets = loadTable(files, ProjectFile::DNetMDefOff);
    if (offsets.failure) return offsets.failure;

    auto& own = records.family<DeviceNetRecords>();
    initParamRecord(records.param);
    own.clear();
    // Order matters: readOffsets needs nodeCount and the node records, and the parameters need all
    // three counts.
    if (auto failure = readNodes(network.table, own)) return failure;
    if (auto failure = readOffsets(offsets.table, own)) return failure;
    readDeviceNetParameters(parGen.texts, own, records.param);
    return std::nullopt;
}

std::size_t putDeviceNetSection(ImageBuffer& buffer, std::size_t position, ImageRecords& records) {
    const auto& own = records.family<DeviceNetRecords>();
    ImageWriter writer(buffer, position);
    // All 64 node records are written, used or not, followed by the gap of zeros.
    for (const DeviceNetNode& node : own.nodes) writer.putBytes(node.bytes());
    writer.putZeros(kDeviceNetGap);
    for (const auto& [entries, count] :
         {std::pair{&own.inputs, own.inputCount}, std::pair{&own.outputs, own.outputCount}})
        for (std::size_t i = 0; i < kDeviceNetOffsetSlots; ++i) {
            // Slots past the count become 0xFFFFFFFF, so each offset table keeps its fixed size
            // whatever the number of entries.
            if (i < count)
                writer.putBytes((*entries)[i].bytes());
            else
                writer.put32(~0u);
        }
    return writer.position();
}

constexpr FamilySection kSections[] = {{Section::DeviceNet, putDeviceNetSection}};

} // namespace

// Resets every slot and count so each build starts empty; buildDeviceNetMaster calls it before
// reading.
void DeviceNetRecords::clear() {
    for (DeviceNetNode& node : nodes) node.clear();
    nodeCount = 0;
    for (auto* entries : {&inputs, &outputs})
        for (DeviceNetEntry& entry : *entries) entry.clear();
    inputCount = 0;
    outputCount = 0;
}

// The family creates its DeviceNetRecords, fills them with buildDeviceNetMaster and writes them
// through kSections.
const ImageFamily kDeviceNetMasterImage{
    [] { return std::unique_ptr<FamilyRecords>(std::make_unique<DeviceNetRecords>()); },
    buildDeviceNetMaster,
    kSections,
};

} // namespace mosaicor
