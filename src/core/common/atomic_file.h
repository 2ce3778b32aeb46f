#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "core/common/fault.h"

namespace pugi {
class xml_document;
}

namespace mosaicor {

using SaveResult = Done;

// Every writer of the tool saves through here: the content goes to a temporary file in the
// target's directory, is flushed to disk, then renamed over the target, and the directory is
// flushed. A failure at any point leaves the old file as it was. An existing file keeps its
// mode (and, for root, its owner); a new one gets 0666 less the umask; a read-only file is
// refused. Only a missing name or a regular file is written: a symbolic link to a regular
// file has its target replaced (the link stays); a FIFO, a device, a directory or a dangling
// link is refused. Temporary files that a crashed save left beside the target are removed.
SaveResult writeFileAtomically(const std::filesystem::path& target, std::string_view content);

// The project and settings files: no XML declaration, no indentation, UTF-8. A text larger
// than the XML readers accept is refused.
SaveResult saveXmlAtomically(const std::filesystem::path& target, const pugi::xml_document& document);
SaveResult writeXmlAtomically(const std::filesystem::path& target, std::string_view text);

// The two halves of writeFileAtomically, for writers that replace several files as a set:
// the content flushed to a temporary file beside the target, then the rename over it.
struct PreparedFile {
    std::filesystem::path temp;
    std::filesystem::path target;
    std::optional<Fault> fault; // nothing is left behind when set
};
PreparedFile prepareFile(const std::filesystem::path& target, std::string_view content);
SaveResult replaceWithPrepared(const PreparedFile& prepared);

// Flushes a directory's entries (a rename in it) to disk.
void syncDirectory(const std::filesystem::path& directory);

// Removes the temporary files that crashed saves left in the directory: hidden files named
// after a saved file with a random suffix, untouched for longer than a running save takes
// (of any age inside the project whose lock this program holds).
void removeStaleTemporaries(const std::filesystem::path& directory);

// Names the project directory whose lock this program holds (empty: none). No other save into
// it can be running then, so a save there removes its target's temporary files at once
// instead of waiting until they are old.
void setLockedProject(const std::filesystem::path& directory);

// A process whose file size limit is reached gets SIGXFSZ, which ends it; with the signal
// ignored the write fails instead and the save reports it. Called once at program start.
void ignoreFileSizeSignal();

} // namespace mosaicor
