#include <gtest/gtest.h>

#include "core/common/xml_file.h"
#include "fault_text.h"
#include "temp_dir.h"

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
    for (const Case& c : {Case{"good.xml", Status::Ok}, Case{"bad.xml", Status::Malformed},
                          Case{"missing.xml", Status::Missing}, Case{"dir.xml", Status::NotAFile}}) {
        SCOPED_TRACE(c.name);
        pugi::xml_document document;
        const XmlLoad load = loadXmlFile(dir / c.name, document);
        EXPECT_EQ(load.status, c.status);
        EXPECT_EQ(load.ok(), !load.fault);
        if (!load.ok()) {
            EXPECT_NE(testing::faultText(load.fault).find(c.name), std::string::npos) << testing::faultText(load.fault);
        }
        EXPECT_EQ(bool(document.first_child()), c.status == Status::Ok);
    }
    pugi::xml_document document;
    EXPECT_NE(testing::faultText(loadXmlFile(dir / "bad.xml", document).fault).find("offset"), std::string::npos);
    EXPECT_EQ(loadXmlFile(std::filesystem::path("/dev/null"), document).status, Status::NotAFile);
}

TEST(XmlFile, KeepsAValueOfBlanks) {
    testing::TempDir dir;
    testing::writeFile(dir / "f.xml", "<a><name>  </name><empty></empty></a>");
    pugi::xml_document document;
    ASSERT_TRUE(loadXmlFile(dir / "f.xml", document).ok());
    EXPECT_STREQ(document.child("a").child("name").text().get(), "  ");
    EXPECT_STREQ(document.child("a").child("empty").text().get(), "");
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
    EXPECT_STREQ(fromMemory.child("Par_Gen").child("PROFINET_NAME_STA").text().get(), " ");

    const XmlLoad bad = parseXmlText("ParGen.xml", "<a><b></a>", fromMemory);
    EXPECT_EQ(bad.status, Status::Malformed);
    EXPECT_EQ(testing::faultText(bad.fault).rfind("ParGen.xml: ", 0), 0u) << testing::faultText(bad.fault);
    EXPECT_FALSE(fromMemory.first_child());
}

} // namespace
} // namespace mosaicor
