#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "core/common/fault.h"

namespace mosaicor {

class GridTable;
class LanguageTable;
class Variant;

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

// The polls of a Modbus master access table in the converter's numbering: rows 1 up to the
// table end of the read grid, then of the write grid, leaving out rows whose Enable is not
// ticked, because the configuration image holds no entry for them.
PollList pollListOf(const GridTable& accessTable);

struct PollListRead {
    PollList polls;               // empty when the file is missing
    std::optional<Fault> failure; // why the file could not be applied
};
PollListRead readPollList(const Variant& variant, const std::filesystem::path& accessFile);

// "Read; Slave ID = 1; Type = Coil Status; Address = 0; NPoint = 8; Mnemonic = M; " in the
// current language; a write poll with the texts of the write grid.
std::string pollDescription(const ModbusPoll& poll, const LanguageTable& texts);

} // namespace mosaicor
