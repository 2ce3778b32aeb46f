#pragma once

#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "core/common/atomic_file.h"
#include "core/variant/variant.h"

namespace pugi {
class xml_document;
}

namespace mosaicor {

inline constexpr const char* kJobFileName = "Ethernet_Update.xml";

// The four check boxes of the update window's options page.
struct UpdateChoices {
    bool firmware = true;
    bool readFirmware = true;
    bool project = true;
    bool readProject = true;
    friend bool operator==(const UpdateChoices&, const UpdateChoices&) = default;
};

// Everything the job file and the older updaters' command lines are made from.
struct UpdateRequest {
    std::array<std::string, 4> address; // the four address boxes, as typed
    UpdateChoices choices;
    std::filesystem::path programDirectory; // where the job file goes and the updater is installed
    std::filesystem::path masterDirectory;  // firmware image files
    std::filesystem::path projectDirectory; // the active project; its bin directory holds the bank files
    int mapTypeSnmp = 1;                    // Get_Map_Type_SNMP, where the firmware file depends on it
};

// The boxes joined with ".", blanks and all.
std::string joinedAddress(const std::array<std::string, 4>& boxes);

enum class UpdateJob {
    Standard,    // Compile_XML_Parameter
    MBus,        // Compile_XML_Parameter_MBus (10, 21)
    NewBoot,     // Compile_XML_Parameter_New_Boot (29, 31)
    CommandLine, // the older updaters of 1, 2, 3, 5, 7, 14, 22, 23, 24 take a command line instead
};
UpdateJob updateJob(const Variant& variant);

// Whether the job file's firmware choice depends on the SNMP map type.
bool readsMapTypeSnmp(const Variant& variant);

// The SNMP map type of the project: 1 for 30 and 1018 and when ParGen.xml does not exist;
// otherwise the stored type, with 0 for a missing, unreadable or non-numeric one.
int Get_Map_Type_SNMP(const Variant& variant, const std::filesystem::path& parGen);

// The job generators: each fills an empty document with the root "Ethernet_Update".
void Compile_XML_Parameter(pugi::xml_document& document, const Variant& variant, const UpdateRequest& request);
void Compile_XML_Parameter_MBus(pugi::xml_document& document, const Variant& variant, const UpdateRequest& request);
void Compile_XML_Parameter_New_Boot(pugi::xml_document& document, const Variant& variant, const UpdateRequest& request);

// The job document of the variant as saved; empty for the command-line variants.
std::string jobFileText(const Variant& variant, const UpdateRequest& request);

// Writes the job file into the program directory, replacing the previous one.
SaveResult writeJobFile(const std::filesystem::path& programDirectory, const Variant& variant,
                        const UpdateRequest& request);

// The parameter text of the older updaters (TCP_2nn_Update.exe), as shown to the user.
std::string updaterCommandLine(const Variant& variant, const UpdateRequest& request);
// The same parameters as the argument list the updater is started with: a path holding a
// blank or a double quote stays one argument.
std::vector<std::string> updaterArguments(const Variant& variant, const UpdateRequest& request);

} // namespace mosaicor
