/*
 * Reads and writes the settings file as a small XML tree: one root holding the groups lastproj,
 * lastipadd, lastlang and lastinternet, each with named elements. Reading maps each element to its
 * Settings field through valueOf and keeps the field's default where nothing is found. Writing
 * builds the same tree in the same order and saves it raw through an atomic file write.
 */
#include "core/project/settings.h"

#include <sstream>

#include "core/common/xml_file.h"

namespace mosaicor {
namespace {

const char* valueOf(const pugi::xml_node& root, const char* group, const char* element) {
    // A missing group gives an empty node whose child is empty too, so a missing group and a
    // missing element both end in nullptr.
    const pugi::xml_node node = root.child(group).child(element);
    return node ? node.text().get() : nullptr;
}

void readText(const pugi::xml_node& root, const char* group, const char* element, std::string& value) {
    // An element that is present but empty sets the value to an empty string instead of keeping
    // the default.
    if (const char* text = valueOf(root, group, element)) value = text;
}

void readFlag(const pugi::xml_node& root, const char* group, const char* element, bool& value) {
    const char* text = valueOf(root, group, element);
    // Only the exact text "1" is true; "true", " 1" or an absent element all give false.
    value = text != nullptr && std::string_view(text) == "1";
}

void append(pugi::xml_node parent, const char* name, const std::string& text) {
    parent.append_child(name).text().set(text.c_str());
}

} // namespace

namespace {

Settings settingsOf(const pugi::xml_document& document) {
    Settings settings;
    // The first element is the root whatever its name.
    const pugi::xml_node root = document.document_element();
    readText(root, "lastproj", "projectname", settings.projectName);
    readText(root, "lastipadd", "ipaddress", settings.ipAddress);
    readText(root, "lastlang", "language", settings.language);
    readFlag(root, "lastinternet", "enable_internet", settings.enableInternet);
    readFlag(root, "lastinternet", "enable_update", settings.enableUpdate);
    readFlag(root, "lastinternet", "enable_jump_field_tables", settings.jumpFieldTables);
    readFlag(root, "lastinternet", "Double_Click_Auto_Size", settings.doubleClickAutoSize);
    return settings;
}

} // namespace

Settings readSettings(const std::filesystem::path& file) {
    pugi::xml_document document;
    return loadXmlFile(file, document).ok() ? settingsOf(document) : Settings{};
}

Settings parseSettings(std::string_view xml) {
    pugi::xml_document document;
    return parseXmlText(kSettingsFileName, xml, document).ok() ? settingsOf(document) : Settings{};
}

namespace {

void build(pugi::xml_document& document, const Settings& settings) {
    pugi::xml_node root = document.append_child("Conf_Settings");
    append(root.append_child("lastproj"), "projectname", settings.projectName);
    append(root.append_child("lastipadd"), "ipaddress", settings.ipAddress);
    append(root.append_child("lastlang"), "language", settings.language);
    pugi::xml_node flags = root.append_child("lastinternet");
    // Flags are written as "1" or "0", which matches readFlag, since it takes only "1" as true.
    const auto flag = [](bool on) { return std::string(on ? "1" : "0"); };
    append(flags, "enable_internet", flag(settings.enableInternet));
    append(flags, "enable_update", flag(settings.enableUpdate));
    append(flags, "enable_jump_field_tables", flag(settings.jumpFieldTables));
    append(flags, "Double_Click_Auto_Size", flag(settings.doubleClickAutoSize));
}

} // namespace

std::string settingsXml(const Settings& settings) {
    pugi::xml_document document;
    build(document, settings);
    std::ostringstream out;
    document.save(out, "", pugi::format_raw | pugi::format_no_declaration, pugi::encoding_utf8);
    return out.str();
}

SaveResult writeSettings(const std::filesystem::path& file, const Settings& settings) {
    return writeFileAtomically(file, settingsXml(settings));
}

} // namespace mosaicor
