#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "core/common/atomic_file.h"

namespace mosaicor {

inline constexpr const char* kDefaultDeviceAddress = "192.168.2.205";
inline constexpr const char* kDefaultLanguage = "English";
inline constexpr const char* kSettingsFileName = "Mosaicor.xml";

// What the settings file remembers between runs.
struct Settings {
    std::string projectName;
    std::string ipAddress = kDefaultDeviceAddress;
    std::string language = kDefaultLanguage;
    bool enableInternet = false;
    bool enableUpdate = false;
    bool jumpFieldTables = false;     // Enter moves to the next cell in table windows
    bool doubleClickAutoSize = false; // double-click on a column title fits its width

    friend bool operator==(const Settings&, const Settings&) = default;
};

// Never fails: a missing or malformed file, group or element gives that value's default.
Settings readSettings(const std::filesystem::path& file);
Settings parseSettings(std::string_view xml);
// The file as saved: no declaration, no indentation.
std::string settingsXml(const Settings& settings);
SaveResult writeSettings(const std::filesystem::path& file, const Settings& settings);

} // namespace mosaicor
