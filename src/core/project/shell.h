#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/common/fault.h"
#include "core/project/program_dirs.h"
#include "core/project/project.h"
#include "core/project/settings.h"
#include "core/variant/variant.h"

namespace mosaicor {

// The state of a run that every window and the CLI share: directories, settings and the
// active project with its file paths.
class Shell {
public:
    Shell(Variant variant, ProgramDirs dirs);

    // Creates the program directories, reads the settings file, reopens the last project
    // when its directory still exists and tidies what a crashed run left there.
    void startUp();

    Variant variant() const { return project_.variant; }
    const ProgramDirs& dirs() const { return dirs_; }
    std::filesystem::path settingsFile() const { return dirs_.program / kSettingsFileName; }
    const Settings& settings() const { return settings_; }
    void setDeviceAddress(std::string address) { settings_.ipAddress = std::move(address); }
    void setLanguage(std::string language) { settings_.language = std::move(language); }
    void setInternetOptions(bool internet, bool updateCheck);
    void setTableOptions(bool jumpField, bool doubleClickAutoSize);

    // The active project; what the core's project functions take.
    const Project& project() const { return project_; }
    bool projectOpen() const { return project_.isOpen(); }
    // The fault of a step that needs an open project; none when one is open.
    std::optional<Fault> requireProject() const;
    // The remembered project name; kept even when its directory is gone.
    const std::string& projectName() const { return settings_.projectName; }
    const std::filesystem::path& activeProjectPath() const { return project_.directory; }
    std::filesystem::path binDirectory() const { return project_.binDirectory(); }
    // The path Set_Files derived for the file; empty when the variant has no such file
    // or no project is open.
    std::filesystem::path projectFile(ProjectFile file) const { return project_.file(file); }

    // Why a new configuration cannot take the name (not valid, or taken by a directory of
    // PROJECTS, case ignored); none when it can.
    std::optional<Fault> refuseProjectName(const std::string& name) const;
    // New configuration: creates PROJECTS/name and its bin directory and makes it active.
    std::optional<Fault> createProject(const std::string& name);
    // Every sub-directory of PROJECTS, in the order the file system lists them.
    std::vector<std::string> listProjects() const;
    // The existing project a typed name means: the one of that name, else the first whose
    // name matches without regard to case; none when there is none.
    std::optional<std::string> findProject(std::string_view name) const;
    // The entry the open dialog pre-selects: the active project, compared without regard
    // to case, else the first entry; none for an empty list.
    std::optional<std::size_t> preselect(const std::vector<std::string>& projects) const;
    // Open configuration with the chosen name; an empty name leaves no project open.
    void openProject(const std::string& name);

    SaveResult saveSettings() const;

private:
    // What a crashed run left: an unfinished bank file swap is finished, old temporary files
    // of interrupted saves are removed.
    void tidyAfterCrash() const;
    void removeStaleFleetFolders() const;

    ProgramDirs dirs_;
    Settings settings_;
    Project project_;
};

// The hidden folder below PROJECTS in which `mosaicor-cli fleet` makes its configurations
// before it moves them into place; the name continues with random characters.
inline constexpr const char* kFleetStagingPrefix = ".fleet-";

// Message entries of the new-project dialog.
inline constexpr int kMsgNameInvalid = 45;    // empty, blanks only or with control characters
inline constexpr int kMsgNameExists = 44;     // directory already exists
inline constexpr int kMsgNameNotCreated = 43; // not a single path component

} // namespace mosaicor
