/*
 * Tests the GSDML step of the PROFINET device variants. readGsdmlInputs gathers a station name and
 * the input and output lengths for a variant's member. It reads them from ParGen.xml and, for
 * members that use frame tables, from the rows in Rec_Frames.xml and Send_Frames.xml.
 * gsdmlDocument renders the XML text from those inputs. writeGsdml chains both, writes the target
 * and reports Written, NoMember or Failed. Other tests parse every member's output with pugixml,
 * run the external gsdml_check.py, and cover the file-name helpers.
 */
#include <gtest/gtest.h>

#include <optional>
#include <set>

#include <pugixml.hpp>

#include "checkers.h"
#include "core/descr/gsdml.h"
#include "core/descr/gsdml_file_name.h"
#include "core/params/pargen.h"
#include "fault_text.h"
#include "temp_dir.h"

namespace mosaicor {
namespace fs = std::filesystem;
namespace {

Variant variant(int code) { return *Variant::fromCode(code); }

std::string parGen(const std::string& elements) { return "<Par_Gen>" + elements + "</Par_Gen>"; }

// A project directory holding the given files; nullopt leaves a file out.
struct TestProject {
    testing::TempDir dir;
    GsdmlSources sources;

    // The sources get their paths before any file is written. Each file exists only when its text
    // is given, so nullopt leaves that file absent.
    TestProject(const std::optional<std::string>& parGenXml, const std::optional<std::string>& received = {},
                const std::optional<std::string>& sent = {}) {
        sources = {dir / "ParGen.xml", dir / "Rec_Frames.xml", dir / "Send_Frames.xml"};
        if (parGenXml) testing::writeFile(sources.parGen, *parGenXml);
        if (received) testing::writeFile(sources.receiveFrames, *received);
        if (sent) testing::writeFile(sources.sendFrames, *sent);
    }
};

// expected names a hand-written file under the gsdml test data; the frame tables are written only
// when given.
struct GoldenCase {
    const char* expected;
    int code;
    std::optional<std::string> parGen;
    std::optional<std::string> received = {};
    std::optional<std::string> sent = {};
};

TEST(GsdmlDocument, MatchesTheHandWrittenFiles) {
    // The rows vary TP between a lower-case y with a trailing space and N with empty transport
    // fields, and a comment follows the root element.
    const std::string j1939Received = "<Receive_J1939>"
                                      "<row DP=\"0\" PGN=\"0xFEF1\" SA=\"0\" TP=\"y \" TP_Start=\"0\" TP_NByte=\"20\"/>"
                                      "<row DP=\"0\" PGN=\"0xFEEE\" SA=\"0\" TP=\"N\" TP_Start=\"\" TP_NByte=\"\"/>"
                                      "<row DP=\"0\" PGN=\"0xFEEF\" SA=\"0\" TP=\"N\" TP_Start=\"\" TP_NByte=\"\"/>"
                                      "</Receive_J1939><!--SW_VERSION = 1.207-->";
    // The two variant 11 cases sit on either side of its split. 1024 input and 0 output fit one
    // module, while 1500 output needs a second.
    const GoldenCase cases[] = {
        {"variant25.xml", 25,
         parGen("<PROFINET_NAME_STA>plant-gw-7</PROFINET_NAME_STA><MODBUS_MASTER_NB_IN>100</MODBUS_MASTER_NB_IN>"
                "<MODBUS_MASTER_NB_OUT>200</MODBUS_MASTER_NB_OUT>")},
        {"variant4_no_pargen.xml", 4, std::nullopt},
        {"variant0.xml", 0,
         parGen("<PROFINET_NAME_STA>   </PROFINET_NAME_STA><PROFINET_NB_IN>10</PROFINET_NB_IN>"
                "<PROFINET_NB_OUT>20</PROFINET_NB_OUT>")},
        {"variant5.xml", 5,
         parGen("<PROFINET_NAME_STA></PROFINET_NAME_STA><MODBUS_SLAVE_NB_IN>12abc</MODBUS_SLAVE_NB_IN>"
                "<MODBUS_SLAVE_NB_OUT>64</MODBUS_SLAVE_NB_OUT>")},
        {"variant9.xml", 9,
         parGen("<PROFINET_NAME_STA>serial-gw</PROFINET_NAME_STA><PROFINET_NB_IN>300</PROFINET_NB_IN>"
                "<PROFINET_NB_OUT>400</PROFINET_NB_OUT>")},
        {"variant11_no_split.xml", 11,
         parGen(
             "<PROFINET_NAME_STA>tcp-master</PROFINET_NAME_STA><MODBUS_TCP_MASTER_NB_IN>1024</MODBUS_TCP_MASTER_NB_IN>"
             "<MODBUS_TCP_MASTER_NB_OUT>0</MODBUS_TCP_MASTER_NB_OUT>")},
        {"variant11_split.xml", 11,
         parGen(
             "<PROFINET_NAME_STA>tcp-master</PROFINET_NAME_STA><MODBUS_TCP_MASTER_NB_IN>100</MODBUS_TCP_MASTER_NB_IN>"
             "<MODBUS_TCP_MASTER_NB_OUT>1500</MODBUS_TCP_MASTER_NB_OUT>")},
        {"variant29_dmx_in.xml", 29,
         parGen("<PROFINET_NAME_STA>ignored</PROFINET_NAME_STA><PROFINET_NB_IN>1</PROFINET_NB_IN>"
                "<PROFINET_NB_OUT>64</PROFINET_NB_OUT><DMX_TYPE>0</DMX_TYPE>")},
        {"variant29_dmx_out.xml", 29, parGen("<PROFINET_NB_OUT>64</PROFINET_NB_OUT><DMX_TYPE>1</DMX_TYPE>")},
        {"variant6_j1939.xml", 6, parGen("<PROFINET_NAME_STA>j1939-gw</PROFINET_NAME_STA>"), j1939Received,
         "<Receive_J1939><!--SW_VERSION = 1.207--></Receive_J1939>"},
    };
    for (const GoldenCase& c : cases) {
        SCOPED_TRACE(c.expected);
        const TestProject project(c.parGen, c.received, c.sent);
        const fs::path target = project.dir / "out.xml";
        const GsdmlWrite write = writeGsdml(variant(c.code), project.sources, target);
        // Stops when nothing was written, so the comparison below never reads a missing file.
        ASSERT_EQ(write.status, GsdmlWrite::Status::Written);
        const std::string expected = testing::readFile(fs::path(MOSAICOR_TEST_DATA) / "gsdml" / c.expected);
        // An empty golden is rejected up front, so the comparison cannot pass against nothing.
        ASSERT_FALSE(expected.empty());
        EXPECT_EQ(testing::readFile(target), expected);
    }
}

// Collects, in ascending order, each variant code that has a GSDML member; three tests iterate
// over it.
std::set<int> memberCodes() {
    std::set<int> codes;
    for (const int code : Variant::allCodes())
        if (gsdmlMember(variant(code))) codes.insert(code);
    return codes;
}

TEST(GsdmlDocument, OnlyThePROFINETDeviceVariantsHaveAGenerator) {
    EXPECT_EQ(memberCodes(),
              (std::set<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 20, 22, 24, 25, 26, 27, 28, 29, 31}));
}

// Every member, with a station name made of the characters XML reserves (and control
// characters XML cannot hold at all) and lengths that make the split member write its
// second module: well-formed, CR LF throughout, and the values read back as they went in.
TEST(GsdmlDocument, EveryMemberIsWellFormedAndKeepsItsValues) {
    // Holds each of the five characters that XML escapes in attributes.
    const std::string station = "a<b>&\"c'd";
    for (const int code : memberCodes()) {
        SCOPED_TRACE(code);
        const GsdmlMember& member = *gsdmlMember(variant(code));
        // The control characters are appended only to the name passed in. The read-back below
        // compares against the name without them, so the document must drop them. Lengths 1500 and
        // 2000 exceed the 1024 bytes a split module carries.
        const std::string text = gsdmlDocument(member, {station + "\x01\x1F", 1500, 2000});

        // The byte order mark must appear exactly when the member asks for it.
        EXPECT_EQ(text.rfind("\xEF\xBB\xBF", 0) == 0, member.byteOrderMark);
        // Every LF must follow a CR. The at > 0 check keeps an LF at offset 0 from reading before
        // the text.
        for (std::size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', at + 1))
            ASSERT_TRUE(at > 0 && text[at - 1] == '\r') << "bare line feed at " << at;
        EXPECT_EQ(text.substr(text.size() - 2), "\r\n");
        // Each reserved character becomes its entity: < as &lt;, > as &gt;, & as &amp;, " as
        // &quot; and ' as &apos;.
        EXPECT_NE(text.find("ImplementationType=\"a&lt;b&gt;&amp;&quot;c&apos;d\""), std::string::npos);

        pugi::xml_document document;
        const pugi::xml_parse_result parsed = document.load_buffer(text.data(), text.size());
        ASSERT_TRUE(parsed) << parsed.description() << " at " << parsed.offset;
        const pugi::xml_node process =
            document.child("ISO15745Profile").child("ProfileBody").child("ApplicationProcess");
        const pugi::xml_node dap = process.child("DeviceAccessPointList").child("DeviceAccessPointItem");
        EXPECT_EQ(std::string(dap.attribute("DNS_CompatibleName").value()), station);

        const pugi::xml_node modules = process.child("ModuleList");
        const pugi::xml_node io =
            modules.child("ModuleItem").child("VirtualSubmoduleList").child("VirtualSubmoduleItem").child("IOData");
        // Only variant 11 splits. Its first module carries 1024 bytes of each side and a second
        // module takes the rest, so two ModuleItem elements appear.
        const bool split = code == 11;
        EXPECT_EQ(io.child("Input").child("DataItem").attribute("Length").as_int(), split ? 1024 : 1500);
        EXPECT_EQ(io.child("Output").child("DataItem").attribute("Length").as_int(), split ? 1024 : 2000);
        EXPECT_EQ(std::distance(modules.children("ModuleItem").begin(), modules.children("ModuleItem").end()),
                  split ? 2 : 1);
    }
}

TEST(GsdmlDocument, SplitMemberLeavesOutEmptyItems) {
    const GsdmlMember& member = *gsdmlMember(variant(11));
    // A zero input and a negative output both count as nothing: there is no Input or Output item
    // and no second module, and the text must still parse.
    const std::string text = gsdmlDocument(member, {"x", 0, -3});
    EXPECT_EQ(text.find("<Input>"), std::string::npos);
    EXPECT_EQ(text.find("<Output>"), std::string::npos);
    EXPECT_EQ(text.find("IDM_2"), std::string::npos);
    pugi::xml_document document;
    EXPECT_TRUE(document.load_buffer(text.data(), text.size()));

    // All 1024 input bytes fit the first module, so only the one spare output byte of 1025 moves
    // to IDM_2, which has no Input item.
    const std::string onlyOutput = gsdmlDocument(member, {"x", 1024, 1025});
    const std::size_t second = onlyOutput.find("<ModuleItem ID=\"IDM_2\"");
    ASSERT_NE(second, std::string::npos);
    EXPECT_EQ(onlyOutput.find("<Input>", second), std::string::npos);
    EXPECT_NE(onlyOutput.find("Length=\"1\" TextId=\"IDT_Output_1\"", second), std::string::npos);
}

// Every member's file, of a project without saved parameters and of one whose parameters were
// saved, passes the independent GSDML checker.
TEST(GsdmlWrite, EveryMembersFileIsValid) {
    if (const auto missing = testing::missingTool({"python3"})) GTEST_SKIP() << *missing << " is not installed";
    for (const int code : memberCodes()) {
        for (const bool saved : {false, true}) {
            SCOPED_TRACE(std::to_string(code) + (saved ? " saved" : " new"));
            const Variant v = variant(code);
            // Each member is checked twice: once with no ParGen.xml, so only defaults apply, and
            // once with the ParGen.xml that newParGen and parGenXml produce for the variant.
            const TestProject project(saved ? std::optional(parGenXml(newParGen(v), v)) : std::nullopt);
            const fs::path target = project.dir / "out.xml";
            ASSERT_EQ(writeGsdml(v, project.sources, target).status, GsdmlWrite::Status::Written);
            const testing::CheckerRun check = testing::runChecker("python3", "gsdml_check.py", target);
            EXPECT_EQ(check.status, 0) << check.output;
        }
    }
}

// expected holds the station name, the input length and the output length, in the order the
// gsdmlDocument calls above use.
struct InputCase {
    const char* name;
    int code;
    std::optional<std::string> parGen;
    GsdmlInputs expected;
    std::optional<std::string> received = {};
    std::optional<std::string> sent = {};
};

TEST(GsdmlInputs, DefaultsAndFallBacks) {
    // Only spaces and a tab, for the variant 10 case where a blank name gives the default
    // devicefl.
    const std::string blanks = "<PROFINET_NAME_STA> \t </PROFINET_NAME_STA>";
    // The defaults differ by variant, and a ParGen length can land on either side: NB_IN is input
    // on variant 1 but output on variant 24. Lengths read only as plain decimal, so "0x10" and "
    // 7" fall back to 1440, unlike in the GSD step, while negatives pass through. Station names
    // are kept untrimmed where they are read, and some variants ignore the element. For DMX_TYPE
    // only the exact text "0" counts: " 0" gives input 1 and puts NB_IN on the output.
    const InputCase cases[] = {
        {"no ParGen.xml", 0, std::nullopt, {"SERIAL", 1438, 1438}},
        {"missing and unreadable lengths",
         12,
         parGen("<PROFINET_NAME_STA>s</PROFINET_NAME_STA><MODBUS_TCP_Slave_NB_OUT>x</MODBUS_TCP_Slave_NB_OUT>"),
         {"s", 512, 512}},
        {"station name kept untrimmed",
         24,
         parGen("<PROFINET_NAME_STA> st </PROFINET_NAME_STA><PROFINET_NB_IN>7</PROFINET_NB_IN>"),
         {" st ", 1440, 7}},
        {"no station element", 31, parGen(""), {"SERIAL", 512, 512}},
        {"lengths are decimal integers only",
         24,
         parGen("<PROFINET_NB_IN>0x10</PROFINET_NB_IN><PROFINET_NB_OUT> 7</PROFINET_NB_OUT>"),
         {"SERIAL", 1440, 1440}},
        {"a negative length is read", 24, parGen("<PROFINET_NB_IN>-3</PROFINET_NB_IN>"), {"SERIAL", 1440, -3}},
        {"fixed station name",
         1,
         parGen("<PROFINET_NAME_STA>mine</PROFINET_NAME_STA><PROFINET_NB_IN>5</PROFINET_NB_IN>"),
         {"SERIAL", 5, 1438}},
        {"zero default", 3, std::nullopt, {"SERIAL", 0, 0}},
        {"M-Bus: blank station", 10, parGen(blanks + "<PROFINET_NB_OUT>300</PROFINET_NB_OUT>"), {"devicefl", 300, 4}},
        {"M-Bus: zero gives 1", 10, parGen("<PROFINET_NB_OUT>0</PROFINET_NB_OUT>"), {"devicefl", 1, 4}},
        {"M-Bus: missing element", 10, parGen(""), {"devicefl", 1439, 4}},
        {"M-Bus: no file", 10, std::nullopt, {"devicefl", 1, 4}},
        {"Modbus slave: not trimmed", 26, parGen("<PROFINET_NAME_STA> gw </PROFINET_NAME_STA>"), {" gw ", 512, 512}},
        {"Modbus slave: no element", 26, parGen(""), {"gx-205", 512, 512}},
        {"DMX: type must be exactly 0",
         22,
         parGen("<PROFINET_NB_IN>100</PROFINET_NB_IN><PROFINET_NB_OUT>64</PROFINET_NB_OUT><DMX_TYPE> 0</DMX_TYPE>"),
         {"SERIAL", 1, 100}},
        {"DMX: input channels missing", 22, parGen("<DMX_TYPE>0</DMX_TYPE>"), {"SERIAL", 512, 1}},
        {"DMX: no file", 29, std::nullopt, {"SERIAL", 1, 512}},
        {"J1939: no tables", 6, std::nullopt, {"SERIAL", 1, 1}},
        {"J1939: unreadable counts 8 on every row",
         14,
         parGen("<PROFINET_NAME_STA>not read</PROFINET_NAME_STA>"),
         {"SERIAL", 8 + 8 + 3, 8 + 2},
         "<Receive_J1939><row TP=\"Y\" TP_NByte=\"many\"/><row TP=\"N\"/><row TP=\"N\" "
         "TP_NByte=\"3\"/></Receive_J1939>",
         "<Receive_J1939><row TP_NByte=\"\"/><row TP_NByte=\"2\"/></Receive_J1939>"},
        {"NMEA 2000: transport and fast-packet rows",
         7,
         std::nullopt,
         {"SERIAL", 8 + 8 + 223, 1},
         "<Receive_NMEA_2000><row TP=\"Y\" TP_NByte=\"\"/><row FP=\"Y\"/><row FP=\"Y\" TP_NByte=\"223\"/>"
         "</Receive_NMEA_2000>",
         "<Receive_NMEA_2000><row FP=\"Y\" TP_NByte=\"0\"/></Receive_NMEA_2000>"},
        {"NMEA 2000: sums saturate",
         28,
         parGen("<PROFINET_NAME_STA>n2k</PROFINET_NAME_STA>"),
         {"n2k", 2147483647, -2147483647 - 1},
         "<Receive_NMEA_2000><row TP_NByte=\"2147483647\"/><row TP_NByte=\"2147483647\"/></Receive_NMEA_2000>",
         "<Receive_NMEA_2000><row TP_NByte=\"-2147483648\"/><row TP_NByte=\"-1\"/></Receive_NMEA_2000>"},
    };
    for (const InputCase& c : cases) {
        SCOPED_TRACE(c.name);
        const TestProject project(c.parGen, c.received, c.sent);
        // A frame-table row counts its TP_NByte when that is a readable number and 8 otherwise,
        // whatever TP or FP say; the variant 14 receive table gives 8 + 8 + 3 = 19. Missing tables
        // give 1 on each side, as does a send table whose only row has TP_NByte 0. The sums clamp
        // at the int limits instead of wrapping.
        const GsdmlInputRead read = readGsdmlInputs(*gsdmlMember(variant(c.code)), project.sources);
        // Every case here reads without a fault; bad or missing values are replaced by defaults
        // instead.
        EXPECT_FALSE(read.fault);
        EXPECT_EQ(read.inputs, c.expected);
    }
}

TEST(GsdmlWrite, UnreadableInputsStopBeforeTheFileIsTouched) {
    struct Case {
        int code;
        std::optional<std::string> parGen;
        std::optional<std::string> received = {};
    };
    // One malformed ParGen.xml and one malformed receive table. Either must stop the write with a
    // location in the fault text and leave the old target as it was.
    const Case cases[] = {{25, "<Par_Gen><PROFINET_NB_IN>"}, {7, parGen(""), "<Receive_NMEA_2000><row"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        const TestProject project(c.parGen, c.received);
        const fs::path target = project.dir / "out.xml";
        // Seeded with "old" so that an overwrite or truncation shows.
        testing::writeFile(target, "old");
        const GsdmlWrite write = writeGsdml(variant(c.code), project.sources, target);
        EXPECT_EQ(write.status, GsdmlWrite::Status::Failed);
        ASSERT_TRUE(write.fault);
        EXPECT_NE(testing::faultText(write.fault).find(" at line 1, column "), std::string::npos)
            << testing::faultText(write.fault);
        EXPECT_EQ(testing::readFile(target), "old");
    }
}

TEST(GsdmlWrite, NoMemberWritesNothingAndWriteFailuresAreReported) {
    const TestProject project(parGen(""));
    const fs::path target = project.dir / "out.xml";
    // Variants 15 and 2004 have no member, so neither call creates the target.
    EXPECT_EQ(writeGsdml(variant(15), project.sources, target).status, GsdmlWrite::Status::NoMember);
    EXPECT_EQ(writeGsdml(variant(2004), project.sources, target).status, GsdmlWrite::Status::NoMember);
    EXPECT_FALSE(fs::exists(target));

    // Writing into a directory that does not exist fails with a fault text.
    const GsdmlWrite failed = writeGsdml(variant(25), project.sources, project.dir / "missing" / "out.xml");
    EXPECT_EQ(failed.status, GsdmlWrite::Status::Failed);
    ASSERT_TRUE(failed.fault);
    EXPECT_FALSE(testing::faultText(failed.fault).empty());
}

TEST(GsdmlFileName, PrefixUserPartAndDate) {
    // Member prefixes carry V2.31 and the model part. The non-members fall back to V2.25, with
    // nothing after the last dash.
    EXPECT_EQ(gsdmlPrefix(variant(25)), "GSDML-V2.31-Zorvex-GX225");
    EXPECT_EQ(gsdmlPrefix(variant(10)), "GSDML-V2.31-Zorvex-GX210");
    EXPECT_EQ(gsdmlPrefix(variant(15)), "GSDML-V2.25-Zorvex-");
    EXPECT_EQ(gsdmlPrefix(variant(2004)), "GSDML-V2.25-Zorvex-");
    // The date is written as year, month and day with zero padding: {2013, 1, 9} gives
    // -20130109.xml.
    EXPECT_EQ(gsdmlSuffix({2013, 1, 9}), "-20130109.xml");
    EXPECT_EQ(gsdmlSuffix({2026, 12, 31}), "-20261231.xml");

    struct Case {
        const char* userPart;
        const char* name;
    };
    // A blank user part adds nothing. Any other is joined with one underscore unless it already
    // starts with one, and leading or trailing spaces are kept, so " abc " yields "_ abc ".
    const Case cases[] = {
        {"", "GSDML-V2.31-Zorvex-GX225-20130109.xml"},
        {" \t ", "GSDML-V2.31-Zorvex-GX225-20130109.xml"},
        {"abc", "GSDML-V2.31-Zorvex-GX225_abc-20130109.xml"},
        {"_abc", "GSDML-V2.31-Zorvex-GX225_abc-20130109.xml"},
        {" abc ", "GSDML-V2.31-Zorvex-GX225_ abc -20130109.xml"},
        {"__", "GSDML-V2.31-Zorvex-GX225__-20130109.xml"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.userPart);
        EXPECT_EQ(gsdmlFileName(gsdmlPrefix(variant(25)), c.userPart, "-20130109.xml"), c.name);
    }
}

TEST(GsdmlFileName, TheDialogOnlyChoosesTheFolder) {
    // Only the folder of the dialog's path is kept; the typed name and its extension give way to
    // the generated name.
    EXPECT_EQ(gsdmlTarget("/data/out/typed-name.txt", "GSDML-V2.31-Zorvex-GX225-20130109.xml"),
              fs::path("/data/out/GSDML-V2.31-Zorvex-GX225-20130109.xml"));
}

} // namespace
} // namespace mosaicor
