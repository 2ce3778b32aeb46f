#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "core/common/fault.h"

namespace mosaicor {

class LanguageTable;

// One Modbus poll of the project as the converter numbers it: the read polls first, then
// the write polls, poll number = position in the list.
struct ModbusPoll {
    bool write = false;
    // The cells as they stand in the access table.
    std::string slaveId;
    std::string type;
    std::string address;
    std::string nPoint;
    std::string mnemonic;
    friend bool operator==(const ModbusPoll&, const ModbusPoll&) = default;
};

using PollList = std::vector<ModbusPoll>;

struct PollListRead {
    PollList polls;               // empty when the file is missing
    std::optional<Fault> failure; // why the file could not be applied
};
// The polls of ModbusM_SetAccess.xml in the converter's numbering (modbusPollRows), with their
// cells as the file holds them.
PollListRead readPollList(const std::filesystem::path& accessFile);

// "Read; Slave ID = 1; Type = Coil Status; Address = 0; NPoint = 8; Mnemonic = M; " in the
// current language; a write poll with the texts of the write grid.
std::string pollDescription(const ModbusPoll& poll, const LanguageTable& texts);

} // namespace mosaicor
