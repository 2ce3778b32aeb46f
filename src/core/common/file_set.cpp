/*
 * Replaces a group of files in one directory so that a crash leaves either the old set or a
 * journal from which the new set is completed. writeFileSet first finishes any earlier swap,
 * prepares every file as a flushed temporary, and puts a journal of temporary and target names in
 * place. Only then does it rename each temporary over its target and remove the journal.
 * recoverFileSetSwap replays such a journal. The rename step is passed in, so a failing one can be
 * substituted.
 */
#include "core/common/file_set.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sstream>
#include <unistd.h>

#include "core/common/atomic_file.h"
#include "core/common/user_file.h"

namespace mosaicor {
namespace fs = std::filesystem;
namespace {

// A journal line names two files of the directory itself; anything else is not followed.
bool plainName(const std::string& name) {
    // Rejects empty names, "." , ".." and any name with a slash, so a journal line cannot reach
    // outside the directory.
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos;
}

BuildFailure writeFailed(const fs::path& file, std::optional<FileFault> cause) {
    BuildFailure failure;
    failure.kind = BuildFailure::Kind::WriteFailed;
    failure.file = file.string();
    failure.cause = std::move(cause);
    return failure;
}

void discard(const std::vector<PreparedFile>& prepared) {
    // Removes the temporaries already prepared when a later step fails, so the old set stays and
    // nothing is left behind.
    for (const PreparedFile& file : prepared) ::unlink(file.temp.c_str());
}

} // namespace

int renameFile(const fs::path& from, const fs::path& to) {
    return std::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

int renameNoReplace(const fs::path& from, const fs::path& to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
    // ENOTEMPTY, a non-empty directory at the target, is reported as a taken name.
    const int error = errno == ENOTEMPTY ? EEXIST : errno;
    // Only EINVAL and ENOSYS lead to the fallback below; any other error is final.
    if (error != EINVAL && error != ENOSYS) return error;
    // A file system without the flag: the name is tested first, which leaves only a narrow race.
    std::error_code ignored;
    // symlink_status does not follow links, so a dangling link also counts as a taken name.
    if (fs::exists(fs::symlink_status(to, ignored))) return EEXIST;
    return renameFile(from, to);
}

std::optional<BuildFailure> writeFileSet(const fs::path& directory, const std::vector<FileSetEntry>& files,
                                         const RenameFile& rename) {
    // An unfinished earlier swap is completed first; otherwise this swap's journal would replace
    // it and its pending renames would be lost.
    recoverFileSetSwap(directory, rename);
    std::vector<PreparedFile> prepared;
    std::string journal;
    for (const FileSetEntry& file : files) {
        const std::string_view bytes(reinterpret_cast<const char*>(file.bytes.data()), file.bytes.size());
        PreparedFile next = prepareFile(directory / file.name, bytes);
        if (next.fault) {
            discard(prepared);
            return writeFailed(next.target, next.fault->file);
        }
        // One line per file holds the temporary's file name, a tab and the target name; recovery
        // joins both to the directory.
        journal += next.temp.filename().string() + '\t' + file.name + '\n';
        prepared.push_back(std::move(next));
    }
    const PreparedFile journalFile = prepareFile(directory / kFileSetJournal, journal);
    const auto renameFailed = [](const fs::path& target, int error) {
        return writeFailed(target,
                           FileFault::of(FileFault::What::NotSaved, target.string(), std::strerror(error), "replace"));
    };
    if (journalFile.fault) {
        discard(prepared);
        return writeFailed(journalFile.target, journalFile.fault->file);
    }
    // The journal is renamed into place before any target is touched, and the flush after it makes
    // the new set the one a restart completes.
    if (const int error = rename(journalFile.temp, journalFile.target)) {
        discard(prepared);
        ::unlink(journalFile.temp.c_str());
        return renameFailed(journalFile.target, error);
    }
    syncDirectory(directory);
    // From here the journal stands for the new set: a failure is finished at the next start.
    for (const PreparedFile& file : prepared)
        if (const int error = rename(file.temp, file.target)) return renameFailed(file.target, error);
    // The journal is removed only after the renames are flushed, and its removal is flushed too.
    syncDirectory(directory);
    ::unlink(journalFile.target.c_str());
    syncDirectory(directory);
    return std::nullopt;
}

void recoverFileSetSwap(const fs::path& directory, const RenameFile& rename) {
    const fs::path journalPath = directory / kFileSetJournal;
    // A journal that cannot be opened, including none at all, means there is nothing to finish.
    UserFile journal(journalPath, 1u << 16);
    if (journal.fault()) return;
    std::string text(journal.size(), '\0');
    if (journal.read(text.data())) return;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        const auto tab = line.find('\t');
        // A line without a tab is skipped.
        if (tab == std::string::npos) continue;
        const std::string temp = line.substr(0, tab);
        const std::string target = line.substr(tab + 1);
        std::error_code error;
        // A temporary that is no longer a regular file was already renamed before the crash, so
        // its line is skipped.
        if (!plainName(temp) || !plainName(target) || !fs::is_regular_file(directory / temp, error)) continue;
        // The journal is kept and the later lines are left, so the whole journal is tried again.
        if (rename(directory / temp, directory / target) != 0) return; // tried again at the next start
    }
    syncDirectory(directory);
    ::unlink(journalPath.c_str());
    syncDirectory(directory);
}

} // namespace mosaicor
