/*
 * Tests the EDS writer: loadEdsContent gathers a PDO table and an SDO table from project XML, and
 * writeEds writes EDS text from such tables, stamped by an injected EdsClock. Output is compared
 * byte for byte with golden files, checked for CRLF line ends and upper-case hex, and, where
 * python3 and the shared validators are present, run through an external EDS checker and a script
 * listing what the python canopen package reads. Further tests cover clamping and ordering while
 * gathering, faults on unreadable input or target, and names per variant.
 */
#include <gtest/gtest.h>

#include "shared_dir.h"

#include "fault_text.h"

#include <regex>

#include "checkers.h"
#include "core/descr/eds.h"
#include "temp_dir.h"

namespace mosaicor {
namespace fs = std::filesystem;
namespace {

// The fromCode result is dereferenced unchecked, so only known codes may be passed.
Variant variant(int code) { return *Variant::fromCode(code); }

fs::path data(const std::string& name) { return fs::path(MOSAICOR_TEST_DATA) / "eds" / name; }

// 7 March 2026, 12:30 local time.
const EdsClock kClock = [] { return EdsStamp{2026, 3, 7, 12, 30}; };

// Each builder wraps its rows in the two sections of the table file under the
// EtherNetIP_to_SDO_CANopen root; rows are inserted verbatim, so tests can feed malformed values.
std::string pdoFile(const std::string& receiveRows, const std::string& transmitRows = {}) {
    return "<EtherNetIP_to_SDO_CANopen><Receive_PDO>" + receiveRows + "</Receive_PDO><Transmit_PDO>" + transmitRows +
           "</Transmit_PDO></EtherNetIP_to_SDO_CANopen>";
}
std::string sdoFile(const std::string& readRows, const std::string& writeRows = {}) {
    return "<EtherNetIP_to_SDO_CANopen><SDO_Read>" + readRows + "</SDO_Read><SDO_Write>" + writeRows +
           "</SDO_Write></EtherNetIP_to_SDO_CANopen>";
}
std::string sdoRow(const std::string& index, const std::string& sub, const std::string& nByte) {
    return "<row Index=\"" + index + "\" SubIndex=\"" + sub + "\" NByte=\"" + nByte + "\"/>";
}

// What the python canopen package reads from the file: one line per variable, then one per
// PDO mapping entry resolved to the variable it maps (tests/data/eds/od_objects.py).
testing::CheckerRun readObjects(const fs::path& eds) {
    // The script gets the validators directory and the EDS path in single quotes; stderr is merged
    // into the output so failures show in assertion messages.
    const std::string command = "python3 '" + data("od_objects.py").string() + "' '" +
                                (fs::path(MOSAICOR_SHARED_DIR) / "validators").string() + "' '" + eds.string() +
                                "' 2>&1";
    testing::CheckerRun run;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return run;
    char buffer[4096];
    // Reads until fread returns 0, whatever the chunk boundaries.
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) run.output.append(buffer, n);
    const int status = ::pclose(pipe);
    // Status is -1 when the script did not exit normally, for example on a signal.
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

TEST(EdsFile, StampsAreMonthFirstWithTheNoonRule) {
    // Noon itself prints as 12:00AM, but any later minute as PM with the hour minus 12: 12:30
    // gives 00:30PM and 18:07 gives 06:07PM.
    const std::pair<EdsStamp, const char*> cases[] = {
        {{2026, 3, 7, 0, 5}, "00:05AM"},   {{2026, 3, 7, 11, 59}, "11:59AM"}, {{2026, 3, 7, 12, 0}, "12:00AM"},
        {{2026, 3, 7, 12, 30}, "00:30PM"}, {{2026, 3, 7, 13, 0}, "01:00PM"},  {{2026, 3, 7, 18, 7}, "06:07PM"},
        {{2026, 3, 7, 23, 59}, "11:59PM"},
    };
    for (const auto& [stamp, time] : cases) {
        SCOPED_TRACE(time);
        EXPECT_EQ(edsTime(stamp), time);
    }
    // Dates print month, day and four-digit year, month and day padded to two digits.
    EXPECT_EQ(edsDate({2026, 3, 7, 0, 0}), "03-07-2026");
    EXPECT_EQ(edsDate({1999, 12, 31, 0, 0}), "12-31-1999");
}

// One golden EDS: the variant and table files it is made from, the section count the checker must
// report, and lines the object reader must print.
struct GoldenCase {
    const char* golden;
    int code;
    const char* pdoFile;            // nullptr: no PDO_CANopen.xml in the project
    const char* sdoFile;            // nullptr: no SDO_Server_CANopen.xml
    int objects;                    // object sections the checker counts
    std::vector<std::string> lines; // what python canopen must read, among others
};

const GoldenCase kGoldens[] = {
    {"pdo_receive_201.eds",
     24,
     "PDO_receive_201.xml",
     nullptr,
     14,
     {"1400sub1 COB-ID rw 513", "1600sub0 Number of Entries ro 2", "map 1600sub1 -> 7000sub1 b1 8",
      "map 1600sub2 -> 7000sub2 b2 8", "7000sub2 b2 rww 0"}},
    {"sdo_2000.eds",
     8,
     nullptr,
     "SDO_2000.xml",
     12,
     {"2000sub0 Largest Sub-Index supported ro 3", "2000sub1 Application Variable ro 0",
      "2000sub3 Application Variable rw 0"}},
    {"sdo_sub0_subA.eds",
     33,
     nullptr,
     "SDO_sub0_subA.xml",
     13,
     {"2100sub0 Application Variable ro 0", "2100subA Application Variable ro 0",
      "2200sub0 Largest Sub-Index supported ro 10", "2200subA Application Variable rw 0"}},
    {"pdo_both.eds",
     33,
     "PDO_both.xml",
     nullptr,
     20,
     {"1401sub1 COB-ID rw 514", "1800sub1 COB-ID rw 385", "map 1601sub8 -> 7001sub8 c8 8",
      "map 1A00sub3 -> 7050sub3 l3 8", "7050sub0 Number of Entries rw 3", "7050sub1 l1 rwr 0"}},
    {"no_tables.eds",
     8,
     nullptr,
     nullptr,
     11,
     {"1018sub0 number of entries ro 4", "1017sub0 Producer Heartbeat Time rw 1000"}},
};

void writeGolden(const GoldenCase& c, const testing::TempDir& dir) {
    // Only named tables are copied, under the fixed project names; an absent table is still passed
    // to writeEds, which must return no fault.
    if (c.pdoFile) fs::copy_file(data(c.pdoFile), dir / "PDO_CANopen.xml");
    if (c.sdoFile) fs::copy_file(data(c.sdoFile), dir / "SDO_Server_CANopen.xml");
    ASSERT_FALSE(
        writeEds(variant(c.code), dir / "PDO_CANopen.xml", dir / "SDO_Server_CANopen.xml", dir / "out.eds", kClock));
}

TEST(EdsFile, MatchesTheGoldenFiles) {
    for (const GoldenCase& c : kGoldens) {
        SCOPED_TRACE(c.golden);
        testing::TempDir dir;
        writeGolden(c, dir);
        const std::string text = testing::readFile(dir / "out.eds");
        EXPECT_EQ(text, testing::readFile(data(c.golden)));
        EXPECT_FALSE(std::regex_search(text, std::regex("[^\r]\n"))) << "a line ends without CR";
        EXPECT_FALSE(std::regex_search(text, std::regex("0x[0-9A-F]*[a-f]"))) << "lower-case hexadecimal digits";
        // The fixed clock must appear as the stamp of every golden.
        EXPECT_NE(text.find("CreationTime=00:30PM\r\nCreationDate=03-07-2026\r\n"), std::string::npos);
    }
}

// Every golden passes the EDS checker without an error, and python canopen reads the objects
// written, the PDO mapping entries resolving to their data objects.
TEST(EdsFile, GoldenFilesPassTheEdsChecker) {
    if (!testing::toolInstalled("python3"))
        GTEST_SKIP() << "python3 is not installed: the EDS checker cannot run (Debian: python3 python3-can)";
    SKIP_WITHOUT_SHARED("validators");
    for (const GoldenCase& c : kGoldens) {
        SCOPED_TRACE(c.golden);
        // The checker must exit 0, report no errors, and both count and import the case's number
        // of object sections.
        const testing::CheckerRun run = testing::runChecker("python3", "eds_check.py", data(c.golden));
        EXPECT_EQ(run.status, 0) << run.output;
        EXPECT_NE(run.output.find("eds_check: OK (0 errors"), std::string::npos) << run.output;
        const std::string count = std::to_string(c.objects);
        EXPECT_NE(run.output.find("objects: " + count + " sections"), std::string::npos) << run.output;
        EXPECT_NE(run.output.find("imported " + count + " objects"), std::string::npos) << run.output;

        // A failed reader run stops the case; otherwise each expected line must appear whole among
        // the printed lines.
        const testing::CheckerRun objects = readObjects(data(c.golden));
        ASSERT_EQ(objects.status, 0) << objects.output;
        const std::vector<std::string> lines = testing::linesOf(objects.output);
        for (const std::string& line : c.lines)
            EXPECT_NE(std::find(lines.begin(), lines.end(), line), lines.end()) << line << "\n" << objects.output;
    }
}

// The largest project: 30 eight-byte PDOs each way and objects with many sub-indexes.
TEST(EdsFile, FullTablesPassTheEdsChecker) {
    if (!testing::toolInstalled("python3"))
        GTEST_SKIP() << "python3 is not installed: the EDS checker cannot run (Debian: python3 python3-can)";
    SKIP_WITHOUT_SHARED("validators");
    std::string receive;
    std::string transmit;
    // 30 receive PDOs at COB-IDs from 0x200 and 30 transmit PDOs from 0x180, 8 bytes each.
    for (int k = 0; k < 30; ++k) {
        receive += "<row COB-ID=\"" + std::to_string(0x200 + k) + "\" Dimension=\"8\"/>";
        transmit += "<row COB-ID=\"" + std::to_string(0x180 + k) + "\" Dimension=\"8\"/>";
    }
    std::string reads;
    std::string writes;
    // Sub-indexes 255 down to 0 of 0x3000, odd ones 1 byte and even ones 2, plus 100 write objects
    // from 0x2000, whose index is given in decimal.
    for (int sub = 255; sub >= 0; --sub) reads += sdoRow("0x3000", std::to_string(sub), sub % 2 ? "1" : "2");
    for (int index = 0x2000; index < 0x2000 + 100; ++index) writes += sdoRow(std::to_string(index), "1", "4");
    testing::TempDir dir;
    testing::writeFile(dir / "PDO.xml", pdoFile(receive, transmit));
    testing::writeFile(dir / "SDO.xml", sdoFile(reads, writes));
    ASSERT_FALSE(writeEds(variant(8), dir / "PDO.xml", dir / "SDO.xml", dir / "full.eds", kClock));

    const testing::CheckerRun run = testing::runChecker("python3", "eds_check.py", dir / "full.eds");
    EXPECT_EQ(run.status, 0) << run.output;
    // 11 objects as in no_tables.eds, 6 for each of the 30 PDO positions and 101 SDO objects
    // (0x3000 and the 100 write objects): 292 in all.
    EXPECT_NE(run.output.find("imported " + std::to_string(11 + 6 * 30 + 101) + " objects"), std::string::npos)
        << run.output;
    const testing::CheckerRun objects = readObjects(dir / "full.eds");
    ASSERT_EQ(objects.status, 0) << objects.output;
    int mapped = 0;
    for (const std::string& line : testing::linesOf(objects.output)) {
        if (!line.starts_with("map ")) continue;
        ++mapped;
        EXPECT_EQ(line.find("missing"), std::string::npos) << line;
    }
    // 30 PDOs each way with 8 entries each make 480 mapping lines, none reporting a missing
    // target.
    EXPECT_EQ(mapped, 2 * 30 * 8);
    // The last position, k = 29 = 0x1D, gives 1A1D and 161D mapped to 706D and 701D.
    EXPECT_NE(objects.output.find("map 1A1Dsub8 -> 706Dsub8 cv8 8"), std::string::npos);
    EXPECT_NE(objects.output.find("map 161Dsub8 -> 701Dsub8 av8 8"), std::string::npos);
}

TEST(EdsFile, GatheringSortsSubIndexesAndKeepsEveryObjectOnce) {
    testing::TempDir dir;
    // COB-ID -1 wraps to 0xFFFFFFFF, Dimension 12 is cut to 8 and -3 raised to 0.
    testing::writeFile(dir / "PDO.xml",
                       pdoFile("<row COB-ID=\"x\" Dimension=\"y\"/><row COB-ID=\"-1\" Dimension=\"12\"/>"
                               "<row COB-ID=\"0x7FF\" Dimension=\"-3\"/>"));
    // 8193 is 0x2001 in decimal, so its sub 5 joins the read row of 0x2001; a non-numeric NByte
    // gives 0xFF, and 0x1000, 0x7000, sub 256 and the index abc are left out.
    testing::writeFile(dir / "SDO.xml",
                       sdoFile(sdoRow("0x2001", "5", "1") + sdoRow("0x2000", "3", "2") + sdoRow("0x2001", "2", "4") +
                                   // Objects the converter keeps for itself, or sub-indexes out of range.
                                   sdoRow("0x1000", "1", "1") + sdoRow("0x7000", "1", "1") +
                                   sdoRow("0x2000", "256", "1") + sdoRow("abc", "1", "1"),
                               sdoRow("0x2001", "1", "x") + sdoRow("8193", "5", "2")));
    const EdsContentRead read = loadEdsContent(dir / "PDO.xml", dir / "SDO.xml");
    ASSERT_FALSE(read.fault);
    // COB-ID not a number: 0; Dimension not a number: 8; lengths kept to what a PDO holds.
    EXPECT_EQ(read.content.receive, (std::vector<EdsPdo>{{0, 8}, {0xFFFFFFFF, 8}, {0x7FF, 0}}));
    // Objects keep the order in which they first appear, while sub-indexes within one are sorted.
    const std::vector<EdsObject> expected = {
        {0x2001, {{1, 0xFF, false}, {2, 4, true}, {5, 1, false}}},
        {0x2000, {{3, 2, true}}},
    };
    EXPECT_EQ(read.content.objects, expected) << "0x2001 sub 5 is read and written: one entry, writable";

    std::string many;
    // 40 rows each way are cut to kEdsMaxPdos, and a missing SDO file leaves no objects.
    for (int k = 0; k < 40; ++k) many += "<row COB-ID=\"1\" Dimension=\"1\"/>";
    testing::writeFile(dir / "PDO.xml", pdoFile(many, many));
    const EdsContentRead limited = loadEdsContent(dir / "PDO.xml", dir / "none.xml");
    EXPECT_EQ(limited.content.receive.size(), kEdsMaxPdos);
    EXPECT_EQ(limited.content.transmit.size(), kEdsMaxPdos);
    EXPECT_TRUE(limited.content.objects.empty());
}

TEST(EdsFile, AnUnreadableTableOrTargetWritesNothingAndAnOldFileIsReplaced) {
    testing::TempDir dir;
    testing::writeFile(dir / "out.eds", "old");
    // Missing tables are no fault: the old file is replaced by the same text as the no_tables
    // golden.
    ASSERT_FALSE(writeEds(variant(8), dir / "none.xml", dir / "none.xml", dir / "out.eds", kClock));
    EXPECT_EQ(testing::readFile(dir / "out.eds"), testing::readFile(data("no_tables.eds")));

    // A cut-short SDO file is a fault naming the file, and no output is created; a directory in
    // place of the PDO file faults too.
    testing::writeFile(dir / "SDO.xml", "<EtherNetIP_to_SDO_CANopen><SDO_Read>");
    auto fault = writeEds(variant(8), dir / "none.xml", dir / "SDO.xml", dir / "new.eds", kClock);
    ASSERT_TRUE(fault);
    EXPECT_NE(testing::faultText(fault).find("SDO.xml"), std::string::npos) << testing::faultText(fault);
    EXPECT_FALSE(fs::exists(dir / "new.eds"));
    fs::create_directory(dir / "PDO.xml");
    EXPECT_TRUE(writeEds(variant(8), dir / "PDO.xml", dir / "none.xml", dir / "new.eds", kClock));
    EXPECT_FALSE(fs::exists(dir / "new.eds"));

    // A target inside a directory that does not exist faults with a non-empty text.
    fault = writeEds(variant(8), dir / "none.xml", dir / "none.xml", dir / "missing" / "out.eds", kClock);
    ASSERT_TRUE(fault);
    EXPECT_FALSE(testing::faultText(fault).empty());
}

TEST(EdsFile, NamesFollowTheVariant) {
    // Codes 8 and 24 share one file name while 33 has its own; with empty content edsText still
    // writes the product block of the variant.
    EXPECT_EQ(edsFileName(variant(8)), "PROFINET_CANopen.eds");
    EXPECT_EQ(edsFileName(variant(24)), "PROFINET_CANopen.eds");
    EXPECT_EQ(edsFileName(variant(33)), "CANopen_SNMP_Agent.eds");
    const std::string text = edsText(variant(33), {}, {});
    EXPECT_NE(text.find("ProductName=Converter CANopen / SNMP Agent\r\nProductNumber=733\r\nRevisionNumber=0x0\r\n"
                        "OrderCode=GX-233\r\n"),
              std::string::npos);
    EXPECT_NE(edsText(variant(8), {}, {}).find("ProductNumber=708\r\nRevisionNumber=0x0\r\nOrderCode=GX-208\r\n"),
              std::string::npos);
}

} // namespace
} // namespace mosaicor
