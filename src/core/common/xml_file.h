#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include <pugixml.hpp>

#include "core/common/fault.h"

namespace mosaicor {

// The outcome of loading a user's XML file, with a fault the caller can show.
struct XmlLoad {
    enum class Status { Ok, Missing, NotAFile, Unreadable, Malformed };
    Status status = Status::Ok;
    std::optional<Fault> fault; // set unless Ok

    bool ok() const { return status == Status::Ok; }
    bool missing() const { return status == Status::Missing; }
};

// Every reader of a project or settings file loads through here: only regular files are
// read (a directory or a device in the file's place is refused), and the parser's reason
// and offset are kept for the message.
XmlLoad loadXmlFile(const std::filesystem::path& file, pugi::xml_document& document);

// The same parse of a document held in memory (tests, fuzzers, round trips), with the same
// parser options, so a text reads alike from disk and from memory. `name` stands for the
// file in the message.
XmlLoad parseXmlText(std::string_view name, std::string_view text, pugi::xml_document& document);

// How a build names a file that exists but cannot be read or parsed; none when it loaded
// or is missing.
std::optional<BuildFailure> xmlLoadFailure(const std::filesystem::path& file, const XmlLoad& load);

} // namespace mosaicor
