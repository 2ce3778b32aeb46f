#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/common/fault.h"
#include "core/variant/variant.h"

namespace mosaicor {

// One PDO the EDS describes: its COB-ID and number of data bytes.
struct EdsPdo {
    std::uint32_t cobId = 0;
    int length = 0; // 0 .. 8
    friend bool operator==(const EdsPdo&, const EdsPdo&) = default;
};

// One sub-index of a manufacturer object served to the devices over SDO.
struct EdsSubIndex {
    std::uint8_t sub = 0;
    std::uint8_t quantity = 0; // value size in bytes: 1, 2, anything else counts as 4
    bool readOnly = true;
    friend bool operator==(const EdsSubIndex&, const EdsSubIndex&) = default;
};

// A manufacturer object and its sub-indexes, sorted by sub-index.
struct EdsObject {
    std::uint16_t index = 0;
    std::vector<EdsSubIndex> subs;
    friend bool operator==(const EdsObject&, const EdsObject&) = default;
};

struct EdsContent {
    std::vector<EdsPdo> receive;
    std::vector<EdsPdo> transmit;
    std::vector<EdsObject> objects; // in order of first appearance
    friend bool operator==(const EdsContent&, const EdsContent&) = default;
};

// The local date and time the file is stamped with, once for creation and modification.
struct EdsStamp {
    int year = 2000;
    int month = 1; // 1 .. 12
    int day = 1;
    int hour = 0; // 0 .. 23
    int minute = 0;
};
using EdsClock = std::function<EdsStamp()>;
// The machine's local time now.
EdsStamp localEdsStamp();

// "mm-dd-yyyy", and "hh:mmAM" / "hh:mmPM" where 12:00 is 12:00AM and 12:30 is 00:30PM.
std::string edsDate(const EdsStamp& stamp);
std::string edsTime(const EdsStamp& stamp);

// The PDOs and SDO objects the converter offers: at most 30 PDOs each way.
inline constexpr std::size_t kEdsMaxPdos = 30;

struct EdsContentRead {
    EdsContent content;
    std::optional<Fault> fault; // one of the files is there but cannot be read
};

// Load_EDS_PDOs and Load_EDS_SDOs: the PDO rows of PDO_CANopen.xml and the objects of
// SDO_Server_CANopen.xml (read rows read-only, write rows read-write), each object's
// sub-indexes sorted. A missing file contributes nothing.
EdsContentRead loadEdsContent(const std::filesystem::path& pdoFile, const std::filesystem::path& sdoServerFile);

// The whole EDS file: 8-bit text, CR LF line ends.
std::string edsText(const Variant& variant, const EdsContent& content, const EdsStamp& stamp);

// The FileName the EDS names itself by, also the CLI's default file name.
std::string_view edsFileName(const Variant& variant);

// The name the step writes: the chosen one, with ".eds" appended when it has no extension.
std::filesystem::path edsTarget(const std::filesystem::path& chosen);

// Write_EDS_File: gathers the project's tables and writes the file through the atomic save,
// replacing any file there without asking.
std::optional<Fault> writeEds(const Variant& variant, const std::filesystem::path& pdoFile,
                              const std::filesystem::path& sdoServerFile, const std::filesystem::path& target,
                              const EdsClock& clock);

} // namespace mosaicor
