/*
 * Checks loadXmlFile and parseXmlText. Both fill a pugi::xml_document and return an XmlLoad, whose
 * status says what went wrong and whose fault carries a message naming the file. The cases run on
 * files made in a fresh TempDir: well-formed and malformed files, absent files, directories, a
 * symlink loop, a FIFO, an oversized sparse file and a directory that cannot be entered. The tests
 * also pin down three things: a failed load leaves the document empty, blank text is kept, and
 * text parsed from memory gives the same tree and error text as the same text loaded from disk.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

#include "core/common/user_file.h"
#include "core/common/xml_file.h"
#include "fault_text.h"
#include "temp_dir.h"
#include "unprivileged.h"

namespace mosaicor {
namespace {

using Status = XmlLoad::Status;

TEST(XmlFile, LoadsOnlyWellFormedRegularFiles) {
    testing::TempDir dir;
    testing::writeFile(dir / "good.xml", "<a><b>1</b></a>");
    testing::writeFile(dir / "bad.xml", "<a><b>1</a>");
    std::filesystem::create_directory(dir / "dir.xml");
    struct Case {
        const char* name;
        Status status;
    };
    // missing.xml is never created, so it alone is Missing; dir.xml exists but is a directory, so
    // it is NotAFile rather than Missing.
    for (const Case& c : {Case{"good.xml", Status::Ok}, Case{"bad.xml", Status::Malformed},
                          Case{"missing.xml", Status::Missing}, Case{"dir.xml", Status::NotAFile}}) {
        SCOPED_TRACE(c.name);
        pugi::xml_document document;
        const XmlLoad load = loadXmlFile(dir / c.name, document);
        EXPECT_EQ(load.status, c.status);
        // ok() and an absent fault agree in every case, so a caller may test either one.
        EXPECT_EQ(load.ok(), !load.fault);
        if (!load.ok()) {
            EXPECT_NE(testing::faultText(load.fault).find(c.name), std::string::npos) << testing::faultText(load.fault);
        }
        // A failed load leaves the document with no child, so nothing from a partial parse can be
        // taken for the file's content.
        EXPECT_EQ(bool(document.first_child()), c.status == Status::Ok);
    }
    pugi::xml_document document;
    // A parse error is placed by line and column, the same from disk (parsed in place) as
    // from memory; entities and CR LF before it do not shift the place.
    const std::string broken = "<a>\r\n  <b>&amp;&lt;&#x41;</b>\r\n  <c>1</d>\r\n</a>";
    testing::writeFile(dir / "bad.xml", broken);
    const std::string fromDisk = testing::faultText(loadXmlFile(dir / "bad.xml", document).fault);
    EXPECT_NE(fromDisk.find(" at line 3, column "), std::string::npos) << fromDisk;
    // The same path text is passed to parseXmlText, so the two messages can be compared character
    // for character.
    EXPECT_EQ(fromDisk, testing::faultText(parseXmlText((dir / "bad.xml").string(), broken, document).fault));
    // /dev/null exists but is a device, so it is refused as NotAFile instead of being read as an
    // empty document.
    EXPECT_EQ(loadXmlFile(std::filesystem::path("/dev/null"), document).status, Status::NotAFile);
}

TEST(XmlFile, KeepsAValueOfBlanks) {
    testing::TempDir dir;
    testing::writeFile(dir / "f.xml", "<a><name>  </name><empty></empty></a>");
    pugi::xml_document document;
    ASSERT_TRUE(loadXmlFile(dir / "f.xml", document).ok());
    // Whitespace-only text comes back unchanged rather than trimmed, while an empty element yields
    // an empty string.
    EXPECT_STREQ(document.child("a").child("name").text().get(), "  ");
    EXPECT_STREQ(document.child("a").child("empty").text().get(), "");
}

// Only "no such file" is missing: a file that is there but cannot be reached or read is
// refused with the system's reason, and special or oversized files are never read.
TEST(XmlFile, UnreadableSpecialAndOversizedFilesAreNotMissing) {
    testing::TempDir dir;
    // The link points at its own name, so resolving it loops and the system reports too many
    // levels of links.
    std::filesystem::create_symlink("loop.xml", dir / "loop.xml");
    ASSERT_EQ(::mkfifo((dir / "fifo.xml").c_str(), 0600), 0);
    { std::ofstream sparse(dir / "huge.xml", std::ios::binary); }
    // The file is made empty and then resized one byte past kMaxXmlFileSize, leaving it sparse, so
    // the limit is tested without writing that much data.
    std::filesystem::resize_file(dir / "huge.xml", kMaxXmlFileSize + 1);
    struct Case {
        const char* name;
        Status status;
        const char* reason;
    };
    for (const Case& c : {Case{"loop.xml", Status::Unreadable, "Too many levels of symbolic links"},
                          Case{"fifo.xml", Status::NotAFile, "not a regular file"},
                          Case{"huge.xml", Status::Unreadable, "too large to be read"}}) {
        SCOPED_TRACE(c.name);
        pugi::xml_document document;
        const XmlLoad load = loadXmlFile(dir / c.name, document);
        EXPECT_EQ(load.status, c.status);
        const std::string message = testing::faultText(load.fault);
        // rfind at position 0 checks that the message begins with the full path.
        EXPECT_EQ(message.rfind((dir / c.name).string(), 0), 0u) << message;
        EXPECT_NE(message.find(c.reason), std::string::npos) << message;
    }

    // A project directory that may be listed but not entered.
    std::filesystem::permissions(dir.path(), std::filesystem::perms::all);
    std::filesystem::create_directory(dir / "P");
    testing::writeFile(dir / "P" / "ParGen.xml", "<Par_Gen/>");
    // Mode 0744 gives others read but not search on P, so P can be listed but ParGen.xml inside it
    // cannot be opened; that must be Unreadable with the system's reason, not Missing.
    std::filesystem::permissions(dir / "P", std::filesystem::perms(0744));
    // The lambda's result is the test's outcome; it runs in a child without root rights, since
    // root would not be stopped by P's mode bits.
    EXPECT_TRUE(testing::inUnprivilegedChild([&] {
        pugi::xml_document document;
        const XmlLoad load = loadXmlFile(dir / "P" / "ParGen.xml", document);
        return load.status == Status::Unreadable &&
               testing::faultText(load.fault).find("Permission denied") != std::string::npos;
    }));
}

TEST(XmlFile, ReadsATextFromMemoryAsFromDisk) {
    testing::TempDir dir;
    const std::string text = "<Par_Gen><PROFINET_NAME_STA> </PROFINET_NAME_STA><x>\n </x></Par_Gen>";
    testing::writeFile(dir / "ParGen.xml", text);
    pugi::xml_document fromDisk;
    pugi::xml_document fromMemory;
    ASSERT_TRUE(loadXmlFile(dir / "ParGen.xml", fromDisk).ok());
    ASSERT_TRUE(parseXmlText("ParGen.xml", text, fromMemory).ok());
    for (const char* name : {"PROFINET_NAME_STA", "x"})
        EXPECT_STREQ(fromMemory.child("Par_Gen").child(name).text().get(),
                     fromDisk.child("Par_Gen").child(name).text().get());
    // The in-memory blank is also checked directly, so a case where both paths trimmed alike would
    // still fail.
    EXPECT_STREQ(fromMemory.child("Par_Gen").child("PROFINET_NAME_STA").text().get(), " ");

    const XmlLoad bad = parseXmlText("ParGen.xml", "<a><b></a>", fromMemory);
    EXPECT_EQ(bad.status, Status::Malformed);
    // The name passed in stands for the file in the message, which starts with it followed by a
    // colon and a space.
    EXPECT_EQ(testing::faultText(bad.fault).rfind("ParGen.xml: ", 0), 0u) << testing::faultText(bad.fault);
    // fromMemory held a valid tree just before, and the failed parse must leave it empty.
    EXPECT_FALSE(fromMemory.first_child());
}

} // namespace
} // namespace mosaicor
