/*
 * Models the CAN receive and send info windows, which map each data byte of a frame to a byte
 * position in the exchange area. `show` must run first. It sets the area size, reads the frames
 * from the frame file to get each frame's Dimension and Cob-ID, then fills in positions from the
 * info file by row order. `setByte` edits one position against that area size. `checkPlaced` finds
 * positions beyond the area and, on receive only, a position used twice. `serialize` and `save`
 * write every frame back with eight byte attributes.
 */
#include "core/tables/can_info_table.h"

#include <algorithm>
#include <map>
#include <pugixml.hpp>

#include "core/common/numbers.h"
#include "core/common/text.h"
#include "core/common/xml_file.h"
#include "core/params/pargen.h"

namespace mosaicor {
namespace {

// Language entries of one info window.
struct InfoTexts {
    // Each byte has its own entry: byte n uses firstByteError + n - 1.
    int firstByteError; // "Error Byte 1!! Value have to be between 0 to ", bytes 2 .. 8 follow
    int orNone;
};
constexpr InfoTexts kRecTexts{353, 361};
constexpr InfoTexts kSendTexts{383, 391};

// The receive window's double-use message, in its five pieces.
constexpr int kMsgByteUsed = 362;
constexpr int kMsgUsedInCobId = 363;
constexpr int kMsgInByte = 364;
constexpr int kMsgAndInCobId = 365;
constexpr int kMsgInByteAgain = 366;

const char* rootOf(CanDirection direction) {
    return direction == CanDirection::Receive ? "Receive_Frames_Info" : "Send_Frames_Info";
}

ProjectFile frameFileOf(CanDirection direction) {
    return direction == CanDirection::Receive ? ProjectFile::CanRecFrames : ProjectFile::CanSendFrames;
}

// The frame's data length as the panels use it: a Dimension that is not a number counts as
// none, and more than eight bytes as all eight.
std::uint8_t dimensionOf(std::string_view text) {
    // A text that is not a number counts as 0, and the clamp also turns a negative value into 0.
    const std::int32_t dimension = parseInt32(text).value_or(0);
    return static_cast<std::uint8_t>(std::clamp(dimension, 0, kCanFrameBytes));
}

// A stored byte: none for "65535", a negative number or a text that is not a number.
std::int32_t storedByte(const char* text) {
    std::int32_t value = 0;
    if (!parseInt32(text, value) || value < 0) return kCanByteNone;
    return value;
}

bool validByte(int byte) { return byte >= 1 && byte <= kCanFrameBytes; }

} // namespace

// Receive uses bytesOut and send uses bytesIn from ParGen. An unloaded ParGen or a size that is
// not a number falls back to 1439.
std::int32_t canNumByteMax(const Variant& variant, CanDirection direction, const std::filesystem::path& parGen) {
    if (variant.isSnmpAgent()) return 1024; // the SNMP agent's fixed area
    const ParGenReadResult parameters = readParGen(parGen, variant);
    if (parameters.status != ParGenStatus::Loaded) return 1439;
    const std::string& size = direction == CanDirection::Receive ? parameters.model.bytesOut : parameters.model.bytesIn;
    return parseInt32(size).value_or(1439);
}

CanInfoAccess::CanInfoAccess(const Variant& variant, CanDirection direction)
    : variant_(variant), direction_(direction) {}

TableLoad CanInfoAccess::show(const std::filesystem::path& parGen, const std::filesystem::path& infoFile) {
    // Check runs get only the info file's path; its frame file lies beside it.
    return show(parGen, infoFile.parent_path() / projectFileName(frameFileOf(direction_)), infoFile);
}

TableLoad CanInfoAccess::show(const std::filesystem::path& parGen, const std::filesystem::path& frameFile,
                              const std::filesystem::path& infoFile) {
    return show(canNumByteMax(variant_, direction_, parGen), frameFile, infoFile);
}

TableLoad CanInfoAccess::show(std::int32_t numByteMax, const std::filesystem::path& frameFile,
                              const std::filesystem::path& infoFile) {
    // All per-window state is reset first, so a second `show` never keeps frames from the first.
    numByteMax_ = numByteMax;
    Data_arr.clear();
    cobIds_.clear();
    const CanFrameList frames = readCanFrameList(frameFile, direction_);
    // The file fault names the frame file.
    if (frames.load.failed()) return frames.load;
    for (const CanFrameEntry& entry : frames.frames) {
        // Cob-IDs are pushed in the same loop as the frames, so `cobIds_[i]` always belongs to
        // `Data_arr[i]`.
        cobIds_.push_back(entry.cobId);
        TRecInfo info;
        info.Dim = dimensionOf(entry.dimension);
        Data_arr.push_back(info);
    }

    pugi::xml_document document;
    const XmlLoad loaded = loadXmlFile(infoFile, document);
    // A missing info file still leaves the frames and their Dimensions loaded, reporting Missing
    // status.
    if (loaded.missing()) return {TableLoad::Status::Missing, {}, {0}};
    if (!loaded.ok()) return {TableLoad::Status::Failed, loaded.fault, {0}};
    // Rows beyond the frames belong to no frame: they are dropped at the next save.
    std::size_t index = 0;
    // Info rows pair with frames by order. The first element row belongs to frame 0.
    for (pugi::xml_node row = document.document_element().first_child(); row && index < Data_arr.size();
         row = row.next_sibling()) {
        if (row.type() != pugi::node_element) continue;
        TRecInfo& info = Data_arr[index++];
        // Only bytes up to the frame's Dimension are read. The rest keep their `TRecInfo`
        // defaults.
        for (int byte = 1; byte <= info.Dim; ++byte) {
            const std::string name = "B" + std::to_string(byte);
            const pugi::xml_attribute attribute = row.attribute(name.c_str());
            info.PosB[static_cast<std::size_t>(byte - 1)] = attribute ? storedByte(attribute.value()) : kCanByteNone;
        }
    }
    return {TableLoad::Status::Loaded, {}, {0}};
}

bool CanInfoAccess::byteInUse(int frame, int byte) const {
    // A byte is in use only for an existing frame and a byte from 1 up to that frame's Dimension.
    return frame >= 0 && frame < frameCount() && validByte(byte) && byte <= this->frame(frame).Dim;
}

std::string CanInfoAccess::byteText(int frame, int byte) const {
    if (!byteInUse(frame, byte)) return "none";
    const std::int32_t value = this->frame(frame).PosB[static_cast<std::size_t>(byte - 1)];
    return value == kCanByteNone ? "none" : std::to_string(value);
}

Fault CanInfoAccess::byteFault(int byte) const {
    const InfoTexts& t = direction_ == CanDirection::Receive ? kRecTexts : kSendTexts;
    // The highest allowed position is numByteMax_ - 1, computed as long long. For an area of 1439
    // bytes, the message shows 1438.
    return Fault::message(t.firstByteError + byte - 1, std::to_string(static_cast<long long>(numByteMax_) - 1))
        .then(t.orNone);
}

std::optional<Fault> CanInfoAccess::setByte(int frame, int byte, std::string_view text) {
    // A byte past the Dimension, or an out-of-range frame, is ignored and returns no fault.
    if (!byteInUse(frame, byte)) return std::nullopt;
    std::int32_t& target = Data_arr[static_cast<std::size_t>(frame)].PosB[static_cast<std::size_t>(byte - 1)];
    const std::string_view trimmed = trimBlanks(text);
    if (trimmed.empty() || sameIgnoringCase(trimmed, "none")) {
        target = kCanByteNone;
        return std::nullopt;
    }
    const std::optional<std::int32_t> value = parseInt32(trimmed);
    // Positions run from 0 to numByteMax_ - 1. A rejected value leaves the stored position as it
    // was.
    if (!value || *value < 0 || *value >= numByteMax_) return byteFault(byte);
    target = *value;
    return std::nullopt;
}

void CanInfoAccess::restoreFrames(const std::vector<TRecInfo>& frames) {
    // A snapshot of a different frame count is ignored, because it cannot belong to the frames now
    // shown.
    if (frames.size() == Data_arr.size()) Data_arr = frames;
}

std::optional<CanInfoFault> CanInfoAccess::checkPlaced() const {
    struct Claim {
        int frame;
        int byte;
    };
    // Maps each area position to the first frame and byte that claimed it, in frame-then-byte
    // order.
    std::map<std::int32_t, Claim> claims;
    for (int frame = 0; frame < frameCount(); ++frame) {
        const TRecInfo& info = Data_arr[static_cast<std::size_t>(frame)];
        for (int byte = 1; byte <= info.Dim; ++byte) {
            const std::int32_t target = info.PosB[static_cast<std::size_t>(byte - 1)];
            if (target == kCanByteNone) continue;
            // A value stored in the file may lie beyond an area made smaller since.
            if (target >= numByteMax_) return CanInfoFault{byteFault(byte), frame, byte};
            // Send frames take their data from the area, so several of them may read the same
            // position.
            if (direction_ != CanDirection::Receive) continue;
            const auto [claimed, fresh] = claims.emplace(target, Claim{frame, byte});
            if (fresh) continue;
            const Claim& first = claimed->second;
            Fault fault = Fault::message(kMsgByteUsed, std::to_string(target));
            // The fault names the later claim first, then the earlier one. If frame 0 byte 2 and
            // frame 3 byte 1 both use position 40, frame 3's Cob-ID and byte 1 come first, then
            // frame 0's Cob-ID and byte 2.
            fault.then(kMsgUsedInCobId, cobIds_[static_cast<std::size_t>(frame)])
                .then(kMsgInByte, std::to_string(byte))
                .then(kMsgAndInCobId, cobIds_[static_cast<std::size_t>(first.frame)])
                .then(kMsgInByteAgain, std::to_string(first.byte));
            return CanInfoFault{fault, frame, byte};
        }
    }
    return std::nullopt;
}

std::optional<Fault> CanInfoAccess::check() const {
    // Keeps only the fault and drops the frame and byte that `checkPlaced` points at.
    if (auto placed = checkPlaced()) return placed->fault;
    return std::nullopt;
}

std::string CanInfoAccess::serialize() const {
    const std::string root = rootOf(direction_);
    std::string out = "<" + root;
    // With no frames, the root is written self-closing.
    if (Data_arr.empty()) {
        out += "/>";
    } else {
        out += '>';
        for (const TRecInfo& info : Data_arr) {
            out += "<row";
            // Every row carries all of B1..B8. With Dimension 2, bytes B3 to B8 are written as
            // none.
            for (int byte = 1; byte <= kCanFrameBytes; ++byte) {
                // Bytes beyond the Dimension are always written as none.
                const std::int32_t value =
                    byte <= info.Dim ? info.PosB[static_cast<std::size_t>(byte - 1)] : kCanByteNone;
                out += " B" + std::to_string(byte) + "=\"" + std::to_string(value) + '"';
            }
            out += "/>";
        }
        out += "</" + root + '>';
    }
    // The version comment follows the root element, so it sits outside the document's root.
    return out + "<!--SW_VERSION = " + std::string(variant_.info().version) + "-->";
}

SaveResult CanInfoAccess::save(const std::filesystem::path& file) const {
    return writeFileAtomically(file, serialize());
}

const TableType& canFramesTableType(CanDirection direction) {
    return direction == CanDirection::Receive ? kCanRecFramesTableType : kCanSendFramesTableType;
}

// The info types have no session or area hook, so `mapProject` skips them. Their bytes reach the
// area map through the frame types' hooks.
const TableType kCanRecInfoTableType{
    .file = ProjectFile::CanRecInfo,
    .window = "TF_Rec_Info",
    .step = StepButton::CanRecInfo,
    .check = checkTableAccess<CanRecInfoAccess>,
};

const TableType kCanSendInfoTableType{
    .file = ProjectFile::CanSendInfo,
    .window = "TF_Sen_Info",
    .step = StepButton::CanSendInfo,
    .check = checkTableAccess<CanSendInfoAccess>,
};

} // namespace mosaicor
