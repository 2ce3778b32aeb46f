#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "core/common/fault.h"
#include "core/variant/variant.h"

namespace mosaicor {

// One enabled row of the SNMP access table as the MIB lists it.
struct MibObject {
    std::string description; // may be empty
    bool isInt = false;      // the row's Type is "Int"
    friend bool operator==(const MibObject&, const MibObject&) = default;
};

// The read and write object lists, in file order; an object's number is its position from 1,
// the same as the enabled-row number the SNMP table shows.
struct MibObjects {
    std::vector<MibObject> read;
    std::vector<MibObject> write;
    friend bool operator==(const MibObjects&, const MibObjects&) = default;
};

// The converter's agent serves this many objects per list; rows enabled beyond them are
// not listed.
inline constexpr std::size_t kMibMaxObjects = 256;

// Language entry of the step's overwrite question.
inline constexpr int kMsgMibOverwrite = 1103;

struct MibObjectRead {
    MibObjects objects;
    std::optional<Fault> fault; // SNMP_Trap.xml is there but cannot be read
};

// Load_MIB_Objects: the enabled rows ("Enable" upper-cased is "Y"; a row without it is not)
// of SNMP_Trap.xml. A missing file gives empty lists; variants without SNMP write objects
// leave the write list empty whatever the file holds.
MibObjectRead loadMibObjects(const Variant& variant, const std::filesystem::path& snmpTrap);

// The whole MIB module: 8-bit text, CR LF after every line.
std::string mibText(const MibObjects& objects);

// The name the step writes: the chosen one, with ".mib" appended when it has no extension.
std::filesystem::path mibTarget(const std::filesystem::path& chosen);

// Load_MIB_Objects then Write_MIB_File through the atomic save, replacing any file there.
std::optional<Fault> writeMib(const Variant& variant, const std::filesystem::path& snmpTrap,
                              const std::filesystem::path& target);

} // namespace mosaicor
