#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "core/common/fault.h"
#include "core/descr/gsdml_members.h"

namespace mosaicor {

struct Project;

// What a GSDML document takes from the project.
struct GsdmlInputs {
    std::string stationName;
    std::int32_t inputLength = 0;
    std::int32_t outputLength = 0;
    friend bool operator==(const GsdmlInputs&, const GsdmlInputs&) = default;
};

// The project files a generator may read; an empty path counts as a missing file.
struct GsdmlSources {
    std::filesystem::path parGen;
    std::filesystem::path receiveFrames; // J1939 or NMEA 2000 receive table
    std::filesystem::path sendFrames;    // J1939 or NMEA 2000 send table
};

// The open project's files for the variant's member.
GsdmlSources gsdmlSources(const Project& project);

struct GsdmlInputRead {
    GsdmlInputs inputs;
    std::optional<Fault> fault; // a file that exists but cannot be read as XML
};

// Gathers the member's inputs afresh. Missing files and elements give the member's
// defaults; only a file that is there but unreadable stops the generation.
GsdmlInputRead readGsdmlInputs(const GsdmlMember& member, const GsdmlSources& sources);

} // namespace mosaicor
