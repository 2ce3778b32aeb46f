/*
 * Models the two DeviceNet master windows: the network grid of up to 64 slaves with their byte
 * counts, and the offset file that puts each slave byte on a PROFINET byte. DeviceNetOffsets::show
 * reads the network file first and sizes each slave's input and output bytes from its counts. It
 * then fills those bytes by position from the offset file's Nodo_DNET nodes. check looks for two
 * output bytes on one PROFINET byte, and serialize writes every node back. Both the saved files
 * and the in-memory offsets feed the area map through SlaveByteRanges, which adds one 8-bit range
 * per placed byte.
 */
#include "core/tables/devicenet_tables.h"

#include <algorithm>
#include <sstream>

#include <pugixml.hpp>

#include "core/common/numbers.h"
#include "core/common/table_data.h"
#include "core/common/xml_file.h"
#include "core/params/parameter_texts.h"
#include "core/tables/area_map.h"
#include "core/tables/exchange_layout.h"

namespace mosaicor {
namespace {

namespace col = dnet_column;

const char* netAttribute(col::Column column) { return kDeviceNetNetAttributes[column].data(); }

bool inRange(std::int32_t value, std::int64_t low, std::int64_t high) { return value >= low && value <= high; }

// A byte count of the network file; a text that is not a count from 0 to 65535 gives no bytes
// (the network window refuses such a file, a hand-edited one may hold it).
int byteCount(std::string_view text) {
    const std::int32_t value = numericCell(text);
    // E.g. "70000" or "-1" gives 0 bytes, so that direction of the slave holds no byte slots.
    return inRange(value, 0, 65535) ? value : 0;
}

// Fills slots in document order, skipping non-element children and stopping at the slave's count,
// so extra rows in the file are dropped. A missing Offset reads as "None" and a missing Mnemonic
// as empty, and such a row stays out of the changed map.
void loadBytes(const pugi::xml_node& direction, SlaveBytes& bytes) {
    int index = 0;
    for (pugi::xml_node row = direction.first_child(); row && index < bytes.count(); row = row.next_sibling()) {
        if (row.type() != pugi::node_element) continue;
        const pugi::xml_attribute offset = row.attribute("Offset");
        const pugi::xml_attribute mnemonic = row.attribute("Mnemonic");
        bytes.set(index++, {offset ? offset.value() : std::string(kNoOffset), mnemonic ? mnemonic.value() : ""});
    }
}

// Writes one row for every slot up to count, the unchanged "None" ones included, so each byte
// keeps its position in the file.
void appendBytes(pugi::xml_node direction, const SlaveBytes& bytes) {
    for (int i = 0; i < bytes.count(); ++i) {
        const SlaveBytes::Byte byte = bytes.at(i);
        pugi::xml_node row = direction.append_child("row");
        row.append_attribute("Offset") = byte.offset.c_str();
        row.append_attribute("Mnemonic") = byte.mnemonic.c_str();
    }
}

// MAX_BYTE_IN and MAX_BYTE_OUT: the sizes of the PROFINET areas.
struct DeviceNetAreas {
    std::int32_t in, out;
};
DeviceNetAreas deviceNetAreas(const std::filesystem::path& parGen) {
    const ParameterLoad parameters = loadParameterTexts(parGen);
    // A ParGen.xml that fails to load is read as an absent one; each size is then asked for with
    // 1438 as its fallback.
    const ParameterTexts& texts = parameters.failure ? ParameterTexts::absent() : parameters.texts;
    return {texts.number("PROFINET_NB_IN", 1438), texts.number("PROFINET_NB_OUT", 1438)};
}

// Builds the detail text appended to the duplicate-output message. std::to_string takes the
// uint8_t ids as integers, so an id of 5 prints as "5", not as a character.
std::string sameByteDetail(std::uint8_t firstId, int firstByte, std::uint8_t secondId, int secondByte) {
    return "\n\r(First ID = " + std::to_string(firstId) + " Byte = " + std::to_string(firstByte) +
           ", Second ID = " + std::to_string(secondId) + " Byte = " + std::to_string(secondByte) + ")";
}

} // namespace

bool hasDeviceNetTables(const Variant& variant) { return variant.is(Family::DeviceNetMaster); }

TableFileSpec deviceNetNetSpec(const Variant& variant) {
    GridSpec grid;
    grid.rowCount = kDeviceNetSlaves;
    grid.keyColumn = col::Id;
    grid.rowFaultEntry = kMsgDnetRowError;
    grid.columns = {
        textColumn(netAttribute(col::Id), 553),
        textColumn(netAttribute(col::NbIn), 554),
        textColumn(netAttribute(col::NbOut), 555),
        checkBoxColumn(netAttribute(col::ResetDeviceNet), 955, "N"),
        checkBoxColumn(netAttribute(col::ResetProfinet), 956, "N"),
        textColumn(netAttribute(col::Mnemonic), 556),
    };
    // The version text is empty unless the variant is a DeviceNet master.
    return TableFileSpec{"DNET_Net", hasDeviceNetTables(variant) ? "1.102" : "", kMsgDnetDeleteRow, {grid}};
}

std::optional<Fault> checkDeviceNetNet(const GridTable& table) {
    const Grid& grid = table.grid(0);
    // Each row is checked by checkGridRows in this order: ID 0 .. 63, then NB_IN and NB_OUT 0 ..
    // 65535. The first bad cell gives its message, placed on that column.
    return checkGridRows(grid, [&](int row) -> std::optional<Fault> {
        if (!inRange(numericCell(grid.cell(row, col::Id)), 0, 63)) return Fault::message(558).at(col::Id);
        if (!inRange(numericCell(grid.cell(row, col::NbIn)), 0, 65535)) return Fault::message(559).at(col::NbIn);
        if (!inRange(numericCell(grid.cell(row, col::NbOut)), 0, 65535)) return Fault::message(560).at(col::NbOut);
        return std::nullopt;
    });
}

DeviceNetNetwork::DeviceNetNetwork(const Variant& variant) : table_(deviceNetNetSpec(variant)) {}

// ParGen.xml is not read here; the network table loads from its file alone.
TableLoad DeviceNetNetwork::show(const std::filesystem::path&, const std::filesystem::path& file) {
    return table_.load(file);
}

namespace {

// The slaves' bytes at their PROFINET bytes: input bytes fill the read area; output bytes are
// taken from the write area. Like the converter's tables, each direction holds at most
// kDeviceNetOffsetSlots entries (the image compiler refuses more), which also bounds the map of a
// hand-made file of millions of byte rows.
class SlaveByteRanges {
public:
    SlaveByteRanges(const DeviceNetAreas& areas, std::vector<AreaRange>& ranges) : areas_(areas), ranges_(ranges) {}

    void add(bool in, std::uint32_t profinetByte, int row) {
        // taken_[0] counts input bytes and taken_[1] output bytes. The counter grows on every
        // call, so once kDeviceNetOffsetSlots is reached, every later byte of that direction is
        // dropped.
        if (taken_[in ? 0 : 1]++ >= kDeviceNetOffsetSlots) return;
        AreaRange range;
        range.area = in ? ExchangeArea::Read : ExchangeArea::Write;
        range.fills = in;
        range.areaBytes = in ? areas_.in : areas_.out;
        // Widened before multiplying: PROFINET byte 1000 starts at bit 8000.
        range.firstBit = std::int64_t{profinetByte} * 8;
        range.bits = 8;
        range.row = row;
        ranges_.push_back(std::move(range));
    }

private:
    DeviceNetAreas areas_;
    std::vector<AreaRange>& ranges_;
    std::size_t taken_[2] = {0, 0};
};

// The slaves' bytes go where the offset file beside ParGen.xml puts them: its i-th node belongs
// to the i-th slave.
void deviceNetAreaUsage(const Variant&, const std::filesystem::path& parGen, const GridTable& table,
                        std::vector<AreaRange>& ranges) {
    const TableLoadResult offsets = loadTableData(parGen.parent_path() / projectFileName(ProjectFile::DNetMDefOff));
    // If the offset file cannot be loaded, the network table places no bytes at all.
    if (offsets.failure) return;
    SlaveByteRanges bytes(deviceNetAreas(parGen), ranges);
    const Grid& grid = table.grid(0);
    int row = 0;
    for (const TableRow& node : offsets.table.rootRows()) {
        // Only Nodo_DNET rows advance the slave position; other root rows are skipped.
        if (std::string_view(node.node().name()) != "Nodo_DNET") continue;
        // A node beyond the grid's last row has no slave, so the walk ends there.
        if (++row > grid.tableEnd()) break;
        for (const bool in : {true, false}) {
            const std::optional<std::int32_t> count = parseInt32(grid.cell(row, in ? col::NbIn : col::NbOut));
            // A count cell that is not an int32 places nothing for that direction. Otherwise
            // deviceNetByteCount of the count bounds how many byte rows are read.
            if (!count) continue;
            for (const DeviceNetOffset& offset :
                 deviceNetOffsets(node.node().child(in ? "ByteIN" : "ByteOUT"), deviceNetByteCount(*count)))
                bytes.add(in, offset.profinetByte, row);
        }
    }
}

} // namespace

// Gives the same ranges as deviceNetAreaUsage, but from the slaves in memory and the sizes show
// read. Only changed bytes are visited; "None" offsets give no PROFINET byte. Rows number the
// slaves from 1 in list order.
void deviceNetOffsetsAreaUsage(const DeviceNetOffsets& offsets, std::vector<AreaRange>& ranges) {
    SlaveByteRanges bytes({offsets.maxByteIn(), offsets.maxByteOut()}, ranges);
    int row = 0;
    for (const DeviceNetSlave& slave : offsets.slaves()) {
        ++row;
        for (const bool in : {true, false})
            for (const auto& [index, byte] : (in ? slave.in : slave.out).changed())
                if (const auto profinetByte = deviceNetProfinetByte(byte.offset.c_str()))
                    bytes.add(in, *profinetByte, row);
    }
}

// The network table's area usage reads the offset file, since the network grid itself holds no
// PROFINET bytes.
const TableType kDeviceNetNetTableType{
    .file = ProjectFile::DNetMNet,
    .window = "TFDNet",
    .step = StepButton::DNetNet,
    .check = checkTableAccess<DeviceNetNetwork>,
    .session = makeTableSession<DeviceNetNetwork>,
    .areaUsage = deviceNetAreaUsage,
};

void SlaveBytes::resize(int count) {
    // Negative counts clamp to 0 and entries at or past the count are erased, so shrinking and
    // then growing brings back "None" bytes.
    count_ = std::max(count, 0);
    changed_.erase(changed_.lower_bound(count_), changed_.end());
}

SlaveBytes::Byte SlaveBytes::at(int index) const {
    // An index missing from the map, including an out-of-range one, reads as the default: "None"
    // with an empty mnemonic.
    const auto found = changed_.find(index);
    return found == changed_.end() ? Byte{} : found->second;
}

void SlaveBytes::set(int index, Byte byte) {
    // Out-of-range indexes are ignored. Setting the default byte erases the entry, so the map only
    // ever holds changed bytes.
    if (index < 0 || index >= count_) return;
    if (byte == Byte{})
        changed_.erase(index);
    else
        changed_[index] = std::move(byte);
}

DeviceNetOffsetLoad DeviceNetOffsets::show(const std::filesystem::path& parGen,
                                           const std::filesystem::path& networkFile,
                                           const std::filesystem::path& offsetFile) {
    // Slaves and area sizes are rebuilt on every show, so a second show replaces the first rather
    // than adding to it.
    slaves_.clear();
    const DeviceNetAreas areas = deviceNetAreas(parGen);
    maxByteIn_ = areas.in;
    maxByteOut_ = areas.out;

    DeviceNetOffsetLoad result;
    DeviceNetNetwork network(variant_);
    // The network load's status is passed back to the caller, and the slaves are built from
    // whatever rows the grid holds.
    result.network = network.show(parGen, networkFile);
    const Grid& grid = network.table().grid(0);
    for (int row = 1, end = grid.tableEnd(); row <= end; ++row) {
        DeviceNetSlave slave;
        slave.idText = grid.cell(row, col::Id);
        slave.nbInText = grid.cell(row, col::NbIn);
        slave.nbOutText = grid.cell(row, col::NbOut);
        slave.mnemonic = grid.cell(row, col::Mnemonic);
        // The id is the ID text's number cut to 8 bits: "300" becomes 44.
        slave.id = static_cast<std::uint8_t>(numericCell(slave.idText));
        // A bad count gives no slots, so the offset file fills nothing for that direction.
        slave.in.resize(byteCount(slave.nbInText));
        slave.out.resize(byteCount(slave.nbOutText));
        slaves_.push_back(std::move(slave));
    }

    pugi::xml_document document;
    const XmlLoad loaded = loadXmlFile(offsetFile, document);
    // A missing offset file is not a failure: result.offsets is left as constructed and every byte
    // stays "None".
    if (loaded.missing()) return result;
    if (!loaded.ok()) {
        result.offsets = {TableLoad::Status::Failed, loaded.fault, {}};
        return result;
    }
    result.offsets.status = TableLoad::Status::Loaded;
    // The offsets of the i-th node belong to the i-th slave of the network, by position.
    std::size_t index = 0;
    for (pugi::xml_node node : document.document_element().children("Nodo_DNET")) {
        // Nodes past the last slave are ignored.
        if (index >= slaves_.size()) break;
        loadBytes(node.child("ByteIN"), slaves_[index].in);
        loadBytes(node.child("ByteOUT"), slaves_[index].out);
        ++index;
    }
    return result;
}

std::optional<Fault> DeviceNetOffsets::check() const {
    struct Claim {
        std::uint8_t id;
        int byte;
    };
    // Only output bytes are checked. Each PROFINET byte belongs to the first slave byte on it in
    // list order, and the second claim reports both.
    std::map<std::int32_t, Claim> claimed;
    for (const DeviceNetSlave& slave : slaves_) {
        for (const auto& [index, byte] : slave.out.changed()) {
            const auto offset = parseInt32(byte.offset);
            // A "None" or non-numeric offset claims nothing.
            if (!offset) continue;
            const auto [at, added] = claimed.try_emplace(*offset, Claim{slave.id, index});
            if (!added)
                return Fault::message(kMsgDnetSameOutputByte,
                                      sameByteDetail(at->second.id, at->second.byte, slave.id, index));
        }
    }
    return std::nullopt;
}

std::string DeviceNetOffsets::serialize() const {
    pugi::xml_document document;
    pugi::xml_node root = document.append_child("Define_Offset");
    for (const DeviceNetSlave& slave : slaves_) {
        pugi::xml_node node = root.append_child("Nodo_DNET");
        appendBytes(node.append_child("ByteIN"), slave.in);
        appendBytes(node.append_child("ByteOUT"), slave.out);
    }
    // The version comment follows the root element and is written only for the DeviceNet master
    // family.
    if (hasDeviceNetTables(variant_)) document.append_child(pugi::node_comment).set_value("SW_VERSION = 1.102");
    std::ostringstream out;
    // Raw format with no declaration: the text has no indentation or line breaks.
    document.save(out, "", pugi::format_raw | pugi::format_no_declaration);
    return out.str();
}

SaveResult DeviceNetOffsets::save(const std::filesystem::path& file) const {
    return writeFileAtomically(file, serialize());
}

namespace {

// Used by the check command: loads the network file from the offset file's directory, then runs
// check unless the offset file's own load failed.
TableCheck checkOffsets(const Variant& variant, const std::filesystem::path& parGen,
                        const std::filesystem::path& file) {
    DeviceNetOffsets offsets(variant);
    const DeviceNetOffsetLoad load =
        offsets.show(parGen, file.parent_path() / projectFileName(ProjectFile::DNetMNet), file);
    TableCheck result;
    result.load = load.offsets;
    if (!result.load.failed()) result.fault = offsets.check();
    return result;
}

} // namespace

// Only a check is registered for the offset file: no session and no area usage.
const TableType kDeviceNetOffsetTableType{
    .file = ProjectFile::DNetMDefOff,
    .window = "TFDefOffset",
    .step = StepButton::DNetOffset,
    .check = checkOffsets,
};

} // namespace mosaicor
