#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "core/common/fault.h"
#include "core/descr/gsdml_inputs.h"
#include "core/descr/gsdml_members.h"

namespace mosaicor {

// The whole GSDML file of the member with the given inputs, byte-order mark included
// where the member writes one.
std::string gsdmlDocument(const GsdmlMember& member, const GsdmlInputs& inputs);

struct GsdmlWrite {
    enum class Status { Written, NoMember, Failed };
    Status status = Status::Written;
    std::optional<Fault> fault; // Failed: an unreadable input file or the write's reason
};

// The save step: reads the inputs first, then writes the file in one piece. A variant
// without a generator writes nothing.
GsdmlWrite writeGsdml(Variant variant, const GsdmlSources& sources, const std::filesystem::path& target);

} // namespace mosaicor
