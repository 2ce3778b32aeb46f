/*
 * Checks that writeSettings produces an exact XML document and that readSettings reads it back.
 * Each value falls back to its default independently when it is missing or unreadable, and the
 * reader accepts UTF-8 with a byte order mark as well as UTF-16.
 */
#include <gtest/gtest.h>

#include "core/project/settings.h"
#include "temp_dir.h"

namespace mosaicor {
namespace {

using testing::readFile;
using testing::TempDir;
using testing::writeFile;

TEST(Settings, WritesTheExactDocumentAndReadsItBack) {
    TempDir dir;
    Settings settings;
    settings.projectName = "Line 1";
    settings.ipAddress = "10.0.0.7";
    settings.language = "Italiano";
    settings.enableInternet = true;
    settings.doubleClickAutoSize = true;
    ASSERT_TRUE(writeSettings(dir / "Mosaicor.xml", settings));
    // Boolean flags are written as 1 or 0, and the flags left unset here come out as 0. The groups
    // appear in a fixed order under Conf_Settings.
    EXPECT_EQ(readFile(dir / "Mosaicor.xml"),
              "<Conf_Settings><lastproj><projectname>Line 1</projectname></lastproj>"
              "<lastipadd><ipaddress>10.0.0.7</ipaddress></lastipadd>"
              "<lastlang><language>Italiano</language></lastlang>"
              "<lastinternet><enable_internet>1</enable_internet><enable_update>0</enable_update>"
              "<enable_jump_field_tables>0</enable_jump_field_tables>"
              "<Double_Click_Auto_Size>1</Double_Click_Auto_Size></lastinternet></Conf_Settings>");
    // The round trip depends on Settings comparing equal member by member.
    EXPECT_EQ(readSettings(dir / "Mosaicor.xml"), settings);
}

TEST(Settings, EachValueFallsBackOnItsOwn) {
    struct Case {
        const char* name;
        std::string content;
        Settings expected;
    };
    Settings flagsOff;
    flagsOff.projectName = "P";
    flagsOff.ipAddress = "1.2.3.4";
    Settings defaultsButLanguage;
    defaultsButLanguage.language = "Deutsch";
    Settings jumpOnly;
    jumpOnly.jumpFieldTables = true;
    // The root element's name is not checked, and a missing group leaves only its own values at
    // their defaults. A flag is on only for the text exactly "1", so "true", " 1" and "yes" read
    // as off. A document that is malformed, empty or binary gives a default Settings.
    const Case cases[] = {
        {"no lastinternet group",
         "<Conf_Settings><lastproj><projectname>P</projectname></lastproj>"
         "<lastipadd><ipaddress>1.2.3.4</ipaddress></lastipadd></Conf_Settings>",
         flagsOff},
        {"root of another name, other groups missing",
         "<Other><lastlang><language>Deutsch</language></lastlang></Other>", defaultsButLanguage},
        {"a flag is on only for exactly 1",
         "<C><lastinternet><enable_internet>true</enable_internet><enable_update> 1</enable_update>"
         "<enable_jump_field_tables>1</enable_jump_field_tables>"
         "<Double_Click_Auto_Size>yes</Double_Click_Auto_Size></lastinternet></C>",
         jumpOnly},
        {"not well-formed", "<Conf_Settings><lastproj><projectname>P</lastproj>", Settings{}},
        {"empty file", "", Settings{}},
        {"binary garbage", std::string("\xff\xfe\x00<\x01", 5), Settings{}},
    };
    TempDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        writeFile(dir / "Mosaicor.xml", c.content);
        EXPECT_EQ(readSettings(dir / "Mosaicor.xml"), c.expected);
    }
    // A missing file and a directory in the file's place both give defaults rather than an error.
    EXPECT_EQ(readSettings(dir / "missing.xml"), Settings{});
    EXPECT_EQ(readSettings(dir.path()), Settings{}) << "a directory where the file should be";
}

TEST(Settings, ReadsUtf8AndUtf16) {
    TempDir dir;
    // The UTF-8 byte order mark is skipped, and the non-ASCII letter comes back as the same UTF-8
    // bytes.
    writeFile(dir / "a.xml", "\xEF\xBB\xBF<C><lastproj><projectname>Caf\xC3\xA9</projectname></lastproj></C>");
    EXPECT_EQ(readSettings(dir / "a.xml").projectName, "Caf\xC3\xA9");
    const std::string xml = "<C><lastlang><language>X</language></lastlang></C>";
    std::string utf16 = "\xFF\xFE";
    // Builds UTF-16 little-endian text by putting a zero byte after each ASCII byte, following the
    // FF FE mark.
    for (char c : xml) utf16 += std::string{c, '\0'};
    writeFile(dir / "b.xml", utf16);
    EXPECT_EQ(readSettings(dir / "b.xml").language, "X");
}

} // namespace
} // namespace mosaicor
