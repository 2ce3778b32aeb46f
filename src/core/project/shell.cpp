/*
 * Keeps a run's directories, settings and active project together and manages the project list
 * below PROJECTS. startUp must come first: it makes the directories, reads the settings, reopens
 * the remembered project and tidies what a crash left. While tidying, it takes each project's or
 * fleet folder's lock with zero patience, so anything another program holds is left alone.
 * Creating or opening a project changes only the in-memory settings and Project; the choice
 * reaches the settings file only through saveSettings.
 */
#include "core/project/shell.h"

#include <algorithm>

#include "core/common/atomic_file.h"
#include "core/common/file_set.h"
#include "core/common/text.h"
#include "core/project/project_lock.h"

namespace mosaicor {
namespace fs = std::filesystem;

namespace {

// A project name must stay below PROJECTS: one path component, not "." or "..".
bool isSingleComponent(const std::string& name) {
    if (name == "." || name == "..") return false;
    // The set is passed as a three-character view because a plain "\0" literal would end the
    // string at the NUL; an empty name passes here, so callers test emptiness themselves.
    return name.find_first_of(std::string_view("/\\\0", 3)) == std::string::npos;
}

// A fleet's folder holds only its numbered configurations; a configuration a user happened to
// name like one holds its files and bin directory, and is never taken for it.
bool isFleetFolder(const fs::directory_entry& entry) {
    std::error_code error;
    if (!entry.path().filename().string().starts_with(kFleetStagingPrefix) || !entry.is_directory(error)) return false;
    for (fs::directory_iterator it(entry.path(), error), end; !error && it != end; it.increment(error)) {
        const std::string name = it->path().filename().string();
        // An empty folder also counts, since the loop never runs; any entry such as "01a" or a bin
        // directory marks it as a configuration.
        if (name.empty() || !std::all_of(name.begin(), name.end(), [](char c) { return c >= '0' && c <= '9'; }))
            return false;
    }
    // A listing that fails midway counts as not a fleet folder, so that folder is never removed.
    return !error;
}

} // namespace

Shell::Shell(Variant variant, ProgramDirs dirs) : dirs_(std::move(dirs)), project_(variant) {}

void Shell::startUp() {
    createProgramDirectories(dirs_);
    settings_ = readSettings(settingsFile());
    std::error_code error;
    const fs::path remembered = dirs_.projects / settings_.projectName;
    // The name must be a single component, so a settings file naming "../x" cannot open a
    // directory outside PROJECTS; a missing directory leaves no project open but keeps the
    // remembered name.
    const bool reopen = !settings_.projectName.empty() && isSingleComponent(settings_.projectName) &&
                        fs::is_directory(remembered, error);
    project_ = Project(project_.variant, reopen ? remembered : fs::path{});
    // This runs after project_ is set, because it tidies the project just reopened.
    tidyAfterCrash();
}

void Shell::tidyAfterCrash() const {
    removeStaleTemporaries(dirs_.program);
    removeStaleFleetFolders();
    if (!projectOpen()) return;
    // A project another program works on is left to it: its swap may be under way.
    ProjectLock lock;
    // A returned fault means another program holds the lock; otherwise the lock stays held until
    // this function ends, covering the recovery and both removals.
    if (lock.acquire(project_.directory, std::chrono::milliseconds(0))) return;
    recoverFileSetSwap(binDirectory());
    removeStaleTemporaries(project_.directory);
    removeStaleTemporaries(binDirectory());
}

void Shell::removeStaleFleetFolders() const {
    // A fleet holds its folder's lock while it runs; the age also spares a running one on a
    // file system without locks.
    constexpr auto kStaleAge = std::chrono::hours(1);
    std::error_code error;
    for (fs::directory_iterator it(dirs_.projects, error), end; !error && it != end; it.increment(error)) {
        std::error_code entryError;
        if (!isFleetFolder(*it)) continue;
        const auto written = it->last_write_time(entryError);
        // Folders whose time cannot be read, or that were written within the last hour, are kept.
        if (entryError || fs::file_time_type::clock::now() - written < kStaleAge) continue;
        ProjectLock lock;
        // Removal follows whenever acquire gives no fault, which also happens on a file system
        // without locks or for a folder that cannot be opened; there, only the age test protects a
        // running fleet.
        if (!lock.acquire(it->path(), std::chrono::milliseconds(0))) fs::remove_all(it->path(), entryError);
    }
}

std::optional<Fault> Shell::requireProject() const {
    if (projectOpen()) return std::nullopt;
    return Fault::projectNotValid();
}

void Shell::setInternetOptions(bool internet, bool updateCheck) {
    settings_.enableInternet = internet;
    settings_.enableUpdate = updateCheck;
}

void Shell::setTableOptions(bool jumpField, bool doubleClickAutoSize) {
    settings_.jumpFieldTables = jumpField;
    settings_.doubleClickAutoSize = doubleClickAutoSize;
}

std::optional<Fault> Shell::refuseProjectName(const std::string& name) const {
    // A name of blanks only, or with control characters, would be stored in the settings file
    // where XML readers refuse it.
    const bool control = std::any_of(name.begin(), name.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte < 0x20 || byte == 0x7F;
    });
    // The checks run in this order, so a name with a control character and a slash gets entry 45,
    // not 43.
    if (trimBlanks(name).empty() || control) return Fault::message(kMsgNameInvalid);
    if (!isSingleComponent(name)) return Fault::message(kMsgNameNotCreated);

    std::error_code error;
    // Any existing entry of that name, even a plain file, refuses it; an error while checking
    // counts as absent.
    if (fs::exists(dirs_.projects / name, error)) return Fault::message(kMsgNameExists);
    // The case-insensitive scan catches "Plant" when "plant" exists, which exists() misses on a
    // case-sensitive file system.
    for (const std::string& existing : listProjects())
        if (sameNameIgnoringCase(existing, name)) return Fault::message(kMsgNameExists);
    return std::nullopt;
}

std::optional<Fault> Shell::createProject(const std::string& name) {
    if (auto refused = refuseProjectName(name)) return refused;
    std::error_code error;
    const fs::path directory = dirs_.projects / name;
    // create_directory returns false with no error when the path exists by now, which is why the
    // message falls back to "it already exists".
    if (!fs::create_directory(directory, error) || error) {
        if (error == std::errc::filename_too_long || error == std::errc::invalid_argument)
            return Fault::message(kMsgNameNotCreated);
        // A good name that cannot be made is the folder's fault: say which and why.
        return Fault::ofFile(FileFault::of(FileFault::What::NotSaved, directory.string(),
                                           error ? error.message() : std::string("it already exists"), "create"));
    }
    fs::create_directories(directory / "bin", error);
    if (error) {
        // A project without bin is removed whole, so no half-made configuration stays listed; the
        // removal's own error is not reported.
        fs::remove_all(directory, error);
        return Fault::message(kMsgNameNotCreated);
    }
    settings_.projectName = name;
    project_ = Project(project_.variant, directory);
    return std::nullopt;
}

std::vector<std::string> Shell::listProjects() const {
    std::vector<std::string> names;
    std::error_code error;
    // An unreadable PROJECTS, or a failing step, ends the listing with what was gathered; hidden
    // directories, fleet staging folders included, are listed too.
    for (fs::directory_iterator it(dirs_.projects, error), end; !error && it != end; it.increment(error)) {
        std::error_code typeError;
        if (it->is_directory(typeError)) names.push_back(it->path().filename().string());
    }
    return names;
}

std::optional<std::string> Shell::findProject(std::string_view name) const {
    const std::vector<std::string> projects = listProjects();
    // An exact match wins over a case-insensitive one, so with "Line" and "line" both present,
    // "line" finds "line"; the stored spelling is returned either way.
    for (const std::string& project : projects)
        if (project == name) return project;
    for (const std::string& project : projects)
        if (sameNameIgnoringCase(project, name)) return project;
    return std::nullopt;
}

std::optional<std::size_t> Shell::preselect(const std::vector<std::string>& projects) const {
    if (projects.empty()) return std::nullopt;
    if (projectOpen()) {
        const std::string active = project_.directory.filename().string();
        for (std::size_t i = 0; i < projects.size(); ++i)
            if (sameNameIgnoringCase(projects[i], active)) return i;
    }
    // With no open project, or an active one missing from the list, the first entry is chosen.
    return 0;
}

void Shell::openProject(const std::string& name) {
    settings_.projectName = name;
    // The directory is not checked: a name whose directory is gone still gives an open project
    // whose paths do not exist.
    project_ = Project(project_.variant, name.empty() ? fs::path{} : dirs_.projects / name);
}

SaveResult Shell::saveSettings() const { return writeSettings(settingsFile(), settings_); }

} // namespace mosaicor
