#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "core/common/fault.h"

namespace pugi {
class xml_document;
}

namespace mosaicor {

using SaveResult = Done;

// Every writer of the tool saves through here: the content goes to a temporary file in the
// target's directory, is flushed to disk, then renamed over the target. A failure at any
// point leaves the old file as it was.
SaveResult writeFileAtomically(const std::filesystem::path& target, std::string_view content);

// The project and settings files: no XML declaration, no indentation, UTF-8.
SaveResult saveXmlAtomically(const std::filesystem::path& target, const pugi::xml_document& document);

} // namespace mosaicor
