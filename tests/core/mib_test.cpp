/*
 * Tests MIB generation. writeMib reads the enabled SNMP_Trap.xml rows for a variant and writes
 * GATEWAY.mib, which is compared byte for byte with golden files and, when the tools are
 * installed, run through an external checker script. Other tests cover which rows become objects,
 * the cap on their number, failures and how the target name gets its extension.
 */
#include <gtest/gtest.h>

#include "fault_text.h"

#include <regex>

#include "checkers.h"
#include "core/descr/mib.h"
#include "temp_dir.h"

namespace mosaicor {
namespace fs = std::filesystem;
namespace {

Variant variant(int code) { return *Variant::fromCode(code); }

// MOSAICOR_TEST_DATA is a macro giving the test-data folder; the goldens and the documented trap
// table live in its mib subfolder.
fs::path data(const std::string& name) { return fs::path(MOSAICOR_TEST_DATA) / "mib" / name; }

// Wraps the given row elements in the read and write sections of a trap-table file; writeRows
// defaults to no rows.
std::string trapFile(const std::string& readRows, const std::string& writeRows = {}) {
    return "<SNMP_Trap><!--SW_VERSION = 1.202--><SNMP_Trap_Read>" + readRows + "</SNMP_Trap_Read><SNMP_Trap_Write>" +
           writeRows + "</SNMP_Trap_Write></SNMP_Trap>";
}

struct GoldenCase {
    const char* name;
    const char* golden;
    int code;
    std::optional<std::string> snmpTrap; // nullopt: no SNMP_Trap.xml in the project
    int identifiers;                     // OID-valued names the checker finds
};

// The documented rows: read temp (Int), hum (disabled), an empty description (String) and a
// row without Enable; write setp (Int), off (disabled), label (String).
const std::string kDocumented = testing::readFile(data("SNMP_Trap.xml"));

// Variant 21 yields two fewer identifiers than 15 for the same rows because it lists no write
// objects. With no file or no enabled row, both cases expect the same no_rows.mib with 30
// identifiers.
const GoldenCase kGoldens[] = {
    {"documented rows", "documented.mib", 15, kDocumented, 36},
    {"variant 21 has no write objects", "variant21.mib", 21, kDocumented, 34},
    {"no SNMP_Trap.xml", "no_rows.mib", 18, std::nullopt, 30},
    {"no enabled row", "no_rows.mib", 33,
     trapFile("<row Enable=\"N\" Type=\"Int\" Description=\"a\"/><row Type=\"Int\" Description=\"b\"/>",
              "<row Enable=\"no\" Type=\"Int\" Description=\"c\"/>"),
     30},
};

TEST(MibFile, MatchesTheGoldenFiles) {
    ASSERT_FALSE(kDocumented.empty());
    for (const GoldenCase& c : kGoldens) {
        SCOPED_TRACE(c.name);
        testing::TempDir dir;
        if (c.snmpTrap) testing::writeFile(dir / "SNMP_Trap.xml", *c.snmpTrap);
        // writeMib returns no fault on success, so the no-file case shows that a missing table is
        // not a fault.
        ASSERT_FALSE(writeMib(variant(c.code), dir / "SNMP_Trap.xml", dir / "GATEWAY.mib"));
        const std::string text = testing::readFile(dir / "GATEWAY.mib");
        EXPECT_EQ(text, testing::readFile(data(c.golden)));
        // Every line must end in CRLF: a newline after any other character fails.
        EXPECT_FALSE(std::regex_search(text, std::regex("[^\r]\n"))) << "a line ends without CR";
        EXPECT_TRUE(text.ends_with("\r\nEND\r\n"));
    }
}

// Every golden loads in libsmi without an error and net-snmp resolves its names under the
// maker's enterprise node; the count of names shows each object and notification was read.
TEST(MibFile, GoldenFilesPassTheMibChecker) {
    // Skipped, not failed, when any tool the script needs is missing.
    if (const auto missing = testing::missingTool({"bash", "smilint", "smidump", "snmptranslate"}))
        GTEST_SKIP() << *missing << " is not installed: the MIB checker cannot run (Debian: smitools snmp)";
    for (const GoldenCase& c : kGoldens) {
        SCOPED_TRACE(c.name);
        testing::TempDir dir;
        // Under the module's own name, as MIB loaders look for it.
        fs::copy_file(data(c.golden), dir / "GATEWAY.mib");
        const testing::CheckerRun run = testing::runChecker("bash", "mib_check.sh", dir / "GATEWAY.mib");
        EXPECT_EQ(run.status, 0) << run.output;
        // The identifier count the script prints must match the case's number exactly and be
        // followed by a newline.
        EXPECT_NE(run.output.find("identifiers (smidump): " + std::to_string(c.identifiers) + "\n"), std::string::npos)
            << run.output;
        EXPECT_TRUE(
            std::regex_search(run.output, std::regex("GATEWAY::zorvex +node +\\.1\\.3\\.6\\.1\\.4\\.1\\.57820\n")))
            << run.output;
        EXPECT_EQ(run.output.find("ERROR"), std::string::npos) << run.output;
    }
}

TEST(MibFile, ObjectsAreTheEnabledRowsInFileOrder) {
    testing::TempDir dir;
    testing::writeFile(dir / "SNMP_Trap.xml", kDocumented);
    // Read objects are temp and the empty description, write objects are setp and label. The flag
    // is true for the Int rows and false for the String rows in this data, and disabled rows and
    // the row without Enable are left out.
    const MibObjects documented{{{"temp", true}, {"", false}}, {{"setp", true}, {"label", false}}};
    struct Case {
        int code;
        MibObjects expected;
    };
    // Variants 15 and 30 list both sections; 21 lists only the read rows.
    for (const Case& c : {Case{15, documented}, Case{30, documented}, Case{21, {documented.read, {}}}}) {
        SCOPED_TRACE(c.code);
        const MibObjectRead read = loadMibObjects(variant(c.code), dir / "SNMP_Trap.xml");
        EXPECT_FALSE(read.fault);
        EXPECT_EQ(read.objects, c.expected);
    }
}

// With 300 enabled rows in each section, each list stops at kMibMaxObjects, which the last kept
// description v256 shows to be 256. The text names trapval256 and no v257.
TEST(MibFile, ListsAtMostTheObjectsTheAgentServes) {
    std::string rows;
    for (int i = 1; i <= 300; ++i)
        rows += "<row Enable=\"Y\" Type=\"Int\" Description=\"v" + std::to_string(i) + "\"/>";
    testing::TempDir dir;
    testing::writeFile(dir / "SNMP_Trap.xml", trapFile(rows, rows));
    const MibObjectRead read = loadMibObjects(variant(15), dir / "SNMP_Trap.xml");
    ASSERT_EQ(read.objects.read.size(), kMibMaxObjects);
    ASSERT_EQ(read.objects.write.size(), kMibMaxObjects);
    EXPECT_EQ(read.objects.read.back().description, "v256");
    const std::string text = mibText(read.objects);
    EXPECT_NE(text.find("trapval256 NOTIFICATION-TYPE"), std::string::npos);
    EXPECT_EQ(text.find("v257"), std::string::npos);
}

// A truncated table yields a fault naming the file and writes no target. A missing table with a
// target in a missing folder still yields a fault.
TEST(MibFile, AnUnreadableTableOrTargetWritesNothing) {
    testing::TempDir dir;
    testing::writeFile(dir / "SNMP_Trap.xml", "<SNMP_Trap><SNMP_Trap_Read>");
    auto fault = writeMib(variant(15), dir / "SNMP_Trap.xml", dir / "GATEWAY.mib");
    ASSERT_TRUE(fault);
    EXPECT_NE(testing::faultText(fault).find("SNMP_Trap.xml"), std::string::npos) << testing::faultText(fault);
    EXPECT_FALSE(fs::exists(dir / "GATEWAY.mib"));

    fault = writeMib(variant(15), dir / "none.xml", dir / "missing" / "GATEWAY.mib");
    ASSERT_TRUE(fault);
    EXPECT_FALSE(testing::faultText(fault).empty());
}

// mibTarget adds .mib only when the file name has no extension. .MIB and other extensions are
// kept, and a dot in a folder name does not count.
TEST(MibFile, TargetNameGetsTheDefaultExtension) {
    const std::pair<const char*, const char*> cases[] = {
        {"/p/GATEWAY", "/p/GATEWAY.mib"}, {"/p/GATEWAY.mib", "/p/GATEWAY.mib"}, {"/p/agent.MIB", "/p/agent.MIB"},
        {"/p/agent.txt", "/p/agent.txt"}, {"/p.d/agent", "/p.d/agent.mib"},
    };
    for (const auto& [chosen, target] : cases) EXPECT_EQ(mibTarget(chosen), fs::path(target)) << chosen;
}

} // namespace
} // namespace mosaicor
