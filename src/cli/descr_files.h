#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "core/common/fault.h"
#include "core/variant/variant.h"

namespace mosaicor {

struct Project;

// The description files a configuration gives the engineering tools of its networks.
enum class DescrFile { Gsdml, Gsd, Eds, Mib };

// Why the variant has no such file ("variant 25 (TX-225) has no CANopen EDS file"); none when
// it has one.
std::optional<std::string> missingDescrFile(Variant variant, DescrFile kind);

struct DescrWrite {
    std::filesystem::path target;
    std::optional<Fault> fault;
};

// Writes the project's file of that kind, replacing any file there: to `chosen` (for GSDML
// the folder, the file taking the name the file-name window builds with `gsdmlUserPart`),
// by default into the project directory under the file's own default name. The variant must
// have the file.
DescrWrite writeDescrFile(const Project& project, DescrFile kind,
                          const std::optional<std::filesystem::path>& chosen = std::nullopt,
                          std::string_view gsdmlUserPart = {});

} // namespace mosaicor
